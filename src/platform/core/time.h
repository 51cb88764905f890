#pragma once
// Frame time as game code reads it. Inside physics-step calls deltaTime() reads the step length and
// time() the physics clock.
#include <cstdint>

namespace ng {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float smoothDeltaTime();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float step);
  static float time();
  static double timeAsDouble();
  static float fixedTime();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static uint64_t frameCount();
  static float timeScale();
  static void setTimeScale(float scale);
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  static bool inPhysicsStep();
  // Longest frame time the game clock accepts (1/3 s).
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
};

// Seconds since the Unix epoch and local calendar parts, for date-driven features.
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  static DateTime now();
  // Days since 0001-01-01 (proleptic Gregorian), for day differences.
  long long dayNumber() const;
};

}  // namespace ng
