#pragma once
// Compares a drawn frame with a committed reference picture. NG_UPDATE_GOLDEN=1 in the environment
// rewrites the reference instead (then look at it!). On a mismatch the run's picture is left in
// /tmp/failed-NAME for a look.
#include <string>

#include "platform/render/image.h"

namespace ngtest {

// llvmpipe is deterministic for a given build, but edges may move by a shade between Mesa versions.
constexpr int kGoldenChannelTolerance = 8;
constexpr double kGoldenMaxDifferingShare = 0.002;

void expectMatchesGolden(const ng::Image& img, const std::string& goldenDir, const std::string& name);

}  // namespace ngtest
