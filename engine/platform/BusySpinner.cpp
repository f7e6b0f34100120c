/*
 * Draws a ring of dots whose brightness runs round with time. Render checks that the indicator is
 * wanted and a renderer exists, then passes the clock and safe area to Draw, which keeps no state
 * between frames.
 */
#include "engine/platform/BusySpinner.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"

namespace dash {

void BusySpinner::Render() {
    if (!Application::activityIndicatorShown()) return;
    RenderSystem* renderer = Engine::Get().FindSystem<RenderSystem>();
    if (!renderer) return;
    Draw(renderer->overlay(), Time::realtimeSinceStartup(), Screen::safeArea());
}

void BusySpinner::Draw(Overlay& overlay, double seconds, const ScreenRect& safe) {
    constexpr double kTwoPi = 6.283185307179586;
    const float cx = safe.x + safe.width - kMargin;
    const float cy = safe.y + kMargin;
    // The bright dot steps round clockwise; the ones behind it fade.
    const double turns = seconds / kTurnSeconds;
    // Only the fraction of a turn counts: at 0.3 seconds it is 0.3 * 8 = 2.4, so dot 2 leads.
    const int lead = static_cast<int>(std::floor((turns - std::floor(turns)) * kDots)) % kDots;
    for (int i = 0; i < kDots; ++i) {
        const double angle = kTwoPi * i / kDots;
        const float x = cx + kRadius * static_cast<float>(std::sin(angle));
        const float y = cy + kRadius * static_cast<float>(std::cos(angle));
        // With dot 2 leading, dot 1 is 1 behind and dot 3 is 7 behind, which gives it the lowest
        // alpha, 0.2.
        const int behind = (lead - i + kDots) % kDots;
        const float alpha = 1.0f - 0.8f * static_cast<float>(behind) / (kDots - 1);
        overlay.AddQuad({x - kDotSize / 2, y - kDotSize / 2, kDotSize, kDotSize}, {1, 1, 1, alpha});
    }
}

}  // namespace dash
