// The OpenGL backend. GL state set here: depth test on, back faces culled
// (our meshes wind counter-clockwise seen from outside in a left-handed
// world, which the screen shows clockwise), blending only for particles and
// the overlay.
#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlShaders.h"
#include "engine/render/RenderSystem.h"

namespace dash {

namespace {

using namespace gl_shaders;

constexpr GLuint kShadowUnit = 1;
constexpr float kShadowNormalOffset = 0.06f;  // world units: about two shadow texels

struct Program {
    GLuint id = 0;
    GLint Uniform(const char* name) const { return glGetUniformLocation(id, name); }
};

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

bool Link(Program& p, const char* vertex, const char* fragment, const char* name, bool gles) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, ShaderSource(vertex, gles), name);
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, ShaderSource(fragment, gles), name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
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

void SetColor3(GLint at, const Color& c) {
    glUniform3f(at, c.r, c.g, c.b);
}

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

class GlBackend : public RenderBackend {
public:
    ~GlBackend() override;
    bool Init();
    static bool MakeShadowMap(GLuint& texture, GLuint& framebuffer);
    std::string name() const override { return gles_ ? "OpenGL ES" : "OpenGL"; }
    int Draw(const RenderFrame& frame) override;
    bool ReadScreen(int width, int height, std::vector<uint8_t>& rgba) override;

private:
    const GpuMesh& MeshOf(const MeshRef& mesh);
    GpuTexture& TextureOf(const TextureRef& texture);
    void Collect();
    void DrawShadowPass(const RenderFrame& frame, const RenderPass& pass);
    void DrawScenePass(const RenderFrame& frame, const RenderPass& pass);
    void DrawBatches(const RenderFrame& frame, uint32_t first, uint32_t count, bool depthOnly);
    void DrawSky(const RenderFrame& frame, const RenderPass& pass);
    void DrawParticles(const RenderFrame& frame, const RenderPass& pass);
    void DrawOverlay(const RenderFrame& frame);
    void PointInstances(uint32_t firstInstance);

    bool gles_ = false;
    int calls_ = 0;
    Program lit_, depth_, sky_, particle_, overlay_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint particleVao_ = 0, particleBuffer_ = 0;
    size_t particleCapacity_ = 0;
    GLuint overlayVao_ = 0, overlayBuffer_ = 0;
    size_t overlayCapacity_ = 0;
    GLuint emptyVao_ = 0;
    GLuint whiteTexture_ = 0;
    GLuint shadowFramebuffer_ = 0, shadowTexture_ = 0;              // what the scene samples
    GLuint staticShadowFramebuffer_ = 0, staticShadowTexture_ = 0;  // the city's, kept
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::vector<float> scratch_;  // vertex data being uploaded
    int64_t framesDrawn_ = 0;
};

bool GlBackend::MakeShadowMap(GLuint& texture, GLuint& framebuffer) {
    const int size = RenderSystem::kShadowMapSize;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

bool GlBackend::Init() {
    gles_ = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    if ((gles_ && version < 30) || (!gles_ && version < 33)) {
        Log::Info("Renderer: OpenGL{} {}.{} is too old (3.3 / ES 3.0 needed)", gles_ ? " ES" : "",
                  version / 10, version % 10);
        return false;
    }
    if (!Link(lit_, kLitVertex, kLitFragment, "mesh", gles_) ||
        !Link(depth_, kDepthVertex, kDepthFragment, "shadow", gles_) ||
        !Link(sky_, kSkyVertex, kSkyFragment, "sky", gles_) ||
        !Link(particle_, kParticleVertex, kParticleFragment, "particle", gles_) ||
        !Link(overlay_, kOverlayVertex, kOverlayFragment, "overlay", gles_))
        return false;

    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(sizeof(Vector4)));
    glVertexAttribDivisor(1, 1);

    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayBuffer_);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    if (!MakeShadowMap(shadowTexture_, shadowFramebuffer_) ||
        !MakeShadowMap(staticShadowTexture_, staticShadowFramebuffer_)) {
        Log::Info("Renderer: the shadow map cannot be drawn into");
        return false;
    }
    Log::Info("Renderer: {} ({}, {})", name(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

GlBackend::~GlBackend() {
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
    for (Program* p : {&lit_, &depth_, &sky_, &particle_, &overlay_})
        if (p->id) glDeleteProgram(p->id);
    GLuint buffers[] = {instanceBuffer_, particleBuffer_, overlayBuffer_};
    glDeleteBuffers(3, buffers);
    GLuint arrays[] = {particleVao_, overlayVao_, emptyVao_};
    glDeleteVertexArrays(3, arrays);
    GLuint textures[] = {whiteTexture_, shadowTexture_, staticShadowTexture_};
    glDeleteTextures(3, textures);
    GLuint framebuffers[] = {shadowFramebuffer_, staticShadowFramebuffer_};
    glDeleteFramebuffers(2, framebuffers);
}

const GpuMesh& GlBackend::MeshOf(const MeshRef& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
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
            Vector3 n = Normalized(
                glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]));
            for (int v : {a, b, c}) {
                indices.push_back(static_cast<uint32_t>(indices.size()));
                push(v, n);
            }
        }
    } else {
        for (int v = 0; v < vertexCount; ++v) push(v, m.normals[v]);
        for (int i : m.indices)
            if (valid(i)) indices.push_back(static_cast<uint32_t>(i));
        indices.resize(indices.size() / 3 * 3);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, scratch_.size() * sizeof(float), scratch_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(),
                 GL_STATIC_DRAW);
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

GpuTexture& GlBackend::TextureOf(const TextureRef& texture) {
    GpuTexture& g = textures_[texture.get()];
    if (g.owner.expired() || g.owner.lock() != texture) g.version = ~0ull;  // a new texture here
    g.owner = texture;
    const Texture& t = *texture;
    if (!g.texture) glGenTextures(1, &g.texture);
    if (t.renderTarget) {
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
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        g.width = t.width;
        g.height = t.height;
        return g;
    }
    if (g.version == t.version) return g;
    g.version = t.version;
    glBindTexture(GL_TEXTURE_2D, g.texture);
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
        glGenerateMipmap(GL_TEXTURE_2D);
        // Bilinear from the nearest mipmap: trilinear costs the software
        // renderer a quarter of the frame for little to see.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    g.width = t.width;
    g.height = t.height;
    return g;
}

void GlBackend::Collect() {
    // Every few seconds, free what belongs to meshes and textures that are gone.
    if (++framesDrawn_ % 300 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vertices);
        glDeleteBuffers(1, &it->second.indices);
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

void GlBackend::PointInstances(uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = size_t(firstInstance) * sizeof(Matrix4);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                              reinterpret_cast<void*>(base + i * sizeof(Vector4)));
}

void GlBackend::DrawBatches(const RenderFrame& frame, uint32_t first, uint32_t count,
                            bool depthOnly) {
    const Program& p = depthOnly ? depth_ : lit_;
    const GLint color = p.Uniform("uColor"), emission = p.Uniform("uEmission"),
                mode = p.Uniform("uTextureMode"), worldSize = p.Uniform("uTextureWorldSize"),
                tops = p.Uniform("uTextureTops"), unlit = p.Uniform("uUnlit");
    for (uint32_t b = first; b < first + count; ++b) {
        const DrawBatch& batch = frame.batches[b];
        const GpuMesh& mesh = MeshOf(batch.mesh);
        if (!mesh.indexCount) continue;
        if (!depthOnly) {
            const Material& m = *batch.material;
            glUniform4f(color, m.color.r, m.color.g, m.color.b, 1);
            SetColor3(emission, m.emission);
            glUniform1i(unlit, m.unlit ? 1 : 0);
            int textureMode = 0;
            if (m.texture) {
                textureMode = m.textureWorldSize.x > 0 && m.textureWorldSize.y > 0 ? 2 : 1;
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, TextureOf(m.texture).texture);
            }
            glUniform1i(mode, textureMode);
            glUniform2f(worldSize, std::max(m.textureWorldSize.x, 1e-3f),
                        std::max(m.textureWorldSize.y, 1e-3f));
            glUniform1i(tops, m.textureOnTops ? 1 : 0);
        }
        glBindVertexArray(mesh.vao);
        PointInstances(batch.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instanceCount));
        ++calls_;
    }
}

void GlBackend::DrawShadowPass(const RenderFrame& frame, const RenderPass& pass) {
    glViewport(0, 0, pass.width, pass.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Back faces only (seen from the sun): half the work, and no acne on lit faces.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depth_.id);
    const Matrix4 vp = pass.projection * pass.view;
    glUniformMatrix4fv(depth_.Uniform("uViewProjection"), 1, GL_FALSE, &vp[0][0]);
    if (pass.redrawStatic) {
        glBindFramebuffer(GL_FRAMEBUFFER, staticShadowFramebuffer_);
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawBatches(frame, pass.firstStaticBatch, pass.staticBatchCount, true);
    }
    // The moving casters go over a copy of the city's shadows.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, staticShadowFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer_);
    glBlitFramebuffer(0, 0, pass.width, pass.height, 0, 0, pass.width, pass.height,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    DrawBatches(frame, pass.firstBatch, pass.batchCount, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

void GlBackend::DrawSky(const RenderFrame& frame, const RenderPass& pass) {
    const Lighting& l = frame.lighting;
    glUseProgram(sky_.id);
    const Matrix4 inverse = glm::inverse(pass.projection * pass.view);
    glUniformMatrix4fv(sky_.Uniform("uInverseViewProjection"), 1, GL_FALSE, &inverse[0][0]);
    glUniform3fv(sky_.Uniform("uCameraPosition"), 1, &pass.cameraPosition[0]);
    SetColor3(sky_.Uniform("uSkyTop"), l.skyTop);
    SetColor3(sky_.Uniform("uSkyHorizon"), l.skyHorizon);
    SetColor3(sky_.Uniform("uGround"), l.ground);
    glUniform3fv(sky_.Uniform("uLightDirection"), 1, &l.direction[0]);
    SetColor3(sky_.Uniform("uLightColor"), l.color);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++calls_;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

void GlBackend::DrawParticles(const RenderFrame& frame, const RenderPass& pass) {
    if (!pass.particleBatchCount) return;
    glUseProgram(particle_.id);
    const Matrix4 vp = pass.projection * pass.view;
    glUniformMatrix4fv(particle_.Uniform("uViewProjection"), 1, GL_FALSE, &vp[0][0]);
    // The camera's right and up axes in the world: the rows of the view's rotation.
    const Vector3 right{pass.view[0][0], pass.view[1][0], pass.view[2][0]};
    const Vector3 up{pass.view[0][1], pass.view[1][1], pass.view[2][1]};
    glUniform3fv(particle_.Uniform("uCameraRight"), 1, &right[0]);
    glUniform3fv(particle_.Uniform("uCameraUp"), 1, &up[0]);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (uint32_t b = pass.firstParticleBatch;
         b < pass.firstParticleBatch + pass.particleBatchCount; ++b) {
        const ParticleBatch& batch = frame.particleBatches[b];
        glBlendFunc(GL_SRC_ALPHA, batch.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        const size_t base = size_t(batch.first) * sizeof(ParticleInstance);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(base));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(base + sizeof(Vector4)));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(batch.count));
        ++calls_;
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlBackend::DrawScenePass(const RenderFrame& frame, const RenderPass& pass) {
    const Lighting& l = frame.lighting;
    const GLuint target = pass.target ? TextureOf(pass.target).framebuffer : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(pass.x, pass.y, pass.width, pass.height);
    glScissor(pass.x, pass.y, pass.width, pass.height);
    glEnable(GL_SCISSOR_TEST);
    const Color clear = pass.drawSky ? l.skyHorizon : pass.background;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Matrix4 vp = pass.projection * pass.view;
    if (HasDepthPrepass(pass)) {
        // Depth first, then colour only where a surface is the nearest: the
        // software renderer shades each pixel once, whatever the drawing order.
        glUseProgram(depth_.id);
        glUniformMatrix4fv(depth_.Uniform("uViewProjection"), 1, GL_FALSE, &vp[0][0]);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        DrawBatches(frame, pass.firstBatch, pass.batchCount, true);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
    }
    glUseProgram(lit_.id);
    glUniformMatrix4fv(lit_.Uniform("uViewProjection"), 1, GL_FALSE, &vp[0][0]);
    glUniformMatrix4fv(lit_.Uniform("uShadowViewProjection"), 1, GL_FALSE,
                       &l.shadowViewProjection[0][0]);
    glUniform1f(lit_.Uniform("uShadowNormalOffset"), kShadowNormalOffset);
    glUniform1i(lit_.Uniform("uShadows"), pass.receiveShadows ? 1 : 0);
    glUniform1f(lit_.Uniform("uShadowStrength"), l.shadowStrength);
    glUniform3fv(lit_.Uniform("uLightDirection"), 1, &l.direction[0]);
    SetColor3(lit_.Uniform("uLightColor"), l.color);
    SetColor3(lit_.Uniform("uAmbientSky"), l.ambientSky);
    SetColor3(lit_.Uniform("uAmbientGround"), l.ambientGround);
    glUniform3fv(lit_.Uniform("uCameraPosition"), 1, &pass.cameraPosition[0]);
    // The camera's forward axis in the world: minus the third row of the view's rotation.
    const Vector3 forward{-pass.view[0][2], -pass.view[1][2], -pass.view[2][2]};
    glUniform3fv(lit_.Uniform("uCameraForward"), 1, &forward[0]);
    // Without a sky the fog fades to the background instead.
    SetColor3(lit_.Uniform("uFogColor"), pass.drawSky ? l.fogColor : pass.background);
    glUniform2f(lit_.Uniform("uFogRange"), l.fogStart, l.fogEnd);
    glUniform1i(lit_.Uniform("uTexture"), 0);
    glUniform1i(lit_.Uniform("uShadowMap"), kShadowUnit);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(frame, pass.firstBatch, pass.batchCount, false);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    if (pass.drawSky) DrawSky(frame, pass);
    DrawParticles(frame, pass);
    if (pass.drawOverlay) DrawOverlay(frame);
}

void GlBackend::DrawOverlay(const RenderFrame& frame) {
    const Overlay* overlay = frame.overlay;
    if (!overlay || overlay->runs().empty()) return;
    const auto& vertices = overlay->vertices();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.screenWidth, frame.screenHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay_.id);
    glUniform2f(overlay_.Uniform("uScreenSize"), float(frame.screenWidth),
                float(frame.screenHeight));
    glUniform1i(overlay_.Uniform("uTexture"), 0);
    const GLint flip = overlay_.Uniform("uFlipV");
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    const size_t bytes = vertices.size() * sizeof(OverlayVertex);
    if (bytes > overlayCapacity_) {
        overlayCapacity_ = std::max(bytes, overlayCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, overlayCapacity_, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    glActiveTexture(GL_TEXTURE0);
    for (const OverlayRun& run : overlay->runs()) {
        GLuint texture = whiteTexture_;
        bool renderTarget = false;
        if (run.texture) {
            texture = TextureOf(run.texture).texture;
            renderTarget = run.texture->renderTarget;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        // Render targets are drawn bottom row first; pictures top row first.
        glUniform1f(flip, renderTarget ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.firstVertex),
                     static_cast<GLsizei>(run.vertexCount));
        ++calls_;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

int GlBackend::Draw(const RenderFrame& frame) {
    calls_ = 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    const size_t instanceBytes = frame.instances.size() * sizeof(Matrix4);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (instanceBytes > instanceCapacity_) {
        instanceCapacity_ = std::max(instanceBytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    }
    if (instanceBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, instanceBytes, frame.instances.data());
    const size_t particleBytes = frame.particles.size() * sizeof(ParticleInstance);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    if (particleBytes > particleCapacity_) {
        particleCapacity_ = std::max(particleBytes, particleCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, particleCapacity_, nullptr, GL_STREAM_DRAW);
    }
    if (particleBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, particleBytes, frame.particles.data());

    for (const RenderPass& pass : frame.passes) {
        if (pass.width <= 0 || pass.height <= 0) continue;
        if (pass.kind == PassKind::Shadow)
            DrawShadowPass(frame, pass);
        else
            DrawScenePass(frame, pass);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    Collect();
    return calls_;
}

bool GlBackend::ReadScreen(int width, int height, std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return false;
    rgba.resize(size_t(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL reads from the bottom row up.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[y * row];
        uint8_t* b = &rgba[(height - 1 - y) * row];
        std::copy(a, a + row, swap.begin());
        std::copy(b, b + row, a);
        std::copy(swap.begin(), swap.end(), b);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

std::unique_ptr<RenderBackend> MakeGlBackend() {
    auto backend = std::make_unique<GlBackend>();
    if (!backend->Init()) return nullptr;
    return backend;
}

}  // namespace dash
