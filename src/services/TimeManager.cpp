/*
 * Counts consecutive days of play and records when the game was quit. The first TimeManager to
 * wake listens for scene loads, and each load starts a delayed check that compares today with the
 * saved start day, then stores and announces any new count. OffTimeCalculator works separately: it
 * saves the clock's parts on quitting and compares them with the current time when it next wakes.
 */
#include "services/TimeManager.h"

#include "flow/PlayerPresfManager.h"
#include "flow/PrefsTable.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs.h"

NG_COMPONENT(TimeManager) { t.field("targetDays", &TimeManager::targetDays); }
NG_COMPONENT(OffTimeCalculator) {}

void TimeManager::onWake() {
  // A later copy stays alive but does not subscribe, so one load does not start two checks.
  // subscribed_ lets onDestroy tell the two apart.
  if (instance) return;
  instance = this;
  launchNotificationSceneName = ng::engine().activeScene().name;
  ng::engine().sceneLoaded.add(this, &TimeManager::OnSceneLoaded);
  subscribed_ = true;
}

void TimeManager::onDestroy() {
  // The engine may already be gone during shutdown, hence the null check.
  if (subscribed_)
    if (ng::Engine* e = ng::currentEngine()) e->sceneLoaded.remove(this, &TimeManager::OnSceneLoaded);
  subscribed_ = false;
}

void TimeManager::OnSceneLoaded(const ng::SceneInfo&) { startRoutine(checkAfterLoad()); }

ng::Routine TimeManager::checkAfterLoad() {
  co_await ng::wait::seconds(1.0);
  // Compared after the wait, because another scene may have become active during that second.
  if (ng::engine().activeScene().name != launchNotificationSceneName) co_return;
  CheckConsecutiveDay();
}

// The start day itself has count 1, so the next day that grows the streak is start + count. With
// start 10 March and count 3, 13 March is 3 days on and gives 4 with the start kept; 14 March
// gives 1 starting that day; 12 March changes nothing.
TimeManager::Streak TimeManager::nextStreak(const ng::DateTime& start, int count, const ng::DateTime& today) {
  const long long days = today.dayNumber() - start.dayNumber();
  if (days == count) return {count + 1, start, true};
  if (days > count) return {1, today, true};
  return {count, start, false};
}

void TimeManager::CheckConsecutiveDay() {
  currentDateTime = ng::DateTime::now();
  str_Current_dateTime = currentDateTime.text();
  const PrefKey previous = PrefsTable::PreviousDateTime.key0();
  // The first check stores today and announces the current count, then carries on. The difference
  // is now 0 days, so a count of 1 or more stays unchanged below.
  if (previous.getString("").empty()) {
    previous.setString(str_Current_dateTime);
    OnconsecutiveDay.raise(PlayerPresfManager::consecutiveDay);
  }
  strPrevDateTime = previous.getString("");
  if (!ng::DateTime::parse(strPrevDateTime, prev_DateTime)) {
    ng::logf("TimeManager: saved \"{}\" is not a date and time: \"{}\"; the day count is left as it is",
             previous.key, strPrevDateTime);
    return;
  }
  const Streak s = nextStreak(prev_DateTime, PlayerPresfManager::consecutiveDay, currentDateTime);
  if (!s.changed) return;
  PlayerPresfManager::consecutiveDay = s.count;
  PlayerPresfManager::Prefs_ConsecutiveDay(s.count);
  // A new streak starts today; a grown one keeps its first day.
  if (s.count == 1) previous.setString(str_Current_dateTime);
  OnconsecutiveDay.raise(s.count);
}

void OffTimeCalculator::onWake() {
  if (instance && instance.get() != this) {
    ng::destroy(&object());
    return;
  }
  instance = this;
  ng::keepAcrossLoads(&object());
  const int y = PrefsTable::offYear.getInt(), mo = PrefsTable::offMonth.getInt(), d = PrefsTable::offDay.getInt();
  const int h = PrefsTable::offHour.getInt(), mi = PrefsTable::offMinute.getInt(), s = PrefsTable::offSecond.getInt();
  // A real minute is 0 to 59, so -1 marks that no quit time was stored.
  if (mi == -1) {
    isTimeCorrect = 0;
    return;
  }
  const ng::DateTime now = ng::DateTime::now();
  // Negative parts cancel out across midnight: quitting on day 5 at 23:50 and returning on day 6
  // at 00:10 gives -40 - 1380 + 1440 = 20.
  offlineMinutes = (now.minute - mi) + 60 * (now.hour - h) + 1440 * (now.day - d);
  const ng::DateTime off{y, mo, d, h, mi, s};
  const long long a = now.civilSeconds(), b = off.civilSeconds();
  isTimeCorrect = a > b ? 1 : (a == b ? 0 : -1);
}

void OffTimeCalculator::onApplicationQuit() {
  // A duplicate awaiting removal must not write the quit time as well.
  if (instance.get() != this) return;
  const ng::DateTime now = ng::DateTime::now();
  PrefsTable::offYear.setInt(now.year);
  PrefsTable::offMonth.setInt(now.month);
  PrefsTable::offDay.setInt(now.day);
  PrefsTable::offHour.setInt(now.hour);
  PrefsTable::offMinute.setInt(now.minute);
  PrefsTable::offSecond.setInt(now.second);
}
