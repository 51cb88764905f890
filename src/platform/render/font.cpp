/*
 * Rasterises the printable ASCII glyphs of a font file at one pixel size into a single texture
 * atlas, and answers glyph and width queries from the stored metrics. Font::get() builds a font on
 * first request and shares it from a process-wide cache afterwards; the SDL_ttf handle is closed
 * once the glyphs are copied. Failed loads are not cached, so a later call tries again.
 */
#include "platform/render/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/core/log.h"
#include "platform/io/paths.h"

namespace ng {

std::shared_ptr<Font> Font::get(const std::string& path, int pixelSize) {
  static std::mutex m;
  static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> cache;
  // Held through the whole build, so two threads asking for the same font cannot both build it.
  std::lock_guard<std::mutex> lock(m);
  // Clamped before the key is made: sizes 2 and 4 share one entry.
  pixelSize = std::clamp(pixelSize, 4, 256);
  auto key = std::make_pair(path, pixelSize);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  if (!TTF_WasInit() && TTF_Init() != 0) {
    logf("Font::get({}): SDL_ttf does not start: {}", path, TTF_GetError());
    return nullptr;
  }
  std::string why;
  std::string file = paths::shippedFile(path, &why);
  if (file.empty()) {
    logging::repeated(path, "font refused", "Font::get: " + why);
    return nullptr;
  }
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
  if (!f) {
    // Text asks again every frame while it has no font: repeats of one path are limited.
    logging::repeated(path, "font not opened", fmt::format("Font::get({}): cannot open the font: {}", path, TTF_GetError()));
    return nullptr;
  }
  auto font = std::shared_ptr<Font>(new Font());
  font->pixelSize_ = pixelSize;
  font->lineHeight_ = TTF_FontLineSkip(f);
  font->ascent_ = TTF_FontAscent(f);

  // Shelf packing into a square atlas, one pixel of padding around each glyph.
  const int side = pixelSize <= 48 ? 512 : 1024;
  Image atlas;
  atlas.width = atlas.height = side;
  atlas.rgba.assign(size_t(side) * side * 4, 0);
  // Colour is white even where alpha stays 0, so filtering at glyph edges does not pull in black.
  for (size_t i = 0; i < atlas.rgba.size(); i += 4) atlas.rgba[i] = atlas.rgba[i + 1] = atlas.rgba[i + 2] = 255;
  int penX = 1, penY = 1, shelf = 0;
  for (int c = 32; c < 127; ++c) {
    Glyph& g = font->glyphs_[c];
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics(f, Uint16(c), &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
    g.advance = advance;
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderGlyph_Blended(f, Uint16(c), white);
    if (!s) continue;
    // RGBA32 fixes the byte order, so alpha is byte 3 of each pixel in the copy below.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) continue;
    // The row wraps before the height test, since wrapping moves penY. With side 512, penX 500 and
    // a 20-pixel glyph, 521 exceeds 512 and a new shelf starts.
    if (penX + rgba->w + 1 > side) {
      penX = 1;
      penY += shelf + 1;
      shelf = 0;
    }
    if (penY + rgba->h + 1 > side) {
      SDL_FreeSurface(rgba);
      logf("Font::get({}): size {} does not fit the atlas; glyphs from '{}' on are missing", path, pixelSize, char(c));
      break;
    }
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
      // Rows are stepped by pitch, which may be larger than width times 4.
      const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x) atlas.rgba[(size_t(penY + y) * side + penX + x) * 4 + 3] = src[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
    // The rendered surface spans the whole line height, with the glyph placed in it.
    g.present = true;
    g.width = rgba->w;
    g.height = rgba->h;
    g.offsetX = 0;
    g.offsetY = 0;
    g.u0 = float(penX) / side;
    g.u1 = float(penX + rgba->w) / side;
    // v runs against the row order, so the glyph's top row gets the larger value: penY 1 in a 512
    // atlas gives v1 of about 0.998.
    g.v1 = 1.0f - float(penY) / side;
    g.v0 = 1.0f - float(penY + rgba->h) / side;
    penX += rgba->w + 1;
    shelf = std::max(shelf, rgba->h);
    SDL_FreeSurface(rgba);
  }
  TTF_CloseFont(f);
  font->atlas_ = Texture::fromImage(std::move(atlas));
  font->atlas_->setName(path + " atlas");
  font->atlas_->wrapMode = WrapMode::Clamp;
  cache[key] = font;
  return font;
}

const Glyph& Font::glyph(unsigned char c) const {
  if (c < 128 && glyphs_[c].present) return glyphs_[c];
  // Control characters, bytes from 128 up and glyphs that did not fit all fall back to '?'.
  return glyphs_['?'];
}

int Font::measure(const std::string& line) const {
  int w = 0;
  // Counts bytes, without kerning: a two-byte UTF-8 character measures as two '?' advances,
  // matching what glyph() returns.
  for (unsigned char c : line) w += glyph(c).advance;
  return w;
}

}  // namespace ng
