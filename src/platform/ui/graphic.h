#pragma once
// What interface elements draw: UiImage (sprite, tint, fill), RawImage (texture with a uv rectangle) and
// Text. Each is a Graphic: a colour, a raycast-target flag, and geometry it adds to its canvas' batches.
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/math/color.h"
#include "platform/ui/image_fill.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text_layout.h"

namespace ng {

class Texture;
class Font;
class GlyphAtlas;
class UiBatchBuilder;
class RectTransform;

// What a graphic needs to add its triangles.
struct UiDrawContext {
  UiBatchBuilder& out;
  GlyphAtlas& atlas;
  // Element space (its local rectangle, canvas units) to window pixels (y up).
  UiAffine toScreen;
  Rect localRect;
  float canvasScale = 1.0f;
  // Product of the canvas groups above.
  float alpha = 1.0f;
};

class Graphic : public Component {
 public:
  Color color = Color::white();
  // Takes part in hit tests (and so blocks what lies under it).
  bool raycastTarget = true;

  // Multiplied into the colour by selectables (colour tint) and looks; not authored.
  Color tint = Color::white();

  Color drawColor(float groupAlpha) const {
    Color c = color * tint;
    c.a *= groupAlpha;
    return c;
  }
  virtual void populate(UiDrawContext& ctx) = 0;
};

enum class ImageType { Simple = 0, Filled = 1 };

class UiImage final : public Graphic {
 public:
  std::shared_ptr<Texture> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  // Shrinks the drawn rectangle to the sprite's aspect, centred.
  bool preserveAspect = false;

  // A stand-in sprite (sprite swap of a button); null shows `sprite`.
  std::shared_ptr<Texture> overrideSprite;

  const std::shared_ptr<Texture>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
  void setFillAmount(float v);
  void populate(UiDrawContext& ctx) override;
};

class RawImage final : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

  void populate(UiDrawContext& ctx) override;
};

class Text final : public Graphic {
 public:
  std::string text;
  // Null: the engine's default font.
  std::shared_ptr<Font> font;
  int fontSize = 14;
  float lineSpacing = 1.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool truncate = false;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;

  Text() { raycastTarget = false; }

  TextStyle style() const;
  void setText(const std::string& s) { text = s; }
  // Lays the text out for a box (canvas units) at a pixel scale; cached while nothing changes.
  const TextLayout& layout(Vec2 box, float pixelScale);
  // The last layout drawn (pixels from the element's top-left), for carets.
  const TextLayout& lastLayout() const { return layout_; }
  Font& activeFont() const;
  void populate(UiDrawContext& ctx) override;

 private:
  TextLayout layout_;
  std::string cachedText_;
  TextStyle cachedStyle_;
  Vec2 cachedBox_;
  float cachedScale_ = 0.0f;
  const Font* cachedFont_ = nullptr;
};

}  // namespace ng
