// nitroghost: starts the engine, loads the first scene (or the one asked for) and runs the frame loop.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"
#include "app/options.h"

namespace {
// Turns the command line into engine options, picks a scene and steps the engine until it asks to
// quit, a signal arrives or the frame limit is reached. The log file and assets folder are set
// before the engine is built. A failed start, a missed screenshot or an unwritten scene dump gives
// exit status 2.
volatile std::sig_atomic_t g_interrupted = 0;
// Just sets a flag, since little else is allowed in a signal handler; the frame in progress
// finishes before the loop sees it.
void onSignal(int) { g_interrupted = 1; }
}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"nitroghost: a motorbike racing and stunt game"};
  ng::app::Options opt;
  ng::app::addOptions(cli, opt);
  // Returns from main by itself after a parse error or a help request.
  CLI11_PARSE(cli, argc, argv);

  if (!opt.logFile.empty() && !ng::logging::setFile(opt.logFile)) {
    std::fprintf(stderr, "nitroghost: cannot write the log file %s\n", opt.logFile.c_str());
    return 2;
  }
  if (!opt.assetsDir.empty()) ng::paths::setShippedFilesPath(opt.assetsDir);

  ng::app::applyServiceOptions(opt);
  ng::EngineOptions eo;
  eo.headless = opt.headless;
  // Headless runs use the fixed frame even when it was not asked for.
  eo.fixedFrame = opt.fixedFrame || opt.headless;
  eo.dataDir = opt.dataDir;
  eo.windowWidth = opt.width;
  eo.windowHeight = opt.height;
  auto engine = std::make_unique<ng::Engine>(eo);
  ng::app::applyRunOptions(*engine, opt);

  std::string first = opt.scene.empty() ? engine->project().firstScene() : opt.scene;
  if (first.empty()) {
    ng::log("nitroghost: the build has no scenes (assets/project.json) and no --scene was given");
    return 2;
  }
  if (!engine->loadSceneNow(first)) {
    ng::logf("nitroghost: the scene \"{}\" could not be started", first);
    return 2;
  }

  // Installed after loading, so until here a signal has its default effect and ends the process at
  // once.
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  long long frames = 0;
  // A limit of zero or less means no limit; a limit of 3 steps frames 0, 1 and 2.
  while (!engine->quitRequested() && !g_interrupted && (opt.frames <= 0 || frames < opt.frames)) {
    engine->step();
    ++frames;
  }
  // A screenshot that could not be taken at its frame fails the run.
  int status = ng::app::screenshotsNotWritten(*engine) > 0 ? 2 : 0;
  engine->shutdown();
  if (!opt.dumpScene.empty() && !ng::files::writeText(opt.dumpScene, engine->dumpScene())) {
    ng::logf("nitroghost: cannot write the scene dump {}", opt.dumpScene);
    return 2;
  }
  // The engine goes before the last log flush, so that messages from its destruction come before
  // it.
  engine.reset();
  ng::logging::flushRepeated();
  return status;
}
