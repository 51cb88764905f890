// The consecutive-day count on the settable clock, and the calendar arithmetic under it.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "flow/PrefsTable.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "riders_fixture.h"

namespace {

using riderstest::at;
using ng::DateTime;

// Each case is checked in both directions: addDays must land on the target date, and the
// difference of the two day numbers must give the same count back. The second half covers the text
// form.
TEST(DayArithmetic, CarriesIntoMonthsAndYearsAndReadsBackItsOwnText) {
  struct Case {
    DateTime from;
    int days;
    DateTime to;
  };
  // Counted through one row: 10 March plus 33 days uses 21 days to reach 31 March, and the other
  // 12 end on 12 April. Going 365 days back from 30 April 2025 lands on the same date in 2024,
  // since 29 February 2024 lies before that span.
  for (const Case& c : {Case{at(2025, 4, 30), 1, at(2025, 5, 1)}, Case{at(2025, 12, 31), 1, at(2026, 1, 1)},
                        Case{at(2024, 2, 28), 1, at(2024, 2, 29)}, Case{at(2025, 2, 28), 1, at(2025, 3, 1)},
                        Case{at(2025, 3, 10), 33, at(2025, 4, 12)}, Case{at(2026, 1, 1), -1, at(2025, 12, 31)},
                        Case{at(2025, 4, 30), -365, at(2024, 4, 30)}}) {
    SCOPED_TRACE(c.from.text() + " + " + std::to_string(c.days));
    EXPECT_EQ(c.from.addDays(c.days), c.to);
    EXPECT_EQ(c.to.dayNumber() - c.from.dayNumber(), c.days);
  }
  DateTime d;
  ASSERT_TRUE(DateTime::parse("2025-04-30T10:00:00", d));
  // The parsed text says 10:00:00, so this equality also pins the time that at() fills in when no
  // hour is given. The table below relies on it.
  EXPECT_EQ(d, at(2025, 4, 30));
  EXPECT_EQ(d.text(), "2025-04-30T10:00:00");
  // The seconds may be left out of the text.
  ASSERT_TRUE(DateTime::parse("2025-04-30T10:00", d));
  // Well-formed text is not enough: 30 February, month 13 and hour 24 must fail as well. The
  // separator has to be a T, and a sign may not stand in for a digit of the year.
  for (const char* bad : {"", "30.04.2025 10:00:00", "4/30/2025 10:00:00 AM", "2025-02-30T10:00:00",
                          "2025-04-30 10:00:00", "2025-13-01T00:00:00", "+025-04-30T10:00:00", "2025-04-30T24:00:00"})
    EXPECT_FALSE(DateTime::parse(bad, d)) << bad;
}

TEST(DayArithmetic, TheSetClockRunsOnFromTheTimeItWasSetTo) {
  // One minute before midnight: the date check below holds as long as less than a minute passes
  // between setting and reading the clock.
  DateTime::setNow(at(2025, 4, 30, 23, 59));
  const DateTime now = DateTime::now();
  EXPECT_EQ(now.date(), at(2025, 4, 30, 0, 0));
  EXPECT_GE(now.minute, 59);
  // Minus 400 days is 365 back to 30 April 2024, then 35 more to 26 March 2024.
  DateTime::setNow(now.addDays(-400));
  EXPECT_EQ(DateTime::now().date(), at(2024, 3, 26, 0, 0));
  // The set time is shared by the whole process, so it is cleared before other tests read the
  // clock.
  DateTime::clearNow();
  EXPECT_FALSE(DateTime::nowIsSet());
}

class DayCount : public riderstest::RidersTest {
 protected:
  // One check of a tracker on `today`, after a streak that began on `start` with `count` days.
  void check(const std::string& start, int count, const DateTime& today) {
    // An empty start or a count of 0 leaves its key unwritten, which is how a fresh install is
    // staged. The saved values go in before Init, and the clock is set before the tracker exists.
    if (!start.empty()) PrefsTable::PreviousDateTime.setString(start);
    if (count > 0) PrefsTable::consecutiveDay.setInt(count);
    PlayerPresfManager::Init(6);
    DateTime::setNow(today);
    // Created on the first call and reused afterwards, so a test can go on to call
    // CheckConsecutiveDay on the same tracker.
    if (!tracker) tracker = ng::SceneObject::create("Days")->addComponent<TimeManager>();
    tracker->CheckConsecutiveDay();
  }
  TimeManager* tracker = nullptr;
};

TEST_F(DayCount, CalendarTable) {
  struct Row {
    const char* name;
    const char* start;
    int count;
    DateTime today;
    int wantCount;  // 0: the count is never saved
    const char* wantStart;
  };
  // The start stays put while a streak grows, so the wanted counts follow from whole days since
  // the start: 10 March with count 1 checked on 11 March gives 2, but count 2 checked on 14 March
  // is four days on and restarts at 1 with a new start. Calendar days matter, not hours: 31
  // December 22:00 to 1 January 00:05 counts as one day. A clock set back changes neither value.
  const Row rows[] = {
      {"fresh install", "", 0, at(2025, 4, 30), 0, "2025-04-30T10:00:00"},
      {"same day twice", "2025-04-30T08:00:00", 1, at(2025, 4, 30, 20), 1, "2025-04-30T08:00:00"},
      {"next day", "2025-03-10T10:00:00", 1, at(2025, 3, 11), 2, "2025-03-10T10:00:00"},
      {"gap", "2025-03-10T10:00:00", 2, at(2025, 3, 14), 1, "2025-03-14T10:00:00"},
      {"30 April to 1 May", "2025-04-30T10:00:00", 1, at(2025, 5, 1), 2, "2025-04-30T10:00:00"},
      {"28 April count 2 to 3 May", "2025-04-28T10:00:00", 2, at(2025, 5, 3), 1, "2025-05-03T10:00:00"},
      {"10 March count 2 to 12 April", "2025-03-10T10:00:00", 2, at(2025, 4, 12), 1, "2025-04-12T10:00:00"},
      {"31 December to 1 January", "2025-12-31T22:00:00", 1, at(2026, 1, 1, 0, 5), 2, "2025-12-31T22:00:00"},
      {"clock back a day", "2025-04-30T10:00:00", 1, at(2025, 4, 29), 1, "2025-04-30T10:00:00"},
      {"clock back a year", "2025-04-30T10:00:00", 2, at(2024, 4, 30), 2, "2025-04-30T10:00:00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ng::Prefs::deleteAll();
    // Forces check to add a new tracker for this row.
    tracker = nullptr;
    check(r.start, r.count, r.today);
    // A fresh install saves its start but no count, while the count in memory is already 1, as the
    // last check of the loop expects.
    if (r.wantCount == 0) EXPECT_FALSE(ng::Prefs::hasKey("consecutiveDay"));
    else EXPECT_EQ(PrefsTable::consecutiveDay.getInt(), r.wantCount);
    EXPECT_EQ(PrefsTable::PreviousDateTime.getString(), r.wantStart);
    EXPECT_EQ(PlayerPresfManager::consecutiveDay, r.wantCount == 0 ? 1 : r.wantCount);
  }
}

TEST_F(DayCount, A28AprilStreakCheckedTwiceOn29AprilGrowsOnce) {
  std::vector<int> raised;
  // The handler writes to a local vector, so it has to be removed before the test returns.
  const auto id = TimeManager::OnconsecutiveDay.add([&](int c) { raised.push_back(c); });
  check("2025-04-28T10:00:00", 1, at(2025, 4, 29, 9));
  // The same day, nine hours later: the streak is already at 2 and must neither grow nor be
  // announced again.
  DateTime::setNow(at(2025, 4, 29, 18));
  tracker->CheckConsecutiveDay();
  TimeManager::OnconsecutiveDay.remove(id);
  EXPECT_EQ(PrefsTable::consecutiveDay.getInt(), 2);
  EXPECT_EQ(PrefsTable::PreviousDateTime.getString(), "2025-04-28T10:00:00");
  EXPECT_EQ(raised, std::vector<int>{2});
}

TEST_F(DayCount, AnUnreadableStartIsLoggedWithItsKeyAndChangesNothing) {
  ng::LogCapture log;
  check("30.04.2025 10:00:00", 2, at(2025, 5, 1));
  EXPECT_TRUE(log.contains("\"PreviousDateTime\"")) << "the key";
  EXPECT_TRUE(log.contains("30.04.2025 10:00:00")) << "the text";
  EXPECT_EQ(PrefsTable::consecutiveDay.getInt(), 2);
  EXPECT_EQ(PrefsTable::PreviousDateTime.getString(), "30.04.2025 10:00:00");
}

TEST_F(DayCount, TheStartWrittenUnderOneLanguageReadsUnderAnother) {
  // The text form does not follow the C library's locale, whichever of these the machine has.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  check("", 0, at(2025, 4, 30));
  std::setlocale(LC_ALL, "en_US.UTF-8");
  DateTime::setNow(at(2025, 5, 1));
  tracker->CheckConsecutiveDay();
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(PrefsTable::consecutiveDay.getInt(), 2);
}

TEST_F(DayCount, OnlyTheFirstTrackerChecksAndOnlyInItsOwnScene) {
  auto* first = ng::SceneObject::create("A")->addComponent<TimeManager>();
  auto* second = ng::SceneObject::create("B")->addComponent<TimeManager>();
  EXPECT_EQ(TimeManager::instance.get(), first);
  EXPECT_NE(TimeManager::instance.get(), second);
  // The second tracker is still there, yet it does not take over the instance when the first one
  // goes.
  ng::destroy(&first->object());
  step();
  EXPECT_FALSE(TimeManager::instance) << "a destroyed tracker reads as unset";
}

}  // namespace
