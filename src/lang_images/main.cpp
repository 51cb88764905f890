// Renders the interface wording pictures of every language from the translation table:
//   language-images TABLE.json OUT_DIR
// writes OUT_DIR/<language>/<key>.png for every key of the table and OUT_DIR/names/<language>.png (each
// language's name in its own language, for the language screen). Text is shaped with HarfBuzz through
// SDL_ttf (Arabic joined and right to left), white with a dark outline on a transparent picture; the
// output depends only on the table and the installed fonts, so a second run writes the same bytes.
#include <SDL.h>
#include <SDL_ttf.h>
#include <stb_image_write.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sizes are in pixels. The 488 limit includes the outline on both sides and leaves at least 12
// clear pixels at each end of a 512 wide picture.
constexpr int kWidth = 512, kHeight = 96, kMaxTextWidth = 488, kOutline = 3;

// How one language is drawn. An empty scriptTag means no script is set on the font.
struct Script {
  std::string font;
  bool rightToLeft = false;
  std::string scriptTag;  // HarfBuzz script, four letters
};

// Returns false so that a caller can report and give up in one statement.
bool fail(const std::string& why) {
  std::fprintf(stderr, "language-images: %s\n", why.c_str());
  return false;
}

// Every code point of the text must exist in the font, or the picture would show boxes.
bool covered(TTF_Font* font, const std::string& text, const std::string& where) {
  // Decodes UTF-8 by hand: the lead byte gives the sequence length n and the top bits, and each
  // following byte adds six more. For the bytes C3 A9, C3 gives cp = 3 and n = 2, then (3 << 6) |
  // 0x29 makes U+00E9.
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0;
    int n = 1;
    if (c < 0x80) cp = c;
    else if ((c >> 5) == 6) cp = c & 0x1f, n = 2;
    else if ((c >> 4) == 14) cp = c & 0x0f, n = 3;
    else cp = c & 0x07, n = 4;
    // The size check keeps a sequence cut off at the end of the text from reading past it.
    for (int k = 1; k < n && i + static_cast<size_t>(k) < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3f);
    i += static_cast<size_t>(n);
    if (cp != ' ' && !TTF_GlyphIsProvided32(font, cp)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", cp);
      return fail(where + ": the font has no glyph for " + hex);
    }
  }
  return true;
}

// Opens the font afresh for each call, so the outline and direction set here affect no other
// rendering. Returns null on failure; otherwise the caller must free the surface.
SDL_Surface* renderLine(const Script& s, int size, int outline, const std::string& text, SDL_Color colour) {
  TTF_Font* font = TTF_OpenFont(s.font.c_str(), size);
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
  TTF_SetFontDirection(font, s.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  if (!s.scriptTag.empty()) TTF_SetFontScriptName(font, s.scriptTag.c_str());
  TTF_SetFontOutline(font, outline);
  SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
  TTF_CloseFont(font);
  if (!raw) return nullptr;
  // On a little-endian machine this format lies in memory as R, G, B, A, the byte order that
  // over() and the PNG writer work with.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  return rgba;
}

// Draws `src` over `dst` (both straight-alpha RGBA) centred, with the source's alpha.
void over(std::vector<unsigned char>& dst, const SDL_Surface* src) {
  // The offsets go negative when the source is larger than the picture; the range checks below
  // then clip it evenly on both sides.
  const int ox = (kWidth - src->w) / 2, oy = (kHeight - src->h) / 2;
  for (int y = 0; y < src->h; ++y) {
    const int dy = y + oy;
    if (dy < 0 || dy >= kHeight) continue;
    // Rows are stepped by pitch, because a surface may pad its rows beyond w * 4 bytes.
    const auto* row = static_cast<const unsigned char*>(src->pixels) + y * src->pitch;
    for (int x = 0; x < src->w; ++x) {
      const int dx = x + ox;
      if (dx < 0 || dx >= kWidth) continue;
      const unsigned char* s = row + x * 4;
      unsigned char* d = &dst[static_cast<size_t>((dy * kWidth + dx) * 4)];
      const int sa = s[3], da = d[3];
      // Source-over blending in integers. With sa = 128 over an opaque pixel, oa = 128 + 255 * 127
      // / 255 = 255, and a white channel over 20 becomes (255 * 128 + 20 * 127) / 255 = 137. The
      // colour is divided by oa because the buffer holds straight alpha, and a zero oa is tested
      // first to avoid dividing by it.
      const int oa = sa + da * (255 - sa) / 255;
      for (int k = 0; k < 3; ++k)
        d[k] = static_cast<unsigned char>(oa ? (s[k] * sa + d[k] * da * (255 - sa) / 255) / oa : 0);
      d[3] = static_cast<unsigned char>(oa);
    }
  }
}

bool writePicture(const Script& s, const std::string& text, const std::filesystem::path& out) {
  // The largest size at which the line fits the picture.
  int size = 56;
  // Sizes go down in steps of 2 from 56, and the outline is counted on both sides: a width of 482
  // passes (482 + 6 = 488) and 483 does not. If 14 still fails, the loop ends with size at 12,
  // which is used without being measured.
  for (; size > 12; size -= 2) {
    TTF_Font* font = TTF_OpenFont(s.font.c_str(), size);
    if (!font) return fail("cannot open font " + s.font);
    TTF_SetFontDirection(font, s.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    if (!s.scriptTag.empty()) TTF_SetFontScriptName(font, s.scriptTag.c_str());
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    TTF_CloseFont(font);
    if (w + 2 * kOutline <= kMaxTextWidth && h + 2 * kOutline <= kHeight) break;
  }
  // The same line is rendered twice at one size, dark with an outline and white without. Both are
  // centred in the picture, so the dark edge shows evenly round the white letters once the front
  // is drawn last.
  SDL_Surface* back = renderLine(s, size, kOutline, text, SDL_Color{20, 24, 36, 255});
  SDL_Surface* front = renderLine(s, size, 0, text, SDL_Color{255, 255, 255, 255});
  if (!back || !front) return fail("cannot render \"" + text + "\": " + TTF_GetError());
  // All zero bytes make a fully transparent picture to draw on.
  std::vector<unsigned char> pixels(static_cast<size_t>(kWidth * kHeight * 4), 0);
  over(pixels, back);
  over(pixels, front);
  SDL_FreeSurface(back);
  SDL_FreeSurface(front);
  std::filesystem::create_directories(out.parent_path());
  if (!stbi_write_png(out.string().c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4))
    return fail("cannot write " + out.string());
  return true;
}

// Stops at the first failure and returns false; pictures already written stay on disk.
bool run(const std::string& tablePath, const std::filesystem::path& outDir) {
  std::ifstream in(tablePath);
  if (!in) return fail("cannot read " + tablePath);
  nlohmann::json table;
  try {
    table = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    return fail(tablePath + " is not valid JSON: " + e.what());
  }
  const auto& keys = table.at("keys");
  for (const auto& lang : table.at("languages")) {
    Script s;
    s.font = lang.at("font").get<std::string>();
    s.rightToLeft = lang.value("rightToLeft", false);
    s.scriptTag = lang.value("script", std::string());
    const std::string folder = lang.at("folder").get<std::string>();
    const auto& words = lang.at("words");
    // One font handle per language serves all the glyph checks. Its size does not matter, since
    // which glyphs a font has does not depend on size. Each way out of the loop body after this
    // must close it.
    TTF_Font* probe = TTF_OpenFont(s.font.c_str(), 32);
    if (!probe) return fail("cannot open font " + s.font + " (tools/setup installs the fonts)");
    std::vector<std::pair<std::string, std::string>> pictures;
    // The name picture goes through the same path as the keys: for folder "fr",
    // OUT_DIR/fr/../names/fr.png is normalised below to OUT_DIR/names/fr.png.
    pictures.emplace_back("../names/" + folder, lang.at("name").get<std::string>());
    for (const auto& key : keys) {
      const std::string k = key.get<std::string>();
      // The wordings are gathered before drawing starts, so a missing one fails before any picture
      // of this language is written.
      if (!words.contains(k)) {
        TTF_CloseFont(probe);
        return fail(folder + " has no wording for " + k);
      }
      pictures.emplace_back(k, words.at(k).get<std::string>());
    }
    for (const auto& [name, text] : pictures) {
      if (!covered(probe, text, folder + "/" + name)) {
        TTF_CloseFont(probe);
        return false;
      }
      if (!writePicture(s, text, (outDir / folder / (name + ".png")).lexically_normal())) {
        TTF_CloseFont(probe);
        return false;
      }
    }
    TTF_CloseFont(probe);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means wrong arguments, 1 a failure while starting or rendering, and 0 success.
  if (argc != 3) {
    std::fprintf(stderr, "usage: language-images TABLE.json OUT_DIR\n");
    return 2;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "language-images: %s\n", TTF_GetError());
    return 1;
  }
  const bool ok = run(argv[1], argv[2]);
  TTF_Quit();
  return ok ? 0 : 1;
}
