#pragma once
// A race without a level: the tuning holder, a bare race bike and the race HUD, woken in that order, with
// the race statics cleared so every test starts from the state a fresh launch has.
#include "flow/GamePlayUIManager.h"
#include "platform/core/object.h"
#include "rider/BikeController.h"
#include "rider/VehicleProperties.h"
#include "support/engine_fixture.h"

namespace ngtest {

inline void resetRaceStatics() {
  GamePlayUIManager::WIN_STATUS = Racing;
  GamePlayUIManager::isGameStart = false;
  GamePlayUIManager::isGameOver = false;
  GamePlayUIManager::score = 0;
  GamePlayUIManager::coinsCollected = 0;
  GamePlayUIManager::plrConsqDeadCount = 0;
  BikeController::crash = false;
  BikeController::crashed = false;
  BikeController::isControllable = true;
}

class RaceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resetRaceStatics();
    props = engine().createObject("VehicleProperties")->addComponent<VehicleProperties>();
    bike = engine().createObject("Bike")->addComponent<BikeController>();
    hud = engine().createObject("HUD")->addComponent<GamePlayUIManager>();
    // First frames: the HUD copies the tuning and clears the race statics.
    step();
  }
  void TearDown() override {
    EngineTest::TearDown();
    resetRaceStatics();
  }

  VehicleProperties* props = nullptr;
  BikeController* bike = nullptr;
  GamePlayUIManager* hud = nullptr;
};

}  // namespace ngtest
