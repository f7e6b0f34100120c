// The OpenGL backend: draws RenderFrames with the context current on this
// thread, an OpenGL 3.3 core or an OpenGL ES 3.0 one (the phone's API).
// Every shader is written once; a version and precision prelude adapts it
// to the context. The backend must be dropped while its context is current.
#pragma once

#include <memory>

#include "engine/render/RenderBackend.h"

namespace dash {

/// A backend for the current context, or null (with a log line saying why)
/// when its shaders cannot be built there.
std::unique_ptr<RenderBackend> MakeGlBackend();

}  // namespace dash
