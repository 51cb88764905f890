#pragma once
// The outcome sequencer of both play modes: the win path (score, level complete, result panel), the fail
// path (score, failure keys, fail event), and the runner mode's pick-up multiplier window.
#include "platform/core/event.h"
#include "platform/core/object.h"

class GameManager : public ng::Component {
 public:
  static inline ng::Handle<GameManager> instance;
  // Raised when an outcome panel is due; seeded with one empty handler.
  static ng::Event<> OnGameOver;

  bool gameOverFlag = false;
  int hitsToIncrementMul = 2;
  float timer = 0.0f;
  bool timerStart = false;
  int localCollectCount = 0;
  bool isCollected = false;
  bool energyReset = false;
  int levelDistance = 0;
  bool isBossLevel = false;

  void GameOver();
  void LevelComplete();
  void collected();
  ng::Routine DelayLevelComplete(float delay);
  ng::Routine DelayGameOver(float delay);
  ng::Routine delayFinishAnim(float delay);
  ng::Routine Drift(float delay);

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;
};
