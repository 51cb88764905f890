// The race HUD's operations that only the older scenes' buttons bind.
#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "progression/LevelOrder.h"
#include "progression/ScrollLevel.h"
#include "services/SoundManager.h"

namespace {
// A handle that is unset or whose object is gone resolves to null and is skipped, so a scene
// lacking one of these panels still runs the rest of the caller.
void show(const ng::Handle<ng::SceneObject>& o, bool on) {
  if (ng::SceneObject* p = o.get()) p->setActive(on);
}
}  // namespace

void GamePlayUIManager::restartFromCheckPoint() {
  ng::log("CheckPoint");
  // WIN_STATUS is static and survives the scene load, so the old result has to be cleared here.
  WIN_STATUS = Racing;
  const ng::SceneInfo& scene = ng::engine().activeScene();
  // A negative build index cannot be loaded by number, so such a scene is reloaded by name.
  if (scene.buildIndex >= 0) ng::engine().loadScene(scene.buildIndex);
  else ng::engine().loadScene(scene.name);
}

void GamePlayUIManager::GoToLevels() { ng::engine().loadScene("AreaScene"); }
void GamePlayUIManager::GoToBikeSelection() { ng::engine().loadScene("BikeSelection"); }

void GamePlayUIManager::ShowGameWinALertWithStar(int) {
  show(blackBg, true);
  // The order list is indexed by slot: with selectedLevel 4, next is 5, and if levelOrders[5]
  // holds 7 the key is "level7".
  const int next = ScrollLevel::selectedLevel + 1;
  // The last slot has no next entry; level 0 none at all.
  if (next < 1 || static_cast<size_t>(next) >= LevelOrder::levelOrders.size()) {
    ng::logf("ShowGameWinALertWithStar: level {} has no next level in the level order", ScrollLevel::selectedLevel);
  } else {
    const std::string key = "level" + std::to_string(LevelOrder::levelOrders[static_cast<size_t>(next)]);
    // A missing key reads as 0 and is left unwritten; only a stored negative is raised to 0, and a
    // positive value is kept.
    if (ng::Prefs::getInt(key, 0) < 0) ng::Prefs::setInt(key, 0);
  }
  show(gameplayInterface, false);
  show(pauseMenu, false);
  show(gameLooseMenu, false);
}

// Each band includes its upper bound. With a minimum of 100 and a step of 50, 100 points give 0
// stars, 101 to 150 give 1, 151 to 200 give 2 and 201 gives 3.
int GamePlayUIManager::starsFor(int points, int level) const {
  if (level < 1 || static_cast<size_t>(level) > MIN_SCORE_PER_LEVEL.size()) {
    ng::logf("ShowGameWinALertDelay: level {} has no minimum score", level);
    return 0;
  }
  const int m = MIN_SCORE_PER_LEVEL[static_cast<size_t>(level - 1)];
  if (points <= m) return 0;
  if (points <= m + STAR_CONSTANT_VAL) return 1;
  if (points <= m + 2 * STAR_CONSTANT_VAL) return 2;
  return 3;
}

// PlayEffect runs alongside and is not awaited. The score is read after the three seconds, so
// points added meanwhile still count.
ng::Routine GamePlayUIManager::ShowGameWinALertDelay() {
  startRoutine("PlayEffect", PlayEffect());
  co_await ng::wait::seconds(3.0);
  const int stars = starsFor(score, ScrollLevel::selectedLevel);
  ng::logf("stars {}", stars);
  ShowGameWinALertWithStar(stars);
  SoundManager::BgMusicVolume(0.0f);
}

ng::Routine GamePlayUIManager::PlayEffect() {
  ng::Camera* cam = ng::Camera::main();
  ng::SceneObject* effect = winEffect.get();
  if (!cam || !effect) {
    ng::log("PlayEffect: no main camera or win effect");
    co_return;
  }
  // The offset is added along the world axes, not turned with the camera: a camera at (10, 20,
  // -10) gives (14.3, 14.9, -7.2). Parenting the copy to the camera then makes it follow.
  const ng::Vec3 at = cam->transform().position() + ng::Vec3{4.3f, -5.1f, 2.8f};
  ng::SceneObject* copy = ng::instantiate(effect, at, effect->transform().rotation(), &cam->transform());
  co_await ng::wait::seconds(1.0);
  if (copy) ng::logf("PlayEffect at {} {} {}", copy->transform().position().x, copy->transform().position().y,
                     copy->transform().position().z);
}

ng::Routine GamePlayUIManager::WaitToRegenerateBike() {
  float waited = 0.0f;
  // The current frame's time is added before yielding, so frames of 0.25 s end the wait after
  // three yields. While deltaTime is 0 the loop keeps yielding.
  while (waited < 0.7f) {
    waited += ng::Time::deltaTime();
    co_await ng::wait::frame();
  }
}
