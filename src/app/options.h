#pragma once
// Command-line options of the game executable.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ng {
class Engine;
namespace app {

struct Options {
  bool headless = false;
  bool fixedFrame = false;
  std::string scene;
  long long frames = 0;
  std::string logFile;
  std::string dataDir;
  std::string assetsDir;
  std::string dumpScene;
  std::string inputScript;
  std::vector<std::string> screenshots;  // FRAME:PATH
  int width = 1280;
  int height = 720;
  // The rewarded-video stand-in's fill: "fill", "fail" or "never".
  std::string ads = "fill";
  bool signedOut = false;
  // The local date and time the game's clock starts at ("2025-04-30T10:00"); empty: the system clock.
  std::string now;
  // The seed of the game's random numbers, so that a fixed-frame run repeats exactly; unset: a fresh one.
  std::optional<std::uint64_t> seed;
};

void addOptions(CLI::App& cli, Options& o);
// The checks on options that must hold before the run starts (usage errors); addOptions adds them.
void checkOptions(CLI::App& cli, Options& o);
// FRAME:PATH; false when it is not that, with FRAME from 1 to the largest int.
bool parseScreenshot(const std::string& value, long long* frame, std::string* path);
// At exit: the screenshots asked for that were not written (each failure is logged where it happened).
int screenshotsNotWritten(Engine& engine);
// Options that act on a running engine (input scripts, screenshots).
void applyRunOptions(Engine& engine, const Options& o);
// Options that shape the services before the engine is made (rewarded video, game services).
void applyServiceOptions(const Options& o);

}  // namespace app
}  // namespace ng
