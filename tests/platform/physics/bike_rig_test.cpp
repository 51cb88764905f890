// The five-body side-view bike from its template, rolling down a slope and over a bump.
#include "physics_fixture.h"
#include "platform/core/assets.h"
#include "platform/core/scene.h"

namespace ng::testing {
namespace {

class BikeRigTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // Downhill towards +x at 12 degrees, then flat ground with a rounded bump across the track.
    box("Slope", Vec3(8, 0, 0), Vec3(20, 1, 4), 0, Quat::euler(0, 0, -12));
    box("Flat", Vec3(40, -2.1f, 0), Vec3(45, 1, 4), 0);
    SceneObject* bump = object("Bump", Vec3(25, -1.6f, 0));
    auto* c = bump->addComponent<CapsuleCollider>();
    c->setDirection(CapsuleCollider::Z);
    c->setRadius(0.3f);
    c->setHeight(4);
    Physics::ignoreLayerCollision("Motorcycle", "Motorcycle");
  }
  SceneObject* part(SceneObject* rig, const char* name) { return rig->transform().find(name)->object().handle().get(); }
};

TEST_F(BikeRigTest, Rolls_down_the_slope_and_over_the_bump_without_leaving_the_plane) {
  auto tpl = Assets::load<Template>("templates/TestBikeRig.json");
  ASSERT_TRUE(tpl);
  SceneObject* rig = ng::instantiate(tpl, Vec3(2, 1.7f, 0), Quat::identity());
  ASSERT_TRUE(rig);
  const char* names[] = {"Frame", "FrontFork", "FrontWheel", "RearFork", "RearWheel"};
  std::vector<Rigidbody*> bodies;
  for (const char* n : names) {
    SceneObject* o = part(rig, n);
    ASSERT_TRUE(o) << n;
    bodies.push_back(o->getComponent<Rigidbody>());
    ASSERT_TRUE(bodies.back()) << n;
  }
  auto* hinge = part(rig, "FrontWheel")->getComponent<HingeJoint>();
  ASSERT_TRUE(hinge);
  EXPECT_EQ(hinge->connectedBody.get(), bodies[1]);

  float maxOffPlane = 0, maxTilt = 0, lowestFrame = 1e9f;
  bool passedBump = false;
  for (int i = 0; i < 500; ++i) {
    stepPhysics(1);
    for (Rigidbody* rb : bodies) maxOffPlane = std::max(maxOffPlane, std::fabs(rb->position().z));
    // Turning only about z: the frame's forward axis (+z) stays +z.
    Vec3 f = bodies[0]->transform().forward();
    maxTilt = std::max(maxTilt, std::fabs(1.0f - f.z));
    lowestFrame = std::min(lowestFrame, bodies[0]->position().y);
    passedBump |= bodies[4]->position().x > 26.0f;
  }
  EXPECT_TRUE(passedBump) << "rear wheel at x = " << bodies[4]->position().x;
  EXPECT_LT(maxOffPlane, 0.01f);
  EXPECT_LT(maxTilt, 1e-3f);
  EXPECT_GT(lowestFrame, -2.0f) << "the frame never fell through the ground";
  // The joints held: wheels stay where the forks put them.
  EXPECT_NEAR((bodies[2]->position() - bodies[1]->position()).length(), 0.2f, 0.05f);
  EXPECT_NEAR((bodies[4]->position() - bodies[3]->position()).length(), 0.304f, 0.05f);
  EXPECT_LT(bodies[2]->angularVelocity().z, -1.0f) << "wheels roll (clockwise seen from -z when going +x)";
}

}  // namespace
}  // namespace ng::testing
