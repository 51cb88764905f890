/*
 * Plays the walk from one level button to the next as a chain of routines that ends in a scene
 * load. onWake finds the button for the shown level and whether the level changed; onFirstFrame
 * paints buttons, stars and numbers, then starts markerRoutine. That moves background panels ahead
 * and continues with newLevelAnimation for a changed level or directly with moveToCurrent, which
 * starts load; the first level goes to load by a shorter way. Buttons count from 1 and vectors
 * from 0, and a level above the button count is folded back onto the buttons.
 */
#include "progression/LevelsMap.h"

#include <algorithm>
#include <string>

#include "flow/PrefsTable.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "progression/LevelOrder.h"

NG_COMPONENT(LevelsMap) {
  t.field("target", &LevelsMap::target);
  t.field("levels", &LevelsMap::levels);
  t.field("bgs", &LevelsMap::bgs);
  t.field("completedLevel", &LevelsMap::completedLevel);
  t.field("normalTexture", &LevelsMap::normalTexture);
  t.field("leftDoor", &LevelsMap::leftDoor);
  t.field("rightDoor", &LevelsMap::rightDoor);
  t.field("selectedLevel", &LevelsMap::selectedLevel);
  t.field("_stars", &LevelsMap::_stars);
  t.field("deletePres", &LevelsMap::deletePres);
  t.field("testing", &LevelsMap::testing);
  t.field("effect", &LevelsMap::effect);
  t.field("unlockEffect", &LevelsMap::unlockEffect);
  t.field("levelToPlay", &LevelsMap::levelToPlay);
}

ng::RawImage* LevelsMap::button(int k) const {
  if (k < 1 || k > buttonCount()) return nullptr;
  return levels[static_cast<size_t>(k - 1)].get();
}

ng::SceneObject* LevelsMap::buttonObject(int k) const {
  ng::RawImage* b = button(k);
  return b ? &b->object() : nullptr;
}

void LevelsMap::setTexture(int k, const std::shared_ptr<ng::Texture>& tex) {
  if (ng::RawImage* b = button(k)) b->texture = tex;
}

void LevelsMap::showStar(int k, bool on) {
  if (k < 1 || k > static_cast<int>(_stars.size())) return;
  if (ng::RectTransform* s = _stars[static_cast<size_t>(k - 1)].get()) s->object().setActive(on);
}

void LevelsMap::setNumber(int k, int value) {
  if (k < 1 || k > static_cast<int>(numbers.size())) return;
  if (ng::Text* t = numbers[static_cast<size_t>(k - 1)].get()) t->setText(std::to_string(value));
}

float LevelsMap::screenHeight() const {
  ng::UiSystem* ui = ng::engine().system<ng::UiSystem>();
  return ui ? ui->screenSize().y : 720.0f;
}

// A missing button reads as 0, which is under every height threshold, so it neither halves a depth
// nor shifts the strip.
float LevelsMap::screenYOf(int k) const {
  ng::SceneObject* b = buttonObject(k);
  ng::RectTransform* r = b ? b->getComponent<ng::RectTransform>() : nullptr;
  return r ? r->screenRect().center().y : 0.0f;
}

// Halves the effect's z for a button whose screen y is above 540 on a 720 high screen, and only
// from level 5 on.
float LevelsMap::depthFactor(int k) const {
  return (screenYOf(k) > 0.75f * screenHeight() && selectedLevel > 4) ? 0.5f : 1.0f;
}

void LevelsMap::placeEffect(const ng::Handle<ng::Transform>& fx, int k, float depth) {
  ng::Transform* t = fx.get();
  ng::SceneObject* b = buttonObject(k);
  if (!t || !b) return;
  ng::Vec3 p = b->transform().position();
  t->setPosition({p.x, p.y - 10.0f, depth * p.z});
  t->object().setActive(true);
}

void LevelsMap::onWake() {
  // PreviousLevel is static and outlives the scene, so waking again with the same level gives
  // false and the unlock animation is not repeated.
  levelChanged = selectedLevel != PreviousLevel;
  PreviousLevel = selectedLevel;
  _rectTransform = object().getComponent<ng::RectTransform>();
  numOfbuttonsOnScreen = 10;
  for (auto& s : _stars)
    if (ng::RectTransform* r = s.get()) r->object().setActive(false);
  indexSelectedLevel = selectedLevel;
  const int n = buttonCount();
  if (n > 0 && selectedLevel > n) {
    // With 30 buttons, 32 becomes 2 and 60 becomes 30, but 31 stays 31. That one value past the
    // end is what wraps() tests: the marker then goes from button 30 to button 1, whereas level 1
    // itself has no previous button.
    indexSelectedLevel = selectedLevel % n;
    if (indexSelectedLevel == 0) indexSelectedLevel = n;
    else if (indexSelectedLevel == 1) indexSelectedLevel = n + 1;
  }
}

void LevelsMap::onFirstFrame() {
  const int n = buttonCount();
  // With fewer than 3 buttons a panel would hold n / 3 = 0 of them, and with none selectedLevel %
  // n would divide by zero. No routine starts, so no level loads either.
  if (n < 3) {
    ng::logf("LevelsMap holds {} level buttons; it needs three panels' worth", n);
    return;
  }
  // Star labels: ten from eleven before the current button, wrapping at 30.
  int index = indexSelectedLevel - 11;
  // Button 5 of 30 gives -6, then 24, so the loop covers 24 to 29 and 0 to 3. The saved star
  // entries repeat every ten: index 24 reads entry 5.
  if (index < 0) index += n;
  for (int i = 0; i < 10; ++i) {
    if (index >= 30) index = 0;
    if (index < static_cast<int>(_stars.size()))
      if (ng::RectTransform* s = _stars[static_cast<size_t>(index)].get())
        if (ng::Transform* c = s->transform().child(0))
          if (ng::Text* t = c->object().getComponent<ng::Text>())
            t->setText(std::to_string(PrefsTable::GotStars_.at(index % 10 + 1).getInt(0)));
    ++index;
  }
  if (ng::RawImage* d = leftDoor.get()) d->object().setActive(false);
  if (ng::RawImage* d = rightDoor.get()) d->object().setActive(false);
  ng::Time::setTimeScale(1.0f);

  int m = selectedLevel % n;
  // The current button as a zero-based index: with 30 buttons, level 32 gives 1 and level 60 gives
  // 29. The loop below paints the current button as completed too, but shows stars only on the
  // buttons before it.
  lvlCompleted = (m == 0 ? n : m) - 1;
  for (int k = 1; k <= n; ++k) {
    if (k - 1 <= lvlCompleted) setTexture(k, completedLevel);
    if (k - 1 < lvlCompleted) showStar(k, true);
  }
  initialPos.clear();
  // A missing panel still adds an entry, so the indices keep matching bgs.
  for (auto& b : bgs) initialPos.push_back(b ? b->transform().localPosition() : ng::Vec3{});
  if (ng::RectTransform* r = _rectTransform.get()) myActualPos = r->transform().localPosition().x;
  if (!bgs.empty())
    if (ng::RectTransform* last = bgs.back().get()) lastPosX = last->transform().localPosition().x;
  // Levels above this value move the first panel ahead. With 30 buttons, levels 26 and 42 both
  // give 25, and level 60 gives 55.
  targetShift = std::max(selectedLevel - selectedLevel % n - 5, n - 5);
  numbers.clear();
  for (int k = 1; k <= n; ++k) {
    ng::RawImage* b = button(k);
    ng::Transform* c = b ? b->transform().child(0) : nullptr;
    // Null is stored for a button without a text, so that numbers[k - 1] still belongs to button
    // k.
    numbers.push_back(c ? c->object().getComponent<ng::Text>() : nullptr);
    setNumber(k, k);
  }
  if (PrefsTable::firstTime.getInt(0) == 0) PrefsTable::firstTime.setInt(1);
  // Started last, because the routine relies on numbers, targetShift and lastPosX from above.
  startRoutine(markerRoutine());
}

// Puts a panel 1024 to the right of the last one. lastPosX grows with each move, so the order of
// calls is the order on the strip: from 2048, panel 0 goes to 3072 and then panel 1 to 4096.
void LevelsMap::movePanel(int index) {
  if (index >= static_cast<int>(bgs.size())) return;
  ng::RectTransform* panel = bgs[static_cast<size_t>(index)].get();
  if (!panel) return;
  ng::Vec3 p = panel->transform().localPosition();
  lastPosX += 1024.0f;
  panel->transform().setLocalPosition({lastPosX, p.y, p.z});
}

// Later blocks overwrite numbers set by earlier ones, so their order matters. With 30 buttons and
// level 48 all three shifts apply: buttons 11 to 20 end as 41 to 50, 21 to 30 as 51 to 60, and 1
// to 10, first set to 31 to 40, end as 61 to 70.
ng::Routine LevelsMap::markerRoutine() {
  const int n = buttonCount();
  const int p = n / 3;
  const int page = selectedLevel / n;
  if (targetShift < selectedLevel) {
    movePanel(0);
    // On the first page page * n is 0, yet the moved panel follows button 30: at level 26 its
    // buttons read 31 to 40.
    const int base = std::max(page * n, n);
    for (int i = 1; i <= p; ++i) {
      setNumber(i, base + i);
      if (lvlCompleted >= 21) setTexture(i, normalTexture);
    }
    // From the second page on, the last panel first shows the levels already passed: level 62
    // numbers buttons 21 to 30 as 51 to 60. The fixed 10, 20 and 21 in this routine fit ten
    // buttons per panel.
    if (page * n > 1)
      for (int r = 1; r <= p; ++r) {
        setNumber(n - p + r, page * n - 10 + r);
        if (lvlCompleted <= n - p) setTexture(n - p + r, completedLevel);
        if (lvlCompleted < n - p) showStar(n - p + r, true);
      }
  }
  if (targetShift + 10 < selectedLevel) {
    movePanel(1);
    for (int i = p + 1; i <= 2 * p; ++i) setNumber(i, page * n + i);
  }
  if (targetShift + 20 < selectedLevel) {
    movePanel(2);
    for (int i = n - p + 1; i <= n; ++i) setNumber(i, page * n + i);
    movePanel(0);
    for (int i = 1; i <= p; ++i) setNumber(i, std::max((page + 1) * n, n) + i);
  }
  ng::RectTransform* marker = target.get();
  // There is no previous button to come from, so the marker is put on its button. Its shrinking
  // takes 0.6 s with the delay and ends within the 1 s wait.
  if (selectedLevel < 2) {
    co_await ng::wait::frame();
    if (marker)
      if (ng::SceneObject* b = buttonObject(selectedLevel)) marker->transform().setPosition(lowered(b->transform().position()));
    if (levelChanged) {
      setTexture(selectedLevel, normalTexture);
      if (marker) marker->transform().setLocalScale({6, 6, 6});
    }
    if (marker)
      ng::Tween::scaleTo(&marker->object(), {{"scale", ng::Vec3{1, 1, 1}}, {"time", 0.5f}, {"delay", 0.1f},
                                             {"easetype", "linear"}});
    co_await ng::wait::seconds(1.0);
    setTexture(selectedLevel, completedLevel);
    startRoutine(load());
    if (levelChanged) placeEffect(effect, currentButton(), depthFactor(currentButton()));
    co_return;
  }
  if (ng::SceneObject* prev = buttonObject(previousButton()); prev && marker) {
    marker->transform().setPosition(lowered(prev->transform().position()));
    const float b = screenYOf(previousButton());
    const float h = screenHeight();
    if (b > 0.5f * h)
      if (ng::RectTransform* strip = _rectTransform.get()) {
        ng::Vec3 lp = strip->transform().localPosition();
        // The higher the button's screen y, the smaller the strip's local y: with h 720 and b 500
        // it becomes 580.
        strip->transform().setLocalPosition({lp.x, 1.5f * h - b, lp.z});
      }
  }
  if (levelChanged) startRoutine(newLevelAnimation());
  else startRoutine(moveToCurrent(false));
}

ng::Routine LevelsMap::newLevelAnimation() {
  const int n = buttonCount();
  // Takes back the completed picture painted in onFirstFrame, so that the button changes only once
  // the marker has arrived.
  setTexture(currentButton(), normalTexture);
  if (wraps()) setTexture(n, normalTexture);
  const int prev = previousButton();
  if (prev >= 1 && prev <= static_cast<int>(_stars.size()))
    if (ng::RectTransform* s = _stars[static_cast<size_t>(prev - 1)].get()) {
      // The star shrinks from 15 to 1 in 0.5 s and has landed before the shake and the unlock
      // effect start at 0.75 s.
      s->transform().setLocalScale({15, 15, 15});
      s->object().setActive(true);
      ng::Tween::scaleTo(&s->object(), {{"scale", ng::Vec3{1, 1, 1}}, {"time", 0.5f}, {"easetype", "easeInBack"}});
    }
  const float h = screenHeight();
  float z;
  if (wraps()) z = screenYOf(prev) > 0.75f * h ? 0.5f : 1.0f;
  else z = (screenYOf(prev) > 0.65f * h && selectedLevel >= 5) ? 0.5f : 1.0f;
  co_await ng::wait::seconds(0.75);
  if (ng::SceneObject* b = buttonObject(prev))
    ng::Tween::shakePosition(b, {{"amount", ng::Vec3{2.0f, 2.2f, 0.0f}}, {"time", 0.5f}});
  placeEffect(unlockEffect, prev, z);
  if (wraps()) setTexture(n, completedLevel);
  startRoutine(moveToCurrent(true));
}

ng::Routine LevelsMap::moveToCurrent(bool newLevel) {
  const float duration = newLevel ? 1.0f : 0.0f;
  ng::RectTransform* marker = target.get();
  ng::SceneObject* cur = buttonObject(currentButton());
  if (newLevel) setTexture(currentButton(), normalTexture);
  else {
    setTexture(wraps() ? buttonCount() : currentButton(), completedLevel);
    if (marker && cur) marker->transform().setPosition(lowered(cur->transform().position()));
  }
  if (marker && cur) {
    ng::Vec3 to = cur->transform().position();
    if (wraps()) to = lowered(to);
    ng::Tween::moveTo(&marker->object(), {{"position", to}, {"time", duration}, {"easetype", "linear"}});
  }
  // Waits 0.1 s longer than the tween, 1.1 s for a new level and 0.1 s otherwise, so the button
  // turns completed after the marker's move.
  co_await ng::wait::seconds(duration + 0.1f);
  setTexture(currentButton(), completedLevel);
  // The button is looked up again, as the pointer taken before the wait may no longer be valid.
  if ((cur = buttonObject(currentButton()))) {
    backUpPos = cur->transform().position();
    backUpRect = cur->getComponent<ng::RectTransform>();
  }
  if (levelChanged) placeEffect(effect, currentButton(), depthFactor(currentButton()));
  startRoutine(load());
}

ng::Routine LevelsMap::load() {
  if (ng::RectTransform* strip = _rectTransform.get()) {
    ng::Vec3 lp = strip->transform().localPosition();
    const float x = indexSelectedLevel < 5 ? lp.x + 80.0f : lp.x;
    ng::Tween::moveTo(&object(), {{"position", ng::Vec3{x, lp.y, -150.0f}}, {"time", 1.0f}, {"islocal", true},
                                  {"easetype", "linear"}});
  }
  // Leaves time for the 1 s slide to end before the scene changes.
  co_await ng::wait::seconds(1.25);
  PrefsTable::home.setInt(1);
  // Set before both early exits, so loadReached() is also true when the slot has no level and
  // nothing loads.
  loadReached_ = true;
  if (testing) co_return;
  ng::logf("Loaded from Here");
  // The scene depends on levelToPlay, not on the level shown. It indexes levelOrders, so the range
  // check has to come before the lookup below.
  if (levelToPlay < 0 || levelToPlay >= static_cast<int>(LevelOrder::levelOrders.size())) {
    ng::logf("LevelsMap: slot {} has no level; nothing loads", levelToPlay);
    co_return;
  }
  ng::engine().loadScene("Level" + std::to_string(LevelOrder::levelOrders[static_cast<size_t>(levelToPlay)]));
}
