/*
 * Holds the GLSL bodies for lit meshes, depth-only drawing, the sky, particles and the overlay,
 * and puts a version line in front of them. The two stages of a pair meet through their in and out
 * names, so a change on one side must be made on the other. Mesh attribute locations must also
 * match MeshOf, which fills 0 to 2 and leaves 3 to 6 for the instance matrix. The lit vertex stage
 * places textures, shadow coordinates and unclamped fog; its fragment stage then tests the shadow
 * map, adds ambient light and emission, and fades the result towards the fog colour.
 */
#include "engine/render/GlShaders.h"

namespace dash::gl_shaders {

// Link calls this for both stages, so they always get the same version. A body must not carry a
// #version line of its own.
std::string ShaderSource(const char* body, bool gles) {
    // GLSL 3.30 and GLSL ES 3.00 share everything these shaders use; ES
    // wants the precisions stated.
    std::string source = gles ? "#version 300 es\n"
                                "precision highp float;\n"
                                "precision highp int;\n"
                                "precision highp sampler2D;\n"
                                "precision highp sampler2DShadow;\n"
                              : "#version 330 core\n";
    // The prelude has to come first, since GLSL allows only comments and white space before
    // #version. Each of its lines ends in a newline, which keeps the directive apart from the
    // body.
    return source + body;
}

// Meshes, one instance per model matrix (attributes 3..6). Normals go
// through the cofactor of the model's 3x3 part: right under any scale.
// Textures laid on from the world take the plane their face's normal is
// most across (the tops may stay bare); worked out per vertex, which is
// exact on flat faces, the only kind that has them.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
uniform mat4 uShadowViewProjection;
uniform float uShadowNormalOffset;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec2 uFogRange;
uniform int uTextureMode;      // 0 none, 1 mesh uvs, 2 laid on from the world position
uniform vec2 uTextureWorldSize;
uniform int uTextureTops;
out vec3 vNormal;
out vec3 vTexture;             // uv, and how much of the texture shows
out vec4 vShadow;
out float vFog;
invariant gl_Position;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = cross(aModel1.xyz, aModel2.xyz) * aNormal.x + cross(aModel2.xyz, aModel0.xyz) * aNormal.y
           + cross(aModel0.xyz, aModel1.xyz) * aNormal.z;
    vNormal = n;
    vTexture = vec3(aUv.x, 1.0 - aUv.y, uTextureMode == 0 ? 0.0 : 1.0);
    if (uTextureMode == 2) {
        vec3 a = abs(n);
        if (a.y > max(a.x, a.z)) {
            vTexture = vec3(world.xz / uTextureWorldSize.xx, uTextureTops != 0 ? 1.0 : 0.0);
        } else {
            vec2 w = a.x > a.z ? world.zy : world.xy;
            vTexture.xy = vec2(w.x, -w.y) / uTextureWorldSize;
        }
    }
    vShadow = uShadowViewProjection * vec4(world.xyz + normalize(n) * uShadowNormalOffset, 1.0);
    // Fog by depth ahead of the camera: linear across a triangle, so worked
    // out here rather than for every pixel.
    float depth = dot(world.xyz - uCameraPosition, uCameraForward);
    vFog = (depth - uFogRange.x) / (uFogRange.y - uFogRange.x);
    gl_Position = uViewProjection * world;
}
)";

// One texture sample whatever the material: the software renderer samples
// every texture() written, taken or not.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec3 vTexture;
in vec4 vShadow;
in float vFog;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUnlit;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowStrength;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
out vec4 fragColor;

float Sunlit() {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return texture(uShadowMap, vec3(p.xy, p.z - 0.0002));
}

void main() {
    vec3 n = normalize(vNormal);
    vec4 albedo = uColor * mix(vec4(1.0), texture(uTexture, vTexture.xy), vTexture.z);
    if (uUnlit != 0) {
        fragColor = vec4(albedo.rgb + uEmission, 1.0);
        return;
    }
    float facing = max(dot(n, -uLightDirection), 0.0);
    float sun = facing > 0.0 ? mix(1.0, Sunlit(), uShadowStrength) : 0.0;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 lit = albedo.rgb * (ambient + uLightColor * facing * sun) + uEmission;
    float fog = clamp(vFog, 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog * fog * (3.0 - 2.0 * fog)), 1.0);
}
)";

// Works out the position as kLitVertex does, and both mark gl_Position invariant, so the same
// matrices give the same depth in either shader. Change the position sum in one and the other must
// follow, or surfaces drawn with both may no longer agree. Normals and uvs are not read, so a
// vertex array from MeshOf serves here too.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
invariant gl_Position;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// No colour is written; the depth comes from the rasterizer without any code. The stage still has
// to exist, because Link needs two shaders and OpenGL ES will not link a program without a
// fragment shader.
const char* const kDepthFragment = R"(
void main() {}
)";

// One triangle over the whole view, at the far plane: drawn after the
// meshes, it only colours what they left empty.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    vec3 c = dir.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(dir.y))
                          : mix(uSkyHorizon, uGround, min(-dir.y * 6.0, 1.0));
    // The sun's disc and glow: s^800 and s^10, as powers of two near s = 1.
    float s = max(dot(dir, -uLightDirection), 0.0) - 1.0;
    c += uLightColor * (exp2(s * 1150.0) * 1.5 + exp2(s * 14.4) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

// Camera-facing discs, six vertices an instance.
const char* const kParticleVertex = R"(
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    int i = gl_VertexID % 6;
    vec2 c = vec2((i == 1 || i == 2 || i == 4) ? 1.0 : -1.0, (i == 2 || i == 4 || i == 5) ? 1.0 : -1.0);
    vCorner = c;
    vColor = aColor;
    vec3 world = aPositionSize.xyz + (uCameraRight * c.x + uCameraUp * c.y) * (aPositionSize.w * 0.5);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// vCorner runs from -1 to 1 across the square, so its length is 1 on the circle that touches the
// sides, and the corners beyond are discarded. Alpha falls smoothly to nothing at that edge: r =
// 0.5 keeps 1 - 0.25 = 0.75 of it. The colour is not multiplied by alpha, which suits blending by
// source alpha.
const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    if (r > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

// Positions are in the units of uScreenSize, with (0, 0) at the lower left of clip space. On an
// 800 by 600 screen, (400, 150) becomes (0, -0.5). uFlipV turns v over for images whose rows run
// the other way.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
uniform float uFlipV;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = vec2(aUv.x, uFlipV > 0.5 ? 1.0 - aUv.y : aUv.y);
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex colour tints the texture, alpha included. With a plain white texture, such as the
// single pixel TextureOf uploads when pixels are short, the vertex colour shows unchanged.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace dash::gl_shaders
