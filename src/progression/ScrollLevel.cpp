/*
 * Runs a level grid that pages sideways: it prepares the saved level states on the first run,
 * dresses the buttons from them, slides one page per accepted arrow press and blends the
 * background colour. onWake measures the screen and onFirstFrame builds on those measurements, so
 * they have to run in that order. The local x of the component's own transform is the shared
 * state: the arrows and arrageLevelSet tween it, and onFrame reads it back to choose the colour. A
 * tap goes through setLevel to chooseLevel, which shows the locked alert or stores the choice in
 * class-wide values and loads the bike scene.
 */
#include "progression/ScrollLevel.h"

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/render/texture.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/render/material.h"
#include "platform/render/screen.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "services/ClickSound.h"

NG_COMPONENT(ScrollLevel) {
  t.field("textLeveNum", &ScrollLevel::textLeveNum);
  t.field("rightButton", &ScrollLevel::rightButton);
  t.field("leftButton", &ScrollLevel::leftButton);
  t.field("loadingImage", &ScrollLevel::loadingImage);
  t.field("alertLevelLocked", &ScrollLevel::alertLevelLocked);
  t.field("levelsImage", &ScrollLevel::levelsImage);
  t.field("levelImgTexture", &ScrollLevel::levelImgTexture);
  t.field("speed", &ScrollLevel::speed);
  t.field("MAX_LEVEL", &ScrollLevel::MAX_LEVEL);
  t.field("mobile", &ScrollLevel::mobile);
  t.field("stars", &ScrollLevel::stars);
  t.field("bgMaterial", &ScrollLevel::bgMaterial);
  t.field("bgImage", &ScrollLevel::bgImage);
  t.field("_colors", &ScrollLevel::_colors);
  t.op("rightButtonPressed", &ScrollLevel::rightButtonPressed);
  t.op("leftButtonPressed", &ScrollLevel::leftButtonPressed);
  t.op("setLevel", &ScrollLevel::setLevel);
  t.op("setLevelDirectly", &ScrollLevel::setLevelDirectly);
  t.op("loadBikeSelectionScence", &ScrollLevel::loadBikeSelectionScence);
  t.op("showLevelLockedAlert", &ScrollLevel::showLevelLockedAlert);
  t.op("canceLevelLockedAlert", &ScrollLevel::canceLevelLockedAlert);
  t.op("SetLevelImages", &ScrollLevel::SetLevelImages);
  t.op("arrageLevelSet", &ScrollLevel::arrageLevelSet);
  t.op("handleTouchButtons", &ScrollLevel::handleTouchButtons);
}

namespace {
void setShown(ng::Component* c, bool on) {
  // The state is compared first, so repeated calls with the same value do not activate or
  // deactivate the object again.
  if (c && c->object().activeSelf() != on) c->object().setActive(on);
}
}  // namespace

float ScrollLevel::gridX() const { return transform().localPosition().x; }

void ScrollLevel::showLoading(bool on) { setShown(loadingImage.get(), on); }

void ScrollLevel::onWake() {
  BgValue = 1060;
  targetColor = 1;
  // SetLevelImages reads this class-wide copy and not the scene field, so it has to be set before
  // the first frame.
  isStars = stars;
  rectTransform = getComponent<ng::RectTransform>();
  const int w = ng::Screen::width(), h = ng::Screen::height();
  // Keeps the set at 835/1024 of the screen width and 550/768 of its height. The arithmetic is
  // done in integers before the cast, so a width of 1920 gives 1565 and not 1565.6.
  LEVELSETSIZE = {static_cast<float>(w * 835 / 1024), static_cast<float>(h * 550 / 768)};
  showLoading(false);
  instance = ng::Handle<ScrollLevel>(this);
}

void ScrollLevel::onFirstFrame() {
  valOfLevelsSet = {0, -1024, -2048};
  // The limits lie 10 units beyond the outer pages, at -2058 and 10.
  X_MIN_VAL = -2048 - 10;
  X_MAX_VAL = 10;
  isSetArranged = true;
  const int w = ng::Screen::width(), h = ng::Screen::height();
  // Centres the set on the screen: at 1024 by 768 the size is 835 by 550, which puts the corner at
  // 94.5 and 109.
  setsRect = ng::Rect(static_cast<float>(w / 2) - LEVELSETSIZE.x / 2, static_cast<float>(h / 2) - LEVELSETSIZE.y / 2,
                      LEVELSETSIZE.x, LEVELSETSIZE.y);
  setShown(leftButton.get(), false);
  setShown(rightButton.get(), false);
  // "flag11" marks the setup as done, so later runs keep the player's progress. Level 1 is opened
  // after the loop because the loop locks it too, and the flag comes last so that a setup cut
  // short is run again.
  if (ng::Prefs::getInt("flag11", 0) == 0) {
    for (int n = 1; n <= MAX_LEVEL; ++n) ng::Prefs::setInt("level" + std::to_string(n), -1);
    ng::Prefs::setInt("level1", 0);
    ng::Prefs::setInt("flag11", 1);
  }
  setShown(alertLevelLocked.get(), false);
  if (bgMaterial) bgMaterial->setColor(ng::Color::white());
  // Has to follow the setup above: a level with no saved value reads as 0 and would be drawn as
  // open.
  SetLevelImages();
  // Starting from the current position keeps the first onFrame from seeing a movement that did not
  // happen.
  prev = gridX();
}

// Each call puts a new copy of the number label under each open button, so a second call would
// stack another label on the first.
void ScrollLevel::SetLevelImages() {
  for (int n = 1; n <= MAX_LEVEL; ++n) {
    if (static_cast<size_t>(n - 1) >= levelsImage.size()) break;
    ng::UiImage* button = levelsImage[static_cast<size_t>(n - 1)].get();
    if (!button) continue;
    int s = ng::Prefs::getInt("level" + std::to_string(n), 0);
    // Slot 0 is the locked picture. With stars on, states 0 to 3 use slots 1 to 4, so two stars
    // take slot 3; with stars off, an open level takes slot 1. Larger saved values count as 3, and
    // a slot the list does not have gives an empty sprite.
    if (s > 3) s = 3;
    auto sprite = [&](size_t i) { return i < levelImgTexture.size() ? levelImgTexture[i] : nullptr; };
    if (s < 0) {
      button->sprite = sprite(0);
      continue;
    }
    button->sprite = isStars ? sprite(static_cast<size_t>(s + 1)) : sprite(1);
    ng::Transform* label = textLeveNum.get();
    if (!label) continue;
    ng::SceneObject* copy = ng::instantiate(&label->object(), ng::Vec3{}, ng::Quat::identity(), &button->transform());
    copy->transform().setLocalPosition({0, 0, 0});
    if (!copy->activeSelf()) copy->setActive(true);
    if (ng::Text* text = copy->getComponent<ng::Text>()) {
      // The size follows the screen width in whole numbers: 30 at 1024 and 56 at 1920.
      text->fontSize = ng::Screen::width() * 30 / 1024;
      text->text = std::to_string(n);
    }
  }
}

int ScrollLevel::colorIndexFor(float x) const {
  // The grid moves towards negative x, hence the division by the negated width, which drops the
  // fraction: with 1060 from onWake, x = -2048 gives 1. A width of 0 is caught before it can
  // divide.
  const int width = static_cast<int>(BgValue);
  int index = width != 0 ? static_cast<int>(x) / -width : 0;
  // Page steps are kept within the three pages, so this only guards a grid moved some other way.
  if (_colors.empty()) return 0;
  if (index < 0) index = 0;
  if (index >= static_cast<int>(_colors.size())) index = static_cast<int>(_colors.size()) - 1;
  return index;
}

void ScrollLevel::onFrame() {
  const float x = gridX();
  targetColor = colorIndexFor(x);
  // dir is -1 while the grid moves left and 1 while it moves right; at rest it keeps the last
  // direction.
  if (prev > x) dir = -1;
  else if (prev < x) dir = 1;
  prev = x;
  // Has to come before the lookup below, because colorIndexFor returns 0 for an empty list as
  // well.
  if (!bgMaterial || _colors.empty()) return;
  const ng::Color target = _colors[static_cast<size_t>(targetColor)];
  const ng::Color now = bgMaterial->color();
  if (now == target) {
    value = 0;
  } else {
    // value grows by a quarter per second for as long as the colours differ. Each blend starts
    // from the colour already reached, so the fade speeds up as it goes, and value returns to 0
    // once the target is met.
    value += ng::Time::deltaTime() * 0.25f;
    bgMaterial->setColor(ng::lerp(now, target, value));
  }
  if (ng::UiImage* bg = bgImage.get()) bg->color = bgMaterial->color();
}

void ScrollLevel::rightButtonPressed() {
  ng::log("right");
  clicks::playButtonSound();
  // A press is ignored while a page step is running, while the locked alert is open
  // (isSetScrollable is false) or while isPressed is set. The click sound has already played by
  // then.
  if (isButtonPressed || !isSetScrollable || isPressed) return;
  // The grid has three pages: a step past the last one is ignored.
  if (gridX() - 1024 < static_cast<float>(-2048) - 1) return;
  isButtonPressed = true;
  ++rightButtontargetColor;
  setShown(rightButton.get(), false);
  ng::Vec3 to = transform().localPosition();
  to.x -= 1024;
  ng::Tween::moveTo(&object(), {{"position", to}, {"time", 0.4f}, {"easetype", "linear"}, {"islocal", true}});
  startRoutine(pageStepDone());
}

// Mirrors rightButtonPressed, except that the sound comes after the checks, so an ignored press is
// silent.
void ScrollLevel::leftButtonPressed() {
  if (isButtonPressed || !isSetScrollable || isPressed) return;
  // Nothing lies before the first page.
  if (gridX() + 1024 > 1) return;
  isButtonPressed = true;
  ++leftButtontargetColor;
  setShown(leftButton.get(), false);
  ng::Vec3 to = transform().localPosition();
  to.x += 1024;
  ng::Tween::moveTo(&object(), {{"position", to}, {"time", 0.4f}, {"easetype", "linear"}, {"islocal", true}});
  clicks::playButtonSound();
  startRoutine(pageStepDone());
}

ng::Routine ScrollLevel::pageStepDone() {
  // The lock is held 0.1 seconds longer than the 0.4 second tween. The next step computes its
  // target from the current position, so starting it in mid-slide would leave the grid off the
  // page positions.
  co_await ng::wait::seconds(0.4f + 0.1f);
  isButtonPressed = false;
}

void ScrollLevel::setLevel(int levelNum) {
  clicks::playButtonSound();
  startRoutine(chooseLevel(levelNum));
}

ng::Routine ScrollLevel::chooseLevel(int levelNum) {
  co_await ng::wait::seconds(0.001f);
  // A level without a saved value reads as 0 and therefore opens.
  const int state = ng::Prefs::getInt("level" + std::to_string(levelNum), 0);
  // Acts once, when the grid is arranged (it always is from its first frame on).
  if (!isSetArranged) co_return;
  if (state < 0) {
    showLevelLockedAlert();
  } else {
    showLoading(true);
    // Both class-wide values are set before the call that starts the scene load, so they are in
    // place for the code that reads them afterwards.
    selectedLevel = levelNum;
    isComingFromAreaScene = true;
    loadBikeSelectionScence();
  }
}

void ScrollLevel::loadBikeSelectionScence() {
  showLoading(true);
  ng::engine().loadScene("BikeSelection");
}

// Goes straight to the level's own scene without looking at its saved state, and leaves
// selectedLevel and isComingFromAreaScene untouched.
void ScrollLevel::setLevelDirectly(int levelNum) {
  showLoading(true);
  ng::engine().loadScene("level" + std::to_string(levelNum));
}

void ScrollLevel::showLevelLockedAlert() {
  setShown(alertLevelLocked.get(), true);
  // This blocks both arrows until canceLevelLockedAlert sets it back.
  isSetScrollable = false;
}

void ScrollLevel::canceLevelLockedAlert() {
  setShown(alertLevelLocked.get(), false);
  isSetScrollable = true;
}

void ScrollLevel::handleTouchButtons() {
  const float x = gridX();
  // A position between the first two pages, such as -500, matches neither branch and leaves the
  // arrows as they are. The test for the last page comes after both, so it overrides the right
  // arrow that the second branch has just shown.
  if (x >= 0 && !isButtonPressed) {
    setShown(rightButton.get(), true);
    setShown(leftButton.get(), false);
  } else if (x <= -1024 && !isButtonPressed) {
    setShown(rightButton.get(), true);
    setShown(leftButton.get(), true);
  }
  if (x <= -2048) setShown(rightButton.get(), false);
}

void ScrollLevel::arrageLevelSet(int targetPos) {
  if (isButtonPressed) return;
  // The slide runs at 1500 units per second, so one page of 1024 takes about 0.68 seconds.
  const float dur = std::fabs(gridX() - static_cast<float>(targetPos)) / 1500.0f;
  ng::Vec3 to = transform().localPosition();
  to.x = static_cast<float>(targetPos);
  // chooseLevel ignores taps until SetTheLevelPosition sets this back at the end of the slide.
  isSetArranged = false;
  ng::Tween::moveTo(&object(), {{"position", to}, {"time", dur}, {"easetype", "linear"}, {"islocal", true}});
  startRoutine(SetTheLevelPosition(dur));
}

ng::Routine ScrollLevel::SetTheLevelPosition(float dur) {
  // A slide of no length skips the wait, and the grid counts as arranged again at once.
  if (dur > 0) co_await ng::wait::seconds(dur);
  isSetArranged = true;
}
