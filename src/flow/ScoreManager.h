#pragma once
// The level score, the best score, the pick-up multiplier and the money balance.
#include "platform/core/object.h"

class ScoreManager : public ng::Component {
 public:
  static inline ng::Handle<ScoreManager> instance;
  static constexpr int kMaxMultiplier = 7;

  int totalScore = 0;
  int finalScore = 0;
  int doubleScore = 0;
  int bestScore = 0;
  int totalEarnings = 0;
  int multiplier = 1;
  int runningScore = 0;
  float totalBonus = 0.0f;
  int airTimeBonus = 0;

  static int getScore() { return instance ? instance->totalScore : 0; }
  static float getBestScore() { return instance ? static_cast<float>(instance->bestScore) : 0.0f; }
  int TotalEarnings() const { return totalEarnings; }

  // The score of a finished race from the HUD's place: 250 - 50 x place.
  static int scoreForPlace(int place) { return 250 - 50 * place; }
  void finalizeScore();
  void grantPoints(float points);
  void grantBossPoints(float points);
  void grantBonus(int points);
  void multiplierIncrement();
  void creditEarnings(int amount);
  void debitEarnings(int amount);
  void checkIfBest();
  void setBestScore(int score);
  void resetScore();

  void onWake() override;
  void onFirstFrame() override;
};
