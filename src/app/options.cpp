#include "app/options.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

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
  cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(160, 8192));
  cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(120, 8192));
}

void applyRunOptions(Engine&, const Options&) {}

}  // namespace ng::app
