#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/font.h"
#include "platform/ui/utf8.h"

namespace ng {
namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

struct Measured {
  std::vector<float> advance;  // per code point, kerning with the previous one folded in
};

// Greedy wrapping: break at the last space that keeps the line inside the width; a word wider than the
// line is broken between characters. Trailing spaces hang past the edge and do not count as width.
std::vector<TextLine> breakLines(const std::vector<char32_t>& cps, const std::vector<float>& adv, float maxWidth,
                                 bool wrap, bool& overflowed) {
  std::vector<TextLine> lines;
  TextLine cur;
  float pen = 0.0f;
  int lastSpace = -1;
  float inkWidth = 0.0f;
  auto finish = [&](int end, float width) {
    cur.end = end;
    cur.width = width;
    lines.push_back(cur);
    cur = TextLine{};
    cur.first = end;
  };
  const int n = static_cast<int>(cps.size());
  for (int i = 0; i < n; ++i) {
    char32_t c = cps[i];
    if (c == U'\n') {
      finish(i + 1, inkWidth);
      pen = inkWidth = 0.0f;
      lastSpace = -1;
      continue;
    }
    if (isSpace(c)) {
      lastSpace = i;
      pen += adv[i];
      continue;
    }
    float next = pen + adv[i];
    if (wrap && next > maxWidth + 0.01f && i > cur.first) {
      if (lastSpace >= cur.first) {
        // Break after the last space: the word that overflowed moves down whole.
        float width = 0.0f;
        for (int k = cur.first; k < lastSpace; ++k) width += adv[k];
        // Trailing spaces before the break do not count.
        int k = lastSpace;
        while (k > cur.first && isSpace(cps[k - 1])) width -= adv[--k];
        finish(lastSpace + 1, width);
        pen = 0.0f;
        for (int k2 = cur.first; k2 <= i; ++k2) pen += adv[k2];
      } else {
        finish(i, pen);
        pen = adv[i];
        overflowed = true;
      }
      lastSpace = -1;
      inkWidth = pen;
      continue;
    }
    pen = next;
    inkWidth = pen;
  }
  finish(n, inkWidth);
  return lines;
}

TextLayout layoutAt(Font& font, const std::vector<char32_t>& cps, const TextStyle& style, Vec2 box, int size,
                    float pixelScale) {
  TextLayout out;
  out.fontSize = size;
  out.pixelSize = std::clamp(static_cast<int>(std::lround(size * pixelScale)), 1, kMaxFontPixelSize);
  const int px = out.pixelSize;
  FontMetrics m = font.metrics(px);
  out.lineHeight = static_cast<float>(m.lineSkip) * style.lineSpacing;
  out.fontHeight = static_cast<float>(m.height);

  std::vector<float> adv(cps.size());
  char32_t prev = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t c = cps[i];
    if (c == U'\n') {
      adv[i] = 0.0f;
      prev = 0;
      continue;
    }
    adv[i] = static_cast<float>(font.glyph(px, c).advance + font.kerning(px, prev, c));
    prev = c;
  }

  bool overflowed = false;
  out.lines = breakLines(cps, adv, box.x, style.wrap, overflowed);
  const int lineCount = static_cast<int>(out.lines.size());
  int shown = lineCount;
  if (style.truncate) {
    shown = 0;
    while (shown < lineCount && shown * out.lineHeight + out.fontHeight <= box.y + 0.01f) ++shown;
  }
  float blockHeight = shown > 0 ? (shown - 1) * out.lineHeight + out.fontHeight : 0.0f;

  int col = static_cast<int>(style.alignment) % 3;
  int row = static_cast<int>(style.alignment) / 3;
  float top = std::round((box.y - blockHeight) * 0.5f * row);
  bool wide = overflowed;
  out.glyphs.resize(cps.size());
  for (int li = 0; li < lineCount; ++li) {
    TextLine& line = out.lines[li];
    line.y = top + li * out.lineHeight;
    if (line.width > box.x + 0.01f) wide = true;
    float x = std::round((box.x - line.width) * 0.5f * col);
    line.x = x;
    for (int i = line.first; i < line.end; ++i) {
      PlacedGlyph& g = out.glyphs[i];
      g.codepoint = cps[i];
      g.x = x;
      g.y = line.y;
      g.advance = adv[i];
      g.line = li;
      g.visible = li < shown && cps[i] != U'\n' && !isSpace(cps[i]);
      x += adv[i];
    }
  }
  bool tall = lineCount > 0 && (lineCount - 1) * out.lineHeight + out.fontHeight > box.y + 0.01f;
  out.fits = !wide && !tall;
  return out;
}

}  // namespace

Vec2 TextLayout::caretPosition(int index) const {
  if (lines.empty()) return {0.0f, 0.0f};
  index = std::max(index, 0);
  // A caret before a character stands at its pen; one after the final line break, or in empty text,
  // stands at the start of the (empty) last line.
  if (index < static_cast<int>(glyphs.size())) return {glyphs[index].x, glyphs[index].y};
  if (glyphs.empty() || glyphs.back().codepoint == U'\n') return {lines.back().x, lines.back().y};
  const PlacedGlyph& last = glyphs.back();
  return {last.x + last.advance, last.y};
}

TextLayout layoutText(Font& font, std::string_view utf8, const TextStyle& style, Vec2 box, float pixelScale) {
  std::vector<char32_t> cps = utf8::decode(utf8);
  Vec2 pxBox{box.x * pixelScale, box.y * pixelScale};
  if (!style.bestFit) return layoutAt(font, cps, style, pxBox, std::max(1, style.fontSize), pixelScale);

  int lo = std::max(1, std::min(style.minSize, style.maxSize));
  int hi = std::max(lo, style.maxSize);
  // Fitting is monotonic in the size for all practical text, so a binary search finds the largest.
  TextLayout best = layoutAt(font, cps, style, pxBox, lo, pixelScale);
  if (!best.fits) return best;
  while (lo < hi) {
    int mid = lo + (hi - lo + 1) / 2;
    TextLayout trial = layoutAt(font, cps, style, pxBox, mid, pixelScale);
    if (trial.fits) {
      lo = mid;
      best = std::move(trial);
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

}  // namespace ng
