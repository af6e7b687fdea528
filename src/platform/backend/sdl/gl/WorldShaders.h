#pragma once
// Private to the SDL backend. The world's shader sources, written once in the subset GLSL 3.30
// core and GLSL ES 3.00 share: the version line and default precision come from
// ShaderVersionHeader(), prepended when a stage is compiled. Embedded here, so the game never
// starts with its shaders missing.
namespace platform::gl {

// Meshes: lit ("World"), flat ("Unlit", glowing "Particle" surfaces) and the blob shadow, chosen
// by u_Mode. Bent with the track, fogged, and flashing white while blinking.
const char* WorldMeshVertexSource();
const char* WorldMeshFragmentSource();
// The sky dome: centred on the camera, never bent or fogged, fading into the fog at the horizon.
const char* WorldSkyVertexSource();
const char* WorldSkyFragmentSource();
// Particle billboards: camera-facing soft discs, one instance per particle.
const char* WorldParticleVertexSource();
const char* WorldParticleFragmentSource();

// u_Mode of the mesh program.
inline constexpr int kMeshModeLit = 0;
inline constexpr int kMeshModeUnlit = 1;
inline constexpr int kMeshModeShadow = 2;

}  // namespace platform::gl
