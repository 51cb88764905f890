#pragma once
// What the benchmarks share: an engine that runs headless without the player's saved settings, and,
// for runs that write level events or replays, a data folder of their own.
#include <filesystem>

#include "platform/core/engine.h"

namespace ngbench {

inline ng::EngineOptions headlessOptions() {
  ng::EngineOptions o;
  o.headless = true;
  o.openPrefs = false;
  return o;
}

// Level events and replays go to a scratch folder, never the player's data folder.
inline ng::EngineOptions headlessOptionsWithScratchData() {
  ng::EngineOptions o = headlessOptions();
  o.dataDir = (std::filesystem::temp_directory_path() / "nitroghost-bench").string();
  return o;
}

}  // namespace ngbench
