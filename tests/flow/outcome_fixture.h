#pragma once
// A race with the level's bookkeeping: the bare race of the race fixture plus the score keeper, the
// outcome sequencer, the level manager, the main-screen component and the HUD's outcome panels, with
// the level statics of a fresh launch.
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "flow/GlobalValues.h"
#include "flow/LevelManager.h"
#include "flow/ScoreManager.h"
#include "flow/UIManager.h"
#include "platform/io/files.h"
#include "platform/prefs/prefs.h"
#include "platform/services/analytics.h"
#include "services/AdvoraHandler.h"
#include "services/AlertPopupManager.h"
#include "services/QmBridge.h"
#include "support/race_fixture.h"

namespace flowtest {

inline void resetLevelStatics() {
  GlobalValues::currentLevelNumber = 1;
  GlobalValues::targetLevelIndex = 1;
  LevelManager::isLevelComplete = false;
  UIManager::isPausedGame = false;
  QmBridge::rewardVideoStatus = QmBridge::RewardVideoStatus::none;
  AdvoraHandler::instance.reset();
  AlertPopupManager::instance.reset();
  LevelManager::instance.reset();
  GameManager::instance.reset();
  ScoreManager::instance.reset();
  UIManager::instance.reset();
}

class OutcomeTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ngtest::resetRaceStatics();
    resetLevelStatics();
  }
  void TearDown() override {
    EngineTest::TearDown();
    ngtest::resetRaceStatics();
    resetLevelStatics();
  }
  // A new run on an emptied data folder.
  void restartClean() {
    startEngine();
    ng::Prefs::deleteAll();
    ng::files::remove(ng::Analytics::filePath());
    ngtest::resetRaceStatics();
    resetLevelStatics();
  }
  // Builds the race; saved settings written before this are what the keepers read on their first frame.
  void begin() {
    engine().createObject("VehicleProperties")->addComponent<VehicleProperties>();
    bike = engine().createObject("Bike")->addComponent<BikeController>();
    ng::SceneObject* hudObject = engine().createObject("HUD");
    hud = hudObject->addComponent<GamePlayUIManager>();
    for (auto* slot : {&hud->gameLooseMenu, &hud->blackBg, &hud->playerHitText, &hud->playerCrashedText,
                       &hud->gameplayInterface, &hud->winEffect}) {
      ng::SceneObject* o = ng::SceneObject::create("Panel");
      o->setActive(false);
      *slot = o->handle();
    }
    score = engine().createObject("ScoreManager")->addComponent<ScoreManager>();
    game = engine().createObject("GameManager")->addComponent<GameManager>();
    level = engine().createObject("LevelManager")->addComponent<LevelManager>();
    ui = engine().createObject("MainScreen")->addComponent<UIManager>();
    alert = engine().createObject("AlertPopup")->addComponent<AlertPopupManager>();
    ng::SceneObject* panel = ng::SceneObject::create("Alert");
    alert->alert = &panel->transform();
    step();
  }
  // The ids of the analytics events sent so far.
  std::vector<std::string> analyticsIds() const {
    std::vector<std::string> out;
    const std::string text = ng::files::readText(ng::Analytics::filePath()).value_or("");
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      const size_t id = line.find("\"id\":\"");
      if (id != std::string::npos) out.push_back(line.substr(id + 6, line.find('"', id + 6) - id - 6));
      at = end + 1;
    }
    return out;
  }

  BikeController* bike = nullptr;
  GamePlayUIManager* hud = nullptr;
  ScoreManager* score = nullptr;
  GameManager* game = nullptr;
  LevelManager* level = nullptr;
  UIManager* ui = nullptr;
  AlertPopupManager* alert = nullptr;
};

}  // namespace flowtest
