// Text on the screen: a TrueType font, its glyphs drawn on demand into one
// atlas texture, and the layout of a label's glyphs in its rectangle.
//
// Font::Default() is the game's font, found on first use through
// fontconfig: a font with Japanese glyphs ("sans:lang=ja", IPAGothic on our
// machines); failing that a Latin one ("sans"), with a log line that
// Japanese text cannot show; failing that a small built-in Latin font. The
// choice is logged once ("Font: ...").
//
//   Font& font = Font::Default();
//   font.Layout("SCORE 00012345", 28, rect, TextAnchor::MiddleLeft, glyphs);
//   // each glyph: a screen rectangle and its uv in font.atlas()
//
// Font files are system files found by fontconfig, trusted as such.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Screen.h"
#include "engine/core/Texture.h"

namespace dash {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// One glyph placed on the screen (pixels, lower-left origin) with its
/// part of the atlas (uv left, top, right, bottom).
struct GlyphQuad {
    ScreenRect rect;
    Vector4 uv;
};

class Font {
public:
    static constexpr int kAtlasSize = 1024;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The game's font (see above), loaded on first use.
    static Font& Default();
    /// A font from a TrueType or OpenType file (the first face of a
    /// collection); null with a log line when it cannot be read.
    static std::unique_ptr<Font> FromFile(const std::string& path);
    /// The built-in font: ASCII only, blocky, needs no file.
    static std::unique_ptr<Font> BuiltIn();
    /// The first usable of: `japanese` if it has Japanese glyphs, `latin`,
    /// the built-in font; the choice is logged. Empty paths are skipped.
    static std::unique_ptr<Font> Choose(const std::string& japanese, const std::string& latin);
    /// The path of the file fontconfig gives for `pattern` ("sans:lang=ja"),
    /// or empty when fontconfig finds none.
    static std::string FindFontFile(const char* pattern);

    /// Where the glyphs come from: the file's path, or "built-in".
    const std::string& source() const { return source_; }
    /// True when the font has a glyph for `codepoint` (not the missing-glyph box).
    bool HasGlyph(char32_t codepoint) const;
    /// Glyphs drawn so far, and a white area for plain rectangles.
    const TextureRef& atlas() const { return atlas_; }
    Vector4 whiteUv() const;

    /// Width and height of `utf8` at `pixelSize` (lines broken at '\n').
    Vector2 Measure(std::string_view utf8, float pixelSize);
    /// Appends the glyphs of `utf8` laid out inside `rect`. Characters the
    /// font lacks take its missing-glyph box, logged once each. Allocates only when a new glyph
    /// is drawn into the atlas.
    void Layout(std::string_view utf8, float pixelSize, const ScreenRect& rect, TextAnchor anchor,
                std::vector<GlyphQuad>& out);

private:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0;  // in the atlas
        float left = 0, top = 0;                  // from the pen, pixels, y up
        float advance = 0;
    };
    struct Face;
    Font();
    const Glyph& GlyphFor(char32_t codepoint, int pixelSize);
    bool Reserve(int width, int height, int& x, int& y);
    float LineHeight(int pixelSize) const;
    float Ascent(int pixelSize) const;
    void ClearAtlas();

    std::unique_ptr<Face> face_;  // null: the built-in font
    std::string source_;
    TextureRef atlas_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

/// The next code point of UTF-8 text at `at` (advanced past it); U+FFFD for
/// a malformed sequence.
char32_t NextCodepoint(std::string_view text, size_t& at);

}  // namespace dash
