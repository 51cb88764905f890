// The opponent order tool: finish times read from the ghosts (or kept from the scene when a ghost is
// missing) and printed as the order table, slowest first.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "replay/OpponentsFinishedTime.h"
#include "support/engine_fixture.h"
#include "ghost_fixture.h"

namespace ngtest {
namespace {

TEST(OpponentsOrderTable, SlowestFirstAndOfEqualTimesTheHigherNumberFirst) {
  struct Case {
    std::array<float, 3> times;
    std::array<int, 3> order;
  } cases[] = {{{70.2f, 65.0f, 68.4f}, {1, 3, 2}}, {{60, 60, 55}, {2, 1, 3}}, {{1, 2, 3}, {3, 2, 1}}, {{5, 5, 5}, {3, 2, 1}}};
  for (const Case& c : cases) EXPECT_EQ(OpponentsFinishedTime::orderOf(c.times), c.order);
  EXPECT_EQ(OpponentsFinishedTime::tableText({1, 3, 2, 2, 1, 3}), "{{1,3,2},{2,1,3}};");
  EXPECT_EQ(OpponentsFinishedTime::tableText({3, 2, 1}), "{{3,2,1}};");
}

TEST_F(GhostTest, TheToolReadsTheGhostsTimesAndGoesOnPastAMissingOne) {
  useOwnShippedFiles();
  const float times[3] = {70.2f, 65.0f, 68.4f};
  for (int k = 1; k <= 3; ++k) {
    ghostfile::File f = bikeFile("Level_1_" + std::to_string(k));
    f.finishedTime = times[k - 1];
    writeGhost(persistentFile("Level_1_" + std::to_string(k)), f);
  }
  ng::LogCapture log;
  ng::logging::setQuiet(true);
  auto* tool = engine().createObject("Tool")->addComponent<OpponentsFinishedTime>();
  // Level 2 has no ghosts: its times stay as the scene gives them.
  tool->opponentsFinishedTime = {0, 0, 0, 60, 60, 55};
  step();
  ng::logging::setQuiet(false);
  EXPECT_EQ(tool->MaxColumn, 3);
  EXPECT_EQ(tool->opponentsFinishedTime, (std::vector<float>{70.2f, 65.0f, 68.4f, 60, 60, 55}));
  EXPECT_EQ(tool->opponentsOrder, (std::vector<int>{1, 3, 2, 2, 1, 3}));
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(log.contains("Not Found Level_2_" + std::to_string(k)));
  EXPECT_FALSE(log.contains("Not Found Level_1_"));
  EXPECT_TRUE(log.contains("Output ={{1,3,2},{2,1,3}};"));
}

}  // namespace
}  // namespace ngtest
