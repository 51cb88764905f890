#pragma once
// Text layout: UTF-8 into glyph positions inside a box, with alignment, line wrap, truncation and best
// fit. Works in pixels with y down from the box's top-left; sizes given in canvas units are multiplied by
// pixelScale first, so text is rasterised at the size it is shown and stays sharp on any window.
#include <string_view>
#include <vector>

#include "platform/math/vec.h"

namespace ng {

class Font;

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
  int fontSize = 14;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Wrap lines at the box width (otherwise lines run past it).
  bool wrap = true;
  // Drop lines that do not fit the box height (otherwise they run past it).
  bool truncate = false;
  // Take the largest size in [minSize, maxSize] at which the text fits the box.
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
};

struct PlacedGlyph {
  char32_t codepoint = 0;
  // Pen position: x from the box's left, y of the line's top, both in pixels.
  float x = 0.0f, y = 0.0f;
  float advance = 0.0f;
  int line = 0;
  // Spaces, line breaks and truncated lines take part in caret placement but draw nothing.
  bool visible = false;
};

struct TextLine {
  int first = 0, end = 0;  // code point indices [first, end)
  float width = 0.0f;
  float x = 0.0f;  // left end after alignment
  float y = 0.0f;
};

struct TextLayout {
  // The size used, in canvas units (after best fit), and the pixel size it was rasterised at.
  int fontSize = 0;
  int pixelSize = 0;
  float lineHeight = 0.0f;
  float fontHeight = 0.0f;
  // One per code point of the text, in order.
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  // Whether the text fits the box at the size used (no line too wide or below the bottom).
  bool fits = true;

  // Where a caret before code point `index` stands (x, line top), for text input.
  Vec2 caretPosition(int index) const;
};

TextLayout layoutText(Font& font, std::string_view utf8, const TextStyle& style, Vec2 boxSize,
                      float pixelScale = 1.0f);

}  // namespace ng
