/*
 * Keeps the player's name in the stored preferences and passes the play and settings clicks on to
 * the other screens. The name is saved on the first frame and again on play, so text typed in
 * between is picked up; a missing or empty field stores "You". Play also marks the race as running
 * and closes the help screens.
 */
#include "flow/FirstScreenManager.h"

#include "flow/GamePlayUIManager.h"
#include "flow/UIManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/controls.h"
#include "rider/BikeController.h"
#include "rider/MovementController.h"
#include "services/SoundManager.h"

NG_COMPONENT(FirstScreenManager) {
  t.field("SettingsMenu", &FirstScreenManager::SettingsMenu);
  t.field("playerNameField", &FirstScreenManager::playerNameField);
  t.op("onPlayClicked", &FirstScreenManager::onPlayClicked);
  t.op("onSettingsClicked", &FirstScreenManager::onSettingsClicked);
}

void FirstScreenManager::onWake() { instance = this; }

ng::InputField* FirstScreenManager::nameField() const {
  // The field set on this component wins over the main screen's. The result is null when neither
  // exists, so callers must check it.
  if (ng::InputField* f = playerNameField.get()) return f;
  UIManager* ui = UIManager::instance.get();
  return ui ? ui->playerNameField.get() : nullptr;
}

void FirstScreenManager::onFirstFrame() {
  ng::InputField* field = nameField();
  if (field && !field->text().empty()) {
    ng::Prefs::setString("PlayerName", field->text());
    ng::log("PlayerName : " + field->text());
  } else {
    ng::Prefs::setString("PlayerName", "You");
  }
  // Read back from the store, so the member matches what was just saved.
  playerName = ng::Prefs::getString("PlayerName", "You");
}

void FirstScreenManager::onPlayClicked() {
  ng::Prefs::setInt("help", 1);
  MovementController::isInPlayScene = true;
  ng::InputField* field = nameField();
  ng::Prefs::setString("PlayerName", field && !field->text().empty() ? field->text() : "You");
  if (BikeController* bike = BikeController::instance.get()) bike->isInPlayScene = true;
  if (UIManager* ui = UIManager::instance.get()) ui->HelpSceneDeActive();
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->setDeactiveHelpScreen();
}

void FirstScreenManager::onSettingsClicked(bool status) {
  if (SettingsMenu) SettingsMenu->setActive(status);
  // Closing the settings brings the gameplay interface back; opening them leaves it as it is.
  if (!status)
    if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->SetActiveGamePlayInterface(true);
  if (SoundManager* s = SoundManager::instance.get()) s->ButtonSound();
}
