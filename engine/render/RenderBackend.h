// What draws a RenderFrame: the OpenGL backend (GlBackend.h, made by the
// window) or the null backend (headless: nothing is drawn, no library is
// called, only the draw calls it would make are counted).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace dash {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual std::string name() const = 0;
    /// Draws the frame; returns the number of draw calls made.
    virtual int Draw(const RenderFrame& frame) = 0;
    /// The screen as last drawn, RGBA rows from the top; false when there is
    /// nothing to read (the null backend).
    virtual bool ReadScreen(int width, int height, std::vector<uint8_t>& rgba) { return false; }
};

class NullBackend : public RenderBackend {
public:
    std::string name() const override { return "null"; }
    int Draw(const RenderFrame& frame) override { return CountDrawCalls(frame); }
};

}  // namespace dash
