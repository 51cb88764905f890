// RunnerMachinery headless: the road laid at start, the tiles that leap as the rider stand-in enters them,
// the turret's warned shots and the obstacle that rises out of the road.
#include <gtest/gtest.h>

#include "content/SetHandler.h"
#include "content/Throwers.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "rider/MovementController.h"
#include "support/race_fixture.h"

namespace {

class RunnerMachinery : public ngtest::EngineTest {};

TEST_F(RunnerMachinery, LaysItsRoadLeapsItsTilesAndFiresWarnedShots) {
  ASSERT_TRUE(engine().loadSceneNow("RunnerMachinery"));
  step();
  ASSERT_TRUE(MovementController::instance);
  ng::SceneObject* roads = ng::SceneObject::find("Roads");
  ASSERT_TRUE(roads);
  ASSERT_EQ(roads->transform().childCount(), 2);
  EXPECT_NEAR(roads->transform().child(0)->position().z, 0, 1e-3);
  EXPECT_NEAR(roads->transform().child(1)->position().z, 487, 1e-3);
  for (ng::Transform* road : roads->transform().children())
    EXPECT_NE(road->object().name(), "MachineryRoadC") << "the last template is never laid";
  // 15 s of ride: the rider stand-in passes the first tiles, the turret has fired.
  engine().stepSeconds(15);
  int leapt = 0, bullets = 0;
  for (landTrigger* t : ng::findObjectsOfType<landTrigger>())
    if (ng::Transform* tile = t->transform().parent()) {
      // Tiles start at 60, 210 and 360 m into their road; a leap adds 300.
      const float z = tile->localPosition().z;
      if (z != 60.0f && z != 210.0f && z != 360.0f) ++leapt;
    }
  EXPECT_GE(leapt, 1);
  for (ng::SceneObject* o : ng::SceneObject::findAllWithTag("dead"))
    if (o->name() == "MachineryBullet") ++bullets;
  EXPECT_GE(bullets, 2);
  EXPECT_TRUE(ng::SceneObject::find("MachineryRising"));
  EXPECT_FALSE(ng::SceneObject::find("RiseMarker")) << "removed itself after the rise";
}

}  // namespace
