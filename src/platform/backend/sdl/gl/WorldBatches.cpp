#include "platform/backend/sdl/gl/WorldBatches.h"

#include <algorithm>
#include <cmath>

#include "platform/Hash.h"

namespace platform::gl {
namespace {

constexpr std::uint32_t kBlinkingId = NameHash(kBlinkingProperty);

bool InMask(std::uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }

WorldPass PassOf(WorldShaderKind shader, const Material& material, int materialIndex) {
    switch (shader) {
        case WorldShaderKind::Sky: return WorldPass::Sky;
        case WorldShaderKind::Shadow: return WorldPass::Shadow;
        case WorldShaderKind::Particle: return WorldPass::Transparent;
        default: break;
    }
    if (material.transparent) return WorldPass::Transparent;
    return materialIndex == 0 ? WorldPass::Opaque : WorldPass::Overlay;
}

const std::shared_ptr<const Mesh>& MeshOf(const RenderFrame& frame, const WorldBatchList::Entry& e) {
    if (e.settingsSky) return frame.settings.skyMesh;
    if (e.grid) return *e.grid;
    const std::shared_ptr<const Mesh>& mesh = frame.draws[e.item].mesh;
    return e.lod == 0 ? mesh : mesh->coarser[e.lod - 1u];
}

// Past this optical depth the fog leaves less than half a step of 8-bit colour of the surface.
const float kFogOpaqueDepth = std::log(2.0f * 255.0f);

bool Perspective(const Matrix4& p) { return p[2][3] != 0; }

// Where one object stands in view space, as a sphere around its bounds.
struct ViewSphere {
    Vector3 centre{0, 0, 0};
    float radius = 0;
    float scale = 1;  // the largest stretch of its placement: object units to world units
};

ViewSphere SphereOf(const DrawItem& d, const CameraView& camera) {
    const Mesh& mesh = *d.mesh;
    const Vector3 mid = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    const glm::mat3 m(d.localToWorld);
    ViewSphere v;
    v.scale = std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
    v.radius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f * v.scale;
    v.centre = Vector3(camera.worldToCamera * (d.localToWorld * Vector4(mid, 1.0f)));
    return v;
}

// True when nothing of the sphere lands inside the view once the world shader has bent it.
bool OutsideView(const ViewSphere& v, const CameraView& camera, const RenderFrame& frame) {
    const Matrix4& p = camera.projection;
    const bool perspective = Perspective(p);
    // The shader leaves points behind the eye where they are, and nothing there is seen.
    if (perspective && v.centre.z + v.radius < 0) return true;
    // The bend shifts a point by curve * z^2; across the sphere that shift varies by at most
    // |curve| * r * (2z + r), so the sphere is moved to its bent centre and grown by that much.
    const float z = std::max(v.centre.z, 0.0f);
    const float cx = frame.curveStrengthX, cy = frame.curveStrengthY;
    const Vector4 bent{v.centre.x + cx * z * z, v.centre.y + cy * z * z, v.centre.z, 1.0f};
    const float radius = v.radius + (std::abs(cx) + std::abs(cy)) * v.radius * (2.0f * z + v.radius);
    const Vector4 row0{p[0][0], p[1][0], p[2][0], p[3][0]};
    const Vector4 row1{p[0][1], p[1][1], p[2][1], p[3][1]};
    const Vector4 row3{p[0][3], p[1][3], p[2][3], p[3][3]};
    const Vector4 planes[4] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1};
    for (const Vector4& plane : planes) {
        const float length = glm::length(Vector3(plane));
        if (length <= 0 || !std::isfinite(length)) continue;
        if (glm::dot(plane, bent) / length < -radius) return true;
    }
    return false;
}

// True when the fog has swallowed the whole sphere. Only in front of the sky, whose horizon is the
// fog colour: against a solid background a fogged piece would still show as a silhouette.
bool LostInFog(const ViewSphere& v, const CameraView& camera, const RenderSettings& s) {
    if (!s.fog || camera.clearFlags != CameraClearFlags::Skybox || !Perspective(camera.projection)) return false;
    // A fragment's fog distance is the length of its bent view position, never less than its depth.
    const float nearest = v.centre.z - v.radius;
    if (nearest <= 0) return false;
    switch (s.fogMode) {
        case FogMode::Linear: return s.fogEndDistance > s.fogStartDistance && nearest > s.fogEndDistance;
        case FogMode::Exponential: return s.fogDensity * nearest > kFogOpaqueDepth;
        case FogMode::ExponentialSquared: return s.fogDensity * nearest > std::sqrt(kFogOpaqueDepth);
    }
    return false;
}

// Screen pixels per object unit at the sphere's nearest point; 0 when that cannot be told.
float PixelsPerUnit(const ViewSphere& v, const CameraView& camera, int height) {
    const Matrix4& p = camera.projection;
    const float perWorldUnit = std::abs(p[1][1]) * 0.5f * static_cast<float>(height);
    if (!Perspective(p)) return perWorldUnit * v.scale;
    const float nearest = v.centre.z - v.radius;
    if (nearest <= 0.01f) return 0;
    return perWorldUnit * v.scale / nearest;
}

// The same plane with as few cells along each side as its stretched length needs; null when it
// needs all it has.
const std::shared_ptr<const Mesh>* PlaneGridFor(const DrawItem& d) {
    const Mesh& mesh = *d.mesh;
    if (mesh.planeCells <= 1) return nullptr;
    const auto cells = [&mesh](float worldLength) {
        const float wanted = std::ceil(worldLength / kPlaneCellLength);
        return wanted >= static_cast<float>(mesh.planeCells) ? mesh.planeCells : std::max(1, static_cast<int>(wanted));
    };
    const int x = cells(glm::length(Vector3(d.localToWorld[0])) * mesh.planeSize.x);
    const int z = cells(glm::length(Vector3(d.localToWorld[2])) * mesh.planeSize.z);
    if (x == mesh.planeCells && z == mesh.planeCells) return nullptr;
    return &Mesh::PlaneGrid(mesh.planeSize, x, z);
}

bool Fogged(WorldShaderKind kind) { return kind == WorldShaderKind::World || kind == WorldShaderKind::Unlit || kind == WorldShaderKind::Shadow; }

// Entries that may share one instanced draw.
bool SameBatch(const RenderFrame& frame, const WorldBatchList::Entry& a, const WorldBatchList::Entry& b) {
    return a.pass == b.pass && a.shader == b.shader && a.mirrored == b.mirrored && MeshOf(frame, a).get() == MeshOf(frame, b).get();
}

}  // namespace

std::uint8_t ChooseLod(const Mesh& mesh, float pixelsPerUnit) {
    if (mesh.coarser.empty() || !(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return 0;
    std::uint8_t lod = 0;
    for (std::size_t i = 0; i < mesh.coarser.size() && i < 255; ++i) {
        if (mesh.coarser[i]->roundError * pixelsPerUnit > kLodPixelError) break;
        lod = static_cast<std::uint8_t>(i + 1);
    }
    return lod;
}

WorldShaderKind ShaderKindOf(const Material& material) {
    const std::string_view s = material.shader;
    if (s == "Unlit") return WorldShaderKind::Unlit;
    if (s == "Sky") return WorldShaderKind::Sky;
    if (s == "Shadow") return WorldShaderKind::Shadow;
    if (s == "Particle") return WorldShaderKind::Particle;
    return WorldShaderKind::World;  // "World", and whatever content names that we do not know
}

std::size_t WorldBatchList::triangleCount() const {
    std::size_t n = 0;
    for (const WorldBatch& b : batches) n += (*b.mesh)->triangleCount() * b.count;
    return n;
}

Matrix4 GlProjection(const Matrix4& p) {
    Matrix4 out = p;
    // z_gl = 2 z - w: the same near and far planes, mapped to -1 and 1.
    for (int c = 0; c < 4; ++c) out[c][2] = 2.0f * p[c][2] - p[c][3];
    return out;
}

void BuildWorldBatches(const RenderFrame& frame, const CameraView& camera, WorldBatchList& out) {
    out.batches.clear();
    out.instances.clear();
    auto& entries = out.scratch;
    entries.clear();

    if (frame.settings.skyMesh && !frame.settings.skyMesh->indices.empty() && camera.clearFlags == CameraClearFlags::Skybox) {
        WorldBatchList::Entry e;
        e.settingsSky = true;
        e.shader = WorldShaderKind::Sky;
        e.pass = WorldPass::Sky;
        entries.push_back(e);
    }

    for (std::size_t i = 0; i < frame.draws.size(); ++i) {
        const DrawItem& d = frame.draws[i];
        if (!d.mesh || d.mesh->indices.size() < 3 || !InMask(camera.cullingMask, d.layer)) continue;
        const ViewSphere sphere = SphereOf(d, camera);
        if (OutsideView(sphere, camera, frame)) continue;
        const bool fogged = LostInFog(sphere, camera, frame.settings);
        const std::uint8_t lod = frame.height > 0 ? ChooseLod(*d.mesh, PixelsPerUnit(sphere, camera, frame.height)) : 0;
        const std::shared_ptr<const Mesh>* grid = PlaneGridFor(d);
        const float depth = (camera.worldToCamera * d.localToWorld[3]).z;
        const bool mirrored = glm::determinant(Matrix4(glm::mat3(d.localToWorld))) < 0;
        const int count = std::min(d.materialCount, DrawItem::kMaxMaterials);
        for (int m = 0; m < count; ++m) {
            const MaterialPtr& material = d.materials[static_cast<std::size_t>(m)];
            if (!material) continue;
            WorldBatchList::Entry e;
            e.depth = depth;
            e.item = static_cast<std::uint32_t>(i);
            e.material = static_cast<std::uint8_t>(m);
            e.shader = ShaderKindOf(*material);
            if (fogged && Fogged(e.shader)) continue;
            e.pass = PassOf(e.shader, *material, m);
            e.mirrored = mirrored;
            // The sky is drawn around the eye whatever its size: always the finest.
            e.lod = e.shader == WorldShaderKind::Sky ? 0 : lod;
            e.grid = grid;
            entries.push_back(e);
        }
    }

    // std::sort works in place; a warm frame stays allocation-free.
    std::sort(entries.begin(), entries.end(), [&frame](const WorldBatchList::Entry& a, const WorldBatchList::Entry& b) {
        if (a.pass != b.pass) return a.pass < b.pass;
        if (a.pass == WorldPass::Transparent && a.depth != b.depth) return a.depth > b.depth;  // far first
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.mirrored != b.mirrored) return b.mirrored;
        const Mesh* ma = MeshOf(frame, a).get();
        const Mesh* mb = MeshOf(frame, b).get();
        if (ma != mb) return std::less<const Mesh*>{}(ma, mb);
        if (a.settingsSky != b.settingsSky) return a.settingsSky;
        if (a.item != b.item) return a.item < b.item;
        return a.material < b.material;
    });

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const WorldBatchList::Entry& e = entries[i];
        if (i == 0 || !SameBatch(frame, entries[i - 1], e)) {
            WorldBatch b;
            b.mesh = &MeshOf(frame, e);
            b.shader = e.shader;
            b.pass = e.pass;
            b.mirrored = e.mirrored;
            b.first = static_cast<std::uint32_t>(out.instances.size());
            out.batches.push_back(b);
        }
        WorldInstance inst;
        const Material* material = nullptr;
        if (e.settingsSky) {
            material = frame.settings.skyMaterial.get();
        } else {
            const DrawItem& d = frame.draws[e.item];
            inst.model = d.localToWorld;
            material = d.materials[e.material].get();
        }
        if (material) {
            inst.color = material->color;
            inst.emission = material->emission;
            inst.emission.a = material->GetFloat(kBlinkingId) != 0 ? 1.0f : 0.0f;
        } else {
            // A sky without a material shows the camera's own background colour.
            inst.color = camera.backgroundColor;
            inst.emission = Color{0, 0, 0, 0};
        }
        out.instances.push_back(inst);
        ++out.batches.back().count;
    }
}

}  // namespace platform::gl
