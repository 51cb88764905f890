/*
 * Animates and lays out interface elements with small components that work independently of each
 * other. Some run tweens, some change colour, scale, rotation or texture offset every frame, and
 * one fits a canvas's children to the screen. Several record their authored scale or position at
 * the start and compute later targets from it, so that repeated effects do not drift. Tweens can
 * continue through operations named by string, which must match the names registered here.
 */
#include "services/UiEffects.h"

#include <algorithm>
#include <cmath>

#include "flow/ButtonHandler.h"
#include "flow/GamePlayUIManager.h"
#include "flow/RunnerScore.h"
#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/screen.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

NG_COMPONENT(WobbleEffect) {
  t.field("dur", &WobbleEffect::dur);
  t.field("wobbleAmount", &WobbleEffect::wobbleAmount);
  // These names are also the "oncomplete" strings of the tweens below. Renaming one without the
  // other breaks the wobble loop.
  t.op("scaleIn", &WobbleEffect::scaleIn);
  t.op("scaleOut", &WobbleEffect::scaleOut);
}
NG_COMPONENT(ZuTextUpdater) {
  t.field("number", &ZuTextUpdater::number);
  t.op("scaleActual", &ZuTextUpdater::scaleActual);
}
NG_COMPONENT(UIFadeIn) {
  t.field("shouldRotate", &UIFadeIn::shouldRotate);
  t.field("shouldScale", &UIFadeIn::shouldScale);
  t.field("duration", &UIFadeIn::duration);
}
NG_COMPONENT(UIFadeOut) {
  t.field("shouldRotate", &UIFadeOut::shouldRotate);
  t.field("shouldScale", &UIFadeOut::shouldScale);
  t.field("duration", &UIFadeOut::duration);
}
NG_COMPONENT(FlipText) {
  t.field("flipString", &FlipText::flipString);
  t.field("flipTextPrefab", &FlipText::flipTextPrefab);
  t.op("instantiateFlipText", &FlipText::instantiateFlipText);
}
NG_COMPONENT(Effects) {
  t.field("play", &Effects::play);
  t.field("help", &Effects::help);
  t.field("upgrade", &Effects::upgrade);
  t.field("loadingImage", &Effects::loadingImage);
}
NG_COMPONENT(PopUpEffect) {
  t.field("scaleObject", &PopUpEffect::scaleObject);
  t.op("scaleUp", &PopUpEffect::scaleUp);
}
NG_COMPONENT(Rotate) {
  t.field("dur", &Rotate::dur);
  t.field("a", &Rotate::a);
}
NG_COMPONENT(RotateCircle) {}
NG_COMPONENT(ImageScroll) {
  t.field("scrollSpeed", &ImageScroll::scrollSpeed);
  t.field("effectType", &ImageScroll::effectType);
  t.op("OnRestartGame", &ImageScroll::OnRestartGame);
}
NG_COMPONENT(ZuCanvasScaler) {
  t.field("UI_SCALE_MODE", &ZuCanvasScaler::UI_SCALE_MODE);
  t.field("referenceResolution", &ZuCanvasScaler::referenceResolution);
  t.field("usedmult", &ZuCanvasScaler::usedmult);
  t.field("oldHighest", &ZuCanvasScaler::oldHighest);
  t.field("oldLowest", &ZuCanvasScaler::oldLowest);
  t.field("newHighest", &ZuCanvasScaler::newHighest);
  t.field("newLowest", &ZuCanvasScaler::newLowest);
}

namespace {
ng::Vec3 times(ng::Vec3 v, float k) { return {v.x * k, v.y * k, v.z * k}; }
void turnZ(ng::Transform& t, float degrees) { t.rotate({0, 0, degrees}); }
// Grows a scale by a factor, but never past the fade effects' bound.
void growScale(ng::Transform& t, float factor) {
  const ng::Vec3 s = t.localScale();
  // Absolute values let a mirrored, negative scale be bounded too. A step that would pass the
  // bound is dropped whole rather than trimmed, which keeps the proportions between the axes.
  const float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  if (largest * factor > kFadeScaleBound) return;
  t.setLocalScale(times(s, factor));
}
// Accepts null, because a fading object may carry just one of the possible graphic kinds.
template <typename G>
void addAlpha(G* g, float delta) {
  if (g) g->color.a += delta;
}
}  // namespace

// ---- WobbleEffect

void WobbleEffect::onFirstFrame() {
  // Recorded before the first tween, since both directions of the wobble are computed from it and
  // not from the current scale.
  actualScale = transform().localScale();
  scaleIn();
}

// Each direction names the other as its completion step, so the wobble runs on without a frame
// handler. With scale 1, wobbleAmount 1.1 and dur 0.5, it grows to 1.1 in half a second and
// returns in the next.
void WobbleEffect::scaleIn() {
  wobbleScale = times(actualScale, wobbleAmount);
  ng::Tween::scaleTo(&object(), {{"scale", wobbleScale}, {"time", dur}, {"easetype", "easeInOutSine"},
                                 {"oncomplete", "scaleOut"}, {"oncompletetarget", &object()}});
}

void WobbleEffect::scaleOut() {
  wobbleScale = times(actualScale, wobbleAmount);
  ng::Tween::scaleTo(&object(), {{"scale", actualScale}, {"time", dur}, {"easetype", "easeInOutSine"},
                                 {"oncomplete", "scaleIn"}, {"oncompletetarget", &object()}});
}

// ---- ZuTextUpdater

void ZuTextUpdater::onFirstFrame() {
  textComponent = object().getComponent<ng::Text>();
  ActualScale = transform().localScale();
  fadeFlag = -1;
  // 1000 marks a fixed label: it is written once here, and onFrame has no branch that would
  // overwrite it.
  if (number == 1000)
    if (ng::Text* t = textComponent.get()) t->setText("Select it");
}

void ZuTextUpdater::onFrame() {
  ng::Text* t = textComponent.get();
  if (!t) return;
  // Writes the text only when it differs, so an unchanged score does not set the label every
  // frame.
  auto follow = [t](int value) {
    const std::string s = std::to_string(value);
    if (t->text == s) return false;
    t->setText(s);
    return true;
  };
  if (number == 1) {
    follow(Monitor::score);
  } else if (number == 2) {
    follow(Monitor::bestScore);
  } else if (number == 2000) {
    // Checked before the effect so that the bounce starts only on a change. The text must be
    // updated in the same pass, or the next frame would see the old text and start the bounce
    // again.
    if (t->text != std::to_string(Monitor::score)) {
      scaleEffect(0.95f);
      follow(Monitor::score);
    }
  }
}

// Shrinks from the resting scale, not the current one, so bounces in quick succession do not add
// up. A resting scale of 2 with 0.95 goes to 1.9, and scaleActual then brings it back.
void ZuTextUpdater::scaleEffect(float scl) {
  ng::Tween::scaleTo(&object(), {{"scale", times(ActualScale, scl)}, {"time", 0.1f}, {"easetype", "easeInSine"},
                                 {"oncomplete", "scaleActual"}, {"oncompletetarget", &object()}});
}

void ZuTextUpdater::scaleActual() {
  // Clears tweens still running on the object, such as one from another score change within the
  // same tenth of a second, so that nothing competes with the return to rest.
  ng::Tween::stop(&object());
  ng::Tween::scaleTo(&object(), {{"scale", ActualScale}, {"time", 0.1f}, {"easetype", "easeOutBack"}});
}

// Pads to six digits by choosing a prefix from the number's size: 42 gets four zeros and becomes
// "000042". Numbers of six or more digits are returned unpadded.
std::string ZuTextUpdater::stringIn00xxxFormat(int n) {
  const std::string s = std::to_string(n);
  if (n >= -9 && n <= 9) return "00000" + s;
  if (n >= -99 && n <= 99) return "0000" + s;
  if (n >= -999 && n <= 999) return "000" + s;
  if (n >= -9999 && n <= 9999) return "00" + s;
  if (n >= -99999 && n <= 99999) return "0" + s;
  return s;
}

// The same scheme for four digits: 7 becomes "0007", and 12345 stays as it is.
std::string ZuTextUpdater::stringIn00xFormat(int n) {
  const std::string s = std::to_string(n);
  if (n >= -9 && n <= 9) return "000" + s;
  if (n >= -99 && n <= 99) return "00" + s;
  if (n >= -999 && n <= 999) return "0" + s;
  return s;
}

// ---- UIFadeIn and UIFadeOut

void UIFadeIn::onFirstFrame() {
  // onFrame divides by duration, so a zero is replaced by one second.
  if (duration == 0) duration = 1;
  rwImg = object().getComponent<ng::RawImage>();
  img = object().getComponent<ng::UiImage>();
  txt = object().getComponent<ng::Text>();
  // Starts whichever graphic is present at fully transparent; onFrame then raises its alpha.
  if (ng::RawImage* r = rwImg.get()) r->color.a = 0;
  if (ng::UiImage* i = img.get()) i->color.a = 0;
  if (ng::Text* t = txt.get()) t->color.a = 0;
}

void UIFadeIn::onFrame() {
  // The share of the fade that this frame covers: a 0.02 s frame with duration 2 adds 0.01 alpha.
  const float step = ng::Time::deltaTime() / duration;
  addAlpha(rwImg.get(), step);
  addAlpha(img.get(), step);
  if (ng::Text* t = txt.get()) {
    t->color.a += step;
    const ng::Vec3 p = transform().position();
    transform().setPosition({p.x, p.y + 1, 0});
  }
  if (shouldRotate) turnZ(transform(), 10);
  // The factor compounds each frame, doubling the scale in about 24 frames unless the bound in
  // growScale stops it first.
  if (shouldScale) growScale(transform(), 1.03f);
}

void UIFadeOut::onFirstFrame() {
  // Guards the division in onFrame, as in UIFadeIn.
  if (duration == 0) duration = 1;
  rwImg = object().getComponent<ng::RawImage>();
  img = object().getComponent<ng::UiImage>();
  txt = object().getComponent<ng::Text>();
  // Tied to the screen height so that the text drifts by the same share of any screen: 2 units a
  // frame at a height of 1000.
  speedY = static_cast<float>(ng::Screen::height()) * 0.002f;
}

// Fades down from the authored alpha, so duration is the time for a full fade from 1; a graphic
// authored at 0.5 with duration 1 is gone after half a second. The lines after ng::destroy still
// use the object, so they rely on its removal being deferred.
void UIFadeOut::onFrame() {
  const float step = ng::Time::deltaTime() / duration;
  if (ng::RawImage* r = rwImg.get()) {
    r->color.a -= step;
    if (r->color.a <= 0) ng::destroy(&object());
  }
  if (ng::UiImage* i = img.get()) {
    i->color.a -= step;
    // An image fading over exactly 0.7 s stays, transparent.
    if (i->color.a <= 0 && duration != 0.7f) ng::destroy(&object());
  }
  if (ng::Text* t = txt.get()) {
    t->color.a -= step;
    const ng::Vec3 p = transform().position();
    transform().setPosition({p.x, p.y + speedY, 0});
    if (t->color.a <= 0) ng::destroy(&object());
  }
  if (shouldRotate) turnZ(transform(), 10);
  if (shouldScale) growScale(transform(), 1.008f);
}

// ---- FlipText

void FlipText::instantiateFlipText(const std::string& textName) {
  if (!flipTextPrefab) {
    ng::log("FlipText: no text template is set");
    return;
  }
  ng::SceneObject* copy = ng::instantiate(flipTextPrefab, ng::Vec3{0, 0, 0}, ng::Quat::identity());
  flipTextObj = copy;
  // The text must be the template's first child. A template without children is still
  // instantiated, but nothing is written or animated.
  if (copy->transform().childCount() == 0) return;
  ng::SceneObject& text = copy->transform().child(0)->object();
  // Read before zoomIn, which sets the scale to zero and needs this value to compute its target.
  const ng::Vec3 start = text.transform().localScale();
  text.setActive(true);
  if (ng::Text* t = text.getComponent<ng::Text>()) t->setText(textName);
  zoomIn(&text, start);
}

// First step of a one-second chain: half a second growing from nothing to 1.5 times the template's
// scale (0.8 goes to 1.2), half a second shrinking in zoomOut, then disabledText switches the
// object off.
void FlipText::zoomIn(ng::SceneObject* text, ng::Vec3 startScale) {
  text->transform().setLocalScale({0, 0, 0});
  // The callback runs half a second later, when this component or the text may be gone with its
  // scene. Handles can be tested then, while raw pointers would dangle.
  ng::Handle<FlipText> self(this);
  ng::Handle<ng::SceneObject> target(text);
  ng::Tween::scaleTo(text, {{"scale", times(startScale, 1.5f)}, {"time", 0.5f}, {"easetype", "easeInSine"},
                            {"oncomplete", ng::TweenArg::VoidFn([self, target] {
                               if (self && target) self->zoomOut(target.get());
                             })}});
}

void FlipText::zoomOut(ng::SceneObject* text) {
  // Handles again, for the same reason as in zoomIn.
  ng::Handle<FlipText> self(this);
  ng::Handle<ng::SceneObject> target(text);
  ng::Tween::scaleTo(text, {{"scale", ng::Vec3{0, 0, 0}}, {"time", 0.5f}, {"easetype", "easeOutSine"},
                            {"oncomplete", ng::TweenArg::VoidFn([self, target] {
                               if (self && target) self->disabledText(target.get());
                             })}});
}

void FlipText::disabledText(ng::SceneObject* text) { text->setActive(false); }

ng::Routine FlipText::callZoomInAfterDelay() { co_await ng::wait::seconds(1.0); }

// ---- Effects

void Effects::onWake() {
  ButtonHandler::isPressedable = true;
  if (ng::UiImage* p = play.get()) {
    playRectTransform = p->object().getComponent<ng::RectTransform>();
    // The authored resting place, kept as the target that moveButtons slides back to. It is a
    // local position, so the tween there must keep "islocal" set.
    playActualPos = p->transform().localPosition();
  }
  if (ng::UiImage* u = upgrade.get()) {
    upgradeRectTransform = u->object().getComponent<ng::RectTransform>();
    upgradeActualPos = u->transform().localPosition();
  }
  if (ng::UiImage* h = help.get()) {
    helpRectTransform = h->object().getComponent<ng::RectTransform>();
    helpActualPos = h->transform().localPosition();
  }
  ng::log(ng::Platform::name());
}

void Effects::onFirstFrame() {
  if (ng::SceneObject* o = loadingImage.get()) o->setActive(false);
}

// Brings the buttons back one after another: play starts at 0.25 s, help at 0.46 s and upgrade at
// 0.67 s. Presses are allowed again at 0.97 s, just as the last 0.3 s slide ends, so changing a
// slide's length means changing the final wait too.
ng::Routine Effects::moveButtons() {
  auto slideBack = [](ng::Handle<ng::RectTransform>& rt, ng::Vec3 to) {
    // A missing button is skipped, but the waits around it remain, so the others keep their
    // timing.
    if (ng::RectTransform* r = rt.get())
      ng::Tween::moveTo(&r->object(), {{"position", to}, {"time", 0.3f}, {"islocal", true}, {"easetype", "easeOutSine"}});
  };
  co_await ng::wait::seconds(0.25);
  slideBack(playRectTransform, playActualPos);
  co_await ng::wait::seconds(0.21);
  slideBack(helpRectTransform, helpActualPos);
  co_await ng::wait::seconds(0.21);
  slideBack(upgradeRectTransform, upgradeActualPos);
  co_await ng::wait::seconds(0.3);
  ButtonHandler::isPressedable = true;
}

// ---- PopUpEffect, Rotate, RotateCircle

void PopUpEffect::scaleUp() {
  ng::SceneObject* o = scaleObject.get();
  if (!o) return;
  // Stretches x alone, by a fixed 1 added to the current scale. Repeated calls therefore
  // accumulate: 1 goes to 2, then to 3 once the first has settled.
  const ng::Vec3 s = o->transform().localScale();
  ng::Tween::scaleTo(o, {{"scale", ng::Vec3{s.x + 1, s.y, s.z}}, {"time", 2.2f}, {"easetype", "easeOutElastic"}});
}

// Pulses the scale between 1.5 and 1.6, with the two flags holding the direction. The turn happens
// only when x equals the target exactly, so any change to the end values must be made in both the
// comparison and the tween. With both flags false nothing moves.
void Rotate::onFrame() {
  const float x = transform().localScale().x;
  if (x == 1.5f && incre_Scale) {
    incre_Scale = false;
    decre_Scale = true;
    ng::log("1");
  }
  if (transform().localScale().x == 1.6f && decre_Scale) {
    decre_Scale = false;
    incre_Scale = true;
    ng::log("2");
  }
  if (incre_Scale)
    ng::Tween::scaleTo(&object(), {{"scale", ng::Vec3{1.5f, 1.5f, 1.5f}}, {"time", dur}, {"easetype", "linear"}});
  else if (decre_Scale)
    ng::Tween::scaleTo(&object(), {{"scale", ng::Vec3{1.6f, 1.6f, 1.6f}}, {"time", dur}, {"easetype", "linear"}});
}

void RotateCircle::onFirstFrame() { _rect = object().getComponent<ng::RectTransform>(); }
// Scaled by frame time, so a full turn takes 6 seconds at any frame rate.
void RotateCircle::onFrame() { turnZ(transform(), -60.0f * ng::Time::deltaTime()); }

// ---- ImageScroll

void ImageScroll::onWake() {
  bgImages = object().getComponent<ng::RawImage>();
  // The sign carries the direction, so onFrame can just add the step: with scrollSpeed 6, up gives
  // -6 and down gives 6. It is worked out once on waking, and later changes to scrollSpeed or
  // effectType do not alter it.
  const bool negative = effectType == up || effectType == right || effectType == up_Movement;
  scrollSpd = negative ? -scrollSpeed : std::fabs(scrollSpeed);
  speedDivider = 60;
}

void ImageScroll::onFrame() {
  // The picture stands still, and the timer with it, until the game has started.
  if (!GamePlayUIManager::isGameStart) return;
  _timer += ng::Time::deltaTime();
  if (_timer > DURATION) {
    _timer = 0;
    value = 0;
    variationvalue2 = 0;
  }
  ng::RawImage* r = bgImages.get();
  if (!r) return;
  // With scrollSpd 6 and the divider 60, the offset moves 0.1 uv units per second whatever the
  // frame rate.
  const float k = ng::Time::deltaTime() * scrollSpd / speedDivider;
  ng::Rect uv = r->uvRect;
  value = (effectType == right || effectType == left) ? uv.x : uv.y;
  variationvalue2 = uv.x;
  switch (effectType) {
    case up:
    case down: uv.y += k; break;
    case right:
    case left: uv.x += k; break;
    case up_Movement:
    case down_Movement:
      uv.x += k;
      uv.y += k;
      break;
  }
  r->uvRect = uv;
}

void ImageScroll::OnRestartGame() { ng::log("REsume"); }

// ---- ZuCanvasScaler

void ZuCanvasScaler::Awake() { fit(static_cast<float>(ng::Screen::width()), static_cast<float>(ng::Screen::height())); }

// Scales the direct children from the reference resolution to the screen, then, when matching one
// axis, spreads them along the other so the layout keeps its share of that axis. It multiplies
// current positions and scales, so a second call would scale already fitted children again.
void ZuCanvasScaler::fit(float screenWidth, float screenHeight) {
  wmult = screenWidth / referenceResolution.x;
  hmult = screenHeight / referenceResolution.y;
  // Matching one axis uses its factor for both, which keeps pictures undistorted. Any other mode
  // keeps separate factors and may stretch them.
  if (UI_SCALE_MODE == MatchWidth) {
    hmult = wmult;
    usedmult = wmult;
  } else if (UI_SCALE_MODE == MatchHeight) {
    wmult = hmult;
    usedmult = hmult;
  }
  const bool byWidth = UI_SCALE_MODE == MatchWidth, byHeight = UI_SCALE_MODE == MatchHeight;
  for (ng::Transform* child : transform().children()) {
    auto* rt = child->object().getComponent<ng::RectTransform>();
    if (!rt) continue;
    const ng::Vec3 ls = child->localScale();
    // Size under the old scale, taken before the child is rescaled. That is why the new extents
    // below multiply it by usedmult.
    const ng::Vec2 s{rt->sizeDelta.x * ls.x, rt->sizeDelta.y * ls.y};
    ng::Vec2& p = rt->anchoredPosition;
    // Inactive children are scaled and moved like the rest but do not count towards the extents,
    // so a hidden panel cannot affect the spacing.
    const bool active = child->object().activeSelf();
    if (active && byWidth) {
      oldHighest = std::max(oldHighest, p.y + s.y / 2);
      oldLowest = std::min(oldLowest, p.y - s.y / 2);
    } else if (active && byHeight) {
      oldHighest = std::max(oldHighest, p.x + s.x / 2);
      oldLowest = std::min(oldLowest, p.x - s.x / 2);
    }
    p.x *= wmult;
    p.y *= hmult;
    child->setLocalScale({ls.x * wmult, ls.y * hmult, ls.z});
    if (active && byWidth) {
      newHighest = std::max(newHighest, p.y + s.y * usedmult / 2);
      newLowest = std::min(newLowest, p.y - s.y * usedmult / 2);
    } else if (active && byHeight) {
      newHighest = std::max(newHighest, p.x + s.x * usedmult / 2);
      newLowest = std::min(newLowest, p.x - s.x * usedmult / 2);
    }
  }
  // Suppose reference 1000x2000, screen 500x1500 and extents starting at 0. A child at y 800 with
  // height 200 reaches 900, which is 0.9 of the half height. Scaled by 0.5 it sits at 400 and
  // reaches 450, so topVar is 1500 * 0.9 / 2 - 450 = 225. Moved to 625, it reaches 675, again 0.9
  // of the new half height of 750. A mirrored lowest edge of -900 gives bottomVar -225.
  if (byWidth) {
    highGapPercent = oldHighest / (referenceResolution.y / 2);
    lowGapPercent = -oldLowest / (referenceResolution.y / 2);
    topVar = screenHeight * highGapPercent / 2 - newHighest;
    bottomVar = -newLowest - screenHeight * lowGapPercent / 2;
  } else if (byHeight) {
    // Here the extents run along x, so "high" and "top" mean the right edge, "low" and "bottom"
    // the left.
    highGapPercent = oldHighest / (referenceResolution.x / 2);
    lowGapPercent = -oldLowest / (referenceResolution.x / 2);
    topVar = screenWidth * highGapPercent / 2 - newHighest;
    bottomVar = -newLowest - screenWidth * lowGapPercent / 2;
  } else {
    // Both axes were already stretched to the screen, so there is no leftover space to share out.
    return;
  }
  for (ng::Transform* child : transform().children()) {
    auto* rt = child->object().getComponent<ng::RectTransform>();
    if (!rt) continue;
    ng::Vec2& p = rt->anchoredPosition;
    if (byWidth) {
      // Children above the centre follow the top edge and those below follow the bottom edge; one
      // exactly at 0 stays centred.
      if (p.y > 0) p.y += topVar;
      if (p.y < 0) p.y += bottomVar;
    } else {
      p.x += topVar;
      p.x += bottomVar;
    }
  }
}
