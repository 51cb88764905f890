/*
 * Packs rendered glyphs into one RGBA image, left to right on shelves stacked down the rows.
 * glyph() returns a cached entry or renders the bitmap, asks place() for a spot, copies the
 * coverage and caches the result; if place() refuses, it calls clear() and tries once more. Growth
 * only adds rows at the end, so pixel positions hold until clear().
 */
#include "platform/ui/glyph_atlas.h"

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"
#include "platform/ui/font.h"

namespace ng {
namespace {
// A blank column and row around every glyph keeps bilinear sampling from bleeding a neighbour in.
constexpr int kPadding = 1;
constexpr int kWhiteBlock = 3;
}  // namespace

GlyphAtlas::GlyphAtlas(int width, int height)
    : width_(std::max(width, 16)), height_(std::clamp(height, 16, kMaxHeight)) {
  clear();
}

void GlyphAtlas::clear() {
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  for (int y = 0; y < kWhiteBlock; ++y) {
    for (int x = 0; x < kWhiteBlock; ++x) std::memset(&pixels_[(static_cast<size_t>(y) * width_ + x) * 4], 255, 4);
  }
  glyphs_.clear();
  // The first shelf starts at x = 3 + 1 = 4, so no glyph overwrites the white block.
  shelfX_ = kWhiteBlock + kPadding;
  shelfY_ = 0;
  shelfHeight_ = kWhiteBlock;
  ++version_;
  ++generation_;
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  if (w + kPadding > width_) return false;
  if (shelfX_ + w + kPadding > width_) {
    shelfY_ += shelfHeight_ + kPadding;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  // With the width fixed, existing pixels keep their index when the height doubles: a 20-pixel
  // glyph at shelfY_ 240 needs 261 rows, so 256 becomes 512.
  while (shelfY_ + h + kPadding > height_) {
    if (height_ * 2 > kMaxHeight) return false;
    height_ *= 2;
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4, 0);
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// The returned pointer survives later insertions, because unordered_map does not move its
// elements, but not a clear(), which a later call can trigger.
const AtlasGlyph* GlyphAtlas::glyph(Font& font, int pixelSize, char32_t cp) {
  Key key{font.id(), pixelSize, cp};
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return &it->second;

  GlyphBitmap bitmap;
  if (!font.renderGlyph(pixelSize, cp, bitmap)) return nullptr;
  AtlasGlyph g;
  g.offsetX = bitmap.offsetX;
  g.offsetY = bitmap.offsetY;
  // Blank glyphs take no atlas space but are still cached, so they are not rendered again.
  if (bitmap.width > 0) {
    int x = 0, y = 0;
    if (!place(bitmap.width, bitmap.height, x, y)) {
      logf("GlyphAtlas::glyph: atlas full at {}x{} ({} glyphs); starting over", width_, height_, glyphs_.size());
      clear();
      if (!place(bitmap.width, bitmap.height, x, y)) {
        logf("GlyphAtlas::glyph: glyph {}x{} of {} does not fit an empty atlas", bitmap.width, bitmap.height,
             font.path());
        return nullptr;
      }
    }
    g.x = x, g.y = y, g.width = bitmap.width, g.height = bitmap.height;
    for (int row = 0; row < bitmap.height; ++row) {
      uint8_t* dst = &pixels_[(static_cast<size_t>(y + row) * width_ + x) * 4];
      const uint8_t* src = &bitmap.alpha[static_cast<size_t>(row) * bitmap.width];
      for (int col = 0; col < bitmap.width; ++col) {
        dst[col * 4 + 0] = dst[col * 4 + 1] = dst[col * 4 + 2] = 255;
        dst[col * 4 + 3] = src[col];
      }
    }
    ++version_;
  }
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace ng
