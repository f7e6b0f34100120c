// A colour with straight (not premultiplied) alpha, each channel 0..1.
// Materials, labels and images share it.
#pragma once

namespace dash {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace dash
