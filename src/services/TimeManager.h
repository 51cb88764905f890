#pragma once
// The consecutive-day count, checked one second after every scene load while the scene in which the
// tracker first woke (the launch scene) is active, and the quit-time recorder.
//
// The streak starts on the day saved in "PreviousDateTime" (one locale-free text form) with the count c
// in "consecutiveDay". Today = start + c days raises the count; a later day starts a new streak of 1 from
// today; an earlier day (the same day, or a clock put back) changes nothing. Dates are compared as whole
// calendar days, so month and year ends count like any other day.
#include <string>

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/time.h"

namespace ng {
struct SceneInfo;
}

class TimeManager : public ng::Component {
 public:
  static inline ng::Handle<TimeManager> instance;
  // Raised with the count after the first check ever, after a growth and after a reset.
  static inline ng::Event<int> OnconsecutiveDay;

  std::string launchNotificationSceneName;
  ng::DateTime currentDateTime;
  std::string str_Current_dateTime;
  std::string strPrevDateTime;
  ng::DateTime prev_DateTime;
  // A countdown and working values that nothing reads.
  int targetDays = 3;
  ng::DateTime targetDateTime;
  float remainingTime = 0;
  std::string strRemainingTime;
  float addHours = 0;
  int isNextLevelUnlocked = 0, player_1_Stats = 0, lowestDay = 0;

  void onWake() override;
  void onDestroy() override;
  void OnSceneLoaded(const ng::SceneInfo& scene);
  // The check itself, for the scene-load routine (and tests): the outcome on today's date.
  void CheckConsecutiveDay();

  // The day arithmetic of the check: start s, count c, today t -> the new count and start.
  struct Streak {
    int count;
    ng::DateTime start;
    bool changed;
  };
  static Streak nextStreak(const ng::DateTime& start, int count, const ng::DateTime& today);

 private:
  ng::Routine checkAfterLoad();
  bool subscribed_ = false;
};

class OffTimeCalculator : public ng::Component {
 public:
  static inline ng::Handle<OffTimeCalculator> instance;
  // 1 when now is later than the stored quit time, 0 when equal or none is stored, -1 when earlier.
  int isTimeCorrect = 0;
  // Minutes since the stored quit time (month and year are not counted); nothing uses it.
  int offlineMinutes = 0;

  void onWake() override;
  void onApplicationQuit() override;
};
