// Text: UTF-8 read safely, the font found through fontconfig with Japanese
// glyphs (not missing-glyph boxes), the fallbacks with their log lines,
// layout inside a label's rectangle, and an atlas that stays put once its
// glyphs are drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

namespace dash {
namespace {

// Tests text from bytes to glyph quads: UTF-8 decoding, the choice of a font file with its
// fallbacks, layout and measuring, and the atlas that holds drawn glyphs. Several tests share
// Font::Default(), whose atlas keeps glyphs from earlier tests, so they compare atlas versions
// with each other and not with fixed numbers. Tests that read the log clear it first, so that
// older lines cannot match.
struct Utf8Case {
    const char* name;
    std::string text;
    std::u32string expected;
};

TEST(FontTest, Utf8IsReadOneCodePointAtATimeAndMalformedBytesBecomeReplacements) {
    const Utf8Case cases[] = {
        {"ascii", "SCORE", U"SCORE"},
        {"japanese", "残り時間", U"残り時間"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"cut short", "\xE6\xAE", U"\uFFFD"},
        {"over-long slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"past unicode", "\xF4\x90\x80\x80", U"\uFFFD"},
    };
    for (const Utf8Case& c : cases) {
        std::u32string got;
        // NextCodepoint moves `at` forward itself, so it must consume at least one byte even from
        // malformed input or this loop would not end. A malformed sequence such as C0 AF gives one
        // replacement, not one for each byte.
        for (size_t at = 0; at < c.text.size();) got += NextCodepoint(c.text, at);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(FontTest, TheGamesFontHasJapaneseGlyphsNotBoxes) {
    Font& font = Font::Default();
    // Stops the test here, since the built-in font has no Japanese glyphs and the checks below
    // would only repeat that failure.
    ASSERT_NE(font.source(), "built-in") << "no font found through fontconfig";
    for (char32_t c : std::u32string(U"スコア残り時間逃げ切り成功！もういちど"))
        EXPECT_TRUE(font.HasGlyph(c)) << "U+" << std::hex << uint32_t(c);
    // A real glyph's ink differs from the box drawn for a character no font has.
    auto ink = [&](const char* text) {
        std::vector<GlyphQuad> quads;
        font.Layout(text, 32, {0, 0, 100, 40}, TextAnchor::MiddleLeft, quads);
        std::vector<uint8_t> alpha;
        const TextureRef& atlas = font.atlas();
        for (const GlyphQuad& q : quads) {
            // uv is a fraction of the atlas, so multiplying by the atlas size gives the glyph's
            // first pixel. The quad's size is used directly as a pixel count.
            const int x0 = int(q.uv.x * atlas->width), y0 = int(q.uv.y * atlas->height);
            for (int y = y0; y < y0 + int(q.rect.height); ++y)
                for (int x = x0; x < x0 + int(q.rect.width); ++x)
                    alpha.push_back(uint8_t(atlas->GetPixel(x, y).a * 255));
        }
        return alpha;
    };
    const std::vector<uint8_t> su = ink("ス"), box = ink("\xF3\xBF\xBF\xBD");  // U+FFFFD
    EXPECT_FALSE(su.empty());
    // Having a quad is not enough, because a missing glyph draws a box. The pixels must differ
    // from that box.
    EXPECT_NE(su, box);
    // More than 20 well covered pixels rule out a nearly blank glyph.
    EXPECT_GT(std::count_if(su.begin(), su.end(), [](uint8_t a) { return a > 128; }), 20);
}

TEST(FontTest, WithoutUsableFilesTheChoiceFallsBackAndSaysSo) {
    Log::Clear();
    // Both choices fail in different ways: the first file does not exist, and the second opens but
    // holds no data. Only the built-in font is left.
    std::unique_ptr<Font> font = Font::Choose("/nonexistent/ja.ttf", "/dev/null");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->source(), "built-in");
    EXPECT_TRUE(Log::Contains("Font: cannot read /nonexistent/ja.ttf"));
    EXPECT_TRUE(Log::Contains("Japanese text cannot show"));
    EXPECT_TRUE(Log::Contains("using the built-in Latin font"));
    EXPECT_TRUE(font->HasGlyph(U'A'));
    EXPECT_FALSE(font->HasGlyph(U'ス'));
    std::vector<GlyphQuad> quads;
    font->Layout("TRY AGAIN", 24, {0, 0, 300, 40}, TextAnchor::MiddleCenter, quads);
    // Nine characters less the space.
    EXPECT_EQ(quads.size(), 8u);  // the space has no ink

    // A Japanese-less file is taken as the Latin font.
    const std::string japanese = Font::FindFontFile("sans:lang=ja");
    ASSERT_FALSE(japanese.empty());
    Log::Clear();
    // The role follows from the argument's position: given as the second one, even a file found by
    // asking for Japanese is logged as Latin only.
    EXPECT_EQ(Font::Choose("", japanese)->source(), japanese);
    EXPECT_TRUE(Log::Contains("(Latin only)"));
}

TEST(FontTest, AFileThatIsNotAFontIsRefused) {
    Log::Clear();
    // This file can be read but holds the command line and no font data, so opening a file is not
    // enough to accept it.
    EXPECT_EQ(Font::FromFile("/proc/self/cmdline"), nullptr);
    EXPECT_EQ(Font::FromFile("/nonexistent.ttf"), nullptr);
    EXPECT_TRUE(Log::Contains("Font: cannot read /nonexistent.ttf"));
}

struct AlignCase {
    TextAnchor anchor;
    int column, row;  // -1 left/low, 0 centre, +1 right/high
};

TEST(FontTest, TextIsPlacedInItsRectangleAsItsAlignmentSays) {
    Font& font = Font::Default();
    const ScreenRect rect{100, 100, 400, 200};
    const AlignCase cases[] = {
        {TextAnchor::UpperLeft, -1, 1},   {TextAnchor::UpperCenter, 0, 1},
        {TextAnchor::UpperRight, 1, 1},   {TextAnchor::MiddleLeft, -1, 0},
        {TextAnchor::MiddleCenter, 0, 0}, {TextAnchor::MiddleRight, 1, 0},
        {TextAnchor::LowerLeft, -1, -1},  {TextAnchor::LowerCenter, 0, -1},
        {TextAnchor::LowerRight, 1, -1},
    };
    for (const AlignCase& c : cases) {
        std::vector<GlyphQuad> quads;
        font.Layout("HUD", 30, rect, c.anchor, quads);
        ASSERT_EQ(quads.size(), 3u);
        // Starting with the extremes swapped lets the first quad set all four bounds.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const GlyphQuad& q : quads) {
            x0 = std::min(x0, q.rect.x);
            x1 = std::max(x1, q.rect.x + q.rect.width);
            y0 = std::min(y0, q.rect.y);
            y1 = std::max(y1, q.rect.y + q.rect.height);
        }
        // The rectangle's centre is x 100 + 400 / 2 = 300 and y 100 + 200 / 2 = 200.
        const float cx = (x0 + x1) / 2 - 300, cy = (y0 + y1) / 2 - 200;
        // Text counts as off centre once its middle is more than a quarter of the rectangle away:
        // 100 of 400 across, 50 of 200 up. Higher y is up, so the upper anchors give +1.
        auto side = [](float d, float far) { return d < -far ? -1 : d > far ? 1 : 0; };
        EXPECT_EQ(side(cx, 100), c.column) << int(c.anchor);
        EXPECT_EQ(side(cy, 50), c.row) << int(c.anchor);
        // Two pixels of slack on each side for ink that reaches slightly past the layout box.
        EXPECT_GE(x0, rect.x - 2);
        EXPECT_LE(x1, rect.x + rect.width + 2);
        EXPECT_GE(y0, rect.y - 2);
        EXPECT_LE(y1, rect.y + rect.height + 2);
    }
}

TEST(FontTest, LinesAndSizesMeasureAsExpected) {
    Font& font = Font::Default();
    const Vector2 one = font.Measure("TIME", 20);
    EXPECT_GT(one.x, 20);
    // Twice the size is only roughly twice the width, so 15 percent is allowed.
    EXPECT_NEAR(font.Measure("TIME", 40).x, one.x * 2, one.x * 0.15f);
    const Vector2 two = font.Measure("TIME\nTIME", 20);
    // The width is that of the widest line, here the same for both, while the height adds up by
    // line.
    EXPECT_FLOAT_EQ(two.x, one.x);
    EXPECT_NEAR(two.y, one.y * 2, 0.01f);
}

TEST(FontTest, DrawnGlyphsStayInTheAtlasSoAFrameAgainUploadsNothing) {
    Font& font = Font::Default();
    std::vector<GlyphQuad> quads;
    font.Layout("SCORE 00012345", 28, {0, 0, 400, 40}, TextAnchor::MiddleLeft, quads);
    // Taken after the first layout, which may itself have added glyphs.
    const uint64_t version = font.atlas()->version;
    quads.clear();
    font.Layout("SCORE 00012345", 28, {0, 0, 400, 40}, TextAnchor::MiddleLeft, quads);
    // The same text at the same size finds its glyphs in the atlas, so the version, which rises
    // when glyphs are added, stays put.
    EXPECT_EQ(font.atlas()->version, version);
    font.Layout("SCORE 00012346", 29, {0, 0, 400, 40}, TextAnchor::MiddleLeft, quads);
    EXPECT_GT(font.atlas()->version, version);  // a new size draws new glyphs
}

}  // namespace
}  // namespace dash
