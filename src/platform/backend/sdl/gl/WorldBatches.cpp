#include "platform/backend/sdl/gl/WorldBatches.h"

#include <algorithm>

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
    return e.settingsSky ? frame.settings.skyMesh : frame.draws[e.item].mesh;
}

// Entries that may share one instanced draw.
bool SameBatch(const RenderFrame& frame, const WorldBatchList::Entry& a, const WorldBatchList::Entry& b) {
    return a.pass == b.pass && a.shader == b.shader && a.mirrored == b.mirrored && MeshOf(frame, a).get() == MeshOf(frame, b).get();
}

}  // namespace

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
            e.pass = PassOf(e.shader, *material, m);
            e.mirrored = mirrored;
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
