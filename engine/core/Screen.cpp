#include "engine/core/Screen.h"

namespace dash {

void Screen::SetSize(int w, int h) {
    bool full = safeArea_.x == 0 && safeArea_.y == 0 && safeArea_.width == width_ &&
                safeArea_.height == height_;
    width_ = w;
    height_ = h;
    if (full) safeArea_ = {0, 0, static_cast<float>(w), static_cast<float>(h)};
}

void Screen::Reset() {
    safeArea_ = {0, 0, kDefaultWidth, kDefaultHeight};
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
}

}  // namespace dash
