#include "app/options.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/services/game_services.h"
#include "platform/services/rewarded_video.h"

namespace ng::app {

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
}

void applyServiceOptions(const Options& o) {
  RewardedVideo::setFillByDefault(RewardedVideo::parseFill(o.ads).value_or(AdFill::Fill));
  GameServices::setSignedOutByDefault(o.signedOut);
}

void applyRunOptions(Engine& engine, const Options& o) {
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
    if (frame < 1 || colon + 1 >= s.size()) {
      logf("nitroghost: --screenshot {} is not FRAME:PATH with a frame of 1 or more", s);
      continue;
    }
    if (RenderSystem* rs = engine.system<RenderSystem>()) rs->requestScreenshot(frame, s.substr(colon + 1));
    else logf("nitroghost: --screenshot {}: nothing is drawn in a headless run", s);
  }
}

}  // namespace ng::app
