#pragma once
// An engine test that starts every run of the application from the class defaults of the game's
// statics, and can play a second run on the same data folder.
#include "flow/GameStatistics.h"
#include "support/engine_fixture.h"

namespace flowtest {

class FlowTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    GameStatistics::resetToClassDefaults();
    EngineTest::SetUp();
  }
  // Ends this run (quit hooks, then the store is closed) and starts a new one on the same data folder.
  void restart() {
    engine_.reset();
    GameStatistics::resetToClassDefaults();
    startEngine();
  }
  static GameStatistics* addStatistics(const char* name = "Statistics") {
    return ng::SceneObject::create(name)->addComponent<GameStatistics>();
  }
};

}  // namespace flowtest
