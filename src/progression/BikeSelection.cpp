/*
 * Runs a carousel of bike models: the arrows slide one bike out and the next in, saved flags
 * decide whether the select or the watch-ad button is offered, and selecting loads the level held
 * by ScrollLevel. The shown bike is count, an index from 0, while the saved keys number bikes from
 * 1, so lookups add one. A slide is a routine spread over several frames, and isButtonPressed
 * blocks both arrows until it ends.
 */
#include "progression/BikeSelection.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "progression/ScrollLevel.h"
#include "services/ClickSound.h"
#include "services/QmBridge.h"

NG_COMPONENT(BikeSelection) {
  t.field("selectBike", &BikeSelection::selectBike);
  t.field("watchAdButton", &BikeSelection::watchAdButton);
  t.field("loading", &BikeSelection::loading);
  t.field("bikeModels", &BikeSelection::bikeModels);
  t.field("rightButton", &BikeSelection::rightButton);
  t.field("leftButton", &BikeSelection::leftButton);
  t.field("nextLevelLoading", &BikeSelection::nextLevelLoading);
  t.op("rightButtonClicked", &BikeSelection::rightButtonClicked);
  t.op("leftButtonClicked", &BikeSelection::leftButtonClicked);
  t.op("onSelectedBike", &BikeSelection::onSelectedBike);
  t.op("onBack", &BikeSelection::onBack);
  t.op("OnWatchRewardAd", &BikeSelection::OnWatchRewardAd);
  t.op("OnAdRewarded", &BikeSelection::OnAdRewarded);
  t.op("Destroy", &BikeSelection::Destroy);
}

namespace {
constexpr float kSlideTime = 0.25f;

// Tolerates a missing component and leaves an object alone that is already in the wanted state,
// which matters because onFrame calls it every frame.
void setShown(ng::Component* c, bool on) {
  if (c && c->object().activeSelf() != on) c->object().setActive(on);
}
std::string bikeKey(int number) { return "BikeStatus_" + std::to_string(number); }
}  // namespace

// A key that was never saved reads as 0, so the bike counts as locked.
bool BikeSelection::isBikeOpen(int bikeNumber) { return ng::Prefs::getInt(bikeKey(bikeNumber), 0) != 0; }

void BikeSelection::onWake() {
  instance = ng::Handle<BikeSelection>(this);
  TOTAL_BIKES_UNLCOKED = "countUnLockBikes";
  MAX_BIKES_TO_UNLOCK = 6;
  _allowRewardVideoToLoad = ng::Prefs::getInt(TOTAL_BIKES_UNLCOKED, 0) < 6;
}

void BikeSelection::onFirstFrame() {
  leftXPos = -15;
  rightXPos = 15;
  // Taken before any slide has moved the model. Its x is where an incoming bike comes to rest.
  if (!bikeModels.empty() && bikeModels[0]) actualPosition = bikeModels[0]->localPosition();
  const int models = static_cast<int>(bikeModels.size());
  // Runs once per set of saved data: locks all bikes, opens the first and stores the marker. The
  // key's spelling is part of that data; with another spelling, existing unlocks would be wiped at
  // the next visit.
  if (ng::Prefs::getInt("FistTimeFlagFobBike", 0) == 0) {
    for (int n = 1; n <= models; ++n) ng::Prefs::setInt(bikeKey(n), 0);
    ng::Prefs::setInt("BikeStatus_1", 1);
    ng::Prefs::setInt("FistTimeFlagFobBike", 1);
  }
  // A bike index from a visit to a carousel with more bikes falls back to the first.
  if (selectedItem < 0 || selectedItem >= models) selectedItem = 0;
  count = selectedItem;
  for (int i = 0; i < models; ++i) setShown(bikeModels[static_cast<size_t>(i)].get(), i == selectedItem);
  showSelectButton(isBikeOpen(selectedItem + 1));
  setShown(loading.get(), false);
  setShown(nextLevelLoading.get(), false);
}

void BikeSelection::showSelectButton(bool toggle) {
  setShown(selectBike.get(), toggle);
  setShown(watchAdButton.get(), !toggle);
}

void BikeSelection::onFrame() {
  const int models = static_cast<int>(bikeModels.size());
  // The arrows follow count. With three bikes, index 0 shows only the right arrow, 1 shows both
  // and 2 only the left; with a single bike both are hidden.
  setShown(leftButton.get(), count > 0);
  if (count >= 0 && count <= models - 2) setShown(rightButton.get(), true);
  else if (count >= models - 1) setShown(rightButton.get(), false);
}

void BikeSelection::showButtonsFor(int index, bool logActive) {
  if (isBikeOpen(index + 1)) {
    if (logActive) ng::log("Active");
    showSelectButton(true);
  } else {
    showSelectButton(false);
  }
}

void BikeSelection::rightButtonClicked() {
  if (isButtonPressed || count >= static_cast<int>(bikeModels.size()) - 1) return;
  clicks::playButtonSound();
  // Has to change before the routine starts, because slide takes count as the incoming bike and
  // its neighbour as the outgoing one.
  ++count;
  selectedItem = count;
  isButtonPressed = true;
  startRoutine(moveTowardsRight());
  showButtonsFor(count, true);
}

void BikeSelection::leftButtonClicked() {
  if (isButtonPressed || count <= 0) return;
  clicks::playButtonSound();
  --count;
  selectedItem = count;
  ng::logf("bike num {}", count);
  isButtonPressed = true;
  startRoutine(moveTowardsLeft());
  showButtonsFor(count, true);
}

// Going from bike index 1 to 2 calls slide(1, -15, 15): the new bike enters from the left while
// the old one leaves to the right. The other arrow mirrors this.
ng::Routine BikeSelection::moveTowardsRight() { return slide(count - 1, leftXPos, rightXPos); }
ng::Routine BikeSelection::moveTowardsLeft() { return slide(count + 1, rightXPos, leftXPos); }

ng::Routine BikeSelection::slide(int oldIndex, float startX, float outX) {
  for (int i = 0; i < static_cast<int>(bikeModels.size()); ++i) {
    ng::Transform* model = bikeModels[static_cast<size_t>(i)].get();
    if (!model) continue;
    if (i == count) {
      setShown(model, true);
      // Held as a handle because the routine sleeps before using it again, and the model may be
      // gone by then.
      targetImgRT = ng::Handle<ng::Transform>(model);
      ng::Vec3 p = model->localPosition();
      p.x = startX;
      model->setLocalPosition(p);
      ng::logf("targetImgRT.localPosition.y {}", p.y);
    } else if (i == oldIndex) {
      setShown(model, true);
      currentImgRT = ng::Handle<ng::Transform>(model);
    } else {
      setShown(model, false);
    }
  }
  if (ng::Transform* out = currentImgRT.get()) {
    ng::Vec3 p = out->localPosition();
    p.x = outX;
    ng::Tween::moveTo(&out->object(), {{"position", p}, {"time", kSlideTime}, {"easetype", "linear"}, {"islocal", true}});
  }
  // The incoming bike sets off after 0.4 * 0.25 = 0.1 seconds, while the outgoing one is still
  // moving.
  co_await ng::wait::seconds(0.4f * kSlideTime);
  if (ng::Transform* in = targetImgRT.get()) {
    ng::Vec3 p = in->localPosition();
    p.x = actualPosition.x;
    ng::Tween::moveTo(&in->object(), {{"position", p}, {"time", kSlideTime}, {"easetype", "linear"}, {"islocal", true}});
  }
  // Outlasts the 0.25 second tween by 0.1, so the arrows unlock about 0.45 seconds after the
  // click, with both bikes at rest.
  co_await ng::wait::seconds(kSlideTime + 0.1f);
  isButtonPressed = false;
}

void BikeSelection::onSelectedBike() {
  clicks::playButtonSound();
  // On a locked bike the click does nothing beyond its sound.
  if (!isBikeOpen(count + 1)) return;
  setShown(nextLevelLoading.get(), true);
  ng::engine().loadScene("level" + std::to_string(ScrollLevel::selectedLevel));
  selectedItem = count;
}

void BikeSelection::onBack() {
  clicks::playButtonSound();
  // The range check also covers an empty carousel, where selectedItem is 0 but no model exists.
  if (selectedItem >= 0 && selectedItem < static_cast<int>(bikeModels.size()))
    setShown(bikeModels[static_cast<size_t>(selectedItem)].get(), false);
  setShown(loading.get(), true);
  ng::engine().loadScene("FirstScene");
}

void BikeSelection::OnWatchRewardAd() {
  ng::logf("....bikeToUnlock {}", count);
  QmBridge::LaunchRewardVideoAd();
  // Off a phone the reward is given at once; on a phone the carousel never hears the video's outcome.
  if (!ng::Platform::isMobile()) OnAdRewarded();
  ng::log("WatchVideo");
}

void BikeSelection::OnAdRewarded() {
  ng::logf("bikeToUnlock {}", count + 1);
  // Opens the bike shown at the moment of the reward: with count at 2 this writes BikeStatus_3.
  ng::Prefs::setInt(bikeKey(count + 1), 1);
  if (BikeSelection* c = instance.get()) c->showSelectButton(true);
  CountBikesUnlock();
}

void BikeSelection::CountBikesUnlock() {
  // Counts rewards given, so the first bike, opened on the first run, is not included.
  const int n = ng::Prefs::getInt(TOTAL_BIKES_UNLCOKED, 0) + 1;
  ng::Prefs::setInt(TOTAL_BIKES_UNLCOKED, n);
  ng::logf("countBikesUnlocked {}", n);
}
