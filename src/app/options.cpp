/*
 * Declares the command-line options on a CLI11 parser and later hands the parsed values to the
 * services and the engine. addOptions binds each option to a field of one Options object, and
 * checkOptions adds checks that turn bad values into parse errors, with control bytes escaped in
 * their messages. After parsing, applyServiceOptions sets the service defaults and the clock, and
 * applyRunOptions seeds, scripts and queues screenshots on an engine that exists.
 * screenshotsNotWritten gives the count of failures at the end.
 */
#include "app/options.h"

#include <climits>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/math/random.h"
#include "platform/render/render_system.h"
#include "platform/services/game_services.h"
#include "platform/services/rewarded_video.h"

namespace ng::app {

namespace {

// FRAME:PATH with FRAME a whole number from 1 to the largest frame number a screenshot request holds.
const CLI::Validator kScreenshotSpec(
    [](std::string& s) -> std::string {
      long long frame = 0;
      if (!parseScreenshot(s, &frame, nullptr))
        return escapeControlBytes("expected FRAME:PATH with a frame number from 1 to " + std::to_string(INT_MAX) +
                                  ", got " + s);
      return {};
    },
    "FRAME:PATH", "screenshot");

const CLI::Validator kSceneName(
    [](std::string& s) -> std::string {
      std::string why;
      // CLI11 takes an empty string as a pass and other text as the error to show.
      return isSceneName(s, &why) ? std::string() : escapeControlBytes(why);
    },
    "NAME", "scene name");

// ExistingFile says nothing of whether the file can be read.
const CLI::Validator kReadableFile(
    [](std::string& s) -> std::string {
      // A missing file is ExistingFile's to report.
      if (!files::exists(s)) return {};
      std::ifstream f(s, std::ios::binary);
      return f ? std::string() : "File cannot be read: " + s;
    },
    "", "readable");

// The library's own checks, with control bytes of the value escaped in their message.
CLI::Validator escaped(const CLI::Validator& v) {
  // The wrapper holds its own copy of v, so it can outlive the argument, and it keeps the
  // description and name for the help text.
  return CLI::Validator([v](std::string& s) { return escapeControlBytes(v(s)); }, v.get_description(), v.get_name());
}

}  // namespace

bool parseScreenshot(const std::string& value, long long* frame, std::string* path) {
  size_t colon = value.find(':');
  // The first colon splits the value, so a path may hold more of them: 5:C:/a.png gives frame 5
  // and C:/a.png. Both sides must be non-empty. Ten digits are enough for INT_MAX, and the limit
  // keeps the sum below from overflowing a long long.
  if (colon == 0 || colon == std::string::npos || colon + 1 >= value.size() || colon > 10) return false;
  long long f = 0;
  for (size_t i = 0; i < colon; ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
    f = f * 10 + (value[i] - '0');
  }
  // Ten digits can still exceed an int: 2147483648 is refused here, as is 0.
  if (f < 1 || f > INT_MAX) return false;
  // The outputs are written only on success, and either pointer may be null.
  if (frame) *frame = f;
  if (path) *path = value.substr(colon + 1);
  return true;
}

// CLI11 writes into o while parsing, so o must outlive the parse. An option that is not given
// keeps its field's initial value.
void addOptions(CLI::App& cli, Options& o) {
  cli.add_flag("--headless", o.headless, "No window and no sound (null backends); implies --fixed-frame");
  cli.add_option("--scene", o.scene, "Start in this scene instead of the build's first scene");
  cli.add_option("--frames", o.frames, "Exit after this many frames")->check(CLI::NonNegativeNumber);
  cli.add_flag("--fixed-frame", o.fixedFrame, "Every frame advances exactly 1/target-frame-rate seconds");
  cli.add_option("--log", o.logFile, "Also write the debug log to this file");
  cli.add_option("--data-dir", o.dataDir, "The persistent data folder (saved settings, replays)");
  cli.add_option("--assets-dir", o.assetsDir, "The shipped-files folder (default: the installed assets)");
  cli.add_option("--dump-scene", o.dumpScene, "At exit, write every live object as JSON to this file");
  cli.add_option("--input", o.inputScript, "Play a timed input script (see the README for its lines)");
  cli.add_option("--screenshot", o.screenshots, "FRAME:PATH: write the frame drawn at that frame number as PNG (repeatable)");
  cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(160, 8192));
  cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(120, 8192));
  cli.add_option("--ads", o.ads, "Rewarded videos of the local stand-in: fill (load and show), fail (every load fails) or never (loads never answer)")
      ->check(CLI::IsMember({"fill", "fail", "never"}));
  cli.add_flag("--signed-out", o.signedOut, "The game services refuse every sign-in");
  cli.add_option("--now", o.now, "Start the game's clock at this local time, YYYY-MM-DDTHH:MM[:SS]")
      ->check(CLI::Validator(
          [](std::string& v) {
            DateTime d;
            return DateTime::parse(v, d) ? std::string()
                                         : escapeControlBytes("not a date and time like 2025-04-30T10:00: " + v);
          },
          "DATETIME"));
  cli.add_option("--seed", o.seed, "Seed the game's random numbers with this number, so a fixed-frame run repeats");
  // checkOptions looks options up by name, and get_option throws for a name not yet added, so this
  // call comes last.
  checkOptions(cli, o);
}

void checkOptions(CLI::App& cli, Options& o) {
  cli.get_option("--scene")->check(kSceneName);
  cli.get_option("--input")->check(escaped(CLI::ExistingFile & kReadableFile));
  cli.get_option("--assets-dir")->check(escaped(CLI::ExistingDirectory));
  CLI::Option* shots = cli.get_option("--screenshot");
  shots->check(kScreenshotSpec)->excludes(cli.get_option("--headless"));
  // Options checked together, once all are parsed: a screenshot after the last frame is never taken.
  cli.parse_complete_callback([&o] {
    for (const std::string& s : o.screenshots) {
      long long frame = 0;
      // With --frames 5, 5:a.png is accepted and 6:a.png is an error. A --frames of 0 sets no
      // limit here.
      if (o.frames > 0 && parseScreenshot(s, &frame, nullptr) && frame > o.frames)
        throw CLI::ValidationError("--screenshot", escapeControlBytes(s) + " is after the last frame (--frames " +
                                                       std::to_string(o.frames) + ")");
    }
  });
}

int screenshotsNotWritten(Engine& engine) {
  // Without a render system there is nothing to count and the result is 0.
  RenderSystem* rs = engine.system<RenderSystem>();
  int missing = rs ? rs->screenshotsNotWritten() : 0;
  if (missing > 0) logf("nitroghost: {} requested screenshot(s) were not written", missing);
  return missing;
}

void applyServiceOptions(const Options& o) {
  RewardedVideo::setFillByDefault(RewardedVideo::parseFill(o.ads).value_or(AdFill::Fill));
  GameServices::setSignedOutByDefault(o.signedOut);
  DateTime start;
  // An empty or unparsable time leaves the clock alone.
  if (!o.now.empty() && DateTime::parse(o.now, start)) DateTime::setNow(start);
}

void applyRunOptions(Engine& engine, const Options& o) {
  // The seed is an optional, so a given seed of 0 still counts as set.
  if (o.seed) random().setSeed(*o.seed);
  if (!o.inputScript.empty()) {
    if (Input* in = engine.system<Input>()) in->loadScript(o.inputScript);
    else log("nitroghost: --input needs the input service, which this build does not have");
  }
  for (const std::string& s : o.screenshots) {
    size_t colon = s.find(':');
    int frame = -1;
    if (colon != std::string::npos) {
      try {
        frame = std::stoi(s.substr(0, colon));
      } catch (...) {
        frame = -1;
      }
    }
    // Without a colon the frame stays -1, and testing it first keeps npos out of the arithmetic on
    // colon. A value such as 3: has no path; it is logged and skipped, and the remaining values
    // are still handled.
    if (frame < 1 || colon + 1 >= s.size()) {
      logf("nitroghost: --screenshot {} is not FRAME:PATH with a frame of 1 or more", s);
      continue;
    }
    if (RenderSystem* rs = engine.system<RenderSystem>()) rs->requestScreenshot(frame, s.substr(colon + 1));
    else logf("nitroghost: --screenshot {}: nothing is drawn in a headless run", s);
  }
}

}  // namespace ng::app
