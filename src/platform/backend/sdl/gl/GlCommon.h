#pragma once
// Private to the SDL backend. The few GL helpers every renderer here needs: shader programs built
// from one source for desktop GL and GLES (the version header goes first, so a shader is written
// once in the common subset), with the driver's log on failure; owning handles that free their GL
// object; and a stream buffer that grows by doubling and is refilled every frame.
#include <epoxy/gl.h>

#include <cstddef>
#include <string>

namespace platform::gl {

// One stage, compiled after ShaderVersionHeader(). 0 with `error` = the driver log on failure.
GLuint CompileShader(GLenum stage, const char* source, std::string& error);
// Both stages compiled and linked; 0 with `error` naming `label`, the stage and the driver log.
GLuint BuildProgram(const char* label, const char* vertexSource, const char* fragmentSource, std::string& error);

// Moves only; frees its object when it goes. Each needs the context that made it to be current.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram() { Reset(); }
    GlProgram(GlProgram&& o) noexcept : m_Id(o.Release()) {}
    GlProgram& operator=(GlProgram&& o) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const char* label, const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint id() const { return m_Id; }
    explicit operator bool() const { return m_Id != 0; }
    // -1 for a uniform the driver optimised away; setting -1 is a harmless no-op in GL.
    GLint Uniform(const char* name) const { return m_Id ? glGetUniformLocation(m_Id, name) : -1; }
    void Reset();
    // Hands the object over (or, ignoring the result, forgets it when its context is gone).
    GLuint Release();

private:
    GLuint m_Id = 0;
};

class GlBuffer {
public:
    GlBuffer() = default;
    ~GlBuffer() { Reset(); }
    GlBuffer(GlBuffer&& o) noexcept : m_Id(o.m_Id), m_Capacity(o.m_Capacity) { o.m_Id = 0; o.m_Capacity = 0; }
    GlBuffer& operator=(GlBuffer&& o) noexcept;
    GlBuffer(const GlBuffer&) = delete;
    GlBuffer& operator=(const GlBuffer&) = delete;

    // Static data, uploaded once.
    void Upload(GLenum target, const void* data, std::size_t bytes, GLenum usage = GL_STATIC_DRAW);
    // Per-frame data: the store is orphaned (so the driver never waits for last frame's draws)
    // and grows by doubling, so a warm frame allocates nothing on either side.
    void Stream(GLenum target, const void* data, std::size_t bytes);
    GLuint id() const { return m_Id; }
    std::size_t capacity() const { return m_Capacity; }
    void Reset();
    // Forgets the object without freeing it: for when its context is already gone.
    void Release() { m_Id = 0; m_Capacity = 0; }

private:
    GLuint m_Id = 0;
    std::size_t m_Capacity = 0;
};

class GlVertexArray {
public:
    GlVertexArray() = default;
    ~GlVertexArray() { Reset(); }
    GlVertexArray(GlVertexArray&& o) noexcept : m_Id(o.m_Id) { o.m_Id = 0; }
    GlVertexArray& operator=(GlVertexArray&& o) noexcept;
    GlVertexArray(const GlVertexArray&) = delete;
    GlVertexArray& operator=(const GlVertexArray&) = delete;

    void Create();
    void Bind() const { glBindVertexArray(m_Id); }
    GLuint id() const { return m_Id; }
    void Reset();
    void Release() { m_Id = 0; }

private:
    GLuint m_Id = 0;
};

// Byte offset into a bound buffer, in the form the attribute calls take.
inline const void* BufferOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace platform::gl
