/*
 * Generates the primitive meshes, shares equal ones through a cache, and reads primitive
 * descriptions from JSON. A request is first normalised, then turned into a cache key; on a miss
 * the mesh is built together with its coarser levels of detail. The generators only append
 * vertices with correct normals and rough triangles, so OrientAndClean must run after them,
 * followed by the bounds. PlaneGrid keeps a cache of its own for planes with different cell counts
 * along X and Z. Each cache has a mutex that is held during lookup and building, and neither drops
 * an entry.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/content/JsonRead.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979323846f;

struct NamedType {
    std::string_view name;
    PrimitiveType type;
};
constexpr NamedType kTypes[] = {{"box", PrimitiveType::Box},         {"cylinder", PrimitiveType::Cylinder},
                                {"cone", PrimitiveType::Cone},       {"sphere", PrimitiveType::Sphere},
                                {"torus", PrimitiveType::Torus},     {"capsule", PrimitiveType::Capsule},
                                {"plane", PrimitiveType::Plane}};

// Zero, negative, infinite and NaN sizes are all replaced by the fallback.
float Positive(float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }

// Only the fields a primitive reads take part, so meshes that would come out equal are shared.
PrimitiveParams Normalise(PrimitiveType type, const PrimitiveParams& in) {
    PrimitiveParams p;
    // A box asked for with radius 3 and another with radius 7 end up with the same parameters, and
    // so with the same mesh.
    p.size = {0, 0, 0};
    p.radius = p.height = p.tubeRadius = 0;
    p.segments = p.rings = 0;
    const int segments = std::clamp(in.segments, 3, 128);
    const int rings = std::clamp(in.rings, 2, 128);
    switch (type) {
        case PrimitiveType::Box:
            p.size = {Positive(in.size.x, 1), Positive(in.size.y, 1), Positive(in.size.z, 1)};
            break;
        case PrimitiveType::Plane:
            p.size = {Positive(in.size.x, 1), 0, Positive(in.size.z, 1)};
            // Taken from the input again because a plane can do with a single cell, while the
            // shared count above starts at 3.
            p.segments = std::clamp(in.segments, 1, 128);
            break;
        case PrimitiveType::Sphere:
            p.radius = Positive(in.radius, 0.5f);
            p.segments = segments;
            p.rings = rings;
            break;
        case PrimitiveType::Cylinder:
        case PrimitiveType::Cone:
            p.radius = Positive(in.radius, 0.5f);
            // The height must not be zero: the cone's slope divides by it.
            p.height = Positive(in.height, 1);
            p.segments = segments;
            break;
        case PrimitiveType::Capsule:
            p.radius = Positive(in.radius, 0.5f);
            p.height = Positive(in.height, 2);
            p.segments = segments;
            // The integer division rounds down to an even count, so 7 becomes 6, three rings for
            // each half.
            p.rings = std::max(rings, 4) / 2 * 2;  // whole hemispheres
            break;
        case PrimitiveType::Torus:
            p.radius = Positive(in.radius, 0.5f);
            p.tubeRadius = Positive(in.tubeRadius, 0.2f);
            p.segments = segments;
            // Rings run around the tube here, and fewer than three would not enclose anything.
            p.rings = std::max(rings, 3);
            break;
    }
    return p;
}

using Key = std::tuple<int, float, float, float, float, float, float, int, int>;
Key MakeKey(PrimitiveType type, const PrimitiveParams& p) {
    // The type comes first, so two kinds with equal numbers stay apart. Parameters must be
    // normalised before this: a NaN would break the ordering the map depends on.
    return {static_cast<int>(type), p.size.x, p.size.y, p.size.z, p.radius, p.height, p.tubeRadius, p.segments, p.rings};
}

struct Builder {
    Mesh& mesh;
    std::uint32_t Add(Vector3 position, Vector3 normal, Vector2 uv) {
        mesh.vertices.push_back({position, normal, uv});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
    // A (cols + 1) x (rows + 1) block of vertices added row by row from `first`.
    void Grid(std::uint32_t first, int cols, int rows) {
        const auto stride = static_cast<std::uint32_t>(cols + 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Needs the rows to lie one after another without gaps. With 2 columns and first =
                // 0 the stride is 3, and the first cell becomes the triangles 0, 3, 1 and 1, 3, 4.
                const std::uint32_t i = first + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
                Tri(i, i + stride, i + 1);
                Tri(i + 1, i + stride, i + stride + 1);
            }
    }
    void Disc(float y, float radius, int segments, float ny) {
        // The cap has vertices of its own, since the wall's rim points sideways and sharing them
        // would round off the edge. Both caps are wound the same way here; OrientAndClean turns
        // the one that faces wrongly.
        const std::uint32_t centre = Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        // The last rim vertex repeats the first, so the fan below closes without wrapping its
        // index.
        for (int s = 0; s <= segments; ++s) {
            const float t = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Add({radius * std::cos(t), y, radius * std::sin(t)}, {0, ny, 0},
                {0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
        }
        for (int s = 0; s < segments; ++s)
            Tri(centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s));
    }
};

void BuildBox(Builder& b, Vector3 size) {
    const Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Each face gets four vertices of its own, 24 in all, which keeps the edges hard.
    for (const Vector3& n : normals) {
        // Two axes spanning the face.
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        const Vector3 v = glm::cross(n, u);
        const std::uint32_t first = static_cast<std::uint32_t>(b.mesh.vertices.size());
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 1; ++i) {
                const float su = static_cast<float>(i) * 2 - 1, sv = static_cast<float>(j) * 2 - 1;
                // The bracket is a corner of the cube from -1 to 1, scaled per axis by the half
                // size. For size (2, 4, 6) the corner (1, -1, 1) becomes (1, -2, 3).
                b.Add((n + u * su + v * sv) * h, n, {static_cast<float>(i), static_cast<float>(j)});
            }
        b.Grid(first, 1, 1);
    }
}

void BuildPlane(Builder& b, Vector3 size, int cellsX, int cellsZ) {
    const std::uint32_t first = static_cast<std::uint32_t>(b.mesh.vertices.size());
    for (int r = 0; r <= cellsZ; ++r)
        for (int c = 0; c <= cellsX; ++c) {
            // Both cell counts must be at least 1, as they divide here; the callers clamp them.
            // Subtracting 0.5 below centres the plane on the origin.
            const float u = static_cast<float>(c) / static_cast<float>(cellsX);
            const float v = static_cast<float>(r) / static_cast<float>(cellsZ);
            b.Add({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.z}, {0, 1, 0}, {u, v});
        }
    b.Grid(first, cellsX, cellsZ);
}

// Latitude rows from the top pole down; `yOffset(row)` lifts rows (the capsule's halves).
template <class Offset>
void BuildLatLong(Builder& b, float radius, int segments, const std::vector<float>& phis, Offset yOffset) {
    const std::uint32_t first = static_cast<std::uint32_t>(b.mesh.vertices.size());
    // Needs at least two latitudes, because the texture coordinate divides by the number of rows.
    const int rows = static_cast<int>(phis.size()) - 1;
    for (int r = 0; r <= rows; ++r) {
        const float phi = phis[static_cast<std::size_t>(r)];
        // One column more than there are segments: the seam is stored twice, with u = 0 and u = 1,
        // so the texture does not run backwards across the last strip.
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            // The offset moves the position only. The normal stays that of the sphere, which is
            // also right for the capsule's straight wall.
            b.Add(n * radius + Vector3{0, yOffset(r), 0}, n,
                  {static_cast<float>(s) / static_cast<float>(segments), 1 - static_cast<float>(r) / static_cast<float>(rows)});
        }
    }
    b.Grid(first, segments, rows);
}

void BuildSphere(Builder& b, const PrimitiveParams& p) {
    std::vector<float> phis;
    // One latitude more than there are rings, from 0 at the top pole to pi at the bottom.
    for (int r = 0; r <= p.rings; ++r) phis.push_back(kPi * static_cast<float>(r) / static_cast<float>(p.rings));
    BuildLatLong(b, p.radius, p.segments, phis, [](int) { return 0.0f; });
}

void BuildCapsule(Builder& b, const PrimitiveParams& p) {
    const int half = p.rings / 2;
    // The height includes both round ends. Height 2 and radius 0.5 give 0.5, so the hemispheres
    // are centred at y = 0.5 and -0.5 and the tips reach 1 and -1. A height below the diameter
    // gives a plain sphere.
    const float straight = std::max(0.0f, p.height - 2 * p.radius) * 0.5f;
    std::vector<float> phis;
    for (int r = 0; r <= half; ++r) phis.push_back(0.5f * kPi * static_cast<float>(r) / static_cast<float>(half));
    // Starts at the equator again. The two equator rows are shifted apart, and the band between
    // them is the straight wall; for 8 rings they are rows 4 and 5.
    for (int r = 0; r <= half; ++r) phis.push_back(0.5f * kPi * (1 + static_cast<float>(r) / static_cast<float>(half)));
    BuildLatLong(b, p.radius, p.segments, phis, [&](int row) { return row <= half ? straight : -straight; });
}

void BuildCylinder(Builder& b, const PrimitiveParams& p, bool cone) {
    const float h = p.height * 0.5f;
    // How far the side's normal tilts upward: a cone of radius 1 and height 2 gets 0.5 up for each
    // unit outward. A cylinder's normals stay level.
    const float slope = cone ? p.radius / p.height : 0;
    const std::uint32_t first = static_cast<std::uint32_t>(b.mesh.vertices.size());
    for (int r = 0; r <= 1; ++r) {
        const float y = r == 0 ? h : -h;
        // The apex is a full row of vertices at one point, each with the normal of its own
        // direction, so shading stays smooth around the tip.
        const float radius = cone && r == 0 ? 0 : p.radius;
        for (int s = 0; s <= p.segments; ++s) {
            const float t = 2 * kPi * static_cast<float>(s) / static_cast<float>(p.segments);
            const Vector3 n = glm::normalize(Vector3{std::cos(t), slope, std::sin(t)});
            b.Add({radius * std::cos(t), y, radius * std::sin(t)}, n,
                  {static_cast<float>(s) / static_cast<float>(p.segments), r == 0 ? 1.0f : 0.0f});
        }
    }
    b.Grid(first, p.segments, 1);
    // A cone has no top to close.
    if (!cone) b.Disc(h, p.radius, p.segments, 1);
    b.Disc(-h, p.radius, p.segments, -1);
}

void BuildTorus(Builder& b, const PrimitiveParams& p) {
    const std::uint32_t first = static_cast<std::uint32_t>(b.mesh.vertices.size());
    for (int j = 0; j <= p.rings; ++j) {
        const float v = 2 * kPi * static_cast<float>(j) / static_cast<float>(p.rings);
        for (int i = 0; i <= p.segments; ++i) {
            const float u = 2 * kPi * static_cast<float>(i) / static_cast<float>(p.segments);
            const Vector3 n{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
            // The radius runs to the middle of the tube, so radius 0.5 with tube 0.2 reaches 0.7
            // from the axis.
            const Vector3 centre{p.radius * std::cos(u), 0, p.radius * std::sin(u)};
            b.Add(centre + n * p.tubeRadius, n,
                  {static_cast<float>(i) / static_cast<float>(p.segments), static_cast<float>(j) / static_cast<float>(p.rings)});
        }
    }
    b.Grid(first, p.segments, p.rings);
}

// The generators above only get the normals right by construction; this pass makes every
// triangle wind outward to match them and drops the zero-area ones at poles and apexes.
void OrientAndClean(Mesh& mesh) {
    std::vector<std::uint32_t> kept;
    kept.reserve(mesh.indices.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const MeshVertex &va = mesh.vertices[a], &vb = mesh.vertices[b], &vc = mesh.vertices[c];
        const Vector3 n = glm::cross(vb.position - va.position, vc.position - va.position);
        // The squared length of the cross product is the square of twice the area, so triangles
        // under about 5e-8 square units go. The limit is absolute and does not scale with the
        // mesh.
        if (glm::dot(n, n) < 1e-14f) continue;
        // Swapping two corners reverses the winding. The sum of the three normals is used because
        // they may differ from corner to corner. Vertices are left alone, even those no triangle
        // uses any more.
        if (glm::dot(n, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
        kept.insert(kept.end(), {a, b, c});
    }
    mesh.indices.swap(kept);
}

// The sagitta of a chord spanning `angle` on a circle of `radius`: how far its middle falls inside.
float ChordError(float radius, float angle) { return radius * (1.0f - std::cos(angle * 0.5f)); }

float RoundError(PrimitiveType type, const PrimitiveParams& p) {
    // A full circle split into segments: radius 1 with 6 segments gives 60 degrees a step, and the
    // middle of each edge lies 0.134 inside the circle.
    const auto around = [&p](float radius) { return ChordError(radius, 2.0f * kPi / static_cast<float>(p.segments)); };
    switch (type) {
        // Latitudes cover only half a circle, so each ring spans pi / rings.
        case PrimitiveType::Sphere: return std::max(around(p.radius), ChordError(p.radius, kPi / static_cast<float>(p.rings)));
        // Each hemisphere spreads a quarter circle over half the rings, which comes to the same
        // angle as on a sphere.
        case PrimitiveType::Capsule: return std::max(around(p.radius), ChordError(p.radius, kPi / static_cast<float>(p.rings)));
        case PrimitiveType::Cylinder:
        case PrimitiveType::Cone: return around(p.radius);
        case PrimitiveType::Torus:
            // The outer rim is the widest circle and so has the largest error around the axis. The
            // tube is a full circle divided by the rings.
            return std::max(around(p.radius + p.tubeRadius), ChordError(p.tubeRadius, 2.0f * kPi / static_cast<float>(p.rings)));
        case PrimitiveType::Box:
        case PrimitiveType::Plane: return 0;
    }
    return 0;
}

// The next coarser detail of a round primitive; false when it is as coarse as it may get. Boxes
// and planes keep theirs: a plane's cells are what lets the track bend.
bool Coarser(PrimitiveType type, const PrimitiveParams& p, PrimitiveParams& out) {
    constexpr int kMinSegments = 6;
    constexpr int kMinRings = 4;
    if (type == PrimitiveType::Box || type == PrimitiveType::Plane) return false;
    PrimitiveParams next = p;
    // A cylinder of 32 segments goes to 16, 8 and then 6.
    next.segments = std::max(kMinSegments, p.segments / 2);
    if (type != PrimitiveType::Cylinder && type != PrimitiveType::Cone) next.rings = std::max(kMinRings, p.rings / 2);
    // Halving can break the rules for a primitive: a capsule's 10 rings become 5, which is brought
    // back to the even 4.
    next = Normalise(type, next);
    // This is what ends the loop in Build: once the minimum is reached, the same counts come out
    // again.
    if (next.segments == p.segments && next.rings == p.rings) return false;
    out = next;
    return true;
}

std::shared_ptr<Mesh> BuildOne(PrimitiveType type, const PrimitiveParams& p);

// Expects normalised parameters. The levels are listed in the order they are derived, each from
// the one before, and do not carry lists of their own.
std::shared_ptr<const Mesh> Build(PrimitiveType type, const PrimitiveParams& p) {
    std::shared_ptr<Mesh> mesh = BuildOne(type, p);
    PrimitiveParams level = p;
    PrimitiveParams next;
    while (Coarser(type, level, next)) {
        mesh->coarser.push_back(BuildOne(type, next));
        level = next;
    }
    return mesh;
}

std::shared_ptr<Mesh> BuildOne(PrimitiveType type, const PrimitiveParams& p) {
    auto mesh = std::make_shared<Mesh>();
    mesh->roundError = RoundError(type, p);
    mesh->name = std::string(Mesh::PrimitiveTypeName(type));
    Builder b{*mesh};
    switch (type) {
        case PrimitiveType::Box: BuildBox(b, p.size); break;
        case PrimitiveType::Plane:
            // One count serves both directions here; PlaneGrid is the way to have them differ.
            BuildPlane(b, p.size, p.segments, p.segments);
            mesh->planeCells = p.segments;
            mesh->planeSize = p.size;
            break;
        case PrimitiveType::Sphere: BuildSphere(b, p); break;
        case PrimitiveType::Capsule: BuildCapsule(b, p); break;
        case PrimitiveType::Cylinder: BuildCylinder(b, p, false); break;
        case PrimitiveType::Cone: BuildCylinder(b, p, true); break;
        case PrimitiveType::Torus: BuildTorus(b, p); break;
    }
    // Must come after the generator has added all its vertices, as it reads their positions and
    // normals.
    OrientAndClean(*mesh);
    mesh->RecalculateBounds();
    return mesh;
}

struct Cache {
    // Guards the map, including the time a missing mesh is being built.
    std::mutex mutex;
    std::map<Key, std::shared_ptr<const Mesh>> meshes;
};
Cache& TheCache() {
    // Created on first use, which the language makes safe when several threads arrive together.
    static Cache cache;
    return cache;
}

}  // namespace

void Mesh::RecalculateBounds() {
    // An empty mesh gets a zero-sized box at the origin, since there is no first vertex to start
    // from.
    if (vertices.empty()) {
        boundsMin = boundsMax = {0, 0, 0};
        return;
    }
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type, const PrimitiveParams& params) {
    const PrimitiveParams p = Normalise(type, params);
    const Key key = MakeKey(type, p);
    Cache& cache = TheCache();
    // Held while building, so threads asking for the same primitive share one mesh and it is built
    // once. Nothing under Build may call Primitive, because this mutex cannot be locked twice by
    // one thread.
    std::lock_guard lock(cache.mutex);
    // A new key starts out as a null pointer. Should building throw, it stays null and the next
    // request tries again.
    auto& slot = cache.meshes[key];
    if (!slot) slot = Build(type, p);
    return slot;
}

const std::shared_ptr<const Mesh>& Mesh::PlaneGrid(Vector3 size, int cellsX, int cellsZ) {
    using GridKey = std::tuple<float, float, int, int>;
    static std::mutex mutex;
    // The function returns a reference into this map. It stays valid after the lock is released
    // because map nodes do not move, nothing is erased and a filled slot is not written again.
    static std::map<GridKey, std::shared_ptr<const Mesh>> grids;
    // The y size is ignored. Sizes and counts are settled before the key is made, so 200 and 300
    // cells both find the 128-cell grid.
    const float x = Positive(size.x, 1), z = Positive(size.z, 1);
    const int cx = std::clamp(cellsX, 1, 128), cz = std::clamp(cellsZ, 1, 128);
    std::lock_guard lock(mutex);
    auto& slot = grids[GridKey{x, z, cx, cz}];
    if (!slot) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "plane";
        Builder b{*mesh};
        BuildPlane(b, {x, 0, z}, cx, cz);
        OrientAndClean(*mesh);
        mesh->RecalculateBounds();
        slot = std::move(mesh);
    }
    return slot;
}

std::size_t Mesh::PrimitiveCacheSize() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return cache.meshes.size();
}

bool Mesh::ParsePrimitiveType(std::string_view name, PrimitiveType& out) {
    // The match is exact and in lower case; an unknown name leaves `out` as it was.
    for (const NamedType& t : kTypes)
        if (t.name == name) {
            out = t.type;
            return true;
        }
    return false;
}

std::string_view Mesh::PrimitiveTypeName(PrimitiveType type) {
    for (const NamedType& t : kTypes)
        if (t.type == type) return t.name;
    // Reached only for a value outside the table.
    return "?";
}

bool Mesh::PrimitiveFromJson(std::string_view json, std::shared_ptr<const Mesh>& out, ContentError& error) {
    Json root;
    if (!ParseContentJson(json, root, error) || !ExpectJsonObject(root, error)) return false;
    JsonFields f(root, "", error);
    const auto positive = [&f](const char* key, float& out) {
        if (!f.Float(key, out)) return false;
        // An absent field keeps its default and skips the check; only a number that was given has
        // to be above zero.
        return !f.Has(key) || out > 0 || f.Fail(key, "expected a positive number, found " + FormatNumber(out));
    };
    PrimitiveType type{};
    PrimitiveParams p;
    std::string primitive;
    // Fetched before the check for unknown fields, but read only after the type is known. Null
    // without a failure means the default size applies.
    const Json* size = f.Array("size");
    if (f.failed() || !f.String("primitive", primitive, JsonFields::Required) || !positive("radius", p.radius) ||
        !positive("height", p.height) || !positive("tubeRadius", p.tubeRadius) || !f.Int("segments", p.segments) ||
        !f.Int("rings", p.rings) || !f.NoUnknown())
        return false;
    if (!ParsePrimitiveType(primitive, type))
        return f.Fail("primitive", "expected one of box, cylinder, cone, sphere, torus, capsule, plane, found \"" +
                                       primitive + "\"");
    if (size) {
        float v[3];
        std::string why;
        if (!ReadJsonFloats(*size, v, 3, "[x, y, z]", why)) return f.Fail("size", std::move(why));
        // Written as a negation so that a NaN is refused as well.
        if (!(v[0] > 0 && v[1] > 0 && v[2] > 0)) return f.Fail("size", "expected three positive numbers");
        p.size = {v[0], v[1], v[2]};
    }
    // Counts beyond what a mesh can use are clamped, as the cache key does.
    p.segments = std::clamp(p.segments, 0, 1024);
    // Primitive narrows the counts further: 1000 segments pass here and become 128 there.
    p.rings = std::clamp(p.rings, 0, 1024);
    // The only place that writes the caller's mesh, so a failure above leaves it untouched.
    out = Primitive(type, p);
    return true;
}

}  // namespace platform
