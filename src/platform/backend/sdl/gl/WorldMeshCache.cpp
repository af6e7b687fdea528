#include "platform/backend/sdl/gl/WorldMeshCache.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Log.h"

namespace platform::gl {

namespace {
// An index past the vertices would make the GPU read outside the buffer.
bool IndicesInRange(const Mesh& mesh) {
    const std::size_t n = mesh.vertices.size();
    for (const std::uint32_t i : mesh.indices)
        if (i >= n) return false;
    return true;
}
}  // namespace

const GpuMesh* WorldMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) return nullptr;
    auto it = m_Entries.find(mesh.get());
    if (it != m_Entries.end()) {
        // Same address, but the mesh that was uploaded there is gone: this one is new.
        if (it->second.mesh.expired()) {
            m_Entries.erase(it);
            return Get(mesh);
        }
        return it->second.broken ? nullptr : &it->second.gpu;
    }
    if (!IndicesInRange(*mesh)) {
        // Remembered with no arrays, so the warning is said once and the mesh is simply not drawn.
        Log::Warning(Log::Format("The mesh \"{0}\" has indices past its vertices; it is not drawn.", mesh->name));
        Entry& bad = m_Entries[mesh.get()];
        bad.mesh = mesh;
        bad.broken = true;
        return nullptr;
    }
    Entry& e = m_Entries[mesh.get()];
    e.mesh = mesh;
    Upload(*mesh, e.gpu);
    ++m_Uploads;
    ++m_FrameUploads;
    return &e.gpu;
}

void WorldMeshCache::Collect() { std::erase_if(m_Entries, [](const auto& kv) { return kv.second.mesh.expired(); }); }

void WorldMeshCache::Clear() { m_Entries.clear(); }

void WorldMeshCache::Abandon() {
    for (auto& [mesh, e] : m_Entries) {
        e.gpu.vao.Release();
        e.gpu.vertices.Release();
        e.gpu.indices.Release();
    }
    m_Entries.clear();
}

void WorldMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
    gpu.vao.Create();
    gpu.vao.Bind();
    gpu.vertices.Upload(GL_ARRAY_BUFFER, mesh.vertices.data(), mesh.vertices.size() * sizeof(MeshVertex));

    // Every primitive we build fits 16-bit indices: half the index memory and bandwidth.
    const bool small = mesh.vertices.size() <= std::numeric_limits<std::uint16_t>::max();
    if (small) {
        std::vector<std::uint16_t> narrow(mesh.indices.begin(), mesh.indices.end());
        gpu.indices.Upload(GL_ELEMENT_ARRAY_BUFFER, narrow.data(), narrow.size() * sizeof(std::uint16_t));
    } else {
        gpu.indices.Upload(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.data(), mesh.indices.size() * sizeof(std::uint32_t));
    }
    gpu.indexType = small ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size() - mesh.indices.size() % 3);

    constexpr GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kAttrUv);
    glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(MeshVertex, uv)));
    // Per-instance slots advance once per object; the renderer points them at each batch.
    for (GLuint a = kAttrModel0; a <= kAttrEmission; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

}  // namespace platform::gl
