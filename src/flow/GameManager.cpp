/*
 * Runs the end of a race and the pick-up multiplier. LevelComplete and GameOver settle the score
 * and stored keys at once, then start a delayed routine that shows the panel, raises OnGameOver
 * and clears the in-play flag. When GameOver meets the status Lost, both delayed routines run.
 * Pick-ups count towards the next multiplier step while onFrame runs down the timer that ends the
 * streak.
 */
#include "flow/GameManager.h"

#include "flow/GamePlayUIManager.h"
#include "flow/GlobalValues.h"
#include "flow/LevelManager.h"
#include "flow/ScoreManager.h"
#include "flow/UIManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/services/analytics.h"
#include "rider/BikeController.h"
#include "rider/MovementController.h"
#include "rider/PlayerVehicle.h"

ng::Event<> GameManager::OnGameOver = [] {
  ng::Event<> e;
  e.add([] {});
  return e;
}();

NG_COMPONENT(GameManager) {
  t.field("hitsToIncrementMul", &GameManager::hitsToIncrementMul);
  t.field("levelDistance", &GameManager::levelDistance);
  t.field("isBossLevel", &GameManager::isBossLevel);
  t.op("GameOver", &GameManager::GameOver);
  t.op("LevelComplete", &GameManager::LevelComplete);
  t.op("collected", &GameManager::collected);
}

void GameManager::onWake() {
  instance = this;
  energyReset = false;
  gameOverFlag = false;
  PlayerVehicle::playerRank = 0;
}

void GameManager::onFirstFrame() {
  localCollectCount = 0;
  isCollected = false;
  if (UIManager* ui = UIManager::instance.get()) ui->HitsToIncrementMul(hitsToIncrementMul);
}

void GameManager::onFrame() {
  if (!timerStart) return;
  timer -= ng::Time::deltaTime();
  // The streak ends just under 0.1, so a 5 second window lasts about 4.9 seconds of game time.
  // Multiplier and count fall back together.
  if (timer < 0.1f) {
    if (ScoreManager* s = ScoreManager::instance.get()) s->multiplier = 1;
    localCollectCount = 0;
    timerStart = false;
  }
}

void GameManager::collected() {
  // Every pick-up restarts the full window, so a streak lasts as long as the gaps stay short.
  timer = 5.0f;
  localCollectCount += 1;
  UIManager::fillMultiplierBar();
  // With the default of 2, the second pick-up raises the multiplier and the count starts again
  // from 0.
  if (localCollectCount >= hitsToIncrementMul) {
    if (ScoreManager* s = ScoreManager::instance.get()) s->multiplierIncrement();
    localCollectCount = 0;
    UIManager::resetFillBar();
  }
  isCollected = false;
  timerStart = true;
  energyReset = true;
}

void GameManager::LevelComplete() {
  // The score must be final before the next line stores it as the running score.
  if (ScoreManager* s = ScoreManager::instance.get()) s->finalizeScore();
  ng::Prefs::setInt("runningScore", ScoreManager::getScore());
  startRoutine(DelayLevelComplete(0.5f));
}

ng::Routine GameManager::DelayLevelComplete(float delay) {
  ng::Time::setTimeScale(1.0f);
  co_await ng::wait::seconds(delay);
  // GameOver also starts this routine for a race lost on place; the check keeps such a level from
  // being recorded as complete.
  if (GamePlayUIManager::WIN_STATUS != Lost)
    if (LevelManager* lm = LevelManager::instance.get()) lm->levelComplete();
  OnGameOver.raise();
  if (UIManager* ui = UIManager::instance.get()) ui->LevelCompleteUI();
  MovementController::isInPlayScene = false;
}

void GameManager::GameOver() {
  // Later calls in the same level do nothing, so the keys, the fail event and the delayed routine
  // happen once. The flag is cleared when the component wakes.
  if (gameOverFlag) return;
  gameOverFlag = true;
  ScoreManager* s = ScoreManager::instance.get();
  if (s) s->finalizeScore();
  ng::Prefs::setInt("runningScore", 0);
  startRoutine(DelayGameOver(1.0f));
  ng::Prefs::setInt("isLevelFailed", 1);
  ng::Prefs::setInt("levelFailedBonus", s ? s->finalScore : 0);
  ng::logf("GA Level Crashed : {}", GlobalValues::currentLevelNumber);
  ng::Analytics::progressionEvent(ng::Analytics::Progression::Fail,
                                  "Fail_Level_" + std::to_string(GlobalValues::currentLevelNumber));
}

ng::Routine GameManager::DelayGameOver(float delay) {
  // Read once before the waits, so a later status change cannot switch the timing halfway.
  const bool lostByPlace = GamePlayUIManager::WIN_STATUS == Lost;
  if (lostByPlace) {
    ng::Time::setTimeScale(1.0f);
    // Runs beside this routine: the level-complete panel is due after 0.5 seconds, the game-over
    // panel after 1. Both raise OnGameOver.
    startRoutine(DelayLevelComplete(0.5f));
  } else {
    BikeController* bike = BikeController::instance.get();
    UIManager* ui = UIManager::instance.get();
    if (bike && bike->body && ui && ui->blastPieces) {
      ng::Transform& frame = bike->bodyTransform();
      GamePlayUIManager::blast(ui->blastPieces, frame.position());
    }
    ng::Time::setTimeScale(0.5f);
  }
  // A crash waits 1 second in slow motion, 2 at normal speed and then the delay of 1, 4 in all; a
  // race lost on place waits only the delay.
  co_await ng::wait::seconds(lostByPlace ? 0.0 : 1.0);
  ng::Time::setTimeScale(1.0f);
  co_await ng::wait::seconds(lostByPlace ? 0.0 : 2.0);
  co_await ng::wait::seconds(delay);
  UIManager::GameOverUI();
  OnGameOver.raise();
  MovementController::isInPlayScene = false;
  co_await ng::wait::seconds(0.5);
  co_await ng::wait::seconds(0.5);
}

ng::Routine GameManager::delayFinishAnim(float delay) { co_await ng::wait::seconds(delay); }
ng::Routine GameManager::Drift(float) { co_await ng::wait::seconds(1.0); }
