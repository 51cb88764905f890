#include <gtest/gtest.h>

#include "platform/physics/reference_scene.h"

namespace ng {
namespace {

namespace rs = reference_scene;

TEST(ReferenceScene, HasAtLeastThirtyBodiesAndEveryKickHitsOne) {
  EXPECT_GE(rs::bodies().size(), 30u);
  for (const rs::Kick& k : rs::kicks()) {
    EXPECT_LT(k.body, int(rs::bodies().size()));
    EXPECT_LT(k.step, rs::kSteps);
  }
}

TEST(ReferenceScene, RawBulletRunsRepeatBitForBitFromAFreshWorld) {
  uint64_t first, second;
  {
    rs::RawScene s;
    s.run(rs::kSteps);
    first = s.stateHash();
  }
  {
    rs::RawScene s;
    s.run(rs::kSteps);
    second = s.stateHash();
  }
  EXPECT_EQ(first, second);
  // Pinned: a change here means the simulation itself changed (Bullet, its settings or the scene).
  EXPECT_EQ(first, 0x78cfc52d717c62e7ull) << std::hex << first;
}

TEST(ReferenceScene, TheScriptActuallyMovesThings) {
  rs::RawScene s;
  s.run(rs::kSteps);
  // Nothing fell through the floor and the kicks threw some bodies around.
  float spread = 0;
  for (int i = 0; i < s.bodyCount(); ++i) {
    EXPECT_GT(s.body(i).getWorldTransform().getOrigin().y(), -0.1f) << "body " << i;
    spread += (s.body(i).getWorldTransform().getOrigin() - rs::bodies()[i].position).length();
  }
  EXPECT_GT(spread, 10.0f);
}

}  // namespace
}  // namespace ng
