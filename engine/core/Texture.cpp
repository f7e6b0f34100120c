/*
 * Creates pictures and render targets and converts between float colours and the bytes stored in
 * them. Writing a pixel leaves the version alone, so a batch of writes needs one MarkChanged at
 * its end.
 */
#include "engine/core/Texture.h"

#include <algorithm>
#include <cmath>

namespace dash {

namespace {

constexpr int kMaxSide = 4096;

// Clamps first so the result fits a byte, then rounds: 0.5 gives 127.5, stored as 128, which
// GetPixel returns as about 0.502.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return;
    // Four bytes a pixel, row by row: (3, 4) at width 64 starts at byte (4 * 64 + 3) * 4 = 1036.
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return {0, 0, 0, 0};
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

TextureRef MakeTexture(std::string name, int width, int height, Color fill) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = std::clamp(width, 1, kMaxSide);
    t->height = std::clamp(height, 1, kMaxSide);
    t->pixels.resize(static_cast<size_t>(t->width) * t->height * 4);
    const uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < t->pixels.size(); ++i) t->pixels[i] = rgba[i % 4];
    return t;
}

TextureRef MakeRenderTarget(std::string name, int width, int height) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = std::clamp(width, 1, kMaxSide);
    t->height = std::clamp(height, 1, kMaxSide);
    t->renderTarget = true;
    t->repeat = false;
    return t;
}

}  // namespace dash
