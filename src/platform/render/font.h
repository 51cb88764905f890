#pragma once
// Glyph atlases made with SDL2_ttf from the shipped fonts (assets/fonts/): the printable ASCII range
// rendered white into one texture whose alpha is the glyph coverage.
#include <array>
#include <memory>
#include <string>

#include "platform/render/texture.h"

namespace ng {

struct Glyph {
  bool present = false;
  // Texture coordinates (v = 0 at the bottom).
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  // Pixels: the bitmap's size, its offset from the pen (x right, y down from the line top) and the
  // pen advance.
  int width = 0, height = 0, offsetX = 0, offsetY = 0, advance = 0;
};

class Font {
 public:
  static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";
  // Cached per path and size. nullptr and one log line when the font cannot be read.
  static std::shared_ptr<Font> get(const std::string& path, int pixelSize);

  const Glyph& glyph(unsigned char c) const;
  int lineHeight() const { return lineHeight_; }
  int ascent() const { return ascent_; }
  int pixelSize() const { return pixelSize_; }
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  // Width in pixels of one line of text.
  int measure(const std::string& line) const;

 private:
  std::array<Glyph, 128> glyphs_{};
  std::shared_ptr<Texture> atlas_;
  int lineHeight_ = 0, ascent_ = 0, pixelSize_ = 0;
};

}  // namespace ng
