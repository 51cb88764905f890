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
#include "platform/math/random.h"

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

namespace ng::testing {
namespace {

// Keeps a body sliding on at one speed along x, as a held throttle does.
class Pusher : public Component {
 public:
  void onPhysicsStep() override {
    if (auto* rb = getComponent<Rigidbody>()) {
      const Vec3 v = rb->velocity();
      rb->setVelocity(Vec3(6, v.y, v.z));
    }
  }
};

class MidRunDeterminism : public PhysicsTest {
 protected:
  struct Ride {
    uint64_t hash = 0;
    int piecesTouched = 0;
  };
  // A moving box runs through a trigger that bursts into six loose pieces in its path, each pushed by
  // numbers drawn from ng::random() (a breakable box of the race levels does the same), and rides on
  // through them.
  Ride rideThroughABurst() {
    floor();
    SceneObject* mover = box("Mover", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 1);
    mover->addComponent<Pusher>();
    auto* moverLog = mover->addComponent<ContactLog>();
    auto* burst = trigger("Burst", Vec3(5, 1, 0), Vec3(1, 2, 4))->addComponent<ContactLog>();
    burst->react = [this](ContactLog& self, const std::string& line, Collider&) {
      if (line != "trigger enter Mover" || self.count(line) > 1) return;
      for (int i = 0; i < 6; ++i) {
        SceneObject* piece = box("Piece", Vec3(8 + 0.6f * i, 0.4f, 0), Vec3(0.45f, 0.7f, 0.9f), 1);
        const Vec3 push(random().range(-30.0f, 30.0f), random().range(0.0f, 30.0f), random().range(-10.0f, 10.0f));
        piece->getComponent<Rigidbody>()->addForce(push);
      }
    };
    stepPhysics(200);
    return {physics().stateHash(), moverLog->count("collision enter Piece")};
  }
};

TEST_F(MidRunDeterminism, Bodies_made_mid_run_with_drawn_pushes_repeat_in_a_fresh_engine) {
  // Draws made before an engine starts (here: by an earlier run in this process) must not reach its run.
  for (int i = 0; i < 7; ++i) random().nextU32();
  startEngine();
  const Ride first = rideThroughABurst();
  startEngine();
  const Ride second = rideThroughABurst();
  EXPECT_GT(first.piecesTouched, 0) << "the pieces must touch the moving body";
  EXPECT_EQ(first.piecesTouched, second.piecesTouched);
  EXPECT_EQ(first.hash, second.hash) << std::hex << first.hash << " " << second.hash;
}

}  // namespace
}  // namespace ng::testing
