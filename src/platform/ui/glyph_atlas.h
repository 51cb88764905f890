#pragma once
// One texture of rasterised glyphs per canvas, with a block of white pixels so that untextured quads
// (panels, tinted fills) can share the texture and a canvas draws in as few batches as possible.
//
// Pixels are RGBA8, white with the glyph's coverage in alpha, rows from the top. The atlas grows by
// doubling its height; past the largest size it starts over empty (and bumps its generation), which
// costs one frame of re-rasterising but never fails to draw.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/rect.h"
#include "platform/math/vec.h"

namespace ng {

class Font;

struct AtlasGlyph {
  // Pixel rectangle inside the atlas (empty for blank glyphs such as spaces).
  int x = 0, y = 0, width = 0, height = 0;
  // Placement relative to the pen (x) and the line's top (y), in pixels.
  int offsetX = 0, offsetY = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kMaxHeight = 4096;

  explicit GlyphAtlas(int width = 512, int height = 256);

  // Rasterises on first use. Null only when the font cannot render at all.
  const AtlasGlyph* glyph(Font& font, int pixelSize, char32_t cp);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Changes whenever pixels change, so an uploaded texture knows it is stale.
  uint64_t version() const { return version_; }
  // Changes when the atlas was cleared: every glyph position from before is void.
  uint32_t generation() const { return generation_; }
  size_t glyphCount() const { return glyphs_.size(); }

  // Atlas pixel coordinates of a point inside the white block.
  Vec2 whitePixel() const { return {1.5f, 1.5f}; }

 private:
  struct Key {
    uint32_t font;
    int size;
    char32_t cp;
    bool operator==(const Key& o) const { return font == o.font && size == o.size && cp == o.cp; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return (static_cast<size_t>(k.font) * 0x9E3779B97F4A7C15ull) ^ (static_cast<size_t>(k.size) << 32) ^ k.cp;
    }
  };

  bool place(int w, int h, int& x, int& y);
  void clear();

  int width_, height_;
  std::vector<uint8_t> pixels_;
  std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  uint64_t version_ = 1;
  uint32_t generation_ = 0;
};

}  // namespace ng
