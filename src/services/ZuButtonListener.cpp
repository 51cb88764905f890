/*
 * Polls the pointer every frame, turns presses and releases into overridable steps with a picture
 * for each, and lets the derived types zoom, play a sound or open a link in response. onFirstFrame
 * has to run before onFrame, because it measures the hit size, resting scale and pictures that the
 * frame steps read. Flags on each button carry a press from frame to frame, while the shared
 * isSomeoneSelected lets a press begun on one button reach the enter step of another.
 */
#include "services/ZuButtonListener.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progression/ScrollLevel.h"
#include "services/ClickSound.h"
#include "services/StoreLinks.h"

NG_COMPONENT(ZuButtonListener) {
  t.field("scaleOnHold", &ZuButtonListener::scaleOnHold);
  t.field("heldTexture", &ZuButtonListener::heldTexture);
  t.field("zoomType", &ZuButtonListener::zoomType);
  t.field("buttonEnter", &ZuButtonListener::buttonEnter);
  t.field("buttonDown", &ZuButtonListener::buttonDown);
  t.field("buttonHold", &ZuButtonListener::buttonHold);
  t.field("buttonClicked", &ZuButtonListener::buttonClicked);
  t.field("buttonUp", &ZuButtonListener::buttonUp);
  t.field("buttonExit", &ZuButtonListener::buttonExit);
  t.field("ConstantPercentage", &ZuButtonListener::ConstantPercentage);
}
NG_COMPONENT(ZuButtonResponder) {
  t.inherit<ZuButtonListener>();
  t.field("buttonNumber", &ZuButtonResponder::buttonNumber);
}
NG_COMPONENT(RateUs_Invoke) {
  t.inherit<ZuButtonListener>();
  t.field("rateus_url", &RateUs_Invoke::rateus_url);
  t.op("OpenRateUsURL", &RateUs_Invoke::OpenRateUsURL);
}
NG_COMPONENT(MoreApps_Invoke) {
  t.inherit<ZuButtonListener>();
  t.field("moreApps_url", &MoreApps_Invoke::moreApps_url);
  t.op("OpenMoreAppsURL", &MoreApps_Invoke::OpenMoreAppsURL);
}
NG_COMPONENT(Share_Invoke) {
  t.inherit<ZuButtonListener>();
  t.field("rateus_url", &Share_Invoke::rateus_url);
  t.field("GameName", &Share_Invoke::GameName);
  t.op("OpenNativeShare", &Share_Invoke::OpenNativeShare);
}

// The laid-out rectangle is used only under a canvas. With x 100, width 200 and pivot 0.5 the
// result is x 200. It reads the rectTransform handle, so before onFirstFrame fills that, the world
// position is returned.
ng::Vec3 ZuButtonListener::buttonPosition() const {
  if (ng::RectTransform* rt = rectTransform.get(); rt && rt->canvas()) {
    const ng::Rect& r = rt->screenRect();
    return {r.x + rt->pivot.x * r.width, r.y + rt->pivot.y * r.height, transform().position().z};
  }
  return transform().position();
}

// Leaves out the button's own scale, which onFirstFrame multiplies in separately. A parent scaled
// 0.5 under a canvas factor of 1.5 gives 0.75.
ng::Vec2 ZuButtonListener::scaleAbove() const {
  std::vector<ng::Transform*> chain;
  int top = -1;
  for (ng::Transform* p = transform().parent(); p; p = p->parent()) {
    // Overwritten at each canvas met on the way up, so top ends at the outermost one and the
    // scales of nested canvases still count.
    if (p->object().getComponent<ng::Canvas>()) top = static_cast<int>(chain.size());
    chain.push_back(p);
  }
  // Not under a canvas: the rectangle is laid out nowhere, its own units are all there is.
  if (top < 0) return {1, 1};
  ng::Vec2 k{1, 1};
  // The root canvas' own transform never moves or scales its layout; everything below it does.
  for (int i = 0; i < top; ++i) {
    const ng::Vec3 s = chain[static_cast<size_t>(i)]->localScale();
    k.x *= s.x;
    k.y *= s.y;
  }
  const ng::Canvas* canvas = chain[static_cast<size_t>(top)]->object().getComponent<ng::Canvas>();
  if (canvas->scaleWithScreenSize) {
    const float f = ng::canvasScaleFactor(
        canvas->scaling(), {static_cast<float>(ng::Screen::width()), static_cast<float>(ng::Screen::height())});
    k.x *= f;
    k.y *= f;
  }
  return k;
}

void ZuButtonListener::show(const std::shared_ptr<ng::Texture>& texture) {
  // A step without a picture leaves the current one showing.
  if (!texture) return;
  if (ng::RawImage* img = imageComponent.get()) img->texture = texture;
}

void ZuButtonListener::onWake() { OnAwake(); }

void ZuButtonListener::onFirstFrame() {
  imageComponent = getComponent<ng::RawImage>();
  // The picture found on the image replaces the clicked, up and exit pictures; an image without
  // one leaves those fields as they were set.
  if (ng::RawImage* img = imageComponent.get(); img && img->texture) {
    buttonClicked = img->texture;
    buttonUp = img->texture;
    buttonExit = img->texture;
  }
  if (heldTexture) {
    buttonEnter = heldTexture;
    buttonDown = heldTexture;
    buttonHold = heldTexture;
  }
  heldStatus = 0;
  globalHeldStatus = 0;
  isSelected = 0;
  isSomeoneSelected = 0;
  mouseStatus = 0;
  rectTransform = getComponent<ng::RectTransform>();
  // Taken before OnStart and before any zoom, since the hit size and every later zoom are worked
  // out from this resting scale.
  ActualScale = transform().localScale();
  if (ng::RectTransform* rt = rectTransform.get()) {
    // In window pixels, like the pointer: a canvas fitted to the window (its own scaling, or a
    // ZuCanvasScaler on its children) grows the drawn button, and the hit rectangle with it.
    const ng::Vec2 k = scaleAbove();
    // Measured once, so a press zoom does not change the hit size. A width of 200 at scale 0.5
    // with k.x 1.5 gives 150 pixels.
    ActualWidth = rt->sizeDelta.x * ActualScale.x * k.x;
    ActualHeight = rt->sizeDelta.y * ActualScale.y * k.y;
  }
  const ng::Vec3 p = buttonPosition();
  ActualX = p.x;
  ActualY = p.y;
  OnStart();
}

void ZuButtonListener::onFrame() {
  // 1. The hit rectangle around the button's current place.
  const ng::Vec3 here = buttonPosition();
  const ng::Vec2 pointer = ng::Input::mousePosition();
  const float left = here.x - ActualWidth / 2, bottom = here.y - ActualHeight / 2;
  const bool inside =
      pointer.x >= left && pointer.x <= left + ActualWidth && pointer.y >= bottom && pointer.y <= bottom + ActualHeight;
  isRecting = 0;
  // 2.
  if (isSelected == 1) isRecting = 1;
  // 3. Press.
  if (ng::Input::getMouseButtonDown(0)) {
    mouseStatus = 1;
    if (inside) {
      isRecting = 1;
      isSomeoneSelected = 1;
      OnButtonDown();
      show(buttonDown);
      // Runs 0, 1 when pressed, 2 once step 7 has taken the press, and back to 0 on release, so
      // the hold step runs once per press.
      if (isButtonPressed == 0) isButtonPressed = 1;
    }
  }
  // 4. Release: a release over the button clicks it, wherever the press began.
  if (ng::Input::getMouseButtonUp(0)) {
    isButtonPressed = 0;
    mouseStatus = 0;
    // wasSelected outlives isSelected, so the up step still comes when the pointer has left the
    // button or the exit step has already run.
    if (wasSelected == 1) {
      OnButtonUp();
      wasSelected = 0;
      show(buttonUp);
    }
    // Comes after the up step, so on a release inside the clicked picture is the one that stays.
    if (inside) {
      isRecting = 0;
      isSelected = 0;
      OnButtonClicked();
      show(buttonClicked);
    }
    isSomeoneSelected = 0;
  }
  // 5. Entering while some button holds a press.
  if (mouseStatus == 1 && isSomeoneSelected == 1) {
    // isRecting starts each frame at 0 and is raised early only by a press or by isSelected. After
    // the exit step this therefore runs on every frame the pointer stays inside during a press,
    // and overrides must bear repeated calls.
    if (inside && isRecting == 0) {
      isRecting = 1;
      OnButtonEnter();
      show(buttonEnter);
    }
    if (!inside && isRecting == 1) isRecting = 0;
  }
  // 6. A button that moved away from where its press was taken drops it.
  bool toExit = false;
  // Measured from the place stored in step 7; a shift of exactly 2 pixels still keeps the press.
  if (wasSelected == 1 && ng::distance(PositionBackUp, here) > 2.0f) {
    isRecting = 0;
    toExit = true;
  }
  // 7. The press is taken in the frame it happened.
  if (!toExit && isRecting == 1 && isButtonPressed == 1) {
    isButtonPressed = 2;
    if (isSelected == 0) {
      isSelected = 1;
      wasSelected = 1;
      PositionBackUp = here;
    }
    OnButtonHold();
    show(buttonHold);
  } else if (isSelected == 1) {
    // 8.
    isSelected = 0;
    // A button held still also arrives here one frame after its hold step, because isButtonPressed
    // is then 2. The exit step therefore does not mean that the pointer left.
    OnButtonExit();
    show(buttonExit);
  }
  // 9.
  OnUpdate();
}

// ---- ZuButtonResponder

void ZuButtonResponder::OnStart() { transform().setLocalScale(ActualScale); }

// The target is always a multiple of the resting scale, so quick repeated presses do not compound:
// from 1 it is 1.2 or 0.8, never 0.64.
void ZuButtonResponder::OnButtonDown() {
  if (!ScrollLevel::isSetScrollable && buttonNumber == 0) return;
  float factor = 0;
  if (zoomType == ZoomType::zoomIn) factor = 1.2f;
  else if (zoomType == ZoomType::zoomOut) factor = 0.8f;
  else return;
  // Ends a running zoom first, so two tweens do not write the same scale.
  ng::Tween::stop(&object());
  ng::Tween::scaleTo(&object(), {{"scale", ActualScale * factor}, {"time", 0.08f}, {"easetype", "linear"}});
}

// Has no scroll condition, unlike the press; if the press did not zoom, this tweens to the scale
// the button already has.
void ZuButtonResponder::OnButtonUp() {
  if (zoomType != ZoomType::zoomIn && zoomType != ZoomType::zoomOut) return;
  ng::Tween::stop(&object());
  ng::Tween::scaleTo(&object(), {{"scale", ActualScale}, {"time", 0.08f}, {"easetype", "linear"}});
}

void ZuButtonResponder::OnButtonClicked() { clicks::playButtonSound(); }

void ZuButtonResponder::onDisable() {
  // The handle is empty until onFirstFrame, so a button disabled earlier keeps its own scale
  // instead of getting the default of 1.
  if (rectTransform) transform().setLocalScale(ActualScale);
}

// ---- Link buttons

RateUs_Invoke::RateUs_Invoke() : rateus_url(StoreLinks::rateUsUrl()) {}
MoreApps_Invoke::MoreApps_Invoke() : moreApps_url(StoreLinks::moreAppsUrl()) {}
Share_Invoke::Share_Invoke() : rateus_url(StoreLinks::rateUsUrl()) {}

void RateUs_Invoke::OpenRateUsURL() {
  ng::Platform::openUrl(rateus_url);
  ng::log("OpenRateUsURL Invoked");
}

void MoreApps_Invoke::OpenMoreAppsURL() {
  ng::Platform::openUrl(moreApps_url);
  ng::log("moreApps_url Invoked");
}

void Share_Invoke::OpenNativeShare() { ng::log("OpenNativeShare Invoked"); }
