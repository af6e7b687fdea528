/*
 * Supplies the GLSL text for drawing instanced meshes, the sky dome and particle billboards. The
 * mesh and particle vertex stages move a point into view space, bend it, then project it, and pass
 * the bent position on, so the fragment stages measure fog along the shape as it appears on
 * screen. The sky goes through neither step. The shared bend and fog snippets are joined in front
 * of the bodies that call them when a source is first asked for.
 */
#include "platform/backend/sdl/gl/WorldShaders.h"

#include <string>

namespace platform::gl {

// Shared by every bent stage. The view looks along +z; points behind the eye are not bent, so
// nothing folds back over the camera.
namespace {

// The offset grows with the square of the depth: with u_Curve.y = -0.001 a point at z = 100 drops
// by 0.001 * 10000 = 10 units, one at z = 10 by only 0.1. z itself is returned unchanged.
constexpr const char* kBend = R"(
uniform vec2 u_Curve;  // x: sideways bend; y: vertical bend, negative falls away over the horizon
vec3 Bend(vec3 view) {
    float z = max(view.z, 0.0);
    float z2 = z * z;
    return vec3(view.x + u_Curve.x * z2, view.y + u_Curve.y * z2, view.z);
}
)";

// The mode travels in the colour's alpha and is compared at half steps, so float rounding cannot
// pick the wrong branch. Linear example: start 50, end 150, distance 100 gives (150 - 100) / 100 =
// 0.5. The 0.0001 floor avoids dividing by zero when start equals end.
constexpr const char* kFog = R"(
uniform vec4 u_FogColor;   // a: 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 u_FogParams;  // start, end, density
// 1 where the surface shows clearly, 0 where only fog is left.
float FogFactor(float dist) {
    if (u_FogColor.a < 0.5) return 1.0;
    if (u_FogColor.a < 1.5) return clamp((u_FogParams.y - dist) / max(u_FogParams.y - u_FogParams.x, 0.0001), 0.0, 1.0);
    float d = u_FogParams.z * dist;
    if (u_FogColor.a < 2.5) return clamp(exp(-d), 0.0, 1.0);
    return clamp(exp(-d * d), 0.0, 1.0);
}
)";

// Locations 3 to 6 carry the model matrix column by column. Cofactor example: a scale of (1, 0.5,
// 1) gives the diagonal (0.5, 1, 0.5), the same direction as the true inverse (1, 2, 1). The
// result is not unit length, so the fragment stage has to normalise it.
constexpr const char* kMeshVertexBody = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 i_Model0;
layout(location = 4) in vec4 i_Model1;
layout(location = 5) in vec4 i_Model2;
layout(location = 6) in vec4 i_Model3;
layout(location = 7) in vec4 i_Color;
layout(location = 8) in vec4 i_Emission;

uniform mat4 u_View;
uniform mat4 u_Projection;

out vec3 v_ViewPos;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
out vec4 v_Emission;

void main() {
    mat4 model = mat4(i_Model0, i_Model1, i_Model2, i_Model3);
    vec3 view = Bend((u_View * (model * vec4(a_Position, 1.0))).xyz);
    // The cofactor matrix is the inverse transpose times the determinant: the same directions
    // (a squashed donut still lights like a squashed donut) for three cross products instead of a
    // full inverse per vertex, which a software rasteriser feels. The determinant's sign keeps a
    // mirrored piece's normals pointing out.
    mat3 m = mat3(model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float handed = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
    mat3 normalMatrix = mat3(u_View) * (cofactor * handed);
    v_Normal = normalMatrix * a_Normal;
    v_ViewPos = view;
    v_Uv = a_Uv;
    v_Color = i_Color;
    v_Emission = i_Emission;
    gl_Position = u_Projection * vec4(view, 1.0);
}
)";

// The wrap gives a surface edge-on to the light 0.35 / 1.35, about 0.26, and reaches zero at ndl =
// -0.35; step() keeps highlights off faces turned away. Emission alpha is the blink mask, so
// instances with 0 there never flash. Fog is mixed last and covers the flash too, while a shadow
// fades through its alpha instead of taking the fog's colour.
constexpr const char* kMeshFragmentBody = R"(
in vec3 v_ViewPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
in vec4 v_Emission;

uniform int u_Mode;         // 0 lit, 1 flat, 2 blob shadow
uniform vec3 u_LightDir;    // towards the key light, view space
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec3 u_UpDir;       // world up, view space
uniform float u_Blink;      // the character's blink, 0 or 1

layout(location = 0) out vec4 o_Color;

void main() {
    float dist = length(v_ViewPos);
    float fog = FogFactor(dist);
    if (u_Mode == 2) {
        // Dark in the middle, nothing at the rim of the quad's uv circle.
        float r = length(v_Uv - vec2(0.5)) * 2.0;
        float a = v_Color.a * (1.0 - smoothstep(0.3, 1.0, r)) * fog;
        o_Color = vec4(v_Color.rgb, a);
        return;
    }
    vec3 color;
    if (u_Mode == 1) {
        color = v_Color.rgb + v_Emission.rgb;
    } else {
        vec3 n = normalize(v_Normal);
        if (!gl_FrontFacing) n = -n;
        vec3 toEye = normalize(-v_ViewPos);
        float ndl = dot(n, u_LightDir);
        // Wrapped diffuse: the side away from the light keeps its roundness instead of going flat.
        float key = clamp((ndl + 0.35) / 1.35, 0.0, 1.0);
        float hemi = 0.5 + 0.5 * dot(n, u_UpDir);
        vec3 ambient = u_Ambient * (0.7 + 0.9 * hemi);
        float specular = pow(max(dot(n, normalize(u_LightDir + toEye)), 0.0), 24.0) * 0.22 * step(0.0, ndl);
        // A little rim light so round shapes (the donut above all) read against the track.
        float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0) * 0.35;
        color = v_Color.rgb * (ambient + u_LightColor * key * 0.9) + u_LightColor * specular +
                rim * mix(v_Color.rgb, vec3(1.0), 0.6) + v_Emission.rgb;
    }
    color = mix(color, vec3(1.0), 0.65 * u_Blink * v_Emission.a);
    o_Color = vec4(mix(u_FogColor.rgb, color, fog), v_Color.a);
}
)";

// Uses the mesh stage's instance locations but skips 6, the translation column, and drops the
// view's translation through mat3. With z fixed, the dome's depth says nothing about its distance.
constexpr const char* kSkyVertexBody = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec4 i_Model0;
layout(location = 4) in vec4 i_Model1;
layout(location = 5) in vec4 i_Model2;
layout(location = 7) in vec4 i_Color;
layout(location = 8) in vec4 i_Emission;

uniform mat4 u_View;
uniform mat4 u_Projection;

out vec3 v_Dir;
out vec3 v_Color;

void main() {
    // Orientation and size of the dome, but always around the eye: the sky is at infinity.
    vec3 world = mat3(i_Model0.xyz, i_Model1.xyz, i_Model2.xyz) * a_Position;
    v_Dir = world;
    v_Color = i_Color.rgb + i_Emission.rgb;
    gl_Position = u_Projection * vec4(mat3(u_View) * world, 1.0);
    // Inside the depth range wherever it is: the far plane never cuts the dome.
    gl_Position.z = 0.0;
}
)";

// h is the sine of the elevation in world axes, so the gradient stays level when the camera rolls.
// It is pure horizon below -0.02 and pure dome colour from 0.45, about 27 degrees up.
constexpr const char* kSkyFragmentBody = R"(
in vec3 v_Dir;
in vec3 v_Color;

uniform vec4 u_Horizon;  // rgb; a = 1 when the fog colour is the horizon

layout(location = 0) out vec4 o_Color;

void main() {
    float h = normalize(v_Dir).y;
    vec3 horizon = u_Horizon.a > 0.5 ? u_Horizon.rgb : mix(v_Color, vec3(1.0), 0.35);
    o_Color = vec4(mix(horizon, v_Color, smoothstep(-0.02, 0.45, h)), 1.0);
}
)";

// Only the centre is bent; the corner is added afterwards in view space, which keeps the quad
// undistorted and facing the camera. Corners span one unit, so the size is the full edge length.
constexpr const char* kParticleVertexBody = R"(
layout(location = 0) in vec2 a_Corner;        // -0.5..0.5
layout(location = 1) in vec4 i_PositionSize;  // world position, size
layout(location = 2) in vec4 i_Color;

uniform mat4 u_View;
uniform mat4 u_Projection;
uniform vec4 u_Tint;

out vec2 v_Corner;
out vec4 v_Color;
out vec3 v_ViewPos;

void main() {
    vec3 view = Bend((u_View * vec4(i_PositionSize.xyz, 1.0)).xyz);
    view.xy += a_Corner * i_PositionSize.w;
    v_Corner = a_Corner * 2.0;
    v_Color = i_Color * u_Tint;
    v_ViewPos = view;
    gl_Position = u_Projection * vec4(view, 1.0);
}
)";

// v_Corner reaches about 1.41 in the quad's corners, hence the discard. The disc is solid out to
// 0.55 of its radius.
constexpr const char* kParticleFragmentBody = R"(
in vec2 v_Corner;
in vec4 v_Color;
in vec3 v_ViewPos;

uniform float u_Additive;

layout(location = 0) out vec4 o_Color;

void main() {
    float r = length(v_Corner);
    if (r > 1.0) discard;
    float a = v_Color.a * (1.0 - smoothstep(0.55, 1.0, r));
    float fog = FogFactor(length(v_ViewPos));
    // Glow fades out in fog; a solid puff takes on the fog's colour.
    vec3 color = u_Additive > 0.5 ? v_Color.rgb : mix(u_FogColor.rgb, v_Color.rgb, fog);
    o_Color = vec4(color, u_Additive > 0.5 ? a * fog : a);
}
)";

}  // namespace

// Built once, on first use, from the shared pieces and each stage's own body.
const char* WorldMeshVertexSource() {
    // The shared piece goes first because GLSL needs Bend declared before main calls it. The
    // string is static so that the returned pointer stays valid after the call.
    static const std::string s = std::string(kBend) + kMeshVertexBody;
    return s.c_str();
}
const char* WorldMeshFragmentSource() {
    // The body also reads u_FogColor directly, and only the fog piece declares it.
    static const std::string s = std::string(kFog) + kMeshFragmentBody;
    return s.c_str();
}
const char* WorldSkyVertexSource() { return kSkyVertexBody; }
const char* WorldSkyFragmentSource() { return kSkyFragmentBody; }
const char* WorldParticleVertexSource() {
    static const std::string s = std::string(kBend) + kParticleVertexBody;
    return s.c_str();
}
const char* WorldParticleFragmentSource() {
    static const std::string s = std::string(kFog) + kParticleFragmentBody;
    return s.c_str();
}

}  // namespace platform::gl
