/*
 * Builds shader programs and shadow maps, and keeps GPU copies of meshes and textures that are
 * made the first time they are asked for. MeshOf and TextureOf find an entry by the object's
 * address, then check its weak owner, because an address can be reused once the old object dies. A
 * live match comes back as it is, unless a texture's version or render target size has changed;
 * otherwise the data goes into the entry's existing GL names. Entries do not keep their owners
 * alive, so Collect can free those whose owner is gone, and the destructor frees the rest.
 */
#include "engine/render/GlResources.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/GlShaders.h"

namespace dash::gl {

namespace {

// Returns 0 on failure, a name GL never gives to a shader, so Link can test the result directly.
// On success the caller owns the shader and must delete it.
GLuint CompileShader(GLenum type, const std::string& source, const char* name) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Info("Renderer: the {} shader does not compile: {}", name, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool Link(Program& p, const char* vertex, const char* fragment, const char* name, bool gles) {
    // Both stages are compiled before either is checked, so one run logs the errors of both.
    GLuint vs = CompileShader(GL_VERTEX_SHADER, gl_shaders::ShaderSource(vertex, gles), name);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, gl_shaders::ShaderSource(fragment, gles), name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // An attached shader is only marked for deletion here; GL keeps it until the program is
    // deleted, so nothing is left for the caller to free but p.id.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        Log::Info("Renderer: the {} shaders do not link: {}", name, log);
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    return true;
}

// The texture and framebuffer belong to the caller, also when this returns false, since the names
// have been generated by then. The framebuffer binding is left at 0.
bool MakeShadowMap(int size, GLuint& texture, GLuint& framebuffer) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow lookup needs compare mode. With GL_LEQUAL it gives 1 where the reference
    // depth is no farther than the stored one, so 1 means lit, as Sunlit() in the lit shader
    // expects.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; desktop GL
    // 3.3 would otherwise report the framebuffer as incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

Resources::~Resources() {
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    for (auto& [key, t] : textures_) {
        glDeleteTextures(1, &t.texture);
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
}

const GpuMesh& Resources::MeshOf(const MeshRef& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    // Only the owner is compared, not the contents, so a mesh edited in place after its first
    // upload keeps its old GPU copy. The reference returned stays good until Collect erases the
    // entry, as an unordered_map does not move its elements when it grows.
    if (g.vao && !g.owner.expired() && g.owner.lock() == mesh) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vertices);
        glGenBuffers(1, &g.indices);
    }
    g.owner = mesh;
    // Interleaved position, normal, uv. A mesh without normals is drawn flat:
    // every triangle gets its own three vertices facing its own way.
    scratch_.clear();
    std::vector<uint32_t> indices;
    const Mesh& m = *mesh;
    // Normals count only when there is one for each vertex; 8 vertices with 6 normals are drawn
    // flat. The uvs follow the same rule and fall back to (0, 0).
    const bool flat = m.normals.size() != m.vertices.size();
    const bool hasUv = m.uvs.size() == m.vertices.size();
    auto push = [&](int v, const Vector3& n) {
        const Vector3& p = m.vertices[v];
        Vector2 uv = hasUv ? m.uvs[v] : Vector2(0, 0);
        scratch_.insert(scratch_.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    };
    const int vertexCount = static_cast<int>(m.vertices.size());
    auto valid = [&](int v) { return v >= 0 && v < vertexCount; };
    if (flat) {
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            int a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            if (!valid(a) || !valid(b) || !valid(c)) continue;
            // The normal follows the winding: a = (0,0,0), b = (1,0,0), c = (0,1,0) gives (0,0,1),
            // towards a viewer who sees them run counter-clockwise.
            Vector3 n = Normalized(
                glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]));
            for (int v : {a, b, c}) {
                // The size is read before the push, so the indices run 0, 1, 2 and so on, in step
                // with the vertices. Flat and smooth meshes can then share one indexed draw.
                indices.push_back(static_cast<uint32_t>(indices.size()));
                push(v, n);
            }
        }
    } else {
        for (int v = 0; v < vertexCount; ++v) push(v, m.normals[v]);
        for (int i : m.indices)
            if (valid(i)) indices.push_back(static_cast<uint32_t>(i));
        // Cuts the list to whole triangles: 7 indices become 7 / 3 * 3 = 6.
        indices.resize(indices.size() / 3 * 3);
    }
    // The vertex array must be bound first, because it records the index buffer binding and the
    // attribute pointers set below.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, scratch_.size() * sizeof(float), scratch_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(),
                 GL_STATIC_DRAW);
    // Eight floats make 32 bytes a vertex: position at byte 0, normal at 12, uv at 24. A change to
    // push() must be matched here and in the shaders' locations 0 to 2.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribDivisor(3 + i, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
    return g;
}

GpuTexture& Resources::TextureOf(const TextureRef& texture) {
    GpuTexture& g = textures_[texture.get()];
    // Resetting the version makes the comparison further down fail, so a new texture at an old
    // address is uploaded even if both have the same version number.
    if (g.owner.expired() || g.owner.lock() != texture) g.version = ~0ull;  // a new texture here
    g.owner = texture;
    const Texture& t = *texture;
    if (!g.texture) glGenTextures(1, &g.texture);
    if (t.renderTarget) {
        // A render target is rebuilt only when its size changes; its pixels and version are not
        // looked at, since its contents come from drawing.
        if (g.framebuffer && g.width == t.width && g.height == t.height) return g;
        glBindTexture(GL_TEXTURE_2D, g.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!g.framebuffer) glGenFramebuffers(1, &g.framebuffer);
        if (!g.depth) glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
        glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Info("Renderer: the render target \"{}\" cannot be drawn into", t.name);
        // Rebuilding leaves framebuffer 0 bound, so a caller should bind its own target after this
        // call, not before.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        g.width = t.width;
        g.height = t.height;
        return g;
    }
    if (g.version == t.version) return g;
    g.version = t.version;
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // RGBA takes 4 bytes a pixel, so 2 by 2 needs 16. The size_t cast widens the product before it
    // can overflow an int. Anything short becomes a single white pixel, which leaves colours
    // unchanged when multiplied in.
    const bool complete =
        t.width > 0 && t.height > 0 && t.pixels.size() >= size_t(t.width) * t.height * 4;
    const uint8_t white[4] = {255, 255, 255, 255};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, complete ? t.width : 1, complete ? t.height : 1, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, complete ? t.pixels.data() : white);
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (t.smooth) {
        // Mipmaps are built from level 0, so this must come after the upload.
        glGenerateMipmap(GL_TEXTURE_2D);
        // Bilinear from the nearest mipmap: trilinear costs the software
        // renderer a quarter of the frame for little to see.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        // Without mipmaps the filter has to be set, as GL's default minifying filter expects them
        // and the texture would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    g.width = t.width;
    g.height = t.height;
    return g;
}

void Resources::Collect() {
    // The sweep runs on calls 300, 600 and so on; the others return at once.
    if (++calls_ % 300 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vertices);
        glDeleteBuffers(1, &it->second.indices);
        // erase() returns the next entry, so the loop does not advance again. The GL names are
        // deleted first because the entry holds the only record of them.
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.texture);
        if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
        if (it->second.depth) glDeleteRenderbuffers(1, &it->second.depth);
        it = textures_.erase(it);
    }
}

}  // namespace dash::gl
