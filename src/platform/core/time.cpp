/*
 * Reads and sets the engine's frame clock for game code, and does calendar arithmetic in whole
 * days and seconds. The Time calls keep no state of their own: they go to the clock of engine(),
 * and three of them pick the physics value while a physics step runs. On the calendar side
 * dayNumber() and fromDayNumber() undo each other, and civilSeconds(), addDays() and now() are
 * built on that pair. One process-wide NowSource decides whether now() gives the system's time or
 * a set time that runs on.
 */
#include "platform/core/time.h"

#include <cstdio>
#include <ctime>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace ng {
namespace {
Engine::Clock& clk() { return engine().clock(); }
}  // namespace

float Time::deltaTime() {
  auto& c = clk();
  return c.inPhysicsStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return clk().unscaledDeltaTime; }
float Time::smoothDeltaTime() { return clk().smoothDeltaTime; }
float Time::fixedDeltaTime() { return clk().fixedDeltaTime; }
void Time::setFixedDeltaTime(float step) {
  // Zero is refused too, and the old step stays in force; setTimeScale() differs in that it clamps
  // a bad value and stores it.
  if (step <= 0) {
    logf("Time.setFixedDeltaTime: {} is not a positive step", step);
    return;
  }
  clk().fixedDeltaTime = step;
}
float Time::time() {
  auto& c = clk();
  // The clock is kept in double and narrowed here, so long runs lose fine steps; timeAsDouble()
  // makes the same choice of clock without the loss.
  return static_cast<float>(c.inPhysicsStep ? c.fixedTime : c.time);
}
double Time::timeAsDouble() {
  auto& c = clk();
  return c.inPhysicsStep ? c.fixedTime : c.time;
}
float Time::fixedTime() { return static_cast<float>(clk().fixedTime); }
float Time::unscaledTime() { return static_cast<float>(clk().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(clk().realtime); }
uint64_t Time::frameCount() { return clk().frameCount; }
float Time::timeScale() { return clk().timeScale; }
void Time::setTimeScale(float scale) {
  if (scale < 0) {
    logf("Time.setTimeScale: {} is negative; using 0", scale);
    scale = 0;
  }
  clk().timeScale = scale;
}
int Time::targetFrameRate() { return clk().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { clk().targetFrameRate = fps; }
bool Time::inPhysicsStep() { return clk().inPhysicsStep; }

namespace {
DateTime systemNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The C library counts years from 1900 and months from 0, hence the two offsets.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}
// The set time as civil seconds, and the system's civil seconds when it was set.
struct NowSource {
  // While this is false the two fields below are not read, so clearNow() can simply reset the
  // whole record.
  bool set = false;
  long long at = 0;
  long long systemAt = 0;
};
NowSource& nowSource() {
  static NowSource s;
  return s;
}
// Division that rounds down, where C++ rounds toward zero. floorDiv(-1, 86400) is -1, not 0, so a
// second before day 0 falls in day -1.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
}  // namespace

DateTime DateTime::now() {
  const DateTime sys = systemNow();
  const NowSource& src = nowSource();
  if (!src.set) return sys;
  // The set time plus what the system clock has moved since. Set to 10:00:00 when the system read
  // 09:00:00, it gives 10:00:05 once the system reads 09:00:05. Both readings are local time, so a
  // shift of the local clock moves the result as well.
  const long long secs = src.at + (sys.civilSeconds() - src.systemAt);
  const long long days = floorDiv(secs, 86400);
  DateTime d = fromDayNumber(days);
  // Within 0 to 86399 because the day was rounded down; 36005 splits into 10:00:05.
  const long long inDay = secs - days * 86400;
  d.hour = static_cast<int>(inDay / 3600);
  d.minute = static_cast<int>(inDay / 60 % 60);
  d.second = static_cast<int>(inDay % 60);
  return d;
}

void DateTime::setNow(const DateTime& t) {
  NowSource& src = nowSource();
  src.set = true;
  src.at = t.civilSeconds();
  src.systemAt = systemNow().civilSeconds();
}
void DateTime::clearNow() { nowSource() = {}; }
bool DateTime::nowIsSet() { return nowSource().set; }

long long DateTime::civilSeconds() const {
  return dayNumber() * 86400 + static_cast<long long>(hour) * 3600 + minute * 60 + second;
}

DateTime DateTime::fromDayNumber(long long n) {
  // Civil date from days (Howard Hinnant's algorithm), from the day 0 = 0001-01-01 of dayNumber().
  const long long z = n - 719162 + 719468;
  // Here z counts days from 0000-03-01, and an era is 400 years, or 146097 days. Subtracting
  // 146096 first makes the truncating division round down for negative z.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Year of the era, 0 to 399. The terms take out the leap days so that dividing by 365 does not
  // run ahead; the last one matters on the era's final day alone.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, which puts the leap day at the end of the year. Day number 0 has
  // z 306, so doy is 306, mp is 10, and the lines below give day 1, month 1.
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close a year that began in March, so they belong to the next calendar
  // year.
  const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return {static_cast<int>(y), m, d, 0, 0, 0};
}

DateTime DateTime::addDays(long long days) const {
  DateTime d = fromDayNumber(dayNumber() + days);
  d.hour = hour;
  d.minute = minute;
  d.second = second;
  return d;
}

int DateTime::daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month out of range has 0 days, which also keeps the table index within bounds.
  if (m < 1 || m > 12) return 0;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

bool DateTime::valid() const {
  // The month is tested before daysInMonth() uses it. 2025-02-30 fails, as that month has 28 days.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::string DateTime::text() const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

bool DateTime::parse(std::string_view s, DateTime& out) {
  // Digits at fixed places only: no locale, no sign, no spaces.
  auto num = [&](size_t at, size_t len, int& v) {
    if (at + len > s.size()) return false;
    v = 0;
    for (size_t i = at; i < at + len; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      v = v * 10 + (s[i] - '0');
    }
    return true;
  };
  // Lengths without and with seconds. This check comes first because the separators below are read
  // by fixed index.
  if (s.size() != 16 && s.size() != 19) return false;
  DateTime d;
  if (!num(0, 4, d.year) || s[4] != '-' || !num(5, 2, d.month) || s[7] != '-' || !num(8, 2, d.day) ||
      s[10] != 'T' || !num(11, 2, d.hour) || s[13] != ':' || !num(14, 2, d.minute))
    return false;
  if (s.size() == 19 && (s[16] != ':' || !num(17, 2, d.second))) return false;
  if (!d.valid()) return false;
  // Written after the last check, so a refused text leaves the caller's value as it was.
  out = d;
  return true;
}

long long DateTime::dayNumber() const {
  // Days from civil date (Howard Hinnant's algorithm), shifted so 0001-01-01 is day 0.
  long long y = year - (month <= 2 ? 1 : 0);
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  // Days since 1 March. (153 * m + 2) / 5 is the number of days before month m counted from March:
  // April is 1 and gives 31.
  long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 0001-01-01 y is 0 and doe is 306, so this is -719162 and the function returns 0.
  long long fromEpoch = era * 146097 + doe - 719468;
  return fromEpoch + 719162;
}

}  // namespace ng
