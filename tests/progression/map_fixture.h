#pragma once
// The level map scene "FirstScene" in a headless engine, started from the class defaults of the statics
// the map and its neighbours keep across scenes, on a data folder seeded with saved progress.
#include <string>

#include "flow/GlobalValues.h"
#include "flow/LevelSelectionUImanager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "progression/GpsPointerScript.h"
#include "progression/LevelProgressionManager.h"
#include "services/SoundManager.h"
#include "services/SoundSetting.h"
#include "support/engine_fixture.h"

namespace maptest {

inline void resetStatics() {
  LevelProgressionManager::instance.reset();
  LevelProgressionManager::firstTimeFlag = false;
  LevelProgressionManager::isHomeButtonPressed = false;
  LevelProgressionManager::isCamMovingAtFirst = false;
  LevelProgressionManager::LEVEL_TO_PLAY_TESTING_ONCE = false;
  LevelSelectionUImanager::instance.reset();
  LevelSelectionUImanager::firstTimeCalled = true;
  SoundManager::instance.reset();
  SoundManagerN::isCreatedd = false;
  SoundSetting::isSoundOn = true;
  GlobalValues::targetLevelIndex = 1;
  GlobalValues::currentLevelNumber = 1;
}

struct Saved {
  int slot = 1;
  int count = 1;
  int complete = 0;
  int failed = 0;
};

class MapTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    resetStatics();
    EngineTest::SetUp();
  }
  void TearDown() override {
    if (engine_) ng::Time::setTimeScale(1.0f);
    EngineTest::TearDown();
  }
  static void save(const Saved& s) {
    ng::Prefs::setInt("targetLevelIndex", s.slot);
    ng::Prefs::setInt("currentLevelNumber", s.count);
    ng::Prefs::setInt("isLevelComplete", s.complete);
    ng::Prefs::setInt("isLevelFailed", s.failed);
  }
  LevelProgressionManager* openMap() {
    EXPECT_TRUE(engine().loadSceneNow("FirstScene"));
    step();
    return LevelProgressionManager::instance.get();
  }
  LevelProgressionManager* map() { return LevelProgressionManager::instance.get(); }
  GpsPointerScript* pointer(int index) { return map() ? map()->pointerAt(index) : nullptr; }
  // Steps until the condition holds or the time passes; returns the game time it first held (or -1).
  template <typename F>
  float stepUntil(F cond, float seconds) {
    const float end = ng::Time::time() + seconds;
    while (ng::Time::time() < end) {
      if (cond()) return ng::Time::time();
      step();
    }
    return cond() ? ng::Time::time() : -1.0f;
  }
  float worldX() { return map() ? map()->transform().position().x : 0.0f; }
};

}  // namespace maptest
