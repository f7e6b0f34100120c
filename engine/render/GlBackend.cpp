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
#include "engine/render/GlResources.h"
#include "engine/render/GlShaders.h"
#include "engine/render/RenderSystem.h"

namespace dash {

namespace {

using namespace gl_shaders;
using gl::GpuMesh;
using gl::GpuTexture;
using gl::Program;

void SetColor3(GLint at, const Color& c) {
    glUniform3f(at, c.r, c.g, c.b);
}

// Material textures use unit 0, so binding them batch after batch leaves the shadow map in place
// on this unit.
constexpr GLuint kShadowUnit = 1;
constexpr float kShadowNormalOffset = 0.06f;  // world units: about two shadow texels

/// Fills `buffer` with this frame's `bytes`, on fresh storage: writing over
/// storage the last frame's drawing still reads would make the driver wait
/// for that drawing to finish.
void Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The capacity never shrinks: after a frame of 4096 bytes, one of 1024 still allocates 4096
    // and fills the first 1024.
    capacity = std::max(bytes, capacity);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Draws a prepared RenderFrame with OpenGL. Init builds the programs, buffers and shadow maps
// once; Draw then uploads the frame's instance and particle data and runs its passes in order.
// Shadow passes leave a depth map that the scene passes sample; a scene pass draws meshes, sky,
// particles and, if asked, the overlay. The object's whole life, destructor included, needs the
// same GL context to be current. The passes rely on the state set at the start of Draw, so a
// method that changes depth, blend or cull state has to put it back.
class GlBackend : public RenderBackend {
public:
    ~GlBackend() override;
    bool Init();
    std::string name() const override { return gles_ ? "OpenGL ES" : "OpenGL"; }
    int Draw(const RenderFrame& frame) override;
    bool ReadScreen(int width, int height, std::vector<uint8_t>& rgba) override;

private:
    void DrawShadowPass(const RenderFrame& frame, const RenderPass& pass);
    void DrawScenePass(const RenderFrame& frame, const RenderPass& pass);
    void DrawBatches(const RenderFrame& frame, uint32_t first, uint32_t count, bool depthOnly);
    void DrawSky(const RenderFrame& frame, const RenderPass& pass);
    void DrawParticles(const RenderFrame& frame, const RenderPass& pass);
    void DrawOverlay(const RenderFrame& frame);
    void PointInstances(uint32_t firstInstance);

    bool gles_ = false;
    // Draw calls issued since the current Draw began; Draw returns it.
    int calls_ = 0;
    Program lit_, depth_, sky_, particle_, overlay_;
    // Holds the matrices of the whole frame; batches in every pass read their own range of it.
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint particleVao_ = 0, particleBuffer_ = 0;
    size_t particleCapacity_ = 0;
    GLuint overlayVao_ = 0, overlayBuffer_ = 0;
    size_t overlayCapacity_ = 0;
    // Has no attributes. A core profile refuses to draw without a bound vertex array, even when
    // the vertex shader needs no inputs, as for the sky.
    GLuint emptyVao_ = 0;
    // Stands in for the texture of overlay runs that have none.
    GLuint whiteTexture_ = 0;
    GLuint shadowFramebuffer_ = 0, shadowTexture_ = 0;              // what the scene samples
    GLuint staticShadowFramebuffer_ = 0, staticShadowTexture_ = 0;  // the city's, kept
    gl::Resources resources_;
};

// Needs a current context. On failure it may return half way through; the destructor then removes
// what was created, since the names not yet generated are still 0.
bool GlBackend::Init() {
    gles_ = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    // epoxy gives the version as ten times the major number plus the minor: 3.3 is 33 and ES 3.0
    // is 30.
    if ((gles_ && version < 30) || (!gles_ && version < 33)) {
        Log::Info("Renderer: OpenGL{} {}.{} is too old (3.3 / ES 3.0 needed)", gles_ ? " ES" : "",
                  version / 10, version % 10);
        return false;
    }
    if (!gl::Link(lit_, kLitVertex, kLitFragment, "mesh", gles_) ||
        !gl::Link(depth_, kDepthVertex, kDepthFragment, "shadow", gles_) ||
        !gl::Link(sky_, kSkyVertex, kSkyFragment, "sky", gles_) ||
        !gl::Link(particle_, kParticleVertex, kParticleFragment, "particle", gles_) ||
        !gl::Link(overlay_, kOverlayVertex, kOverlayFragment, "overlay", gles_))
        return false;

    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    // A divisor of 1 advances the attribute once per particle instead of once per vertex. Enabled
    // arrays and divisors stay in the vertex array, so DrawParticles has to set just the pointers
    // again for each batch.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<void*>(sizeof(Vector4)));
    glVertexAttribDivisor(1, 1);

    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayBuffer_);
    // These pointers are set once: they refer to the buffer's name, and Stream renews its storage
    // but keeps the name.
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
    // The default minifying filter expects mipmaps; without them this texture would be incomplete
    // and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Both maps have the same size because the shadow pass copies one onto the other pixel for
    // pixel.
    const int size = RenderSystem::kShadowMapSize;
    if (!gl::MakeShadowMap(size, shadowTexture_, shadowFramebuffer_) ||
        !gl::MakeShadowMap(size, staticShadowTexture_, staticShadowFramebuffer_)) {
        Log::Info("Renderer: the shadow map cannot be drawn into");
        return false;
    }
    Log::Info("Renderer: {} ({}, {})", name(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// Must run while the context still exists; Window::Close takes the backend away before it deletes
// the context. GL ignores names that are 0, so this also works after an Init that failed early.
GlBackend::~GlBackend() {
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

// Points attributes 3 to 6, the four columns of the instance matrix, at a batch's first matrix.
// With 64-byte matrices, firstInstance 10 gives the offsets 640, 656, 672 and 688. The offset
// takes the place of a base-instance draw call, which neither OpenGL 3.3 nor ES 3.0 has. The
// pointers are stored in the bound vertex array, so the mesh's must be bound before the call.
void GlBackend::PointInstances(uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = size_t(firstInstance) * sizeof(Matrix4);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4),
                              reinterpret_cast<void*>(base + i * sizeof(Vector4)));
}

// Draws a range of the frame's batches, one instanced call for each mesh that has indices. The
// caller must already have the matching program in use, depth_ for depthOnly and lit_ otherwise,
// because glUniform writes to the current program.
void GlBackend::DrawBatches(const RenderFrame& frame, uint32_t first, uint32_t count,
                            bool depthOnly) {
    const Program& p = depthOnly ? depth_ : lit_;
    const GLint color = p.Uniform("uColor"), emission = p.Uniform("uEmission"),
                mode = p.Uniform("uTextureMode"), worldSize = p.Uniform("uTextureWorldSize"),
                tops = p.Uniform("uTextureTops"), unlit = p.Uniform("uUnlit");
    for (uint32_t b = first; b < first + count; ++b) {
        const DrawBatch& batch = frame.batches[b];
        const GpuMesh& mesh = resources_.MeshOf(batch.mesh);
        if (!mesh.indexCount) continue;
        if (!depthOnly) {
            const Material& m = *batch.material;
            glUniform4f(color, m.color.r, m.color.g, m.color.b, 1);
            SetColor3(emission, m.emission);
            glUniform1i(unlit, m.unlit ? 1 : 0);
            int textureMode = 0;
            if (m.texture) {
                // Mode 0 is no texture, 1 a texture without a world size, 2 one with a world size.
                // A size of (4, 4) gives 2, while (4, 0) gives 1, as both sides must be positive.
                textureMode = m.textureWorldSize.x > 0 && m.textureWorldSize.y > 0 ? 2 : 1;
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, resources_.TextureOf(m.texture).texture);
            }
            glUniform1i(mode, textureMode);
            // The lower bound keeps a size of zero from reaching the shader.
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

// Renders depth from the light in two layers. The static casters are redrawn into their own map
// when the pass says so and kept otherwise; the map that the scene samples is made anew each time
// from a copy of it plus the moving casters.
void GlBackend::DrawShadowPass(const RenderFrame& frame, const RenderPass& pass) {
    glViewport(0, 0, pass.width, pass.height);
    // An earlier scene pass leaves its scissor rectangle on, and that would cut off both the clear
    // and the copy below.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Back faces only (seen from the sun): half the work, and no acne on lit faces.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on faces that are steep to it, so that
    // surfaces do not shadow themselves through rounding.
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
    // The copy replaces the whole depth map, so no clear is needed. GL allows no filter but
    // GL_NEAREST for depth.
    glBlitFramebuffer(0, 0, pass.width, pass.height, 0, 0, pass.width, pass.height,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    DrawBatches(frame, pass.firstBatch, pass.batchCount, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The scene passes expect back faces to be culled, and Draw sets this once per frame.
    glCullFace(GL_BACK);
}

// Covers the view with a single triangle made without vertex data. The inverse matrix leads from
// clip space back to the world, which gives the shader a direction for each pixel.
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
    // GL_LESS would reject a fragment at the cleared depth of 1; with GL_LEQUAL it passes, while
    // nearer surfaces already drawn still hide it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++calls_;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Draws the pass's particle batches blended over what is there. They are tested against the depth
// buffer but do not write to it, so walls hide them while they do not cut holes into each other.
// Nothing is sorted here: batches and their particles are drawn in the frame's order.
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
        // Additive batches add their light to the picture; the others cover it in proportion to
        // their alpha.
        glBlendFunc(GL_SRC_ALPHA, batch.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        const size_t base = size_t(batch.first) * sizeof(ParticleInstance);
        // Moves both attributes to the batch's first particle, for the same reason as in
        // PointInstances. The buffer bound above is the one these pointers take, so nothing may
        // bind another one in between.
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(base));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(base + sizeof(Vector4)));
        // Six vertices are the two triangles of one particle's square.
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(batch.count));
        ++calls_;
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws one camera's view into its target texture or the window. The order matters: opaque meshes
// fill the depth buffer, the sky takes the pixels left free, and particles blend over both.
// Particles drawn before the sky would be painted over, as they leave no depth behind.
void GlBackend::DrawScenePass(const RenderFrame& frame, const RenderPass& pass) {
    const Lighting& l = frame.lighting;
    const GLuint target = pass.target ? resources_.TextureOf(pass.target).framebuffer : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(pass.x, pass.y, pass.width, pass.height);
    // glClear ignores the viewport but obeys the scissor, so a camera that draws on part of the
    // screen clears that part alone.
    glScissor(pass.x, pass.y, pass.width, pass.height);
    glEnable(GL_SCISSOR_TEST);
    const Color clear = pass.drawSky ? l.skyHorizon : pass.background;
    glClearColor(clear.r, clear.g, clear.b, 1);
    // The mask applies to glClear too; with depth writes off the old depth would stay.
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
        // The nearest surfaces now meet their own depth again, which GL_LESS would reject. This
        // holds only while the depth and the lit vertex shader compute exactly the same position,
        // so the two must be changed together.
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
    // Samplers are given the number of a texture unit, not the name of a texture.
    glUniform1i(lit_.Uniform("uTexture"), 0);
    glUniform1i(lit_.Uniform("uShadowMap"), kShadowUnit);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Back to unit 0, where DrawBatches and later code bind their textures.
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(frame, pass.firstBatch, pass.batchCount, false);
    // Undoes the prepass state. The next pass needs depth writes as well, and without a prepass
    // these two lines change nothing.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    if (pass.drawSky) DrawSky(frame, pass);
    DrawParticles(frame, pass);
    if (pass.drawOverlay) DrawOverlay(frame);
}

// Draws the user interface over the whole window, whatever part of it the pass's camera covers.
// Depth testing is off, so the order of the runs alone decides what lies on top. A missing or
// empty overlay costs no GL call.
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
    // All runs share one upload and pick their vertices by index below.
    Stream(overlayBuffer_, overlayCapacity_, vertices.data(),
           vertices.size() * sizeof(OverlayVertex));
    glActiveTexture(GL_TEXTURE0);
    for (const OverlayRun& run : overlay->runs()) {
        GLuint texture = whiteTexture_;
        bool renderTarget = false;
        if (run.texture) {
            texture = resources_.TextureOf(run.texture).texture;
            renderTarget = run.texture->renderTarget;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        // Render targets are drawn bottom row first; pictures top row first.
        glUniform1f(flip, renderTarget ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.firstVertex),
                     static_cast<GLsizei>(run.vertexCount));
        ++calls_;
    }
    // Further passes may follow in the same frame, and they count on depth testing and culling
    // being on.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// Sets the whole base state again, so nothing left over from the frame before can matter. Returns
// the number of draw calls; clears and the shadow map copy are not counted.
int GlBackend::Draw(const RenderFrame& frame) {
    calls_ = 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // Both uploads come before the first pass, because batches carry nothing but positions within
    // these buffers.
    Stream(instanceBuffer_, instanceCapacity_, frame.instances.data(),
           frame.instances.size() * sizeof(Matrix4));
    Stream(particleBuffer_, particleCapacity_, frame.particles.data(),
           frame.particles.size() * sizeof(ParticleInstance));

    // The frame's order is kept, so a shadow pass has to stand before the scene passes that sample
    // its map.
    for (const RenderPass& pass : frame.passes) {
        if (pass.width <= 0 || pass.height <= 0) continue;
        if (pass.kind == PassKind::Shadow)
            DrawShadowPass(frame, pass);
        else
            DrawScenePass(frame, pass);
    }
    // Leaves the window's framebuffer bound with no scissor or vertex array, whichever pass came
    // last.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    resources_.Collect();
    return calls_;
}

// Reads the window's picture as RGBA, top row first. Must run after Draw and before the buffers
// are swapped. The result reflects GL's error flag, so an error still pending from an earlier call
// also makes it false.
bool GlBackend::ReadScreen(int width, int height, std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return false;
    rgba.resize(size_t(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows come without padding, as the row arithmetic below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL reads from the bottom row up.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps rows from the outside in: with a height of 5, rows 0 and 4 and then 1 and 3 change
    // places, and the middle one stays.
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

// Needs a current GL context. When Init fails, the half-built backend is destroyed here, while
// that context is still there to free its objects.
std::unique_ptr<RenderBackend> MakeGlBackend() {
    auto backend = std::make_unique<GlBackend>();
    if (!backend->Init()) return nullptr;
    return backend;
}

}  // namespace dash
