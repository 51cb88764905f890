/*
 * Registers canvases with the UiSystem while they are enabled and mirrors each canvas' CPU glyph
 * atlas into a texture. The atlas version tells atlasTexture() when the copy is out of date, so it
 * can be asked for repeatedly at little cost.
 */
#include "platform/ui/canvas.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_system.h"

namespace ng {

NG_COMPONENT(Canvas) {
  t.field("sortingOrder", &Canvas::sortingOrder);
  t.field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
  t.field("referenceResolution", &Canvas::referenceResolution);
  t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

NG_COMPONENT(CanvasGroup) {
  t.field("alpha", &CanvasGroup::alpha);
  t.field("interactable", &CanvasGroup::interactable);
  t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

NG_COMPONENT(RectMask) {}

void Canvas::onEnable() {
  if (Engine* e = currentEngine())
    if (auto* ui = e->system<UiSystem>()) ui->addCanvas(this);
}

void Canvas::onDisable() {
  if (Engine* e = currentEngine())
    if (auto* ui = e->system<UiSystem>()) ui->removeCanvas(this);
}

const std::shared_ptr<Texture>& Canvas::atlasTexture() {
  // The null test forces the first upload even if the atlas version still equals the initial
  // atlasUploaded_ of 0.
  if (!atlasTexture_ || atlasUploaded_ != atlas_->version()) {
    // A changed atlas size needs a new Texture object, so a pointer kept from an earlier call may
    // show the old atlas; fetch it again before drawing.
    if (!atlasTexture_ || atlasTexture_->width() != atlas_->width() || atlasTexture_->height() != atlas_->height()) {
      atlasTexture_ = Texture::fromPixels(atlas_->width(), atlas_->height(), atlas_->pixels().data());
      atlasTexture_->setName("ui glyph atlas");
      atlasTexture_->wrapMode = WrapMode::Clamp;
    } else {
      atlasTexture_->setPixels(atlas_->pixels().data());
      atlasTexture_->apply();
    }
    atlasUploaded_ = atlas_->version();
  }
  return atlasTexture_;
}

}  // namespace ng
