/*
 * Turns UTF-8 text into screen rectangles with atlas coordinates, rasterizing each glyph the first
 * time it is needed at a given pixel size. Layout measures the text for alignment, then walks it
 * line by line. NextCodepoint decodes, and GlyphFor returns the cached glyph or draws a new one
 * into space that Reserve finds. The glyph cache and the shelf position describe what the atlas
 * holds, so ClearAtlas resets all of them together. A font without a face uses the quads of
 * stb_easy_font instead of a TrueType file, and both kinds share the same cache and layout code.
 */
#include "engine/ui/Font.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_easy_font.h>
#include <stb/stb_truetype.h>

#include "engine/core/Log.h"

namespace dash {

namespace {

// Upper bound on what FromFile loads into memory: 64 << 20 is 64 MiB.
constexpr size_t kMaxFontFileBytes = 64u << 20;
constexpr int kWhiteSide = 4;  // the white square at the atlas's corner
constexpr int kMinPixelSize = 4, kMaxPixelSize = 256;
// The built-in font's cell, in its own units.
constexpr float kBuiltInCellHeight = 12, kBuiltInAscent = 9;

// Size in the upper 32 bits, code point in the lower 32, so the same letter at two sizes gets two
// entries. 'A' (0x41) at 28 pixels gives 0x1C00000041.
uint64_t GlyphKey(char32_t codepoint, int pixelSize) {
    return (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
}

}  // namespace

// The stbtt_fontinfo points into `data` instead of copying it, so the bytes must live as long as
// `info` and must not be resized after stbtt_InitFont. The three metrics are in unscaled font
// units.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Needs at < s.size(), since the lead byte is read unchecked. It moves `at` by at least one byte,
// so a decoding loop ends even on malformed text.
char32_t NextCodepoint(std::string_view s, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead > 0xF4) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives U+00E9.
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // The offending byte is not consumed, so the next call starts on it and a valid character
        // after a truncated sequence still decodes.
        if (at >= s.size() || (byte(at) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(at++) & 0x3F);
    }
    // Over-long forms, surrogates and values past Unicode are malformed.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
    return cp;
}

Font::Font() : atlas_(MakeTexture("FontAtlas", kAtlasSize, kAtlasSize, {1, 1, 1, 0})) {
    atlas_->smooth = false;  // glyphs are drawn at their own size, on whole pixels
    atlas_->repeat = false;
    ClearAtlas();
}

Font::~Font() = default;

// Every texel becomes white with zero alpha, because GlyphFor later writes only the alpha channel.
// Shelves restart beside the white square with a two-pixel gap, so the first small glyph lands at
// x = 6, y = 0. References obtained from GlyphFor are invalid after this.
void Font::ClearAtlas() {
    std::fill(atlas_->pixels.begin(), atlas_->pixels.end(), 255);
    for (size_t i = 3; i < atlas_->pixels.size(); i += 4) atlas_->pixels[i] = 0;
    for (int y = 0; y < kWhiteSide; ++y)
        for (int x = 0; x < kWhiteSide; ++x) atlas_->SetPixel(x, y, {1, 1, 1, 1});
    glyphs_.clear();
    shelfX_ = kWhiteSide + 2;
    shelfY_ = 0;
    shelfHeight_ = kWhiteSide + 2;
    atlas_->MarkChanged();
}

// Inset by one texel on each side, from 1 to 3 of the 4-texel square, so sampling at the edges
// stays within solid white.
Vector4 Font::whiteUv() const {
    const float texel = 1.0f / kAtlasSize;
    return {texel, texel, (kWhiteSide - 1) * texel, (kWhiteSide - 1) * texel};
}

std::string Font::FindFontFile(const char* pattern) {
    if (!FcInit()) return {};
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!wanted) return {};
    // Fontconfig expects both substitutions before FcFontMatch: first the configured rules, then
    // defaults for whatever the pattern still leaves open.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    std::string path;
    if (FcPattern* match = FcFontMatch(nullptr, wanted, &result)) {
        FcChar8* file = nullptr;
        // The returned string belongs to `match`, so it is copied into `path` before the pattern
        // is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    return path;
}

std::unique_ptr<Font> Font::FromFile(const std::string& path) {
    // Opened at the end so that tellg gives the file size; the seekg below returns to the start
    // before reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        Log::Info("Font: cannot read {}", path);
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<size_t>(size) > kMaxFontFileBytes) {
        Log::Info("Font: {} is empty or too large", path);
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->data.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(face->data.data()), size)) {
        Log::Info("Font: cannot read {}", path);
        return nullptr;
    }
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        Log::Info("Font: {} is not a font", path);
        return nullptr;
    }
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    std::unique_ptr<Font> font(new Font());
    // Moving the unique_ptr leaves the Face at its address, so the pointers held in its `info`
    // stay valid.
    font->face_ = std::move(face);
    font->source_ = path;
    return font;
}

std::unique_ptr<Font> Font::BuiltIn() {
    std::unique_ptr<Font> font(new Font());
    font->source_ = "built-in";
    return font;
}

std::unique_ptr<Font> Font::Choose(const std::string& japanese, const std::string& latin) {
    std::unique_ptr<Font> f = japanese.empty() ? nullptr : FromFile(japanese);
    // One katakana and one kanji stand for Japanese coverage; a font with only one of them is
    // rejected.
    if (f && f->HasGlyph(U'ス') && f->HasGlyph(U'残')) {
        Log::Info("Font: {} (with Japanese glyphs)", f->source());
        return f;
    }
    Log::Info("Font: no font with Japanese glyphs found; Japanese text cannot show");
    f = latin.empty() ? nullptr : FromFile(latin);
    if (f && f->HasGlyph(U'A')) {
        Log::Info("Font: {} (Latin only)", f->source());
        return f;
    }
    Log::Info("Font: no font found; using the built-in Latin font");
    return BuiltIn();
}

Font& Font::Default() {
    static const std::unique_ptr<Font> font =
        Choose(FindFontFile("sans:lang=ja"), FindFontFile("sans"));
    return *font;
}

bool Font::HasGlyph(char32_t codepoint) const {
    if (!face_) return codepoint >= 32 && codepoint < 127;
    // Index 0 is the missing-glyph box in TrueType fonts, so it counts as not having the
    // character.
    return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint)) != 0;
}

float Font::LineHeight(int px) const {
    if (!face_) return static_cast<float>(px);
    const float scale = stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(px));
    // `descent` is normally negative, so subtracting it adds the depth below the baseline. With
    // ascent 800, descent -200 and gap 0, the line height equals px.
    return (face_->ascent - face_->descent + face_->lineGap) * scale;
}

float Font::Ascent(int px) const {
    if (!face_) return px * kBuiltInAscent / kBuiltInCellHeight;
    return face_->ascent * stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(px));
}

// Packs left to right in shelves, each as tall as its tallest glyph plus one. The extra pixel
// separates neighbours: a 20-pixel-wide glyph placed at x = 6 puts the next at 27. On false, x and
// y are untouched, but the shelf position may already have moved on.
bool Font::Reserve(int width, int height, int& x, int& y) {
    if (width > kAtlasSize || height > kAtlasSize) return false;
    if (shelfX_ + width > kAtlasSize) {  // next shelf
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + 1;
    shelfHeight_ = std::max(shelfHeight_, height + 1);
    return true;
}

// The returned reference survives later insertions, since unordered_map keeps its elements in
// place, but not a ClearAtlas. Finish using it before asking for another glyph.
const Font::Glyph& Font::GlyphFor(char32_t codepoint, int px) {
    const uint64_t key = GlyphKey(codepoint, px);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    Glyph g;
    std::vector<unsigned char> coverage;
    if (face_) {
        const stbtt_fontinfo& info = face_->info;
        const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(px));
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
        if (index == 0 && codepoint > U' ')
            Log::Info("Font: no glyph for U+{:04X} in {}", static_cast<uint32_t>(codepoint),
                      source_);
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
        g.advance = advance * scale;
        g.width = std::max(0, x1 - x0);
        g.height = std::max(0, y1 - y0);
        g.left = static_cast<float>(x0);
        // The stb box has y growing downwards from the baseline, while `top` grows upwards: y0 =
        // -20 becomes a top of 20.
        g.top = static_cast<float>(-y0);
        coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
        if (g.width && g.height)
            stbtt_MakeGlyphBitmap(&info, coverage.data(), g.width, g.height, g.width, scale, scale,
                                  index);
    } else {
        // The built-in font is made of little quads: fill them in at this size.
        const float scale = px / kBuiltInCellHeight;
        const bool ascii = codepoint >= 32 && codepoint < 127;
        if (!ascii && codepoint != U'\n')
            Log::Info("Font: no glyph for U+{:04X} in the built-in font",
                      static_cast<uint32_t>(codepoint));
        char text[2] = {ascii ? static_cast<char>(codepoint) : '?', 0};
        char quads[4096];
        const int count = stb_easy_font_print(0, 0, text, nullptr, quads, sizeof quads);
        g.advance = stb_easy_font_width(text) * scale;
        g.width = count ? static_cast<int>(std::ceil(g.advance)) : 0;  // a space has no ink
        g.height = count ? px : 0;
        g.top = Ascent(px);
        coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
        const auto* v = reinterpret_cast<const float*>(quads);
        // Each vertex is 16 bytes, three floats and a colour, so a quad spans 16 floats; v[0] and
        // v[8] are the x of opposite corners. Rounding the start down and the end up keeps thin
        // strokes visible: at 4 pixels the scale is 1/3, and a stroke from 1 to 2 still fills
        // pixel 0.
        for (int q = 0; q < count; ++q, v += 16) {  // four vertices of x, y, z, colour
            const int qx0 = static_cast<int>(v[0] * scale), qy0 = static_cast<int>(v[1] * scale);
            const int qx1 = static_cast<int>(std::ceil(v[8] * scale));
            const int qy1 = static_cast<int>(std::ceil(v[9] * scale));
            for (int y = std::max(qy0, 0); y < std::min(qy1, g.height); ++y)
                for (int x = std::max(qx0, 0); x < std::min(qx1, g.width); ++x)
                    coverage[static_cast<size_t>(y) * g.width + x] = 255;
        }
    }
    if (g.width && g.height) {
        if (!Reserve(g.width, g.height, g.x, g.y)) {
            // Full: start again with only what the coming frames ask for.
            ClearAtlas();
            // A glyph that does not fit even in an emptied atlas is cached without ink but keeps
            // its advance, so the text around it stays in position.
            if (!Reserve(g.width, g.height, g.x, g.y)) g.width = g.height = 0;
        }
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                atlas_->pixels[((static_cast<size_t>(g.y) + y) * kAtlasSize + g.x + x) * 4 + 3] =
                    coverage[static_cast<size_t>(y) * g.width + x];
        atlas_->MarkChanged();
    }
    return glyphs_.emplace(key, g).first->second;
}

// Uses real advances, so measuring also draws glyphs not seen before into the atlas. Empty text
// has zero width but one line of height, and a trailing newline counts as another line.
Vector2 Font::Measure(std::string_view utf8, float pixelSize) {
    const int px =
        std::clamp(static_cast<int>(std::lround(pixelSize)), kMinPixelSize, kMaxPixelSize);
    float width = 0, line = 0;
    int lines = 1;
    for (size_t at = 0; at < utf8.size();) {
        const char32_t cp = NextCodepoint(utf8, at);
        if (cp == U'\n') {
            width = std::max(width, line);
            line = 0;
            ++lines;
            continue;
        }
        line += GlyphFor(cp, px).advance;
    }
    return {std::max(width, line), lines * LineHeight(px)};
}

void Font::Layout(std::string_view utf8, float pixelSize, const ScreenRect& rect, TextAnchor anchor,
                  std::vector<GlyphQuad>& out) {
    if (utf8.empty()) return;
    const int px =
        std::clamp(static_cast<int>(std::lround(pixelSize)), kMinPixelSize, kMaxPixelSize);
    const Vector2 size = Measure(utf8, pixelSize);
    const int column = static_cast<int>(anchor) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(anchor) / 3;     // 0 upper, 1 middle, 2 lower
    const float lineHeight = LineHeight(px);
    // Screen y grows upwards, so this is the upper edge of the text block. In a rectangle at y = 0
    // and 100 high, a block 40 high starts at 70 when centred, leaving 30 above and below.
    float top = row == 0   ? rect.y + rect.height
                : row == 1 ? rect.y + (rect.height + size.y) / 2
                           : rect.y + size.y;
    const float texel = 1.0f / kAtlasSize;
    size_t at = 0;
    // `<=` lets text ending in a newline produce its empty last line, matching the count in
    // Measure. After the final line `at` is size + 1, which ends the loop.
    while (at <= utf8.size()) {
        // One line: measure it for its alignment, then place its glyphs.
        size_t end = utf8.find('\n', at);
        if (end == std::string_view::npos) end = utf8.size();
        const std::string_view line = utf8.substr(at, end - at);
        const float width = Measure(line, pixelSize).x;
        float pen = column == 0   ? rect.x
                    : column == 1 ? rect.x + (rect.width - width) / 2
                                  : rect.x + rect.width - width;
        pen = std::round(pen);
        const float baseline = std::round(top - Ascent(px));
        for (size_t i = 0; i < line.size();) {
            const Glyph& g = GlyphFor(NextCodepoint(line, i), px);
            if (g.width && g.height) {
                // The pen keeps its fractional advance and only the drawn position is rounded, so
                // rounding errors do not add up along the line. `y` is the glyph's lower edge.
                const float x = std::round(pen + g.left), y = baseline + g.top - g.height;
                out.push_back({{x, y, static_cast<float>(g.width), static_cast<float>(g.height)},
                               {g.x * texel, g.y * texel, (g.x + g.width) * texel,
                                (g.y + g.height) * texel}});
            }
            pen += g.advance;
        }
        top -= lineHeight;
        at = end + 1;
    }
}

}  // namespace dash
