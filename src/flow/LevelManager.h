#pragma once
// Per-level bookkeeping: the level-start analytics event, completing the level once (level count, map
// slot, completion keys) and the way back to the map.
#include "platform/core/object.h"

class LevelManager : public ng::Component {
 public:
  static inline ng::Handle<LevelManager> instance;
  // True from the frame after levelComplete ran in this scene.
  static inline bool isLevelComplete = false;
  bool levelCompleteFlag = false;

  void levelComplete();
  void moveToFirstScene(bool isLevelComplete);
  void advanceToNextLevel() { moveToFirstScene(false); }
  void setUI() {}
  // The live manager of a race level, if any.
  static LevelManager* live() { return instance.get(); }

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  ng::Routine sendStartEvent();
};
