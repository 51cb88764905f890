#pragma once
// The ten statistics counters that open riders, held by one persistent component. Users read and raise
// the counters directly as statics; the kept holder notices changes after every frame's updates and
// saves them then, so a change is on disk by the end of its frame even if the process is killed later.
// Pause, quit and the destruction of any holder save them too.
#include <array>

#include "platform/core/handle.h"
#include "platform/core/object.h"

struct PrefEntry;

class GameStatistics : public ng::Component {
 public:
  // -1 until loaded in this run of the application.
  static inline int Jump_X_times = -1;
  static inline int Die_X_Times = -1;
  static inline int Five_Levels_Passed = -1;
  static inline int Hit_Obstacles_X_Times = -1;
  static inline int Hit_Opponents_X_Times = -1;
  static inline int Perfect_Levels_X_Times = -1;
  static inline int Reach_X3_Speed_X_Times = -1;
  static inline int Reach_X5_Speed_X_Times = -1;
  static inline int Reach_X7_Speed_X_Times = -1;
  static inline int Earn_Money_X_Times = -1;
  static inline int endlessHighestScore = -1;

  static inline ng::Handle<GameStatistics> instance;
  static inline bool isObjectedCreated = false;

  void onWake() override;
  void onAfterFrame() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;
  void onDestroy() override;

  // Writes every counter under its key, a negative (never loaded) one as 0.
  static void SaveCounters();

  // Puts every static back to its class default, as at application start. For tests that play a
  // second run of the application in one process.
  static void resetToClassDefaults();

 private:
  struct Counter {
    const PrefEntry* entry;
    int* value;
  };
  static std::array<Counter, 10> counters();
  static void loadCounters();
  // Saves the counters that differ from what was last written or loaded.
  static void saveChangedCounters();

  // What the store holds for each counter, as far as this run knows.
  static inline std::array<int, 10> stored_{};
};
