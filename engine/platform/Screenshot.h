// PNG files of the screen (--screenshot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dash {

/// Writes RGBA pixels (rows from the top) as a PNG; false with a log line
/// when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace dash
