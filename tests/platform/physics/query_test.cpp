// Raycasts and overlap queries: masks, length, triggers, and which collider of a body was hit.
#include "physics_fixture.h"

namespace ng::testing {
namespace {

class QueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    ground = floor("Ground");
    // kNoGround below clears bit 9, so the mask cases hold only while this name resolves to layer
    // 9.
    ground->setLayer(Layers::nameToLayer("Ground"));
    zone = trigger("Zone", Vec3(0, 2, 0), Vec3(2, 1, 2));
  }
  SceneObject* ground = nullptr;
  SceneObject* zone = nullptr;
};

TEST_F(QueryTest, Ray_reports_point_normal_distance_and_collider) {
  RaycastHit hit;
  // The ray starts at x = 5 because the trigger spans x from -1 to 1 and would otherwise be hit
  // first.
  ASSERT_TRUE(Physics::raycast(Vec3(5, 5, 0), Vec3(0, -1, 0), hit));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_EQ(hit.collider.get(), ground->getComponent<Collider>());
  EXPECT_EQ(hit.transform(), &ground->transform());
  EXPECT_FALSE(hit.rigidbody);
}

struct RayCase {
  const char* name;
  float maxDistance;
  uint32_t mask;
  // Ignore and Collide decide for one query; UseGlobal falls back on the flag in the next field.
  QueryTriggers triggers;
  bool globalHitsTriggers;
  const char* expected;  // name of the hit collider's object, "" for a miss
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name on failure
// instead of its raw bytes.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RayRules : public QueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayRules, DecideWhatIsHit) {
  const RayCase& c = GetParam();
  Physics::setQueriesHitTriggers(c.globalHitsTriggers);
  RaycastHit hit;
  bool got = Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, c.maxDistance, c.mask, c.triggers);
  // The collider is dereferenced only when the cast succeeded, since a miss leaves nothing to
  // name.
  EXPECT_EQ(got ? hit.collider->name() : std::string(), c.expected);
}

const uint32_t kAll = Layers::kEverything;
const uint32_t kNoGround = ~(1u << 9);
// The two length rows bracket the trigger's top at 2.5: a ray of 2.4 ends at y = 2.6, just above
// it, and one of 2.6 ends at y = 2.4, inside. In the last row the mask removes the floor and
// Ignore removes the trigger, so nothing is left to hit.
INSTANTIATE_TEST_SUITE_P(
    Query, RayRules,
    ::testing::Values(RayCase{"TriggersHitByDefault", Physics::kInfinity, Layers::kDefaultRaycastLayers, QueryTriggers::UseGlobal, true, "Zone"},
                      RayCase{"IgnoreSkipsTheTrigger", Physics::kInfinity, kAll, QueryTriggers::Ignore, true, "Ground"},
                      RayCase{"GlobalSettingOff", Physics::kInfinity, kAll, QueryTriggers::UseGlobal, false, "Ground"},
                      RayCase{"CollideOverridesGlobal", Physics::kInfinity, kAll, QueryTriggers::Collide, false, "Zone"},
                      RayCase{"TooShort", 2.4f, kAll, QueryTriggers::Collide, true, ""},
                      RayCase{"JustLongEnough", 2.6f, kAll, QueryTriggers::Collide, true, "Zone"},
                      RayCase{"MaskLeavesOutGround", Physics::kInfinity, kNoGround, QueryTriggers::Ignore, true, ""}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return info.param.name; });

TEST_F(QueryTest, Ignore_raycast_layer_is_left_out_by_default_only) {
  zone->setLayer(Layers::kIgnoreRaycast);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider->name(), "Ground");
  // An explicit mask replaces the default one, so the layer that was left out above counts again.
  ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 100, Layers::kEverything));
  EXPECT_EQ(hit.collider->name(), "Zone");
}

TEST_F(QueryTest, Ray_all_lists_every_collider_once_nearest_first) {
  box("Crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1), 0);
  auto hits = Physics::raycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, Layers::kEverything);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.collider->name());
  // The top faces lie at y = 2.5, 1 and 0, which gives distances 2.5, 4 and 5 in this order.
  EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Crate", "Ground"}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[1].distance, 4.0f, 1e-3f);
}

TEST_F(QueryTest, Ray_names_the_child_collider_of_a_compound_body) {
  SceneObject* car = box("Car", Vec3(10, 3, 0), Vec3(2, 0.5f, 1), 5);
  car->getComponent<Rigidbody>()->setUseGravity(false);
  SceneObject* roof = object("Roof", Vec3(11, 4, 0));
  roof->transform().setParent(&car->transform());
  // The roof gets a collider but no Rigidbody of its own, so its shape belongs to the car's body.
  // A hit must therefore name the roof as collider and the car as rigidbody. Its top is at 4 +
  // 0.25 = 4.25.
  roof->addComponent<BoxCollider>()->setSize(Vec3(0.5f, 0.5f, 0.5f));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(11, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider->name(), "Roof");
  EXPECT_EQ(hit.rigidbody.get(), car->getComponent<Rigidbody>());
  EXPECT_NEAR(hit.point.y, 4.25f, 1e-3f);
  // The roof spans x from 10.75 to 11.25, so at x = 9.5 the ray passes it and lands on the car's
  // top at 3 + 0.25 = 3.25.
  ASSERT_TRUE(Physics::raycast(Vec3(9.5f, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider->name(), "Car");
  EXPECT_NEAR(hit.point.y, 3.25f, 1e-3f);
}

TEST_F(QueryTest, Ray_sees_a_collider_added_this_frame_and_one_moved_by_game_code) {
  SceneObject* post = box("Post", Vec3(20, 1, 0), Vec3(1, 2, 1), 0);
  RaycastHit hit;
  // No physics step runs in this test, so the query itself has to see the new collider, and later
  // its new position.
  ASSERT_TRUE(Physics::raycast(Vec3(20, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider->name(), "Post");
  post->transform().setPosition(Vec3(30, 1, 0));
  ASSERT_TRUE(Physics::raycast(Vec3(30, 10, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider->name(), "Post");
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
}

TEST_F(QueryTest, Overlaps_find_touching_colliders_by_mask_and_trigger_rule) {
  box("Crate", Vec3(3, 0.5f, 0), Vec3(1, 1, 1), 0);
  auto names = [](const std::vector<Collider*>& v) {
    std::vector<std::string> out;
    for (Collider* c : v) out.push_back(c->name());
    // Sorting makes the comparisons independent of the order in which overlaps are found.
    std::sort(out.begin(), out.end());
    return out;
  };
  // The sphere's lowest point is y = 0.7, which is inside the crate (top at y = 1) but clear of
  // the floor. The next query reaches down to y = -0.5 and touches both.
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(3, 1.2f, 0), 0.5f)), (std::vector<std::string>{"Crate"}));
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(3, 0.5f, 0), 1.0f)), (std::vector<std::string>{"Crate", "Ground"}));
  EXPECT_EQ(names(Physics::overlapSphere(Vec3(3, 0.5f, 0), 1.0f, kNoGround)), (std::vector<std::string>{"Crate"}));
  EXPECT_EQ(names(Physics::overlapBox(Vec3(0, 2, 0), Vec3(0.2f, 0.2f, 0.2f))), (std::vector<std::string>{"Zone"}));
  EXPECT_TRUE(Physics::overlapBox(Vec3(0, 2, 0), Vec3(0.2f, 0.2f, 0.2f), Quat::identity(), kAll, QueryTriggers::Ignore).empty());
  EXPECT_TRUE(Physics::overlapSphere(Vec3(50, 50, 50), 1.0f).empty());
}

TEST_F(QueryTest, Bounds_follow_size_centre_and_scale) {
  SceneObject* o = object("Scaled", Vec3(1, 2, 3));
  o->transform().setLocalScale(Vec3(2, 1, 1));
  auto* b = o->addComponent<BoxCollider>();
  b->setSize(Vec3(1, 2, 3));
  b->setCenter(Vec3(0, 1, 0));
  Bounds bb = b->bounds();
  // The centre offset is added to the object's position, 2 + 1 = 3. On x the scale doubles the
  // size of 1, so the half extent is 1 and the right face lies at x = 2.
  EXPECT_NEAR(bb.center.y, 3.0f, 1e-5f);
  EXPECT_NEAR(bb.extents.x, 1.0f, 1e-5f);
  EXPECT_NEAR(bb.extents.y, 1.0f, 1e-5f);
  EXPECT_NEAR(bb.extents.z, 1.5f, 1e-5f);
  // The scaled shape is what rays see.
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(5, 3, 3), Vec3(-1, 0, 0), hit, 10, kAll));
  EXPECT_NEAR(hit.point.x, 2.0f, 1e-3f);
}

}  // namespace
}  // namespace ng::testing
