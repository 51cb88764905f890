/*
 * Tests the text path from bytes to pixels: UTF-8 decoding, line layout with a font, and packing
 * of glyph images into an atlas. The layout tests share the default font and measure reference
 * widths with the layout code itself, so they hold for whatever metrics that font has. The atlas
 * tests follow its generation and version counters to tell growth, reuse and starting over apart.
 * Font loading is tested last, on its failure paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/font.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/utf8.h"

namespace ng {
namespace {

// A sequence that cannot be decoded yields one U+FFFD for each of its bytes in these cases, not
// one for the whole: the cut-off E2 82 gives two and the surrogate ED A0 80 gives three.
TEST(Utf8Test, DecodesAndReplacesBadBytes) {
  struct Case {
    const char* label;
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"ascii", "Go!", U"Go!"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\x8D", U"\u00E9\u20AC\U0001F3CD"},
      {"lone continuation byte", "a\x80z", U"a\uFFFDz"},
      {"truncated sequence at the end", "ok\xE2\x82", U"ok\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    auto got = utf8::decode(c.bytes);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), c.expected) << c.label;
    // The length must agree with decode on bad input too, or character positions would drift from
    // the decoded text.
    EXPECT_EQ(utf8::length(c.bytes), static_cast<int>(c.expected.size())) << c.label;
  }
  std::string text = "a\xC3\xA9\xE2\x82\xAC";
  // Offsets count bytes and indices count characters: "a" takes one byte and the next character
  // two, so character 2 starts at byte 3. An index past the end gives the text's size.
  EXPECT_EQ(utf8::offsetOf(text, 2), 3u);
  EXPECT_EQ(utf8::offsetOf(text, 9), text.size());
  EXPECT_EQ(utf8::encode(utf8::decode(text)), text);
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::defaultFont();
    // A fatal failure here keeps the test body from running, so the tests can dereference font
    // freely.
    ASSERT_NE(font, nullptr);
  }
  // Measures s as a single line: wrap is off and the box is far wider than the test strings.
  // Callers pass text without line breaks, as just the first line is read.
  float widthOf(const std::string& s, int size) {
    TextStyle st;
    st.fontSize = size;
    st.wrap = false;
    return layoutText(*font, s, st, {10000, 1000}).lines[0].width;
  }
  std::shared_ptr<Font> font;
};

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInEachOfNinePlaces) {
  const Vec2 box{400, 200};
  TextStyle st;
  st.fontSize = 20;
  const float w = widthOf("Nitro", 20);
  // The anchor value encodes column and row: a % 3 is left, centre, right and a / 3 is top,
  // middle, bottom. For 5 that is column 2, row 1, so x takes all the free width and y half the
  // free height. Both are rounded to whole units.
  for (int a = 0; a < 9; ++a) {
    st.alignment = static_cast<TextAnchor>(a);
    TextLayout l = layoutText(*font, "Nitro", st, box);
    ASSERT_EQ(l.lines.size(), 1u);
    const float expectX = std::round((box.x - w) * 0.5f * (a % 3));
    const float expectY = std::round((box.y - l.fontHeight) * 0.5f * (a / 3));
    EXPECT_FLOAT_EQ(l.glyphs[0].x, expectX) << "alignment " << a;
    EXPECT_FLOAT_EQ(l.glyphs[0].y, expectY) << "alignment " << a;
  }
}

TEST_F(TextLayoutTest, WrapBreaksAtSpacesAndKeepsWordsWhole) {
  TextStyle st;
  st.fontSize = 20;
  const float oneWord = widthOf("brake", 20);
  // Room for one word but not two: each word gets its own line.
  TextLayout l = layoutText(*font, "brake brake brake", st, {oneWord + 5, 500});
  ASSERT_EQ(l.lines.size(), 3u);
  // The space at a break does not count towards the width, so each line measures exactly one word.
  for (const auto& line : l.lines) EXPECT_FLOAT_EQ(line.width, oneWord);
  EXPECT_TRUE(l.fits);
  EXPECT_GT(l.lines[1].y, l.lines[0].y);
  // Without wrap the line runs on and no longer fits.
  st.wrap = false;
  l = layoutText(*font, "brake brake brake", st, {oneWord + 5, 500});
  EXPECT_EQ(l.lines.size(), 1u);
  EXPECT_FALSE(l.fits);
  // Explicit line breaks always break.
  l = layoutText(*font, "a\nb\n", st, {500, 500});
  // The trailing break opens a third, empty line, which gives a caret somewhere to stand.
  EXPECT_EQ(l.lines.size(), 3u);
}

TEST_F(TextLayoutTest, WordWiderThanTheBoxIsBrokenBetweenLetters) {
  TextStyle st;
  st.fontSize = 20;
  const float w = widthOf("MMMMMMMM", 20);
  // Half the width plus one leaves room for four of the eight letters on a line.
  TextLayout l = layoutText(*font, "MMMMMMMM", st, {w / 2 + 1, 500});
  ASSERT_EQ(l.lines.size(), 2u);
  // Both lines lie within the box, yet having to split a word counts as not fitting; best fit
  // relies on this flag to judge a size.
  EXPECT_FALSE(l.fits);
  for (const auto& line : l.lines) EXPECT_LE(line.width, w / 2 + 1);
}

TEST_F(TextLayoutTest, TruncateHidesLinesBelowTheBox) {
  TextStyle st;
  st.fontSize = 20;
  st.truncate = true;
  TextLayout probe = layoutText(*font, "x", st, {500, 500});
  // The last line needs just the font height, while the ones before it need the full line height.
  // A third line would need another whole line height, far more than the spare 1.
  const float box = probe.lineHeight + probe.fontHeight + 1;  // two lines fit, not three
  TextLayout l = layoutText(*font, "one\ntwo\nthree", st, {500, box});
  int visibleLines[3] = {0, 0, 0};
  // Hidden glyphs are told by their visible flag, so presence in the list is not enough to count
  // one.
  for (const auto& g : l.glyphs) visibleLines[g.line] += g.visible ? 1 : 0;
  EXPECT_GT(visibleLines[0], 0);
  EXPECT_GT(visibleLines[1], 0);
  EXPECT_EQ(visibleLines[2], 0);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
  TextStyle st;
  st.bestFit = true;
  st.minSize = 8;
  st.maxSize = 60;
  st.wrap = false;
  const Vec2 box{200, 100};
  TextLayout l = layoutText(*font, "Level 12", st, box);
  EXPECT_TRUE(l.fits);
  EXPECT_GT(l.fontSize, st.minSize);
  // Staying below the maximum matters for the check two lines down: the next size up must still be
  // an allowed one, so that only the width can have ruled it out.
  EXPECT_LT(l.fontSize, st.maxSize);
  EXPECT_LE(widthOf("Level 12", l.fontSize), box.x);
  EXPECT_GT(widthOf("Level 12", l.fontSize + 1), box.x);
  // Plenty of room: the maximum; no room at all: the minimum, reported as not fitting.
  EXPECT_EQ(layoutText(*font, "Go", st, {2000, 2000}).fontSize, 60);
  TextLayout tiny = layoutText(*font, "a very long caption indeed", st, {10, 5});
  EXPECT_EQ(tiny.fontSize, 8);
  EXPECT_FALSE(tiny.fits);
  // A canvas scale renders larger pixels but fits the same box in canvas units.
  TextLayout scaled = layoutText(*font, "Level 12", st, box, 2.0f);
  EXPECT_NEAR(scaled.fontSize, l.fontSize, 1);
  // The two results may differ by one because sizes are whole numbers and the fit is made at the
  // scaled pixel size.
  EXPECT_NEAR(scaled.pixelSize, 2 * scaled.fontSize, 1);
}

TEST_F(TextLayoutTest, CaretPositionsFollowTheText) {
  TextStyle st;
  st.fontSize = 20;
  TextLayout l = layoutText(*font, "ab\n", st, {500, 500});
  // Caret positions count the gaps between characters, so "ab" plus a break has positions 0 to 3.
  EXPECT_FLOAT_EQ(l.caretPosition(0).x, 0.0f);
  EXPECT_FLOAT_EQ(l.caretPosition(1).x, l.glyphs[0].advance);
  // After the trailing break the caret starts the next line.
  EXPECT_FLOAT_EQ(l.caretPosition(3).x, 0.0f);
  EXPECT_GT(l.caretPosition(3).y, l.caretPosition(0).y);
  TextLayout empty = layoutText(*font, "", st, {500, 500});
  EXPECT_FLOAT_EQ(empty.caretPosition(0).x, 0.0f);
}

TEST_F(TextLayoutTest, MissingGlyphsFallBackAndStillAdvance) {
  // U+4E2D is not in the shipped font: it is drawn with the replacement glyph, never as nothing.
  EXPECT_FALSE(font->glyph(20, 0x4E2D).provided);
  EXPECT_GT(font->glyph(20, 0x4E2D).advance, 0);
  EXPECT_TRUE(font->glyph(20, 0x00E9).provided);
}

TEST(GlyphAtlasTest, GlyphsArePackedOnceWithoutOverlap) {
  auto font = Font::defaultFont();
  ASSERT_NE(font, nullptr);
  // Starts far too small for 26 letters at size 24, to force growth on the way.
  GlyphAtlas atlas(128, 32);
  const uint32_t gen = atlas.generation();
  std::vector<AtlasGlyph> placed;
  for (char32_t c = U'A'; c <= U'Z'; ++c) {
    const AtlasGlyph* g = atlas.glyph(*font, 24, c);
    ASSERT_NE(g, nullptr);
    // Placements are copied as they are returned, so the checks below compare early ones against
    // the atlas as it stands after growing.
    placed.push_back(*g);
  }
  // The small atlas had to grow, keeping what it had.
  EXPECT_GT(atlas.height(), 32);
  // An unchanged generation means that coordinates handed out before the growth still hold.
  EXPECT_EQ(atlas.generation(), gen);
  EXPECT_EQ(atlas.glyphCount(), 26u);
  for (size_t i = 0; i < placed.size(); ++i) {
    const AtlasGlyph& a = placed[i];
    EXPECT_GT(a.width, 0);
    EXPECT_LE(a.x + a.width, atlas.width());
    EXPECT_LE(a.y + a.height, atlas.height());
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const AtlasGlyph& b = placed[j];
      // Two boxes are apart if one ends at or before the other's start on either axis; touching
      // edges are allowed.
      bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  // Asking again rasterises nothing new.
  const uint64_t version = atlas.version();
  atlas.glyph(*font, 24, U'A');
  EXPECT_EQ(atlas.version(), version);
  // Blank glyphs take no room but keep their placement.
  const AtlasGlyph* space = atlas.glyph(*font, 24, U' ');
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->width, 0);
  // The white block is white and opaque.
  Vec2 w = atlas.whitePixel();
  // Pixels are stored row by row with four bytes each, the fourth being alpha.
  size_t at = (static_cast<size_t>(w.y) * atlas.width() + static_cast<size_t>(w.x)) * 4;
  EXPECT_EQ(atlas.pixels()[at + 3], 255);
  EXPECT_EQ(atlas.pixels()[at + 0], 255);
}

TEST(GlyphAtlasTest, FullAtlasStartsOverInsteadOfFailing) {
  auto font = Font::defaultFont();
  ASSERT_NE(font, nullptr);
  GlyphAtlas atlas(256, 256);
  const uint32_t gen = atlas.generation();
  // Large glyphs at many sizes overflow even the largest height.
  for (int size = 200; size < 260; ++size) {
    for (char32_t c : {U'W', U'M', U'@'}) ASSERT_NE(atlas.glyph(*font, size, c), nullptr);
  }
  EXPECT_GT(atlas.generation(), gen);
  EXPECT_LE(atlas.height(), GlyphAtlas::kMaxHeight);
}

TEST(FontTest, BadFilesAreErrorsNotCrashes) {
  std::string error;
  EXPECT_EQ(Font::loadFile("/nonexistent/font.ttf", error), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  // Cleared so the message from the first failure cannot satisfy the second check.
  error.clear();
  // This source file exists but is no font, so the failure comes from its content and not from a
  // missing path.
  EXPECT_EQ(Font::loadFile(__FILE__, error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace ng
