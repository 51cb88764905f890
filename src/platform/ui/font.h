#pragma once
// A TrueType font read once into memory and opened at each pixel size that text asks for. Glyph metrics
// and kerning are cached per size; rasterised glyphs go to a canvas' glyph atlas.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace ng {

// Sizes beyond this are clamped: a glyph bitmap grows with the square of the size, and no screen of the
// game needs more.
inline constexpr int kMaxFontPixelSize = 512;

struct FontMetrics {
  int ascent = 0;    // pixels above the baseline
  int descent = 0;   // pixels below the baseline (positive)
  int height = 0;    // ascent + descent
  int lineSkip = 0;  // recommended distance between baselines
};

struct GlyphMetrics {
  int advance = 0;
  // Where the glyph's bitmap starts relative to the pen (may be negative for glyphs that overhang left).
  int bitmapOriginX = 0;
  bool provided = false;
};

// Coverage of one glyph: an alpha byte per pixel, placed relative to the pen (x) and the line's top (y).
struct GlyphBitmap {
  int width = 0, height = 0;
  int offsetX = 0, offsetY = 0;
  std::vector<uint8_t> alpha;
};

class Font {
 public:
  // Reads a .ttf file; on failure returns nullptr and sets error.
  static std::shared_ptr<Font> loadFile(const std::string& path, std::string& error);
  // The engine's shipped fonts, for defaults: "fonts/DejaVuSans.ttf" under the shipped-files folder.
  static std::shared_ptr<Font> defaultFont();
  static std::shared_ptr<Font> defaultBoldFont();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  // Unique for the life of the process, for atlas keys.
  uint32_t id() const { return id_; }

  FontMetrics metrics(int pixelSize);
  // A code point the font lacks comes back with provided = false and the metrics of the stand-in glyph.
  const GlyphMetrics& glyph(int pixelSize, char32_t cp);
  int kerning(int pixelSize, char32_t previous, char32_t cp);
  // The glyph drawn for cp: cp itself when the font has it, else U+FFFD, else '?'.
  char32_t drawnCodepoint(int pixelSize, char32_t cp);
  bool renderGlyph(int pixelSize, char32_t cp, GlyphBitmap& out);

 private:
  Font() = default;
  _TTF_Font* face(int pixelSize);

  std::string path_;
  uint32_t id_ = 0;
  std::vector<uint8_t> bytes_;
  std::map<int, _TTF_Font*> faces_;
  std::map<int, std::unordered_map<char32_t, GlyphMetrics>> glyphs_;
};

}  // namespace ng
