/*
 * Clears the static state that the rider and reward code leaves behind, since singletons, counters
 * and saved-value tables would otherwise carry over from one test to the next. The fixture does
 * this before the engine fixture's own SetUp and again after its TearDown, so components wake on
 * cleared statics and leave none to a later test. A test that needs other starting values must set
 * them after SetUp.
 */
#pragma once
// Engine tests of the rider and reward services: every run starts from the class defaults of their
// statics and from the system clock.
#include "flow/PlayerPresfManager.h"
#include "platform/core/time.h"
#include "progression/PlayerData.h"
#include "progression/PlayerSelection.h"
#include "progression/PlayerUnlockHandler.h"
#include "services/LaunchNotification.h"
#include "services/TimeManager.h"
#include "support/engine_fixture.h"
#include "flow/GameStatistics.h"

namespace riderstest {

inline void resetRiderStatics() {
  ng::DateTime::clearNow();
  PlayerList::instance = {};
  TimeManager::instance = {};
  OffTimeCalculator::instance = {};
  LaunchNotification::resetStatics();
  NotificationHandler::resetStatics();
  PlayerSelectionManager::instance = {};
  PlayerSelectionSound::instance = {};
  PlayerSelectionData::targetNumber = 0;
  PlayerUnlockHandler::clickCount = 0;
  UnlockDiscription::targetStr.clear();
  UnlockDiscription::hasTarget = false;
  PlayerPresfManager::playersStatsValue.clear();
  PlayerPresfManager::consecutiveDay = 0;
  PlayerPresfManager::receivedRewardDayNum = 0;
  GameStatistics::resetToClassDefaults();
}

// Seconds are fixed at 0 and the hour defaults to mid-morning, so at(2024, 1, 5) is 10:00:00 on
// that day.
inline ng::DateTime at(int y, int mo, int d, int h = 10, int mi = 0) { return {y, mo, d, h, mi, 0}; }

class RidersTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    resetRiderStatics();
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    resetRiderStatics();
  }
};

}  // namespace riderstest
