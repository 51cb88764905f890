// MachineryGallery ridden headless with accelerate held by the committed input script: the track goes on
// ahead of the bike, the zones ramp the view, and over a long ride nothing piles up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content/SetHandler.h"
#include "flow/GamePlayUIManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "rider/BikeController.h"
#include "support/race_fixture.h"

namespace {

const std::string kScript = std::string(NG_SOURCE_ASSETS_DIR) + "/../docs/shots/castle-jump.input";

long residentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

class MachineryRide : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ngtest::resetRaceStatics();
  }
  void TearDown() override {
    EngineTest::TearDown();
    ngtest::resetRaceStatics();
  }
  BikeController* start() {
    auto* input = engine().system<ng::Input>();
    EXPECT_TRUE(input && input->loadScript(kScript));
    EXPECT_TRUE(engine().loadSceneNow("MachineryGallery"));
    step();
    return BikeController::instance.get();
  }
  float bikeX() { return BikeController::instance->bodyTransform().position().x; }
};

TEST_F(MachineryRide, AMinuteOfHeldRideLaysRampsAheadSetsBeyondAndRampsTheView) {
  ng::LogCapture log;
  BikeController* bike = start();
  ASSERT_TRUE(bike);
  // Over the last ten seconds, frame by frame: a batch lays three ramps from 40 m ahead of the bike.
  step(50 * 60);
  int framesWithRampsAhead = 0;
  for (int i = 0; i < 10 * 60; ++i) {
    step();
    bool ahead = false;
    for (RampManager* m : ng::findObjectsOfType<RampManager>())
      for (const auto& r : m->ramps)
        if (r && r->object().activeSelf() && r->position().x > bikeX()) ahead = true;
    framesWithRampsAhead += ahead;
  }
  EXPECT_FALSE(BikeController::crashed);
  const float x = bikeX();
  EXPECT_GT(x, 1000.0f) << "it rode on past the authored pieces";
  EXPECT_GT(framesWithRampsAhead, 3 * 60) << "ramps keep coming ahead of the bike";
  float rowEnd = 0;
  for (SetHandler* s : ng::findObjectsOfType<SetHandler>())
    if (s->object().compareTag("ignore")) rowEnd = std::max(rowEnd, s->transform().position().x + s->_length);
  EXPECT_GT(rowEnd, x + 50.0f) << "the ground goes on beyond the bike";
  EXPECT_TRUE(log.contains("Swip"));
  EXPECT_TRUE(log.contains("enableZoomEffect"));
  EXPECT_TRUE(log.contains("******ZoomIn"));
}

TEST_F(MachineryRide, TenMinutesOfRideKeepTheObjectCountAndMemoryFlat) {
  BikeController* bike = start();
  ASSERT_TRUE(bike);
  std::vector<size_t> objects;
  std::vector<long> memory;
  const double t0 = ng::Time::timeAsDouble();
  for (int minute = 1; minute <= 10; ++minute) {
    while (ng::Time::timeAsDouble() - t0 < minute * 60.0) step();
    objects.push_back(ng::detail::liveObjects().size());
    memory.push_back(residentBytes());
  }
  EXPECT_FALSE(BikeController::crashed);
  EXPECT_EQ(objects.front(), objects.back());
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer keeps freed memory in quarantine, so resident memory says nothing here.
#else
  EXPECT_LT(memory.back() - memory.front(), 2L * 1024 * 1024);
#endif
}

}  // namespace
