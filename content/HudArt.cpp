#include "content/HudArt.h"

#include <algorithm>
#include <cmath>

namespace dash {

namespace {

constexpr int kSide = 128;

/// Fills a picture with white whose alpha is `coverage(r)` at the distance
/// r (0 at the centre, 1 at the edge) of each pixel from the centre.
template <class Coverage>
TextureRef Round(const char* name, Coverage coverage) {
    TextureRef t = MakeTexture(name, kSide, kSide, {1, 1, 1, 0});
    t->repeat = false;
    const float half = kSide / 2.0f;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float r = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
            t->SetPixel(x, y, {1, 1, 1, std::clamp(coverage(r), 0.0f, 1.0f)});
        }
    t->MarkChanged();
    return t;
}

/// 1 inside `edge`, falling to 0 over two pixels.
float Inside(float r, float edge) {
    return (edge - r) * kSide / 4 + 0.5f;
}

}  // namespace

TextureRef DiscTexture() {
    static const TextureRef disc = Round("Disc", [](float r) { return Inside(r, 0.97f); });
    return disc;
}

TextureRef RingTexture() {
    static const TextureRef ring = Round("Ring", [](float r) {
        return std::min(Inside(r, 0.97f), 1 - Inside(r, 0.82f)) + 0.25f * Inside(r, 0.82f);
    });
    return ring;
}

}  // namespace dash
