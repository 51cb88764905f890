#pragma once
// Frame time as game code reads it. Inside physics-step calls deltaTime() reads the step length and
// time() the physics clock.
#include <cstdint>
#include <string>
#include <string_view>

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

// Local calendar date and time, for date-driven features. now() reads one settable source: the system's
// local time, or a time set by tests and by the --now option, which then runs on from there with the
// system clock (so a test can move it by days, back too).
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  static DateTime now();
  // Makes now() read `t` at this instant and run on from it; clearNow() goes back to the system clock.
  static void setNow(const DateTime& t);
  static void clearNow();
  static bool nowIsSet();

  // Days since 0001-01-01 (proleptic Gregorian), for day differences.
  long long dayNumber() const;
  // The date of a day number, at midnight.
  static DateTime fromDayNumber(long long n);
  // Whole days later (earlier when negative), carrying into months and years; the time of day stays.
  DateTime addDays(long long days) const;
  // The same calendar day, at midnight.
  DateTime date() const { return {year, month, day, 0, 0, 0}; }
  static int daysInMonth(int year, int month);
  bool valid() const;

  // One locale-free text form, "2025-04-30T10:00:00"; parse() takes that form (the seconds may be left
  // out) and nothing else, and returns false for a text that is not a real date and time.
  std::string text() const;
  static bool parse(std::string_view s, DateTime& out);

  bool operator==(const DateTime&) const = default;
  // Seconds since 0001-01-01 00:00:00 of this calendar time, for comparisons.
  long long civilSeconds() const;
};

}  // namespace ng
