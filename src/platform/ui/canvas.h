#pragma once
// Canvas: the root of a screen-space interface, scaled from a reference resolution. CanvasGroup: alpha,
// interactivity and raycast blocking for a whole branch. RectMask: clips a branch to its rectangle.
#include <memory>

#include "platform/core/object.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/rect_layout.h"

namespace ng {

class Texture;

class Canvas final : public Component {
 public:
  // Canvases draw in ascending order; equal orders draw in the order they were enabled.
  int sortingOrder = 0;
  // When false, one canvas unit is one pixel whatever the window size.
  bool scaleWithScreenSize = true;
  Vec2 referenceResolution{1280.0f, 720.0f};
  float matchWidthOrHeight = 0.0f;

  CanvasScaling scaling() const { return {referenceResolution, matchWidthOrHeight}; }
  // Pixels per canvas unit at the last layout.
  float scaleFactor() const { return scaleFactor_; }
  // The canvas size in canvas units at the last layout.
  Vec2 size() const { return size_; }

  GlyphAtlas& atlas() { return *atlas_; }
  // The atlas as a texture, refreshed when glyphs were added.
  const std::shared_ptr<Texture>& atlasTexture();

  void onEnable() override;
  void onDisable() override;

 private:
  friend class UiSystem;
  std::unique_ptr<GlyphAtlas> atlas_ = std::make_unique<GlyphAtlas>();
  std::shared_ptr<Texture> atlasTexture_;
  uint64_t atlasUploaded_ = 0;
  float scaleFactor_ = 1.0f;
  Vec2 size_;
  uint64_t enableOrder_ = 0;
};

class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Stop the groups above this one from counting here.
  bool ignoreParentGroups = false;
};

class RectMask final : public Component {};

}  // namespace ng
