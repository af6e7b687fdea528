#pragma once
// Private to the SDL backend. Each mesh goes to the GPU once: the first time a frame shows it, its
// vertices and indices are uploaded into a vertex array of its own, and that array is reused for
// as long as the mesh lives. Meshes are immutable once shared, so an upload never goes stale; an
// entry whose mesh has gone is dropped by Collect (a later mesh at the same address is a new one).
#include <cstddef>
#include <memory>
#include <unordered_map>

#include "platform/backend/sdl/gl/GlCommon.h"
#include "platform/render/Mesh.h"

namespace platform::gl {

// Vertex attribute slots shared by the mesh arrays and the world shaders.
enum WorldAttribute : GLuint {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrUv = 2,
    kAttrModel0 = 3,  // four columns: 3..6
    kAttrColor = 7,
    kAttrEmission = 8,
};

struct GpuMesh {
    GlVertexArray vao;
    GlBuffer vertices;
    GlBuffer indices;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_INT;
};

class WorldMeshCache {
public:
    // The mesh's arrays, uploaded now when this is its first frame; null for an empty mesh.
    const GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh);
    // Frees the arrays of meshes that no longer exist.
    void Collect();
    void Clear();
    // Forgets every upload without freeing it: the context that owned them is gone.
    void Abandon();

    std::size_t size() const { return m_Entries.size(); }
    std::size_t uploads() const { return m_Uploads; }  // since the cache was made
    int uploadsThisFrame() const { return m_FrameUploads; }
    void BeginFrame() { m_FrameUploads = 0; }

private:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        GpuMesh gpu;
        bool broken = false;
    };
    static void Upload(const Mesh& mesh, GpuMesh& gpu);

    std::unordered_map<const Mesh*, Entry> m_Entries;
    std::size_t m_Uploads = 0;
    int m_FrameUploads = 0;
};

}  // namespace platform::gl
