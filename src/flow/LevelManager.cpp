/*
 * Tracks one level scene from its start event to the return to the hub. Waking resets the
 * completion flags, and levelComplete then advances the progress statics and writes them to the
 * preferences. Leaving is a separate step that starts the overlay's transition routine and clears
 * the final score, so completion has to come first for the bonus to be kept.
 */
#include "flow/LevelManager.h"

#include "flow/GamePlayUIManager.h"
#include "flow/GlobalValues.h"
#include "flow/LevelSelectionUImanager.h"
#include "flow/ScoreManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/services/analytics.h"

NG_COMPONENT(LevelManager) {
  t.op("levelComplete", &LevelManager::levelComplete);
  t.op("advanceToNextLevel", &LevelManager::advanceToNextLevel);
}

void LevelManager::onWake() {
  instance = this;
  // This flag is static, so without the reset it would still be true from the level completed
  // before.
  isLevelComplete = false;
  levelCompleteFlag = false;
  ng::logf("Val : {} GlobalValues.currentLevelNumber : {}",
           GamePlayUIManager::levelNumberOf(ng::engine().activeScene().name), GlobalValues::currentLevelNumber);
}

void LevelManager::onFirstFrame() { startRoutine(sendStartEvent()); }

// The level number is read after the wait, so the event carries the value current at that moment.
ng::Routine LevelManager::sendStartEvent() {
  co_await ng::wait::seconds(0.1);
  ng::Analytics::progressionEvent(ng::Analytics::Progression::Start,
                                  "Start_Level_" + std::to_string(GlobalValues::currentLevelNumber));
}

void LevelManager::onFrame() {
  // Code running inside levelComplete still sees isLevelComplete as false; it follows on a later
  // onFrame.
  if (levelCompleteFlag) isLevelComplete = true;
}

void LevelManager::levelComplete() {
  // A second call in the same scene, such as a skip after a finish, would otherwise advance the
  // progress twice.
  if (levelCompleteFlag) return;
  levelCompleteFlag = true;
  ng::logf("currentLevel {}", GlobalValues::targetLevelIndex);
  ng::logf("GA Level Complete : {}", GlobalValues::currentLevelNumber);
  // Sent before the increment: finishing level 5 reports "Complete_Level_5" and then stores 6.
  ng::Analytics::progressionEvent(ng::Analytics::Progression::Complete,
                                  "Complete_Level_" + std::to_string(GlobalValues::currentLevelNumber));
  GlobalValues::currentLevelNumber += 1;
  ng::Prefs::setInt(GlobalValues::CurrentLevelNumber(), GlobalValues::currentLevelNumber);
  GlobalValues::targetLevelIndex += 1;
  // Past the last slot the saved slot wraps to 1; the static keeps 43 until the map reads the key again.
  ng::Prefs::setInt(GlobalValues::TargetLevelIndex(),
                    GlobalValues::targetLevelIndex > GlobalValues::MAX_LEVELS ? 1 : GlobalValues::targetLevelIndex);
  ng::Prefs::setInt("isLevelComplete", 1);
  ScoreManager* score = ScoreManager::instance.get();
  // The bonus must be stored before moveToFirstScene, which sets finalScore to 0.
  ng::Prefs::setInt("levelCompleteBonus", score ? score->finalScore : 0);
  ng::Time::setTimeScale(1.0f);
}

// The argument is ignored. Storing the handle in the overlay's static is what makes leavePending()
// true, although this component hosts the routine.
void LevelManager::moveToFirstScene(bool) {
  LevelSelectionUImanager::leaveRoutine =
      startRoutine("transitionToFirstScene", LevelSelectionUImanager::transitionToFirstScene(0, 0.0f, false));
  if (ScoreManager* score = ScoreManager::instance.get()) score->finalScore = 0;
}
