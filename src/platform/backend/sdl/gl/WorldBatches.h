#pragma once
// Private to the SDL backend, and free of GL so it can be tested headless: turns one camera's
// share of a recorded frame into draw batches. Every (mesh, shader kind, pass, winding) that
// repeats becomes one instanced draw, whatever the materials' colours, because colour and
// emission travel per instance: hundreds of sprinkles cost one draw call, not hundreds.
//
// Only what can show is drawn: an object wholly behind the eye, outside the (bent) view or past the
// end of the fog (where it would be fog colour in front of a fog-coloured horizon) is left out, and
// a stretched plane is drawn with no more cells along each side than the bend needs, and
// a round primitive is drawn at the coarsest of its levels of detail whose facets stay within
// half a pixel of the true surface, so the switch from one level to the next cannot be seen.
//
// Order: sky first (behind everything, never bent), then first-material passes, then the extra
// material passes drawn over them, then blob shadows, then transparent surfaces back to front.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderFrame.h"

namespace platform::gl {

// Which shader a material is drawn with ("shader" of the material).
//   World   lit, fogged, bent with the track, flashes while "_Blinking" is set on it.
//   Unlit   flat colour plus emission, fogged and bent.
//   Sky     behind everything, centred on the camera, not bent, not fogged.
//   Shadow  a soft dark disc on the ground (the blob shadow): the mesh's uv radius fades it out.
//   Particle on a mesh: a glowing flat surface, blended.
enum class WorldShaderKind : std::uint8_t { World, Unlit, Sky, Shadow, Particle };
enum class WorldPass : std::uint8_t { Sky, Opaque, Overlay, Shadow, Transparent };

// The material float that opts a material into the character's blink.
inline constexpr std::string_view kBlinkingProperty = "_Blinking";

WorldShaderKind ShaderKindOf(const Material& material);

// What the GPU reads per drawn object: placement, colour and emission (emission.a = 1 when the
// material takes part in blinking). 24 floats, tightly packed.
struct WorldInstance {
    Matrix4 model{1};
    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 0};
};
static_assert(sizeof(WorldInstance) == 24 * sizeof(float));

struct WorldBatch {
    // The frame's own handle (a draw item's or the settings' sky), valid while the frame is.
    const std::shared_ptr<const Mesh>* mesh = nullptr;
    WorldShaderKind shader = WorldShaderKind::World;
    WorldPass pass = WorldPass::Opaque;
    bool mirrored = false;  // negative scale turns the winding inside out
    std::uint32_t first = 0;  // into WorldBatchList::instances
    std::uint32_t count = 0;
};

struct WorldBatchList {
    std::vector<WorldBatch> batches;
    std::vector<WorldInstance> instances;

    std::size_t triangleCount() const;

    // Reused between frames so a warm frame allocates nothing.
    struct Entry {
        float depth = 0;  // view-space z of the object's origin
        std::uint32_t item = 0;
        std::uint8_t material = 0;
        WorldShaderKind shader = WorldShaderKind::World;
        WorldPass pass = WorldPass::Opaque;
        bool mirrored = false;
        bool settingsSky = false;
        std::uint8_t lod = 0;  // 0: the item's own mesh; n: its coarser[n - 1]
        const std::shared_ptr<const Mesh>* grid = nullptr;  // a plane drawn with fewer cells
    };
    std::vector<Entry> scratch;
};

// Facets may stray this many pixels from the true round surface before a finer mesh is drawn.
inline constexpr float kLodPixelError = 0.5f;
// A plane's cells need be no longer than this (world units) for the bend to stay smooth: the
// straight edge of a cell strays from the curve by curve * length^2 / 8, well under a pixel.
inline constexpr float kPlaneCellLength = 2.0f;

// The level of detail (0: the mesh itself, n: mesh.coarser[n - 1]) for a piece whose facets are
// seen at `pixelsPerUnit` screen pixels per object unit.
std::uint8_t ChooseLod(const Mesh& mesh, float pixelsPerUnit);

// The camera's batches: only layers in its culling mask; the scene's sky mesh only when the
// camera clears with its skybox. Items without a mesh or triangles, and null materials, are skipped.
void BuildWorldBatches(const RenderFrame& frame, const CameraView& camera, WorldBatchList& out);

// The camera's projection for GL's clip space (depth -1..1); our cameras use 0..1.
Matrix4 GlProjection(const Matrix4& zeroToOneProjection);

}  // namespace platform::gl
