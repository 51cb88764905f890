// The drawn-frame measurement behind tools/fps: runs a scene in a window with a scripted ride and prints
// frames per second, processor time per frame and the process's peak memory.
//
//   ng_fps [--scene Level1] [--frames 600] [--input FILE] [--width 1280] [--height 720] [--headless]
//
// Frames are fixed-frame (no pacing), so the loop runs as fast as drawing allows. Start-up (window, GL,
// the scene load) is outside the timed frames; the peak memory covers the whole run.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"

namespace {

double processSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Peak resident memory of this process in MB (VmHWM), 0 when /proc cannot tell.
double peakMegabytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: ng_fps [--scene NAME] [--frames N] [--input FILE] [--width W] [--height H] [--headless]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scene = "Level1", input;
  int frames = 600, width = 1280, height = 720;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--scene" && hasValue) scene = argv[++i];
    else if (a == "--frames" && hasValue) frames = std::atoi(argv[++i]);
    else if (a == "--input" && hasValue) input = argv[++i];
    else if (a == "--width" && hasValue) width = std::atoi(argv[++i]);
    else if (a == "--height" && hasValue) height = std::atoi(argv[++i]);
    else if (a == "--headless") headless = true;
    else return usage();
  }
  if (frames <= 0 || width <= 0 || height <= 0) return usage();

  ng::logging::setQuiet(true);
  ng::EngineOptions eo;
  eo.headless = headless;
  eo.fixedFrame = true;
  eo.windowWidth = width;
  eo.windowHeight = height;
  // Saved settings go to a fresh folder, so a measurement never reads or changes a player's.
  char dataDir[] = "/tmp/ng_fps.XXXXXX";
  if (!mkdtemp(dataDir)) {
    std::fprintf(stderr, "ng_fps: cannot make a temporary data folder\n");
    return 1;
  }
  eo.dataDir = dataDir;
  auto engine = std::make_unique<ng::Engine>(eo);
  auto* rs = engine->system<ng::RenderSystem>();
  if (!headless && (!rs || rs->headless())) {
    std::fprintf(stderr, "ng_fps: no window or GL context\n");
    return 1;
  }
  if (!input.empty()) {
    auto* in = engine->system<ng::Input>();
    if (!in || !in->loadScript(input)) {
      std::fprintf(stderr, "ng_fps: cannot play the input script %s\n", input.c_str());
      return 1;
    }
  }
  if (!engine->loadSceneNow(scene)) {
    std::fprintf(stderr, "ng_fps: the scene %s could not be loaded\n", scene.c_str());
    return 1;
  }

  const auto wall0 = std::chrono::steady_clock::now();
  const double cpu0 = processSeconds();
  int drawn = 0;
  for (; drawn < frames && !engine->quitRequested(); ++drawn) engine->step();
  const double cpu = processSeconds() - cpu0;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();

  std::printf("scene %s, %d frames at %dx%d%s\n", scene.c_str(), drawn, width, height, headless ? " (headless)" : "");
  std::printf("frames per second    %.1f\n", drawn / wall);
  std::printf("wall ms per frame    %.2f\n", 1000.0 * wall / drawn);
  std::printf("process ms per frame %.2f\n", 1000.0 * cpu / drawn);
  if (rs) std::printf("draw calls           %d\n", rs->stats().drawCalls);
  std::printf("peak memory MB       %.1f\n", peakMegabytes());
  engine.reset();
  std::filesystem::remove_all(dataDir);
  return 0;
}
