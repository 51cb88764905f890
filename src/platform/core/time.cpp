#include "platform/core/time.h"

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
  if (step <= 0) {
    logf("Time.setFixedDeltaTime: {} is not a positive step", step);
    return;
  }
  clk().fixedDeltaTime = step;
}
float Time::time() {
  auto& c = clk();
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

DateTime DateTime::now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

long long DateTime::dayNumber() const {
  // Days from civil date (Howard Hinnant's algorithm), shifted so 0001-01-01 is day 0.
  long long y = year - (month <= 2 ? 1 : 0);
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long long fromEpoch = era * 146097 + doe - 719468;
  return fromEpoch + 719162;
}

}  // namespace ng
