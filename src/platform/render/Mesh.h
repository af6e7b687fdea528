#pragma once
// Triangle meshes. The game's models are built from a few primitives; each distinct primitive is
// generated once and shared (immutable) by every renderer that shows it, which is also what lets
// the GL renderer draw identical meshes instanced.
//
// Conventions: positions in object space, centred on the origin; triangles wind so that
// cross(b - a, c - a) points out of the surface (clockwise seen from outside in our left-handed,
// Y-up, Z-forward world); uv in 0..1.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/content/Content.h"

namespace platform {

enum class PrimitiveType : std::uint8_t { Box, Cylinder, Cone, Sphere, Torus, Capsule, Plane };

// What each primitive reads (others ignored):
//   Box: size.  Plane: size.x by size.z, facing +Y, `segments` cells a side.
//   Sphere: radius, segments around, rings pole to pole.
//   Cylinder, Cone: radius, height (along Y), segments.  Capsule: radius, height (overall), segments, rings.
//   Torus: radius (centre of the tube), tubeRadius, segments around the ring, rings around the tube;
//          it lies in the XZ plane.
struct PrimitiveParams {
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 1;
    float tubeRadius = 0.2f;
    int segments = 24;
    int rings = 12;
};

struct MeshVertex {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0, 0};
};

class Mesh {
public:
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    Vector3 boundsMin{0, 0, 0};
    Vector3 boundsMax{0, 0, 0};

    // Round primitives come with coarser versions of themselves, each with about half the
    // segments (and rings) of the one before, finest first: a far piece needs few triangles to
    // look the same, and a software rasteriser pays for every one. `roundError` is how far this
    // mesh's flat facets stray from the true round surface, in object units (0 for flat shapes),
    // so a renderer can pick the coarsest version whose error stays under a pixel on screen.
    float roundError = 0;
    std::vector<std::shared_ptr<const Mesh>> coarser;

    // A plane's cells a side (0 for other meshes). A stretched plane needs its many cells only
    // along the axis the track bends over; PlaneGrid gives the same plane with fewer across.
    int planeCells = 0;
    Vector3 planeSize{0, 0, 0};

    std::size_t triangleCount() const { return indices.size() / 3; }
    void RecalculateBounds();

    // The shared mesh for a primitive; the same (clamped) parameters give the same pointer.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type, const PrimitiveParams& params = {});
    static std::size_t PrimitiveCacheSize();
    // A plane of `size.x` by `size.z` with `cellsX` by `cellsZ` cells (each 1..128), shared and
    // kept for the life of the program, so the reference stays valid.
    static const std::shared_ptr<const Mesh>& PlaneGrid(Vector3 size, int cellsX, int cellsZ);
    static bool ParsePrimitiveType(std::string_view name, PrimitiveType& out);
    static std::string_view PrimitiveTypeName(PrimitiveType type);
    // Reads {"primitive": "torus", "radius": 0.5, ...} (keys as in PrimitiveParams; "size" is
    // [x, y, z]). On failure `out` is untouched and `error` names the field.
    static bool PrimitiveFromJson(std::string_view json, std::shared_ptr<const Mesh>& out, ContentError& error);
};

}  // namespace platform
