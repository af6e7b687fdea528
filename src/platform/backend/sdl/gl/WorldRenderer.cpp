/*
 * Draws recorded frames with OpenGL and reads them back as pictures. DrawFrame only keeps a copy
 * of the frame; Render later passes that copy to Draw, which goes through the cameras in order,
 * and each camera clears, draws its instanced mesh batches and then its particles. The copy stays
 * after drawing, so ReadBack can draw the same frame again into an offscreen target. Init must
 * succeed before anything is drawn, and Shutdown has to run while the GL context still exists,
 * because the destructor only lets go of its handles. Per-frame counters collect in m_Stats, and
 * NoteFrame adds them to the running totals.
 */
#include "platform/backend/sdl/gl/WorldRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/Log.h"
#include "platform/backend/sdl/gl/WorldShaders.h"

namespace platform::gl {
namespace {

// The key light: high, a little to the left and behind the camera that follows the donut, so
// faces towards the player are lit and shapes keep a shaded side.
const Vector3 kKeyLightTowards = glm::normalize(Vector3{-0.35f, 0.85f, -0.45f});
const Vector3 kKeyLightColor{1.0f, 0.97f, 0.92f};
// Where no camera clears (and in the capture target): the window's kitchen cream.
constexpr float kClearColor[4] = {0.98f, 0.87f, 0.72f, 1.0f};
constexpr double kStatsLogSeconds = 5.0;
// Hashed at compile time, so looking the property up for each particle batch hashes no string.
constexpr std::uint32_t kAdditiveId = NameHash("_Additive");

// Unset, empty and exactly "0" mean off; any other text, even "false", turns the statistics on.
bool StatsRequested() {
    const char* v = std::getenv("CW_RENDER_STATS");
    return v && *v && std::strcmp(v, "0") != 0;
}

// The range check comes before the shift because shifting a 32-bit value by 32 or more, or by a
// negative count, is undefined. With mask 5 (binary 101), layer 2 gives 5 >> 2 = 1 and is visible,
// while layer 1 gives 2, whose lowest bit is 0, and is not.
bool InMask(std::uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }

// The fog mode as a number the shaders can read; it travels in the alpha of the fog colour
// uniform. 0 stands for no fog, whatever mode the settings still hold.
float FogModeValue(const RenderSettings& s) {
    if (!s.fog) return 0;
    switch (s.fogMode) {
        case FogMode::Linear: return 1;
        case FogMode::Exponential: return 2;
        case FogMode::ExponentialSquared: return 3;
    }
    // Reached only by a value outside the enum, which is then treated as linear fog.
    return 1;
}

// Depth, culling and blending for one pass.
void ApplyPassState(WorldPass pass) {
    // Each case sets all the state it depends on rather than the difference from the previous
    // pass, so passes may be missing from a frame and the first pass of a camera needs no known
    // starting point.
    switch (pass) {
        case WorldPass::Sky:
            glDisable(GL_DEPTH_TEST);
            // The sky leaves no depth behind, so whatever is drawn later covers it at any
            // distance.
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);  // seen from inside
            glDisable(GL_BLEND);
            glDisable(GL_POLYGON_OFFSET_FILL);
            break;
        case WorldPass::Opaque:
        case WorldPass::Overlay:
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);  // an extra pass lands exactly on the first one
            glDepthMask(GL_TRUE);
            glEnable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            glDisable(GL_POLYGON_OFFSET_FILL);
            break;
        case WorldPass::Shadow:
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            // Tested against depth but not written: a shadow hides behind solid things, yet its
            // faded rim cannot block surfaces drawn after it.
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Lying on the ground, the disc would fight the ground's depth; pull it towards the eye.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-2.0f, -4.0f);
            break;
        case WorldPass::Transparent:
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            // Blended surfaces arrive sorted far to near. Writing depth would let one of them cut
            // away parts of another that overlaps it, so only the solid scene occludes them.
            glDepthMask(GL_FALSE);
            glEnable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_POLYGON_OFFSET_FILL);
            break;
    }
}

// Picks the branch of the shared mesh program. Sky would fall into the default, but DrawCamera
// does not ask for a mode in the sky pass, which has its own program.
int MeshMode(WorldShaderKind kind) {
    switch (kind) {
        case WorldShaderKind::Unlit:
        case WorldShaderKind::Particle: return kMeshModeUnlit;
        case WorldShaderKind::Shadow: return kMeshModeShadow;
        default: return kMeshModeLit;
    }
}

// Prepares the colour and depth a camera starts from. What a camera does not clear stays from the
// cameras before it, which is how one view can be laid over another.
void ClearFor(const CameraView& camera, const RenderFrame& frame) {
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: {
            // With fog and no sky mesh, the fog colour is the horizon the track runs into.
            const bool fogSky = camera.clearFlags == CameraClearFlags::Skybox && frame.settings.fog && !frame.settings.skyMesh;
            const Color c = fogSky ? frame.settings.fogColor : camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, 1.0f);
            // glClear obeys the depth mask, and the transparent, shadow and particle passes of an
            // earlier camera leave it off; without this line the old depth would survive the
            // clear.
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the picture drawn so far but forgets its depth, so this camera's objects land on
        // top of it.
        case CameraClearFlags::DepthOnly:
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
}

// Formats with a fixed number of decimals: Fixed(12.345, 1) gives "12.3". snprintf cuts an
// overlong result to the buffer instead of writing past it.
std::string Fixed(double value, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, value);
    return buf;
}

}  // namespace

// The environment is read once here; changing the variable later has no effect on this renderer.
WorldRenderer::WorldRenderer() : m_LogStats(StatsRequested()) {}

WorldRenderer::~WorldRenderer() {
    // GL objects need the context, which is gone by now when Shutdown was skipped; only the
    // backend registration must not outlive us.
    if (m_Installed && &RenderBackend::Active() == this) RenderBackend::SetActive(nullptr);
    m_InstanceBuffer.Release();
    m_ParticleBuffer.Release();
    m_QuadBuffer.Release();
    m_ParticleVao.Release();
    m_Mesh.program.Release();
    m_Sky.program.Release();
    m_Particle.program.Release();
    m_Meshes.Abandon();
}

// Needs a current GL context. A failed program build returns before the renderer is marked ready
// or registered, so nothing draws with half a set of programs and a later call starts the builds
// again. Once it has succeeded, further calls do nothing until Shutdown.
bool WorldRenderer::Init(std::string& error) {
    if (m_Ready) return true;
    if (!m_Mesh.program.Build("world mesh", WorldMeshVertexSource(), WorldMeshFragmentSource(), error)) return false;
    if (!m_Sky.program.Build("world sky", WorldSkyVertexSource(), WorldSkyFragmentSource(), error)) return false;
    if (!m_Particle.program.Build("world particle", WorldParticleVertexSource(), WorldParticleFragmentSource(), error)) return false;

    const GlProgram& mp = m_Mesh.program;
    m_Mesh.view = mp.Uniform("u_View");
    m_Mesh.projection = mp.Uniform("u_Projection");
    m_Mesh.curve = mp.Uniform("u_Curve");
    m_Mesh.mode = mp.Uniform("u_Mode");
    m_Mesh.lightDir = mp.Uniform("u_LightDir");
    m_Mesh.lightColor = mp.Uniform("u_LightColor");
    m_Mesh.ambient = mp.Uniform("u_Ambient");
    m_Mesh.upDir = mp.Uniform("u_UpDir");
    m_Mesh.blink = mp.Uniform("u_Blink");
    m_Mesh.fogColor = mp.Uniform("u_FogColor");
    m_Mesh.fogParams = mp.Uniform("u_FogParams");
    const GlProgram& sp = m_Sky.program;
    m_Sky.view = sp.Uniform("u_View");
    m_Sky.projection = sp.Uniform("u_Projection");
    m_Sky.horizon = sp.Uniform("u_Horizon");
    const GlProgram& pp = m_Particle.program;
    m_Particle.view = pp.Uniform("u_View");
    m_Particle.projection = pp.Uniform("u_Projection");
    m_Particle.curve = pp.Uniform("u_Curve");
    m_Particle.tint = pp.Uniform("u_Tint");
    m_Particle.additive = pp.Uniform("u_Additive");
    m_Particle.fogColor = pp.Uniform("u_FogColor");
    m_Particle.fogParams = pp.Uniform("u_FogParams");

    // One quad for every billboard; particles arrive as instances.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    m_ParticleVao.Create();
    m_ParticleVao.Bind();
    // The corners run bottom left, bottom right, top left, top right, the order in which a
    // four-vertex triangle strip covers the square.
    m_QuadBuffer.Upload(GL_ARRAY_BUFFER, corners, sizeof corners);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), BufferOffset(0));
    // Slots 1 and 2 step once per particle. Only their divisors are set here; their pointers
    // depend on where a batch starts, so DrawParticles sets them before each draw.
    glEnableVertexAttribArray(1);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    m_Ready = true;
    m_WindowStart = std::chrono::steady_clock::now();
    // Registered last, when every program and buffer exists, so a frame cannot reach a renderer
    // that is only partly set up.
    RenderBackend::SetActive(this);
    m_Installed = true;
    return true;
}

void WorldRenderer::Shutdown() {
    // Unregisters only while this renderer is still the active one; a backend that has taken its
    // place stays registered.
    if (m_Installed && &RenderBackend::Active() == this) RenderBackend::SetActive(nullptr);
    m_Installed = false;
    // m_Ready is cleared below, so a second Shutdown logs no second summary.
    if (m_Ready) Log::Info("World renderer: " + SummaryLine() + ".");
    FreeCaptureTarget();
    m_Meshes.Clear();
    m_InstanceBuffer.Reset();
    m_ParticleBuffer.Reset();
    m_QuadBuffer.Reset();
    m_ParticleVao.Reset();
    m_Mesh.program.Reset();
    m_Sky.program.Reset();
    m_Particle.program.Reset();
    // Replacing the kept frame also drops the shared handles it holds on meshes and materials.
    m_Frame = RenderFrame{};
    m_HasFrame = false;
    m_Ready = false;
}

// Nothing is drawn here. The copy lets the caller reuse its own frame at once, and keeps the
// meshes and materials alive for Render and for later captures.
void WorldRenderer::DrawFrame(const RenderFrame& frame) {
    // Assignment reuses the copy's storage: a warm frame allocates nothing here.
    m_Frame = frame;
    m_HasFrame = true;
}

void WorldRenderer::Render(Scene&, int drawableWidth, int drawableHeight) {
    if (!m_Ready) return;
    const auto start = std::chrono::steady_clock::now();
    // A scene that records nothing (no camera, no renderer yet) still counts as a frame shown.
    if (m_HasFrame && drawableWidth > 0 && drawableHeight > 0) {
        // Remembered so that ReadBack can redraw the frame at the size it was last shown.
        m_LastWidth = drawableWidth;
        m_LastHeight = drawableHeight;
        Draw(m_Frame, drawableWidth, drawableHeight);
    } else {
        // Zeroed so that an empty frame does not count the previous frame's draw calls again in
        // the totals.
        m_Stats = RenderStats{};
    }
    // glFinish only when asked: it stalls the pipeline, but without it a software rasteriser's
    // work would not be in the time at all.
    if (m_LogStats) glFinish();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    m_Stats.cpuMilliseconds = static_cast<float>(took.count());
    NoteFrame(m_Stats.cpuMilliseconds);
}

// Keeps two sets of sums: one since the renderer was made, for SummaryLine, and one for the
// current logging window, kept only when statistics were asked for.
void WorldRenderer::NoteFrame(float milliseconds) {
    ++m_Frames;
    m_TotalDrawCalls += m_Stats.drawCalls;
    m_TotalTriangles += m_Stats.triangles;
    m_TotalMs += milliseconds;
    if (!m_LogStats) return;
    ++m_WindowFrames;
    m_WindowDrawCalls += m_Stats.drawCalls;
    m_WindowTriangles += m_Stats.triangles;
    m_WindowMs += milliseconds;
    const auto now = std::chrono::steady_clock::now();
    // The window closes on the first frame that ends after the interval, so it can run somewhat
    // longer than that. The frame just counted guarantees that the divisor below is at least 1.
    if (std::chrono::duration<double>(now - m_WindowStart).count() < kStatsLogSeconds) return;
    const double n = static_cast<double>(m_WindowFrames);
    Log::Info("World renderer stats: " + Fixed(m_WindowDrawCalls / n, 1) + " draw calls, " + Fixed(m_WindowTriangles / n, 0) +
              " triangles, " + Fixed(m_WindowMs / n, 2) + " ms per frame over " + std::to_string(m_WindowFrames) + " frames.");
    // The next window starts now, not at the old start plus the interval, so a long pause gives
    // one log line and not a burst of them.
    m_WindowStart = now;
    m_WindowFrames = 0;
    m_WindowDrawCalls = m_WindowTriangles = m_WindowMs = 0;
}

std::string WorldRenderer::SummaryLine() const {
    // Dividing by 1 when no frame was shown gives averages of 0 instead of 0/0.
    const double n = m_Frames > 0 ? static_cast<double>(m_Frames) : 1.0;
    return "frames: " + std::to_string(m_Frames) + ", draw calls per frame: " + Fixed(m_TotalDrawCalls / n, 1) +
           ", frame ms: " + Fixed(m_TotalMs / n, 2) + ", triangles per frame: " + Fixed(m_TotalTriangles / n, 0);
}

// Draws into whatever framebuffer is bound, which lets Render use it for the window and ReadBack
// for the capture target. It replaces m_Stats, so a caller that wants the old counters must save
// them first.
void WorldRenderer::Draw(const RenderFrame& frame, int width, int height) {
    m_Stats = RenderStats{};
    if (!m_Ready || width <= 0 || height <= 0) return;
    m_Meshes.BeginFrame();
    glViewport(0, 0, width, height);
    // Whatever the previous renderer left: only what every pass below takes for granted.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glCullFace(GL_BACK);
    if (!frame.particleVertices.empty()) {
        // Uploaded once for all cameras; each particle batch later picks its range by its first
        // index.
        m_ParticleBuffer.Stream(GL_ARRAY_BUFFER, frame.particleVertices.data(), frame.particleVertices.size() * sizeof(ParticleVertex));
    }
    // Order matters: a later camera draws over the earlier ones, as far as its clear flags leave
    // them standing.
    for (const CameraView& camera : frame.cameras) DrawCamera(frame, camera, m_Stats);
    // Counts the meshes sent to the GPU during this frame, over all its cameras.
    m_Stats.textureUploads = m_Meshes.uploadsThisFrame();
    // Done after the last camera. The meshes of the kept frame are still held by it, so only
    // arrays whose mesh has gone are freed.
    m_Meshes.Collect();

    // Leave the plain state the next renderer (the UI) expects.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    // Back to GL's default winding, since the mesh batches switch it to clockwise.
    glFrontFace(GL_CCW);
}

// Points the per-instance slots at a batch's first instance, because the draw call used has no
// argument for a starting instance. An instance is 96 bytes, so for firstInstance 10 the base is
// 960: the matrix columns start at 960, 976, 992 and 1008, colour at 1024 and emission at 1040.
// The mesh's vertex array must be bound first, as it is what records these pointers.
void WorldRenderer::PointInstances(std::uint32_t firstInstance) const {
    constexpr GLsizei stride = sizeof(WorldInstance);
    const std::size_t base = static_cast<std::size_t>(firstInstance) * sizeof(WorldInstance);
    // glVertexAttribPointer takes its buffer from this binding at the moment of the call, so it
    // must come before the pointers.
    glBindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer.id());
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kAttrModel0 + c, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(base + c * sizeof(Vector4)));
    glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(base + offsetof(WorldInstance, color)));
    glVertexAttribPointer(kAttrEmission, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(base + offsetof(WorldInstance, emission)));
}

void WorldRenderer::DrawCamera(const RenderFrame& frame, const CameraView& camera, RenderStats& stats) {
    ClearFor(camera, frame);
    BuildWorldBatches(frame, camera, m_Batches);
    const Matrix4 projection = GlProjection(camera.projection);
    const Matrix4& view = camera.worldToCamera;
    const RenderSettings& s = frame.settings;
    const Color fog{s.fogColor.r, s.fogColor.g, s.fogColor.b, FogModeValue(s)};

    if (!m_Batches.batches.empty()) {
        // All batches of the camera share one upload; b.first tells each where its instances
        // begin.
        m_InstanceBuffer.Stream(GL_ARRAY_BUFFER, m_Batches.instances.data(), m_Batches.instances.size() * sizeof(WorldInstance));

        // The upper 3x3 part turns directions into view space without the camera's position, which
        // must not shift a light or the up axis.
        const glm::mat3 toView(view);
        const Vector3 lightDir = glm::normalize(toView * kKeyLightTowards);
        const Vector3 upDir = glm::normalize(toView * kVectorUp);
        // Uniforms stay with their program, so both programs are filled once per camera here and
        // the loop below can switch between them freely. glUniform calls write to the program in
        // use, hence each glUseProgram ahead of its own group.
        glUseProgram(m_Mesh.program.id());
        glUniformMatrix4fv(m_Mesh.view, 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(m_Mesh.projection, 1, GL_FALSE, glm::value_ptr(projection));
        glUniform2f(m_Mesh.curve, frame.curveStrengthX, frame.curveStrengthY);
        glUniform3fv(m_Mesh.lightDir, 1, glm::value_ptr(lightDir));
        glUniform3fv(m_Mesh.lightColor, 1, glm::value_ptr(kKeyLightColor));
        glUniform3f(m_Mesh.ambient, s.ambientLight.r, s.ambientLight.g, s.ambientLight.b);
        glUniform3fv(m_Mesh.upDir, 1, glm::value_ptr(upDir));
        glUniform1f(m_Mesh.blink, std::clamp(frame.blinkingValue, 0.0f, 1.0f));
        glUniform4f(m_Mesh.fogColor, fog.r, fog.g, fog.b, fog.a);
        glUniform3f(m_Mesh.fogParams, s.fogStartDistance, s.fogEndDistance, s.fogDensity);
        glUseProgram(m_Sky.program.id());
        glUniformMatrix4fv(m_Sky.view, 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(m_Sky.projection, 1, GL_FALSE, glm::value_ptr(projection));
        // The alpha tells the sky shader whether there is fog to use as the horizon colour.
        glUniform4f(m_Sky.horizon, s.fogColor.r, s.fogColor.g, s.fogColor.b, s.fog ? 1.0f : 0.0f);

        // These mirror the GL state to skip repeated calls. The starting values match no real
        // program or mode, so the first batch sets everything it needs.
        GLuint program = 0;
        int mode = -1;
        bool havePass = false;
        WorldPass pass = WorldPass::Opaque;
        for (const WorldBatch& b : m_Batches.batches) {
            const GpuMesh* gpu = m_Meshes.Get(*b.mesh);
            // A mesh that is empty or has indices past its vertices is skipped before any state
            // changes.
            if (!gpu) continue;
            // Batches come sorted by pass, so the state changes at most once per pass for each
            // camera.
            if (!havePass || b.pass != pass) {
                ApplyPassState(b.pass);
                pass = b.pass;
                havePass = true;
            }
            const GLuint wanted = b.pass == WorldPass::Sky ? m_Sky.program.id() : m_Mesh.program.id();
            if (wanted != program) {
                glUseProgram(wanted);
                program = wanted;
            }
            // Checked after the program switch, because the mode belongs to the mesh program and
            // the call writes to the program in use.
            if (b.pass != WorldPass::Sky && MeshMode(b.shader) != mode) {
                mode = MeshMode(b.shader);
                glUniform1i(m_Mesh.mode, mode);
            }
            // Our meshes wind clockwise seen from outside; a mirrored object winds the other way.
            glFrontFace(b.mirrored ? GL_CCW : GL_CW);
            gpu->vao.Bind();
            PointInstances(b.first);
            // With an index buffer held by the vertex array, the null pointer is a byte offset:
            // start at its first index.
            glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, gpu->indexType, nullptr, static_cast<GLsizei>(b.count));
            ++stats.drawCalls;
            // 36 indices drawn for 10 instances count as 36 / 3 * 10 = 120 triangles.
            stats.triangles += gpu->indexCount / 3 * static_cast<int>(b.count);
            // A batch of one saves no draw call, so it is left out of the instance count.
            if (b.count > 1) stats.instances += static_cast<int>(b.count);
        }
    }
    DrawParticles(frame, camera, projection, stats);
}

// Runs after the meshes, whose depth hides particles behind solid surfaces. Batches are drawn in
// the order they were recorded; nothing is sorted here.
void WorldRenderer::DrawParticles(const RenderFrame& frame, const CameraView& camera, const Matrix4& projection, RenderStats& stats) {
    bool begun = false;
    const RenderSettings& s = frame.settings;
    for (const ParticleBatch& p : frame.particles) {
        if (p.count == 0 || !InMask(camera.cullingMask, p.layer)) continue;
        // Written as a subtraction so that first + count cannot wrap around. With 100 vertices,
        // first 90 and count 20, the 20 exceeds the 10 that remain and the batch is skipped; the
        // first test keeps the subtraction from going below zero.
        if (p.first > frame.particleVertices.size() || p.count > frame.particleVertices.size() - p.first) continue;
        // Program and state are set by the first batch that is really drawn, so a camera without
        // visible particles costs no GL calls here. Depth, culling and blending are all set
        // because the mesh pass before may have been any of them, or none.
        if (!begun) {
            begun = true;
            glUseProgram(m_Particle.program.id());
            glUniformMatrix4fv(m_Particle.view, 1, GL_FALSE, glm::value_ptr(camera.worldToCamera));
            glUniformMatrix4fv(m_Particle.projection, 1, GL_FALSE, glm::value_ptr(projection));
            glUniform2f(m_Particle.curve, frame.curveStrengthX, frame.curveStrengthY);
            glUniform4f(m_Particle.fogColor, s.fogColor.r, s.fogColor.g, s.fogColor.b, FogModeValue(s));
            glUniform3f(m_Particle.fogParams, s.fogStartDistance, s.fogEndDistance, s.fogDensity);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            glDisable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_BLEND);
            m_ParticleVao.Bind();
            glBindBuffer(GL_ARRAY_BUFFER, m_ParticleBuffer.id());
        }
        const Material* m = p.material.get();
        const Color tint = m ? m->color : Color{1, 1, 1, 1};
        // Soft puffs by default; a material asks for glow with "_Additive".
        const bool additive = m && m->GetFloat(kAdditiveId) != 0;
        glUniform4f(m_Particle.tint, tint.r, tint.g, tint.b, tint.a);
        glUniform1f(m_Particle.additive, additive ? 1.0f : 0.0f);
        // With GL_ONE the particle's light adds to what is behind it; otherwise it covers the
        // background in proportion to its alpha.
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        const std::size_t base = p.first * sizeof(ParticleVertex);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), BufferOffset(base + offsetof(ParticleVertex, position)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), BufferOffset(base + offsetof(ParticleVertex, color)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(p.count));
        ++stats.drawCalls;
        stats.triangles += 2 * static_cast<int>(p.count);
        stats.instances += static_cast<int>(p.count);
    }
}

// Keeps the target between captures of the same size and rebuilds it for another. A newly made
// target is left bound, so the caller has to restore the previous framebuffer even on failure.
bool WorldRenderer::EnsureCaptureTarget(int width, int height) {
    if (m_CaptureFbo && m_CaptureWidth == width && m_CaptureHeight == height) return true;
    FreeCaptureTarget();
    glGenFramebuffers(1, &m_CaptureFbo);
    glGenRenderbuffers(1, &m_CaptureColor);
    glGenRenderbuffers(1, &m_CaptureDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_CaptureColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_CaptureDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_CaptureFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_CaptureColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_CaptureDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("The screenshot target could not be made; the screenshot is skipped.");
        FreeCaptureTarget();
        return false;
    }
    // The size is noted only once the target is complete, so the early return above cannot match a
    // failed one.
    m_CaptureWidth = width;
    m_CaptureHeight = height;
    return true;
}

// Zeroing the names makes repeated calls harmless, and makes the next capture build a new target.
void WorldRenderer::FreeCaptureTarget() {
    if (m_CaptureFbo) glDeleteFramebuffers(1, &m_CaptureFbo);
    if (m_CaptureColor) glDeleteRenderbuffers(1, &m_CaptureColor);
    if (m_CaptureDepth) glDeleteRenderbuffers(1, &m_CaptureDepth);
    m_CaptureFbo = m_CaptureColor = m_CaptureDepth = 0;
    m_CaptureWidth = m_CaptureHeight = 0;
}

bool WorldRenderer::ReadPixels(Texture2D& out) { return ReadBack(out, false); }
bool WorldRenderer::ReadScreen(Texture2D& out) { return ReadBack(out, true); }

// Draws the kept frame again offscreen instead of reading the window. The caller's picture is
// replaced only at the very end, so every failure leaves it as it was.
bool WorldRenderer::ReadBack(Texture2D& out, bool withOverlay) {
    if (!m_Ready || !m_HasFrame) return false;
    // Before anything has been rendered, the size recorded with the frame is used instead.
    int w = m_LastWidth > 0 ? m_LastWidth : m_Frame.width;
    int h = m_LastHeight > 0 ? m_LastHeight : m_Frame.height;
    w = std::clamp(w, 1, Texture2D::kMaxSide);
    h = std::clamp(h, 1, Texture2D::kMaxSide);

    GLint previousFbo = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_VIEWPORT, previousViewport);
    const auto restore = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
        glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    };
    if (!EnsureCaptureTarget(w, h)) {
        restore();
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_CaptureFbo);
    glViewport(0, 0, w, h);
    // As in ClearFor, the depth clear needs the mask on.
    glDepthMask(GL_TRUE);
    glClearColor(kClearColor[0], kClearColor[1], kClearColor[2], kClearColor[3]);
    // Cleared in full first, because the frame's cameras may clear only depth or nothing and the
    // target still holds the previous capture.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // The capture is not a frame of the game: keep this frame's counters as they were.
    const RenderStats kept = m_Stats;
    Draw(m_Frame, w, h);
    m_Stats = kept;
    // Drawn while the capture target is still bound, so the overlay lands in the picture and not
    // in the window.
    if (withOverlay && m_ScreenOverlay) m_ScreenOverlay(w, h);

    Texture2D image(w, h);
    std::vector<std::uint8_t>& px = image.pixels();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Must follow glReadPixels, which reads from the framebuffer bound at that time.
    restore();
    // GL's rows run bottom-up; a picture's top-down. The screen has no transparency.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in. With h = 5, rows 0 and 4 and then 1 and 3 change places, and
    // the middle row stays where it is.
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = px.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = px.data() + static_cast<std::size_t>(h - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    out = std::move(image);
    return true;
}

}  // namespace platform::gl
