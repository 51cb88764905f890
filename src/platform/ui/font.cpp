/*
 * Loads TrueType files through SDL_ttf and answers text layout with metrics, kerning and cropped
 * glyph coverage. The file's bytes stay in memory, and face() opens them once per pixel size for
 * the other methods to share. Characters the font lacks go through drawnCodepoint(), so measuring,
 * kerning and drawing agree on the same replacement glyph.
 */
#include "platform/ui/font.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "platform/io/paths.h"

namespace ng {
namespace {

bool ensureTtf() {
  // The static runs the start-up once and keeps its result, so a failure is logged once and not
  // retried.
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    logf("Font: TTF_Init failed: {}", TTF_GetError());
    return false;
  }();
  return ok;
}

int clampSize(int pixelSize) { return std::clamp(pixelSize, 1, kMaxFontPixelSize); }

std::string shippedPath(const char* relative) { return paths::join(paths::shippedFilesPath(), relative); }

std::shared_ptr<Font> loadShipped(const char* relative) {
  std::string error;
  auto font = Font::loadFile(shippedPath(relative), error);
  if (!font) logf("Font::defaultFont: {}", error);
  return font;
}

}  // namespace

std::shared_ptr<Font> Font::loadFile(const std::string& path, std::string& error) {
  if (!ensureTtf()) {
    error = "the font library did not start";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open font file " + path;
    return nullptr;
  }
  std::shared_ptr<Font> font(new Font());
  font->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  font->path_ = path;
  static uint32_t nextId = 1;
  // Taken before the usability check, so a rejected file uses up an id and ids may have gaps.
  font->id_ = nextId++;
  // Opening one size up front rejects files that are not fonts at load time, not at first draw.
  if (!font->face(16)) {
    error = "not a usable font: " + path + " (" + TTF_GetError() + ")";
    return nullptr;
  }
  return font;
}

std::shared_ptr<Font> Font::defaultFont() {
  // The result is kept even when it is null: a missing font is reported once, and later calls
  // return null.
  static std::shared_ptr<Font> font = loadShipped("fonts/DejaVuSans.ttf");
  return font;
}

std::shared_ptr<Font> Font::defaultBoldFont() {
  static std::shared_ptr<Font> font = loadShipped("fonts/DejaVuSans-Bold.ttf");
  return font;
}

Font::~Font() {
  // The open faces read from bytes_, which is still alive here because members are destroyed after
  // the destructor body.
  for (auto& [size, f] : faces_) TTF_CloseFont(f);
}

_TTF_Font* Font::face(int pixelSize) {
  // Clamped before the lookup, so sizes 600 and 512 share one face.
  pixelSize = clampSize(pixelSize);
  auto it = faces_.find(pixelSize);
  if (it != faces_.end()) return it->second;
  // SDL reads this memory in place without copying it, so bytes_ must not change while a face is
  // open. The 1 passed below hands the stream to SDL_ttf to close.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
  TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (!f) return nullptr;
  // Kerning and hinting fixed here so that layout is the same on every machine with the same library.
  TTF_SetFontKerning(f, 1);
  TTF_SetFontHinting(f, TTF_HINTING_NORMAL);
  faces_[pixelSize] = f;
  return f;
}

FontMetrics Font::metrics(int pixelSize) {
  FontMetrics m;
  TTF_Font* f = face(pixelSize);
  if (!f) return m;
  m.ascent = TTF_FontAscent(f);
  // SDL_ttf gives the descent as a negative number: -4 is stored as 4.
  m.descent = -TTF_FontDescent(f);
  m.height = TTF_FontHeight(f);
  m.lineSkip = TTF_FontLineSkip(f);
  return m;
}

char32_t Font::drawnCodepoint(int pixelSize, char32_t cp) {
  TTF_Font* f = face(pixelSize);
  if (!f || TTF_GlyphIsProvided32(f, cp)) return cp;
  if (TTF_GlyphIsProvided32(f, 0xFFFD)) return 0xFFFD;
  return U'?';
}

const GlyphMetrics& Font::glyph(int pixelSize, char32_t cp) {
  pixelSize = clampSize(pixelSize);
  auto& table = glyphs_[pixelSize];
  auto it = table.find(cp);
  if (it != table.end()) return it->second;
  GlyphMetrics g;
  TTF_Font* f = face(pixelSize);
  if (f) {
    // Describes the requested character, while the metrics below are those of the glyph drawn in
    // its place.
    g.provided = TTF_GlyphIsProvided32(f, cp) != 0;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, drawnCodepoint(pixelSize, cp), &minx, &maxx, &miny, &maxy, &advance) == 0) {
      g.advance = advance;
      // The library starts a glyph's bitmap at the pen or at the glyph's left edge, whichever is further left.
      g.bitmapOriginX = std::min(0, minx);
    }
  }
  // The reference stays valid as the table grows, since unordered_map does not move its elements
  // and no entry is erased here.
  return table.emplace(cp, g).first->second;
}

int Font::kerning(int pixelSize, char32_t previous, char32_t cp) {
  TTF_Font* f = face(pixelSize);
  // A previous of 0 means there is no character before this one, as at a line start.
  if (!f || previous == 0) return 0;
  int k = TTF_GetFontKerningSizeGlyphs32(f, drawnCodepoint(pixelSize, previous), drawnCodepoint(pixelSize, cp));
  return k;
}

bool Font::renderGlyph(int pixelSize, char32_t cp, GlyphBitmap& out) {
  out = GlyphBitmap{};
  TTF_Font* f = face(pixelSize);
  if (!f) return false;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(f, drawnCodepoint(pixelSize, cp), SDL_Color{255, 255, 255, 255});
  if (!s) return false;
  SDL_Surface* rgba = s->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? s
                          : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!rgba) {
    SDL_FreeSurface(s);
    return false;
  }
  auto alphaAt = [&](int x, int y) {
    // The pitch is in bytes and may include padding, so the row is found with byte arithmetic
    // before reading 32-bit pixels. ARGB8888 keeps alpha in the top byte.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
    return static_cast<uint8_t>(row[x] >> 24);
  };
  // Keep only the inked part: the library's cell spans the whole line height.
  int x0 = rgba->w, x1 = -1, y0 = rgba->h, y1 = -1;
  for (int y = 0; y < rgba->h; ++y) {
    for (int x = 0; x < rgba->w; ++x) {
      if (alphaAt(x, y)) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
  }
  const int originX = glyph(pixelSize, cp).bitmapOriginX;
  if (x1 >= x0) {
    out.width = x1 - x0 + 1;
    out.height = y1 - y0 + 1;
    // With an origin of -2 and ink starting at column 1, the bitmap goes 1 pixel left of the pen.
    out.offsetX = originX + x0;
    out.offsetY = y0;
    out.alpha.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
      for (int x = 0; x < out.width; ++x) out.alpha[static_cast<size_t>(y) * out.width + x] = alphaAt(x0 + x, y0 + y);
    }
  }
  // When no conversion was needed both names refer to one surface, which must be freed once.
  if (rgba != s) SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  return true;
}

}  // namespace ng
