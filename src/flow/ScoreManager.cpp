/*
 * Keeps the level score in memory and stores the best score and the money in the preferences.
 * Pick-ups add to `totalScore` during play, `finalizeScore` then replaces that total with one
 * based on the place, and crediting that result to the money is left to the caller.
 */
#include "flow/ScoreManager.h"

#include "flow/GamePlayUIManager.h"
#include "flow/GameStatistics.h"
#include "flow/GlobalValues.h"
#include "flow/UIManager.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs.h"
#include "services/LocalGCManager.h"

NG_COMPONENT(ScoreManager) {
  t.op("finalizeScore", &ScoreManager::finalizeScore);
  t.op("resetScore", &ScoreManager::resetScore);
}

void ScoreManager::onWake() { instance = this; }

void ScoreManager::onFirstFrame() {
  totalBonus = 0.0f;
  airTimeBonus = 0;
  multiplier = 1;
  runningScore = ng::Prefs::getInt("runningScore", 0);
  totalScore = 0;
  bestScore = ng::Prefs::getInt("bestScore", 0);
  totalEarnings = ng::Prefs::getInt("money", 0);
}

void ScoreManager::finalizeScore() {
  // Without a race HUD the race has no place: place 0 scores as an unfinished race.
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  // Place 1 gives 200 and a double of 400; place 5 gives 0, and later places go negative.
  const int s = scoreForPlace(hud ? hud->playerRank : 0);
  totalScore = s;
  finalScore = s;
  doubleScore = 2 * s;
  if (bestScore < s) setBestScore(s);
}

void ScoreManager::setBestScore(int score) {
  ng::Prefs::setInt("bestScore", score);
  bestScore = ng::Prefs::getInt("bestScore", 0);
  // Reporting happens only here, so each new best must pass through this method.
  if (LocalGCManager::instance) LocalGCManager::ReportScore(bestScore, LocalGCManager::LEADERBOARD_ID);
}

void ScoreManager::checkIfBest() {
  if (bestScore < finalScore) setBestScore(finalScore);
}

void ScoreManager::grantPoints(float points) {
  // The fraction is dropped before multiplying: 2.9 points on level 3 with multiplier 2 give 12.
  const int p = GlobalValues::currentLevelNumber * static_cast<int>(points) * multiplier;
  UIManager::showBonus(p);
  totalScore += p;
}

// Neither the level number nor the multiplier counts here.
void ScoreManager::grantBossPoints(float points) {
  UIManager::showBonus(static_cast<int>(points));
  totalScore += static_cast<int>(points);
}

// Goes into `totalBonus` only; `totalScore` does not change.
void ScoreManager::grantBonus(int points) {
  totalBonus += static_cast<float>(points);
  UIManager::showBonus(points);
}

void ScoreManager::multiplierIncrement() {
  if (multiplier < kMaxMultiplier) multiplier += 1;
}

void ScoreManager::creditEarnings(int amount) {
  totalEarnings += amount;
  ng::Prefs::setInt("money", totalEarnings);
  // The counter takes the whole balance, not the amount credited.
  GameStatistics::Earn_Money_X_Times += totalEarnings;
}

// The balance is not compared with the amount, so callers check that it suffices.
void ScoreManager::debitEarnings(int amount) {
  totalEarnings -= amount;
  ng::Prefs::setInt("money", totalEarnings);
}

void ScoreManager::resetScore() {
  totalScore = 0;
  multiplier = 1;
}
