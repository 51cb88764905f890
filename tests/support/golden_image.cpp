/*
 * Either rewrites the reference picture or compares with it, judging by the share of pixels that
 * differ, not by exact equality.
 */
#include "support/golden_image.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ngtest {

void expectMatchesGolden(const ng::Image& img, const std::string& goldenDir, const std::string& name) {
  const std::string path = goldenDir + "/" + name;
  // Only the variable's presence counts: even NG_UPDATE_GOLDEN=0 rewrites the reference.
  if (std::getenv("NG_UPDATE_GOLDEN")) {
    ASSERT_TRUE(ng::writePng(path, img));
    return;
  }
  ng::Image golden;
  std::string error;
  ASSERT_TRUE(ng::readImage(path, golden, error)) << error;
  ng::ImageDiff d = ng::compareImages(img, golden, kGoldenChannelTolerance);
  ASSERT_TRUE(d.sameSize) << name << ": the picture has another size than the reference";
  // For a 100 x 100 picture, 20 differing pixels give 0.002 and pass; 21 give 0.0021 and fail.
  const double share = double(d.differingPixels) / (img.width * img.height);
  if (share > kGoldenMaxDifferingShare) ng::writePng("/tmp/failed-" + name, img);
  EXPECT_LE(share, kGoldenMaxDifferingShare) << d.differingPixels << " pixels differ (worst channel "
                                             << d.maxChannelDelta << "); this run's picture is in /tmp/failed-"
                                             << name;
}

}  // namespace ngtest
