#pragma once
// The game's static state: the map slot and level count, music and sound values, runner-mode flags, and
// the key texts of the two level settings. A scene component type with no behaviour of its own.
#include <string>

#include "platform/core/object.h"

class GlobalValues : public ng::Component {
 public:
  static constexpr int MAX_LEVELS = 42;
  static constexpr int TOTAL_VEHICLE = 4;

  static inline bool gameStarted = false;
  static inline bool isMusic = true;
  static inline bool isSound = true;
  static inline bool isPaused = false;
  static inline float musicValue = 0.25f;
  static inline float audioValue = 1.0f;
  // Map slot 1..MAX_LEVELS of the next level.
  static inline int targetLevelIndex = 1;
  // Levels completed plus one.
  static inline int currentLevelNumber = 1;

  // Every reader and writer of the two level settings takes its key from here.
  static std::string TargetLevelIndex();
  static std::string CurrentLevelNumber();
};
