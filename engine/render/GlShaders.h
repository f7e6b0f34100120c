// The shader sources of the OpenGL backend, each written once for both
// OpenGL 3.3 core and OpenGL ES 3.0: ShaderSource() puts the version and
// precision prelude in front. Private to engine/render.
#pragma once

#include <string>

namespace dash::gl_shaders {

/// `body` with the prelude of the context's language in front.
std::string ShaderSource(const char* body, bool gles);

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace dash::gl_shaders
