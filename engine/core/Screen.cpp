/*
 * SetSize decides the safe area for both other paths: insets that fit are subtracted, a
 * full-screen area stays full, and an area set by hand is kept as it is.
 */
#include "engine/core/Screen.h"

#include <cmath>
#include <initializer_list>

namespace dash {

namespace {
bool FitsInside(const ScreenInsets& in, int w, int h) {
    for (float v : {in.left, in.top, in.right, in.bottom})
        if (!std::isfinite(v) || v < 0) return false;
    // Strict, so some area is left: 640 left plus 640 right is refused at width 1280.
    return in.left + in.right < w && in.top + in.bottom < h;
}
}  // namespace

void Screen::SetSize(int w, int h) {
    // Compared with the old size, so it must come before the new one is stored.
    bool full = safeArea_.x == 0 && safeArea_.y == 0 && safeArea_.width == width_ &&
                safeArea_.height == height_;
    width_ = w;
    height_ = h;
    if (hasInsets_ && FitsInside(insets_, w, h)) {
        safeArea_ = {insets_.left, insets_.bottom, w - insets_.left - insets_.right,
                     h - insets_.top - insets_.bottom};
    } else if (full || hasInsets_) {
        // Insets that no longer fit leave the whole screen safe.
        safeArea_ = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    }
}

bool Screen::SetSafeAreaInsets(const ScreenInsets& insets) {
    if (!FitsInside(insets, width_, height_)) return false;
    insets_ = insets;
    hasInsets_ = true;
    // Same size again, only to derive the safe area from the new insets.
    SetSize(width_, height_);
    return true;
}

void Screen::Reset() {
    safeArea_ = {0, 0, kDefaultWidth, kDefaultHeight};
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
    insets_ = {};
    hasInsets_ = false;
}

}  // namespace dash
