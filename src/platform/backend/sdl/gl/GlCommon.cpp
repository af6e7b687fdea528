/*
 * Builds shader programs and owns GL objects for the renderers. A build compiles both stages
 * through CompileShader, links them and lets the stages go; a failed compile or link deletes what
 * was made so far and returns 0 with a reason. The handle classes share one rule: id 0 means
 * empty. Reset frees and zeroes, and a move takes the id and leaves 0 behind, so no two handles
 * delete the same object.
 */
#include "platform/backend/sdl/gl/GlCommon.h"

#include <utility>
#include <vector>

#include "platform/backend/sdl/FrameRenderer.h"

namespace platform::gl {
namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero, so 1 or less means there is no text.
    if (length <= 1) return "no log";
    std::vector<char> text(static_cast<std::size_t>(length));
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return std::string(text.data());
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return "no log";
    std::vector<char> text(static_cast<std::size_t>(length));
    glGetProgramInfoLog(program, length, nullptr, text.data());
    return std::string(text.data());
}

}  // namespace

GLuint CompileShader(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    if (!shader) {
        error = "the driver could not create a shader";
        return 0;
    }
    // GL joins the two strings in this order, so the version header opens the source. The null
    // length array tells it that both are zero-terminated.
    const char* parts[2] = {ShaderVersionHeader(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint BuildProgram(const char* label, const char* vertexSource, const char* fragmentSource, std::string& error) {
    std::string log;
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        error = std::string("the ") + label + " vertex shader did not compile: " + log;
        return 0;
    }
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string("the ") + label + " fragment shader did not compile: " + log;
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program keeps what it needs; the stages can go now.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log is read before the delete, because it belongs to the program object.
        error = std::string("the ") + label + " shader did not link: " + ProgramLog(program);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    if (this != &o) {
        // The old object is freed before its id is overwritten. The self check keeps a self-move
        // from deleting the object it is meant to keep.
        Reset();
        m_Id = o.Release();
    }
    return *this;
}

bool GlProgram::Build(const char* label, const char* vertexSource, const char* fragmentSource, std::string& error) {
    // The old program goes first, so after a failed build the handle is empty and no longer holds
    // the previous program.
    Reset();
    m_Id = BuildProgram(label, vertexSource, fragmentSource, error);
    return m_Id != 0;
}

void GlProgram::Reset() {
    if (m_Id) glDeleteProgram(m_Id);
    m_Id = 0;
}

GLuint GlProgram::Release() { return std::exchange(m_Id, 0u); }

GlBuffer& GlBuffer::operator=(GlBuffer&& o) noexcept {
    if (this != &o) {
        Reset();
        m_Id = std::exchange(o.m_Id, 0u);
        m_Capacity = std::exchange(o.m_Capacity, std::size_t{0});
    }
    return *this;
}

void GlBuffer::Upload(GLenum target, const void* data, std::size_t bytes, GLenum usage) {
    if (!m_Id) glGenBuffers(1, &m_Id);
    glBindBuffer(target, m_Id);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
    m_Capacity = bytes;
}

void GlBuffer::Stream(GLenum target, const void* data, std::size_t bytes) {
    if (!m_Id) glGenBuffers(1, &m_Id);
    glBindBuffer(target, m_Id);
    // Growth starts from the last capacity, or from 4096 bytes: 10000 bytes in a new buffer step
    // through 4096 and 8192 to 16384. A smaller upload later keeps the larger size.
    std::size_t capacity = m_Capacity ? m_Capacity : 4096;
    while (capacity < bytes) capacity *= 2;
    m_Capacity = capacity;
    // Null data asks for fresh storage of the whole capacity; the copy below then fills only its
    // front, and is skipped for an empty frame.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GlBuffer::Reset() {
    if (m_Id) glDeleteBuffers(1, &m_Id);
    m_Id = 0;
    m_Capacity = 0;
}

GlVertexArray& GlVertexArray::operator=(GlVertexArray&& o) noexcept {
    if (this != &o) {
        Reset();
        m_Id = std::exchange(o.m_Id, 0u);
    }
    return *this;
}

void GlVertexArray::Create() {
    if (!m_Id) glGenVertexArrays(1, &m_Id);
}

void GlVertexArray::Reset() {
    if (m_Id) glDeleteVertexArrays(1, &m_Id);
    m_Id = 0;
}

}  // namespace platform::gl
