// Pictures for the play screen's controls, drawn once in code: a soft disc
// (the stick's knob, the jump button) and a ring (the stick's base and the
// radar's rim). White, so an image's colour tints them.
#pragma once

#include "engine/core/Texture.h"

namespace dash {

/// A filled disc with a soft edge, 128 pixels across.
TextureRef DiscTexture();
/// A ring `thickness` (a fraction of the radius) wide, 128 pixels across.
TextureRef RingTexture();

}  // namespace dash
