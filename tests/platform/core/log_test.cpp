/*
 * Checks that nested log captures each hold the lines logged while they are open, the inner hiding
 * nothing from the outer.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"

TEST(Log, CaptureSeesLinesWhileOpen) {
  ng::logging::setQuiet(true);
  ng::LogCapture outer;
  ng::log("before");
  {
    ng::LogCapture inner;
    ng::logf("value {}", 3);
    EXPECT_TRUE(inner.contains("value 3"));
    EXPECT_FALSE(inner.contains("before"));
  }
  EXPECT_EQ(outer.count("value"), 1);
  ng::logging::setQuiet(false);
}
