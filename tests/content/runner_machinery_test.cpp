// RunnerMachinery headless: the road laid at start, the tiles that leap as the runner rider enters them,
// the camera rig that follows it, the turret's warned shots and the obstacle that rises out of the road.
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
  ASSERT_EQ(roads->transform().childCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(roads->transform().child(i)->position().z, 487.0f * i, 1e-3) << i;
  for (ng::Transform* road : roads->transform().children())
    EXPECT_NE(road->object().name(), "MachineryRoadC") << "the last template is never laid";
  ng::Transform& rider = MovementController::instance->transform();
  ASSERT_TRUE(rider.find("Lean/RunnerRider1")) << "the selected rider model under the lean node";
  // 15 s of ride: the rider passes the first tiles on its own, the turret has fired.
  engine().stepSeconds(15);
  EXPECT_GT(rider.position().z, 487.0f);
  EXPECT_NEAR(rider.position().y, 0.0f, 0.5f) << "still on the road";
  ng::SceneObject* rig = ng::SceneObject::find("CamHolder");
  ASSERT_TRUE(rig);
  EXPECT_NEAR(rig->transform().position().z, rider.position().z - 10.0f, 1e-2f) << "the camera rig follows";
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
