/*
 * Turns images and text into quads and triangles for the canvas batches, and registers the
 * components' fields under string names. Each populate() merges colour, tint and group alpha
 * through drawColor(), maps element-space geometry to window pixels and hands it to ctx.out.
 * UiImage gets partial shapes from buildFill(), while Text lays its string out first and then
 * fetches glyph rectangles from ctx.atlas. Text keeps its last layout together with the inputs
 * behind it, so unchanged text is not laid out again.
 */
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/core/assets.h"
#include "platform/core/registry.h"
#include "platform/render/texture.h"
#include "platform/ui/font.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/ui_batch.h"

namespace ng {
namespace {

// The constant exists for its initialiser, which registers the font loader during static
// initialisation. An unresolved path yields a null pointer, with the error string passed to
// fullPath() for the reason.
[[maybe_unused]] const bool kFontAssets = [] {
  Assets::registerType<UiFont>([](const std::string& path, std::string& error) {
    std::string file = Assets::fullPath(path, &error);
    if (file.empty()) return std::shared_ptr<UiFont>();
    return UiFont::loadFile(file, error);
  });
  return true;
}();

// The corners of a local rectangle in window pixels (the element's map only scales and moves).
Rect toScreen(const UiDrawContext& ctx, const Rect& local) { return ctx.toScreen.apply(local); }

}  // namespace

NG_COMPONENT(Graphic) {
  t.field("color", &Graphic::color);
  t.field("raycastTarget", &Graphic::raycastTarget);
}

NG_COMPONENT(UiImage) {
  t.inherit<Graphic>();
  t.field("sprite", &UiImage::sprite);
  t.field("imageType", &UiImage::type);
  t.field("fillMethod", &UiImage::fillMethod);
  t.field("fillOrigin", &UiImage::fillOrigin);
  t.field("fillAmount", &UiImage::fillAmount);
  // The operation clamps to 0..1, whereas the fillAmount field is bound directly; buildFill()
  // clamps again, so a raw value outside the range still draws properly.
  t.op("SetFillAmount", &UiImage::setFillAmount);
  t.field("fillClockwise", &UiImage::fillClockwise);
  t.field("preserveAspect", &UiImage::preserveAspect);
}

NG_COMPONENT(RawImage) {
  t.inherit<Graphic>();
  t.field("texture", &RawImage::texture);
  t.field("uvRect", &RawImage::uvRect);
}

NG_COMPONENT(Text) {
  t.inherit<Graphic>();
  t.field("text", &Text::text);
  t.field("font", &Text::font);
  t.field("fontSize", &Text::fontSize);
  t.field("lineSpacing", &Text::lineSpacing);
  t.field("alignment", &Text::alignment);
  t.field("wrap", &Text::wrap);
  t.field("truncate", &Text::truncate);
  t.field("bestFit", &Text::bestFit);
  t.field("minSize", &Text::minSize);
  t.field("maxSize", &Text::maxSize);
  t.op("SetText", &Text::setText);
}

// ---- UiImage

void UiImage::setFillAmount(float v) { fillAmount = std::fmin(std::fmax(v, 0.0f), 1.0f); }

void UiImage::populate(UiDrawContext& ctx) {
  Rect r = ctx.localRect;
  const auto& tex = activeSprite();
  // The size checks keep both divisions below away from zero. A square sprite in a 200x100
  // rectangle has aspect 1 against 2, so the width becomes 100 and x moves right by 50.
  if (preserveAspect && tex && tex->width() > 0 && tex->height() > 0 && r.width > 0 && r.height > 0) {
    float aspect = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r = Rect{r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    } else {
      float h = r.width / aspect;
      r = Rect{r.x, r.y + (r.height - h) * 0.5f, r.width, h};
    }
  }
  Color c = drawColor(ctx.alpha);
  if (c.a <= 0.0f) return;
  Rect screen = toScreen(ctx, r);
  if (type == ImageType::Simple) {
    if (tex) ctx.out.addTextureRect(tex, screen, Rect{0, 0, 1, 1}, c);
    else ctx.out.addRect(screen, c);
    return;
  }
  FillGeometry g = buildFill({fillMethod, fillOrigin, fillAmount, fillClockwise});
  // A fill amount of zero or less produces no triangles, so nothing reaches the batch.
  if (g.indices.empty()) return;
  std::vector<Vec2> pos;
  pos.reserve(g.points.size());
  for (Vec2 p : g.points) pos.push_back(mapUnit(screen, p));
  // The unit-square points are the uvs as well: the fill reveals the sprite, it does not squeeze it.
  ctx.out.addTriangles(tex, pos, g.points, g.indices, c);
}

// ---- RawImage

void RawImage::populate(UiDrawContext& ctx) {
  Color c = drawColor(ctx.alpha);
  if (c.a <= 0.0f) return;
  Rect screen = toScreen(ctx, ctx.localRect);
  if (texture) ctx.out.addTextureRect(texture, screen, uvRect, c);
  else ctx.out.addRect(screen, c);
}

// ---- Text

TextStyle Text::style() const {
  TextStyle s;
  s.fontSize = fontSize;
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.wrap = wrap;
  s.truncate = truncate;
  s.bestFit = bestFit;
  s.minSize = minSize;
  s.maxSize = maxSize;
  return s;
}

// The fallback is fetched once, on the first call without an own font, and shared by all texts. It
// is dereferenced unchecked, so a caller needs a font or an existing default; populate() tests for
// that before it gets here.
UiFont& Text::activeFont() const {
  if (font) return *font;
  static std::shared_ptr<UiFont> fallback = UiFont::defaultFont();
  return *fallback;
}

const TextLayout& Text::layout(Vec2 box, float pixelScale) {
  TextStyle s = style();
  const UiFont* f = &activeFont();
  // The cache is valid only if every layout input matches, floats compared exactly and the font by
  // address. A new TextStyle field must be added to style() and to this comparison, or changing it
  // would leave the old layout on screen.
  bool same = cachedFont_ == f && cachedText_ == text && cachedBox_ == box && cachedScale_ == pixelScale &&
              cachedStyle_.fontSize == s.fontSize && cachedStyle_.lineSpacing == s.lineSpacing &&
              cachedStyle_.alignment == s.alignment && cachedStyle_.wrap == s.wrap &&
              cachedStyle_.truncate == s.truncate && cachedStyle_.bestFit == s.bestFit &&
              cachedStyle_.minSize == s.minSize && cachedStyle_.maxSize == s.maxSize;
  if (!same) {
    layout_ = layoutText(activeFont(), text, s, box, pixelScale);
    cachedFont_ = f;
    cachedText_ = text;
    cachedStyle_ = s;
    cachedBox_ = box;
    cachedScale_ = pixelScale;
  }
  return layout_;
}

void Text::populate(UiDrawContext& ctx) {
  if (!font && !UiFont::defaultFont()) return;
  // The scale divides glyph positions and sizes below, so a zero or negative canvas scale falls
  // back to 1.
  const float scale = ctx.canvasScale > 0.0f ? ctx.canvasScale : 1.0f;
  // Layout comes before the alpha test, so lastLayout() stays current even for fully transparent
  // text.
  const TextLayout& l = layout(ctx.localRect.size(), scale);
  Color c = drawColor(ctx.alpha);
  if (c.a <= 0.0f) return;
  UiFont& f = activeFont();
  const Rect& r = ctx.localRect;
  for (const PlacedGlyph& g : l.glyphs) {
    if (!g.visible) continue;
    const AtlasGlyph* a = ctx.atlas.glyph(f, l.pixelSize, g.codepoint);
    if (!a || a->width == 0) continue;
    // Layout pixels run down from the box's top-left; element space runs up from its bottom-left.
    float left = r.x + (g.x + a->offsetX) / scale;
    // With r.y = 0, height 100, scale 2 and g.y + offsetY = 20, the top lies at 100 - 10 = 90; a
    // bitmap 24 pixels high then puts the rectangle's bottom at 78.
    float top = r.y + r.height - (g.y + a->offsetY) / scale;
    Rect local{left, top - a->height / scale, a->width / scale, a->height / scale};
    Rect screen = toScreen(ctx, local);
    // Whole pixels keep glyphs sharp; the size stays as laid out.
    screen.x = std::round(screen.x);
    screen.y = std::round(screen.y);
    // The source rectangle is in atlas pixels, which stay put when a later glyph makes the atlas
    // taller; normalised coordinates would shift.
    ctx.out.addAtlasRect(screen, Rect{float(a->x), float(a->y), float(a->width), float(a->height)}, c);
  }
}

}  // namespace ng
