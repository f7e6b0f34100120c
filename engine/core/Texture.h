// Pictures: pixel data that materials and images show, and render targets
// that cameras draw into (the radar). Like meshes, textures are core data
// shared between services; the renderer uploads them and follows changes.
//
//   auto picture = MakeTexture("Windows", 64, 64);
//   picture->SetPixel(3, 4, {1, 0.9f, 0.6f, 1});
//   picture->MarkChanged();                      // the renderer uploads it again
//   auto radar = MakeRenderTarget("Radar", 256, 256);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace dash {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    /// RGBA, 8 bits a channel, rows from the top; empty for a render target.
    std::vector<uint8_t> pixels;
    bool renderTarget = false;  ///< drawn into by a camera; has no pixels here
    bool repeat = true;         ///< wrap (tiles) rather than clamp at the edges
    bool smooth = true;         ///< bilinear filtering and mipmaps; off: nearest
    uint64_t version = 0;       ///< raised by MarkChanged; the renderer re-uploads

    void MarkChanged() { ++version; }
    /// Writes one pixel; coordinates outside the picture are ignored.
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;  ///< transparent black outside
};
using TextureRef = std::shared_ptr<Texture>;

/// A picture of `width` x `height` pixels filled with `fill`. Sizes are
/// clamped to 1..4096.
TextureRef MakeTexture(std::string name, int width, int height, Color fill = {1, 1, 1, 1});
/// A render target of that size (clamped to 1..4096).
TextureRef MakeRenderTarget(std::string name, int width, int height);

}  // namespace dash
