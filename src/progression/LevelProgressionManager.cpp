/*
 * Runs the level map from the saved progress to the start of a level. Waking reads the slot and
 * the level count, and the first frame dresses the pointers and moves the world so that the right
 * one is in view. After a won level, the per-frame scroll leads into changeScrollPoint and
 * levelTransition, which finish the old pointer and open the new one. The automatic starts go
 * through advanceToNextLevel to loadScene, guarded by levelAdvancing, levelTransitioning and
 * loadStarted_. The map scrolls by moving this object's transform, while the camera only zooms and
 * turns in onAfterFrame.
 */
#include "progression/LevelProgressionManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "flow/GlobalValues.h"
#include "flow/LevelSelectionUImanager.h"
#include "flow/PrefsTable.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/image_effects.h"
#include "platform/render/render_system.h"
#include "platform/render/text_mesh.h"
#include "platform/tween/tween.h"
#include "progression/GpsPointerScript.h"
#include "progression/LevelOrder.h"

NG_COMPONENT(LevelProgressionManager) {
  t.field("pointers", &LevelProgressionManager::pointers);
  t.field("mainCam", &LevelProgressionManager::mainCam);
  t.field("camOrgPosTransform", &LevelProgressionManager::camOrgPosTransform);
  t.field("winEffect", &LevelProgressionManager::winEffect);
  t.field("LEVEL_TO_PLAY_TESTING", &LevelProgressionManager::LEVEL_TO_PLAY_TESTING);
  t.field("zoomOut", &LevelProgressionManager::zoomOut);
  t.field("themeNumber", &LevelProgressionManager::themeNumber);
  t.field("Theme_1n2", &LevelProgressionManager::Theme_1n2);
  t.field("Theme_3n4", &LevelProgressionManager::Theme_3n4);
  t.field("Theme_5n6", &LevelProgressionManager::Theme_5n6);
  t.field("deletePrefs", &LevelProgressionManager::deletePrefs);
  t.field("levelChangeTest", &LevelProgressionManager::levelChangeTest);
  t.field("firstTheme", &LevelProgressionManager::firstTheme);
  t.field("firstThemeLastValue", &LevelProgressionManager::firstThemeLastValue);
  t.op("advanceToNextLevel", &LevelProgressionManager::advanceToNextLevel);
  t.op("firstLevelLoad", &LevelProgressionManager::firstLevelLoad);
  t.op("loadScene", &LevelProgressionManager::loadScene);
}

namespace {
// Must not exceed 42, the last index of levelOrders, because sceneForSlot checks a slot against
// this value alone before indexing the table.
constexpr int kSlots = GlobalValues::MAX_LEVELS;

LevelSelectionUImanager* overlay() { return LevelSelectionUImanager::instance.get(); }

// A saved number as the log shows it: the integer, or the text or number of another type.
std::string savedText(const std::string& key) {
  if (!ng::Prefs::hasKey(key)) return "(none)";
  // INT_MIN and NAN serve as defaults that mean "not stored as this type", so each failed read
  // falls through to the next type and text comes last.
  if (int v = ng::Prefs::getInt(key, INT_MIN); v != INT_MIN) return std::to_string(v);
  if (float f = ng::Prefs::getFloat(key, NAN); !std::isnan(f)) return std::to_string(f);
  return "\"" + ng::Prefs::getString(key, "") + "\"";
}

// Reads a saved level integer; a value of another type reads as the default, with a log line.
int readLevelInt(const std::string& key) {
  // Separates a missing key, which quietly gives 1, from a key holding another type, which also
  // gives 1 but is logged.
  if (ng::Prefs::hasKey(key) && ng::Prefs::getInt(key, INT_MIN) == INT_MIN) {
    ng::logf("Saved {} {} is not a whole number: read as 1", key, savedText(key));
    return 1;
  }
  return ng::Prefs::getInt(key, 1);
}

// One frame's time for the catch-up loops: a stopped clock steps as a 60 fps frame would.
float stepTime() {
  // The snap loop runs many passes within one frame, so a zero frame time would stay zero and the
  // world would not move at all.
  float dt = ng::Time::deltaTime();
  return dt > 0.0f ? dt : 1.0f / 60.0f;
}
}  // namespace

std::string LevelProgressionManager::sceneForSlot(int slot) {
  // Anything out of range plays slot 1. Slot 4, for example, reads entry 4 of the table, which is
  // 7, and gives "Level7".
  if (slot < 1 || slot > kSlots) slot = 1;
  return "Level" + std::to_string(LevelOrder::levelOrders[static_cast<size_t>(slot)]);
}

GpsPointerScript* LevelProgressionManager::pointerAt(int index) const {
  if (index < 0 || index >= pointerCount()) return nullptr;
  ng::Transform* t = pointers[static_cast<size_t>(index)].get();
  return t ? t->object().getComponent<GpsPointerScript>() : nullptr;
}

bool LevelProgressionManager::themeActive(int index) const {
  if (index < 0 || index >= pointerCount()) return false;
  ng::Transform* t = pointers[static_cast<size_t>(index)].get();
  // Climbs to the pointer's great-grandparent, which is taken as its theme root. A shorter chain
  // of parents ends in null and counts as inactive, so callers leave that pointer untouched.
  for (int up = 0; up < 3 && t; ++up) t = t->parent();
  return t && t->object().activeInHierarchy();
}

void LevelProgressionManager::setNumber(int index, int number) {
  GpsPointerScript* p = pointerAt(index);
  if (!p || !themeActive(index)) return;
  if (ng::TextMesh* text = p->levelNumText.get()) text->text = std::to_string(number);
}

void LevelProgressionManager::onWake() {
  if (!instance) instance = this;

  GlobalValues::targetLevelIndex = readLevelInt(GlobalValues::TargetLevelIndex());
  // A slot that is no number at all is replaced by slot 1 in the store as well.
  if (ng::Prefs::hasKey(GlobalValues::TargetLevelIndex()) &&
      ng::Prefs::getInt(GlobalValues::TargetLevelIndex(), INT_MIN) == INT_MIN)
    PrefsTable::targetLevelIndex.setInt(1);
  GlobalValues::currentLevelNumber = readLevelInt(GlobalValues::CurrentLevelNumber());
  const int count = GlobalValues::currentLevelNumber;
  ng::logf("Value {}", count % 42);
  if (count > 0 && count % 43 == 0)
    if (ng::Transform* first = firstTheme.get()) {
      ng::Vec3 p = first->localPosition();
      first->setLocalPosition({firstThemeLastValue, p.y, p.z});
    }

  if (ng::Platform::isMobile()) LEVEL_TO_PLAY_TESTING = 0;
  else if (LEVEL_TO_PLAY_TESTING != 0 && !LEVEL_TO_PLAY_TESTING_ONCE) {
    LEVEL_TO_PLAY_TESTING_ONCE = true;
    // Replaces the values in memory and leaves the saved ones alone, though a test slot outside
    // the map still goes through the range check below, which does save slot 1.
    GlobalValues::targetLevelIndex = LEVEL_TO_PLAY_TESTING;
    GlobalValues::currentLevelNumber = LEVEL_TO_PLAY_TESTING;
  }
  ng::logf("targetLevelIndex:{}", GlobalValues::targetLevelIndex);
  ng::logf("currentLevelNumber :{}", GlobalValues::currentLevelNumber);

  // The slot indexes the pointers from here on: one outside the map opens slot 1 and is saved so, as
  // the level load would do.
  if (GlobalValues::targetLevelIndex < 1 || GlobalValues::targetLevelIndex > kSlots) {
    ng::logf("Slot {} (saved {}) is outside 1..{}: slot 1 opens", GlobalValues::targetLevelIndex,
             savedText(GlobalValues::TargetLevelIndex()), kSlots);
    GlobalValues::targetLevelIndex = 1;
    PrefsTable::targetLevelIndex.setInt(1);
  }
  if (GlobalValues::currentLevelNumber < 1)
    ng::logf("Level count {} is below 1: shown as read", GlobalValues::currentLevelNumber);
  pointerNum = GlobalValues::targetLevelIndex;

  // Both start out equal but part later: startWithPreviousPointer turns false once the scroll may
  // move on to the new pointer, while levelChanged keeps telling snapWorld and changeScrollPoint
  // that the visit began with a won level.
  levelChanged = startWithPreviousPointer = PrefsTable::isLevelComplete.getInt(0) == 1;

  scrollPointDistance = 100;
  scrollLimiter = kScrollLimiter;
  useLookat = levelTransitioning = changingScrollPoint = levelAdvancing = false;
  zoomInSpeed = 1.5f;
  ng::Transform* cam = mainCam.get();
  camRef = cam ? cam->object().getComponent<ng::Camera>() : nullptr;
}

void LevelProgressionManager::onDestroy() {
  // Leaves the shared handle alone when it belongs to another manager, matching the first-come
  // rule in onWake.
  if (instance.get() == this) instance.reset();
}

void LevelProgressionManager::onFirstFrame() {
  if (ng::Transform* marker = camOrgPosTransform.get()) mainCamOrgPos = marker->position();
  ng::logf("pointerNum : {}", pointerNum);

  const int n = pointerCount();
  if (n != kSlots) ng::logf("The map holds {} pointers, not {}", n, kSlots);
  // Slots count from 1 and indices from 0, with wrapping at both ends. With 42 pointers, slot 1
  // gives current 0, next 1 and previous 41, and slot 42 gives 41, 0 and 40. An empty map gives
  // index 0 throughout, and the lookup below then returns empty handles.
  currentLevelPointerIndex = std::clamp(pointerNum - 1, 0, std::max(0, n - 1));
  nextLevelPointerIndex = pointerNum >= n ? 0 : pointerNum;
  previousPointerIndex = currentLevelPointerIndex == 0 ? std::max(0, n - 1) : currentLevelPointerIndex - 1;
  auto at = [&](int i) { return i < n ? pointers[static_cast<size_t>(i)] : ng::Handle<ng::Transform>(); };
  currentLevelPointer = at(currentLevelPointerIndex);
  nextLevelPointer = at(nextLevelPointerIndex);
  previousPointer = at(previousPointerIndex);

  // The flag is static and could carry over from an earlier visit, which would make the first
  // shatter wait two seconds for a slide that is not happening.
  isCamMovingAtFirst = false;
  LevelSelectionUImanager* ov = overlay();
  if (!ov) ng::logf("No level-selection overlay: the map runs without its shutter");
  if (ov)
    if (ng::SceneObject* splash = ov->splashScreen.get()) splash->setActive(false);
  const bool firstTimeCalled = LevelSelectionUImanager::firstTimeCalled;

  const int count = GlobalValues::currentLevelNumber;
  auto completeUpTo = [&](int end) {
    for (int i = 0; i < end && i < n; ++i)
      if (GpsPointerScript* p = pointerAt(i); p && themeActive(i)) p->setPointerCompleted();
  };
  if (levelChanged) {
    // Cleared at once so that the win plays a single time. The finished pointer is first shown
    // open, ready for levelTransition to complete it. At slot 5 and count 5, indices 0 to 2 are
    // completed, index 3 is open with number 4, and index 4 keeps the locked look from its own
    // onWake.
    PrefsTable::isLevelComplete.setInt(0);
    completeUpTo(previousPointerIndex);
    if (GpsPointerScript* prev = pointerAt(previousPointerIndex); prev && themeActive(previousPointerIndex)) {
      prev->setPointerUnLocked();
      setNumber(previousPointerIndex, count - 1);
      ng::logf("levelNumberText : {}", count - 1);
    }
  } else {
    completeUpTo(currentLevelPointerIndex);
    GpsPointerScript* cur = pointerAt(currentLevelPointerIndex);
    if (count != 1 || isHomeButtonPressed) {
      if (cur && themeActive(currentLevelPointerIndex)) cur->setPointerUnLocked();
      // Without firstTimeCalled the map just shows the open pointer here, and the start has to
      // come from another call such as firstLevelLoad.
      if (firstTimeCalled) startRoutine(delayTransition());
    } else {
      if (cur && themeActive(currentLevelPointerIndex)) {
        cur->setPointerLocked();
        startRoutine(currentPointRoutine());
      }
      // The first visit only opens pointer 1; the level then starts once, through the overlay's
      // delayed level start when there is one.
      if (ov) ov->startRoutine(ov->loadCurrentLevel());
      else startRoutine(openFirstLevel());
    }
    setNumber(currentLevelPointerIndex, count);
  }

  snapWorld();
  // Taken after snapWorld, which moves the pointers along with the world; an earlier reading would
  // be out of date.
  if (ng::Transform* cur = currentLevelPointer.get()) lookatTarget = cur->position();
  if (ng::Transform* marker = camOrgPosTransform.get()) newRotation = marker->rotation();
  if (ov && ov->isFaded) ov->startRoutine(ov->fadeOut());
  ng::Transform* cam = mainCam.get();
  bnwFilter = cam ? cam->object().getComponent<ng::ColorFilterEffect>() : nullptr;
  if (firstTimeCalled)
    if (ng::ColorFilterEffect* f = bnwFilter.get()) f->blend = 0.0f;
  if (ng::RenderSystem* r = ng::RenderSystem::current()) r->shadowDistance = 2500.0f;
}

ng::Transform* LevelProgressionManager::scrollTarget() const {
  return (startWithPreviousPointer ? previousPointer : currentLevelPointer).get();
}

void LevelProgressionManager::snapWorld() {
  ng::Transform* target = (levelChanged ? previousPointer : currentLevelPointer).get();
  if (!target) return;
  ng::Transform& world = transform();
  scrollPointX = target->position().x - kScrollOffset;
  // A pointer outside the world holder would never come into place: stop after a bounded walk.
  for (int pass = 0; scrollPointX > static_cast<float>(scrollLimiter); ++pass) {
    if (pass >= 100000) {
      ng::logf("The map's scroll target does not move with the world; the snap stops");
      break;
    }
    ng::Vec3 p = world.position();
    // Moves the world left until the target is within the limit, all inside this call, so no
    // scrolling is seen. At 60 fps a pass covers 5/60, about a twelfth, of kSnapStep. A target
    // already within the limit causes no movement.
    world.setPosition(ng::lerp(p, p + ng::Vec3{-kSnapStep, 0, 0}, 5.0f * stepTime()));
    scrollPointX = target->position().x - kScrollOffset;
  }
  if (!LevelSelectionUImanager::firstTimeCalled) {
    ng::Vec3 lp = world.localPosition();
    // Starts the first visit off to one side; firstLevelLoadRoutine later slides the world back by
    // the same amount.
    world.setLocalPosition(lp + ng::Vec3{-kFirstVisitShift, 0, 0});
  }
}

void LevelProgressionManager::onFrame() {
  // Each call makes at most one move and ends, so scrolling continues by starting a new routine
  // every frame. While changeScrollPoint holds its flag no new steps start, and the map rests on
  // the finished pointer.
  if (!changingScrollPoint) startRoutine(scrollStep(0.005f));
  if (ng::Input::getMouseButtonDown(0)) pickPointer();
}

void LevelProgressionManager::pickPointer() {
  ng::Camera* cam = camRef.get();
  if (!cam) return;
  ng::Vec2 m = ng::Input::mousePosition();
  ng::Ray ray = cam->screenPointToRay({m.x, m.y, 0});
  ng::RaycastHit hit;
  if (!ng::Physics::raycast(ray.origin, ray.direction, hit)) return;
  if (ng::Transform* t = hit.transform())
    if (GpsPointerScript* p = t->object().getComponent<GpsPointerScript>()) p->onPressed();
}

ng::Routine LevelProgressionManager::scrollStep(float speed) {
  ng::Transform* target = scrollTarget();
  if (!target) co_return;
  scrollPointX = target->position().x - kScrollOffset;
  if (scrollPointX > 0) scrollPointDistance = scrollPointX - static_cast<float>(scrollLimiter);
  if (scrollPointX > static_cast<float>(scrollLimiter) + 1.0f) {
    co_await ng::wait::seconds(speed * ng::Time::deltaTime());
    ng::Transform& world = transform();
    ng::Vec3 p = world.position();
    // The step shrinks with the distance left, so the map slows as it arrives. At 60 fps and a
    // distance of 100 the factor is 100 / 60 / 10 * 2, a third of kSmoothStep.
    world.setPosition(
        ng::lerp(p, p + ng::Vec3{-kSmoothStep, 0, 0}, ng::Time::deltaTime() * scrollPointDistance / 10.0f * 2.0f));
    if (ng::Transform* t = scrollTarget()) {
      scrollPointX = t->position().x - kScrollOffset;
      if (scrollPointX > 0) scrollPointDistance = std::max(scrollPointX - static_cast<float>(scrollLimiter), 1.0f);
    }
    co_return;
  }
  // Reached when the target is within one unit of the limit. After the switch to the current
  // pointer this condition is false, so the transition is not started again.
  if (startWithPreviousPointer && !changingScrollPoint) startRoutine(changeScrollPoint());
}

ng::Routine LevelProgressionManager::changeScrollPoint() {
  changingScrollPoint = true;
  co_await ng::wait::seconds(0.5);
  if (levelChanged) startRoutine(levelTransition());
  // Lets the old pointer finish before the map moves on. Scrolling to the new pointer resumes 5
  // seconds into levelTransition, and the new pointer starts to open at 6.75 seconds, so it has
  // 1.75 seconds to come into view.
  co_await ng::wait::seconds(5.0);
  startWithPreviousPointer = false;
  changingScrollPoint = false;
}

ng::Routine LevelProgressionManager::levelTransition() {
  levelTransitioning = true;
  useLookat = true;
  if (ng::Transform* prev = previousPointer.get()) lookatTarget = prev->position();
  co_await ng::wait::seconds(1.5);
  GpsPointerScript* prev = pointerAt(previousPointerIndex);
  if (prev && themeActive(previousPointerIndex)) prev->transitionToCompleted();
  co_await ng::wait::seconds(1.5);
  // With the wait above this makes 2 seconds, so the win effect appears just after the star's
  // 1.95-second flight.
  co_await ng::wait::seconds(0.5);
  if (winEffect)
    if (ng::Transform* prevT = previousPointer.get()) {
      ng::SceneObject* fx = ng::instantiate(winEffect, prevT);
      if (fx) {
        fx->transform().setLocalPosition({0, -10, 0});
        winEffectInstance_ = fx->handle();
      }
    }
  setNumber(currentLevelPointerIndex, GlobalValues::currentLevelNumber);
  co_await ng::wait::seconds(2.5);
  if (ng::Transform* cur = currentLevelPointer.get()) lookatTarget = cur->position();
  co_await ng::wait::seconds(0.75);
  GpsPointerScript* cur = pointerAt(currentLevelPointerIndex);
  if (cur && themeActive(currentLevelPointerIndex)) cur->transitionToUnlocked();
  co_await ng::wait::seconds(3.0);
  // When an advance is already pending, transitionWait clears this flag itself.
  if (!levelAdvancing) useLookat = false;
  if (ng::SceneObject* fx = winEffectInstance_.get()) ng::destroy(fx, 0.5f);
  co_await ng::wait::seconds(1.0);
  // Must come before the call below, which would otherwise start a wait on this same flag. If an
  // advance was requested earlier, that call returns at once and the waiting transitionWait sees
  // the cleared flag and loads the level.
  levelTransitioning = false;
  advanceToNextLevel();
}

void LevelProgressionManager::advanceToNextLevel() {
  ng::logf("Advance to next Level Called");
  if (levelAdvancing) return;
  levelAdvancing = true;
  if (levelTransitioning) startRoutine(transitionWait());
  else loadScene();
}

ng::Routine LevelProgressionManager::transitionWait() {
  for (;;) {
    co_await ng::wait::frame();
    if (!levelTransitioning) break;
    // Eases the clock towards double speed while an early advance waits for the transition.
    // Unscaled time keeps the easing from speeding itself up: at 60 fps a frame closes 2.5% of the
    // gap, so 1 becomes 1.025.
    float s = ng::Time::timeScale();
    ng::Time::setTimeScale(s + (2.0f - s) * std::clamp(1.5f * ng::Time::unscaledDeltaTime(), 0.0f, 1.0f));
  }
  // The time scale is global, so it is put back before the level loads.
  ng::Time::setTimeScale(1.0f);
  if (useLookat) useLookat = false;
  loadScene();
}

void LevelProgressionManager::loadScene() {
  // One level load per visit, whoever asks for it.
  if (loadStarted_) return;
  loadStarted_ = true;
  startRoutine(loadSceneRoutine());
}

ng::Routine LevelProgressionManager::loadSceneRoutine() {
  if (PrefsTable::isLevelFailed.getInt(0) == 1 && !firstTimeFlag) co_await ng::wait::seconds(2.5);
  // Starts the camera zoom in onAfterFrame, which gets 2 seconds before the shutter and 1.5 more
  // behind it. The scene change therefore comes 3.5 seconds after the request, or 6 when the
  // failure pause above applies.
  zoomInOnPoint = true;
  co_await ng::wait::seconds(2.0);
  LevelSelectionUImanager* ov = overlay();
  if (ov) ov->shutterDown();
  else ng::logf("No level-selection overlay: no shutter before the level");
  co_await ng::wait::seconds(1.5);
  // Checks the shared slot again after the waits, since onWake tested it only once. The saved
  // value and the pointer indices are moved to slot 1 together so that they agree.
  if (GlobalValues::targetLevelIndex > kSlots) {
    GlobalValues::targetLevelIndex = 1;
    PrefsTable::targetLevelIndex.setInt(1);
    if (!pointers.empty()) currentLevelPointer = pointers[0];
    nextLevelPointerIndex = 1;
    previousPointerIndex = std::max(0, pointerCount() - 1);
    pointerNum = 1;
    ng::Tween::moveTo(&object(), {{"x", -kFirstVisitShift}, {"time", 1.0f}, {"islocal", true}, {"easetype", "linear"}});
  }
  PrefsTable::home.setInt(1);
  const int slot = GlobalValues::targetLevelIndex;
  ng::logf("Loaded from Here : {}", slot);
  const std::string scene = sceneForSlot(slot);
  if (!ng::engine().loadScene(scene)) {
    // The level is not in this build: the progress stays as saved and the map stays on the pointer.
    ng::logf("Slot {} plays \"{}\", which this build does not hold; the map stays open", slot, scene);
    if ((ov = overlay()))
      if (ng::SceneObject* splash = ov->splashScreen.get()) splash->setActive(false);
  }
}

ng::Routine LevelProgressionManager::delayTransition() {
  ng::logf("Called delay Transition");
  co_await ng::wait::seconds(1.5);
  advanceToNextLevel();
}

ng::Routine LevelProgressionManager::currentPointRoutine() {
  co_await ng::wait::seconds(1.5);
  if (PrefsTable::isLevelFailed.getInt(0) == 1 && !firstTimeFlag) co_await ng::wait::seconds(3.0);
  if (GpsPointerScript* cur = pointerAt(currentLevelPointerIndex)) cur->transitionToUnlocked();
}

ng::Routine LevelProgressionManager::openFirstLevel() {
  // Without the failure pause, currentPointRoutine starts the shatter at 1.5 seconds and the
  // pointer opens about a quarter second later, so it is open before this request.
  co_await ng::wait::seconds(3.0);
  advanceToNextLevel();
}

void LevelProgressionManager::firstLevelLoad() { startRoutine(firstLevelLoadRoutine()); }

ng::Routine LevelProgressionManager::firstLevelLoadRoutine() {
  ng::logf("Camera is moving.");
  // Makes the next shatter wait for the slide started below.
  isCamMovingAtFirst = true;
  const float x = transform().localPosition().x + kFirstVisitShift;
  ng::Tween::moveTo(&object(), {{"x", x}, {"time", 1.0f}, {"islocal", true}, {"easetype", "linear"}});
  while (ng::ColorFilterEffect* f = bnwFilter.get()) {
    if (f->blend <= 0.005f) break;
    // Fades at 0.5 per second, so a blend of 1 takes about two seconds. The handle is read again
    // each frame, and a missing filter ends the loop without holding up the level start.
    f->blend = std::max(0.0f, f->blend - 0.5f * ng::Time::deltaTime());
    co_await ng::wait::frame();
  }
  co_await ng::wait::seconds(1.5);
  if (ng::ColorFilterEffect* f = bnwFilter.get()) f->blend = 0.0f;
  advanceToNextLevel();
}

void LevelProgressionManager::onAfterFrame() {
  ng::Transform* cam = mainCam.get();
  if (!cam) return;
  const float sdt = ng::Time::smoothDeltaTime();
  if (zoomInOnPoint) {
    if (ng::Transform* cur = currentLevelPointer.get()) {
      cam->setPosition(ng::lerp(cam->position(), cur->position() + ng::Vec3{0, 0, 8}, zoomInSpeed * sdt));
      // Weakens the pull by 0.02 per frame, so the zoom starts quickly and settles: from 1.5 it is
      // down to 0.5 after 50 frames. The branch without zoom restores 1.5 for the next one.
      zoomInSpeed -= 0.02f;
    }
    newRotation = ng::Quat::euler(25, 0, 0);
    cam->setRotation(ng::slerp(cam->rotation(), newRotation, 5.0f * sdt));
  } else {
    zoomInSpeed = 1.5f;
  }
  if (zoomOut) cam->setPosition(ng::lerp(cam->position(), mainCamOrgPos, 1.5f * sdt));
  newRotation = ng::Quat::euler(25, 0, 0);
  // The clamp keeps a long frame from overshooting: above two thirds of a second the factor would
  // pass 1.
  if (ng::Camera* c = camRef.get())
    c->fieldOfView += (finalFieldOfView - c->fieldOfView) * std::clamp(1.5f * ng::Time::deltaTime(), 0.0f, 1.0f);
  // Applied in every state, so during a zoom the camera turns twice per frame towards the same
  // 25-degree pitch and gets there sooner.
  cam->setRotation(ng::slerp(cam->rotation(), newRotation, 2.0f * sdt));
}
