// The OpenGL backend's resources: shader programs, the GPU copies of meshes
// and textures (uploaded on first use, again when a texture changes, freed
// a while after their owner is gone) and shadow maps. Private to engine/render.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Mesh.h"
#include "engine/core/Texture.h"

namespace dash::gl {

/// A linked program; uniforms are looked up by name.
struct Program {
    GLuint id = 0;
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }
};

/// Compiles and links `vertex` and `fragment` (bodies without a prelude) for
/// the context's language; false with a log line naming `name` on failure.
bool Link(Program& p, const char* vertex, const char* fragment, const char* name, bool gles);

/// A depth texture that compares (for shadow lookups) and its framebuffer.
bool MakeShadowMap(int size, GLuint& texture, GLuint& framebuffer);

struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
};

struct GpuTexture {
    std::weak_ptr<Texture> owner;
    GLuint texture = 0;
    uint64_t version = ~0ull;
    int width = 0, height = 0;
    GLuint framebuffer = 0, depth = 0;  // render targets
};

/// Meshes and textures on the GPU, keyed by their core objects.
class Resources {
public:
    Resources() = default;
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
    ~Resources();

    /// The mesh's vertex array: position, normal and uv from its own
    /// buffers (a mesh without normals unwelded and drawn flat), the model
    /// matrix (attributes 3..6) to be pointed at the instance buffer.
    const GpuMesh& MeshOf(const MeshRef& mesh);
    /// The texture, uploaded when new or changed; a render target with its
    /// framebuffer and depth buffer.
    GpuTexture& TextureOf(const TextureRef& texture);
    /// Every few hundred calls, frees what belongs to meshes and textures that are gone.
    void Collect();

private:
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::vector<float> scratch_;  // vertex data being uploaded
    int64_t calls_ = 0;
};

}  // namespace dash::gl
