// The bike's guns: recoil of its trigger parts and barrels, the barrels' spin, and the touch-turned gun.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "rider/GunRotate.h"
#include "support/race_fixture.h"

using ngtest::RaceTest;

namespace {

class BikeGuns : public RaceTest {
 protected:
  ng::Transform* part(const char* name, ng::Vec3 at) {
    ng::SceneObject* o = engine().createObject(name);
    o->transform().setParent(&bike->transform());
    o->transform().setLocalPosition(at);
    return &o->transform();
  }
};

// Parts at rest at 0.7 and -0.7 both move toward -x (0.5 and -0.98 with rate 1.4) and are back at rest
// after the recoil's 0.1 s; a second recoil on top of the first ends at rest too.
TEST_F(BikeGuns, TriggersAndBarrelsRecoilFromRestAndReturn) {
  const ng::Vec3 rest[] = {{0.7f, 0.2f, 0.1f}, {-0.7f, 0.2f, -0.1f}};
  ng::Transform* t0 = part("T0", rest[0]);
  ng::Transform* t1 = part("T1", rest[1]);
  ng::Transform* b0 = part("B0", rest[0]);
  bike->gunTrigger = {t0, t1};
  bike->gunBarrel = {b0};
  bike->gunTriggerStartPos = {rest[0], rest[1]};
  bike->gunBarrelStartPos = {rest[0]};
  bike->ShakeGunTrigger();
  bike->ShakeGunBarrelTrigger();
  EXPECT_NEAR(t0->localPosition().x, 0.5f, 1e-5f);
  EXPECT_NEAR(t1->localPosition().x, -0.98f, 1e-5f);
  EXPECT_NEAR(b0->localPosition().x, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(t1->localPosition().y, 0.2f);
  EXPECT_FLOAT_EQ(t1->localPosition().z, -0.1f);
  stepSeconds(0.05f);
  bike->ShakeGunTrigger();
  // Each recoil starts from the rest positions, so a recoiled part does not move further.
  EXPECT_NEAR(t0->localPosition().x, 0.5f, 1e-5f);
  EXPECT_NEAR(t1->localPosition().x, -0.98f, 1e-5f);
  stepSeconds(0.2f);
  for (ng::Transform* t : {t0, t1, b0}) {
    const size_t i = t == t1 ? 1 : 0;
    EXPECT_NEAR(t->localPosition().x, rest[i].x, 1e-6f) << t->object().name();
  }
}

// The barrels turn about their own axes by the bike's forward direction x speed x step, only while the
// HUD has them rotating and the speed is not 0.
struct SpinCase {
  const char* name;
  bool rotating;
  float speed;
  float expectZ;
};

class BarrelSpin : public BikeGuns, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(BarrelSpin, TurnsOnlyWhileRotating) {
  const SpinCase& c = GetParam();
  ng::Transform* b = part("Barrel", {0.85f, 0.2f, 0});
  bike->gunBarrel = {b};
  bike->isBarrelRotating = c.rotating;
  bike->barrelRotateSpeed = c.speed;
  bike->spinBarrels(0.5f);
  EXPECT_NEAR(b->localEulerAngles().z, c.expectZ, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, BarrelSpin,
                         ::testing::Values(SpinCase{"Rotating", true, 90, 45}, SpinCase{"Stopped", false, 90, 0},
                                           SpinCase{"NoSpeed", true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SnapCase {
  float z, expect;
};

class GunSnap : public ngtest::EngineTest, public ::testing::WithParamInterface<SnapCase> {};

// On release the gun snaps to a sixth of a turn: up when the remainder is above 33 degrees.
TEST_P(GunSnap, SnapsToTheNearestSixthOfATurn) {
  const SnapCase& c = GetParam();
  EXPECT_FLOAT_EQ(GunRotate::snappedZ(c.z), c.expect);
  GunRotate* g = engine().createObject("Gun")->addComponent<GunRotate>();
  step();
  g->transform().setEulerAngles({0, 0, c.z});
  ng::LogCapture log;
  g->snap();
  EXPECT_NEAR(g->transform().eulerAngles().z, c.expect, 1e-3f);
  EXPECT_EQ(log.count("rot : "), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, GunSnap, ::testing::Values(SnapCase{100, 120}, SnapCase{80, 60}, SnapCase{93, 60}));

}  // namespace
