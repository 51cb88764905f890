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

#include "physics_fixture.h"

namespace ng::testing {
namespace {

using LayerDeterminism = PhysicsTest;

// Runs the reference scene through components for its 600 steps and returns the state hash.
uint64_t runThroughComponents(Engine& engine, PhysicsSystem& physics) {
  reference_scene::Driver* driver = reference_scene::buildObjects();
  while (driver->steps < reference_scene::kSteps) engine.step();
  EXPECT_EQ(physics.bodyCount(), reference_scene::bodies().size());
  return physics.stateHash();
}

TEST_F(LayerDeterminism, Scene_through_components_repeats_bit_for_bit_and_is_pinned) {
  const uint64_t first = runThroughComponents(engine(), physics());
  startEngine();
  const uint64_t second = runThroughComponents(engine(), physics());
  EXPECT_EQ(first, second);
  // Pinned: a change here means the layer's simulation changed (Bullet, its settings or this layer).
  EXPECT_EQ(first, 0x6e494b327b90c830ull) << std::hex << first;
}

TEST_F(LayerDeterminism, Rerun_in_the_same_engine_after_clearing_the_scene_repeats) {
  const uint64_t first = runThroughComponents(engine(), physics());
  for (SceneObject* o : engine().liveObjects())
    if (!o->transform().parent()) ng::destroy(o);
  step(2);
  ASSERT_EQ(physics().colliderCount(), 0u);
  const uint64_t second = runThroughComponents(engine(), physics());
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace ng::testing
