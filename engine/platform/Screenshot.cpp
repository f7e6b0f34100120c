/*
 * Checks a pixel buffer against its stated size and writes it out as a PNG, logging the outcome
 * either way.
 */
#include "engine/platform/Screenshot.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace dash {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // A short buffer would be read past its end; the size_t cast keeps the product from
    // overflowing an int.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * height * 4) {
        Log::Info("Screenshot: no picture to write to {}", path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Info("Screenshot: cannot write {}", path);
        return false;
    }
    Log::Info("Screenshot: {} ({}x{})", path, width, height);
    return true;
}

}  // namespace dash
