/*
 * Runs scene loads, JSON builds, template copies and object lookups against the engine that
 * EngineTest supplies. Tests create objects with build() or a load, call step() where the effect
 * waits for a frame, then read the outcome back through SceneObject::find, the live objects, the
 * log and the journal. A load asked for with loadScene lands in the next step, while loadSceneNow
 * serves tests that need the scene in place on the following line. The journal lives outside the
 * fixture, so it has to be emptied before a test can trust its contents.
 */
#include <gtest/gtest.h>

#include "platform/core/assets.h"
#include "platform/core/scene.h"
#include "recorder.h"
#include "support/engine_fixture.h"

using namespace coretest;
using ngtest::EngineTest;

class Scenes : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Clearing comes after the base set-up, so entries left by an earlier test or made by that
    // set-up are gone before the body runs.
    clearJournal();
  }
};

// Keeps its first instance across loads and destroys later copies, as the game's managers do.
class Singleton : public ng::Component {
 public:
  // Being static, the handle carries over from one test to the next. The check in onWake therefore
  // relies on a handle to a destroyed object testing false; otherwise the first holder in a later
  // test would destroy itself.
  static inline ng::Handle<Singleton> instance;
  void onWake() override {
    if (instance && instance.get() != this) {
      ng::destroy(&object());
      // Returning here keeps a latecomer from taking over the instance and from being kept across
      // loads while it waits to be destroyed.
      return;
    }
    instance = this;
    ng::keepAcrossLoads(&object());
  }
};
NG_COMPONENT(Singleton) {}

TEST_F(Scenes, SingleLoadReplacesAllButKeptObjectsAtTheNextFrame) {
  auto roots = build(R"({"objects": [{"name": "Old", "components": [{"type": "Recorder"}]},
                                    {"name": "Keep", "components": [{"type": "Singleton"}]}]})");
  std::vector<std::string> loaded;
  engine().sceneLoaded.add([&](const ng::SceneInfo& s) { loaded.push_back(s.name); });
  ASSERT_TRUE(engine().loadScene("CoreTestB"));
  EXPECT_NE(ng::SceneObject::find("Old"), nullptr);  // not before the next frame
  // Drops whatever the build recorded, so that front() below is the first entry caused by the load
  // itself.
  clearJournal();
  step();
  EXPECT_EQ(ng::SceneObject::find("Old"), nullptr);
  EXPECT_NE(ng::SceneObject::find("Keep"), nullptr);
  EXPECT_NE(ng::SceneObject::find("B1"), nullptr);
  EXPECT_EQ(engine().activeScene().name, "CoreTestB");
  EXPECT_EQ(loaded, std::vector<std::string>{"CoreTestB"});
  // The outgoing scene is shut down before the incoming one records anything.
  EXPECT_EQ(journal().front(), "Old.disable");
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveSceneAndTheKeepOneInstanceRuleHolds) {
  ASSERT_TRUE(engine().loadSceneNow("CoreTest"));
  build(R"({"objects": [{"name": "Keep", "components": [{"type": "Singleton"}]}]})");
  // Taken before the second holder exists, so the later comparison can tell the original from a
  // replacement.
  auto first = Singleton::instance;
  engine().loadScene("CoreTestB", ng::LoadMode::Additive);
  step();
  EXPECT_NE(ng::SceneObject::find("Root"), nullptr);
  EXPECT_NE(ng::SceneObject::find("B1"), nullptr);
  EXPECT_EQ(engine().activeScene().name, "CoreTest");
  // A second holder destroys itself at the end of the frame; the first stays the instance.
  build(R"({"objects": [{"name": "Keep", "components": [{"type": "Singleton"}]}]})");
  step();
  EXPECT_EQ(Singleton::instance, first);
  // Counts over the live objects because find() returns a single match and would not reveal a
  // surviving duplicate. Each comparison adds 0 or 1.
  int keeps = 0;
  for (auto* o : engine().liveObjects()) keeps += o->name() == "Keep";
  EXPECT_EQ(keeps, 1);
}

TEST_F(Scenes, LoadByIndexFollowsTheBuildList) {
  ASSERT_TRUE(engine().loadScene(0));
  step();
  // Compared with the project's own list, so the test holds whichever scene is listed first.
  EXPECT_EQ(engine().activeScene().name, engine().project().scenes[0]);
  EXPECT_EQ(engine().activeScene().buildIndex, 0);
  ng::LogCapture logs;
  // A bad index or name is refused at the call itself, without a step, and the two refusals
  // together give two log lines.
  EXPECT_FALSE(engine().loadScene(999));
  EXPECT_FALSE(engine().loadScene("NoSuchScene"));
  EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(Scenes, TemplateInstanceReferencesPointIntoTheInstance) {
  ASSERT_TRUE(engine().loadSceneNow("CoreTestB"));
  auto* pair = ng::SceneObject::find("Pair");
  ASSERT_NE(pair, nullptr);
  auto* f = pair->getComponent<Fields>();
  EXPECT_EQ(f->i, 42);  // the scene's override
  // The target must be the child of this very instance, not an object that belongs to the
  // template.
  EXPECT_EQ(f->target.get(), &pair->transform().child(0)->object());
  auto* other = f->peer.get();
  ASSERT_NE(other, nullptr);
  // The reference back from the peer must also land in the instance, so the links are checked in
  // both directions.
  EXPECT_EQ(other->target.get(), pair);
  ASSERT_EQ(other->records.size(), 1u);
  EXPECT_EQ(other->records[0].label, "two");
  EXPECT_FLOAT_EQ(other->transform().position().x, 3.0f);
}

TEST_F(Scenes, CopiesRemapInternalReferencesAndKeepOutsideOnes) {
  // References are paths from the root, as in "A/B". The peer fields name an object but resolve to
  // its Fields component. A and B refer to each other, so a copy has to cope with a cycle.
  auto roots = build(R"({"objects": [
    {"name": "Outside"},
    {"name": "A", "components": [{"type": "Fields", "target": {"ref": "Outside"}, "peer": {"ref": "A/B"}, "list": [1, 2]}],
     "children": [{"name": "B", "components": [{"type": "Fields", "peer": {"ref": "A"}}]}]}]})");
  // The roots come back in file order: 0 is Outside and 1 is A. B is reached as a child of A.
  ng::SceneObject* a = roots[1];
  ng::SceneObject* copy = ng::instantiate(a, ng::Vec3{10, 0, 0}, ng::Quat::identity());
  ASSERT_NE(copy, nullptr);
  auto* cf = copy->getComponent<Fields>();
  ng::SceneObject* copyB = &copy->transform().child(0)->object();
  EXPECT_EQ(cf->target.get(), roots[0]);                       // outside: unchanged
  EXPECT_EQ(cf->peer.get(), copyB->getComponent<Fields>());    // inside: into the copy
  EXPECT_EQ(copyB->getComponent<Fields>()->peer.get(), cf);
  EXPECT_EQ(cf->list, (std::vector<int>{1, 2}));
  EXPECT_FLOAT_EQ(copy->transform().position().x, 10.0f);

  auto tpl = ng::Assets::load<ng::Template>("templates/CoreTestPair.json");
  // Two instances of one template show that remapping starts afresh for each. If it wrote into the
  // template or reused the first mapping, t2 would point at the child of t1.
  ng::SceneObject* t1 = ng::instantiate(tpl);
  ng::SceneObject* t2 = ng::instantiate(tpl);
  EXPECT_EQ(t1->getComponent<Fields>()->target.get(), &t1->transform().child(0)->object());
  EXPECT_EQ(t2->getComponent<Fields>()->target.get(), &t2->transform().child(0)->object());
}

struct BadFile {
  const char* json;
  const char* expect;  // a fragment of the one log line
};

TEST_F(Scenes, BadFilesAreRejectedWithFileAndPlaceAndBuildNothing) {
  // Two cases put a good object before the bad one. With "NoSuchType", object A is valid and B is
  // not, so a builder that created objects as it read would leave A behind and fail the count
  // check below.
  const BadFile cases[] = {
      {R"({"objects": [ {"name": "A",} ]})", "malformed JSON at line 1"},
      {R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "NoSuchType"}]}]})",
       "objects[1] \"B\".components[0]: unknown component type \"NoSuchType\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Fields", "nope": 1}]}]})", "unknown field \"nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Fields", "i": "seven"}]}]})",
       "objects[0] \"A\".components[0] (Fields).i: expected a number"},
      {R"({"objects": [{"name": "A"}, {"name": "C", "components": [{"type": "Fields", "target": {"ref": "Nowhere"}}]}]})",
       "no object at path \"Nowhere\""},
      {R"({"objects": [{"name": "A", "layer": "NoLayer"}]})", "no layer named \"NoLayer\""},
      {R"({"objects": [{"name": "A", "template": "templates/missing.json"}]})", "templates/missing.json"},
      {R"({"things": []})", "expected an object with an \"objects\" array"},
  };
  for (auto& c : cases) {
    // Measured anew for each case, so the check does not depend on what the fixture already holds.
    size_t before = engine().objectCount();
    ng::LogCapture logs;
    EXPECT_FALSE(engine().buildFromJson(c.json, "bad.json")) << c.json;
    ASSERT_EQ(logs.lines().size(), 1u) << c.json;
    EXPECT_NE(logs.lines()[0].find("bad.json"), std::string::npos) << logs.lines()[0];
    EXPECT_NE(logs.lines()[0].find(c.expect), std::string::npos) << logs.lines()[0];
    EXPECT_EQ(engine().objectCount(), before) << c.json;
    EXPECT_TRUE(journal().empty());
  }
}

TEST_F(Scenes, MissingSceneFileLeavesTheCurrentSceneStanding) {
  ASSERT_TRUE(engine().loadSceneNow("CoreTest"));
  ng::LogCapture logs;
  EXPECT_FALSE(engine().loadSceneNow("NotThere"));
  EXPECT_TRUE(logs.contains("scenes/NotThere.json"));
  // Root comes from CoreTest, so finding it shows that the failed load did not tear down the
  // current scene first.
  EXPECT_NE(ng::SceneObject::find("Root"), nullptr);
}

TEST_F(Scenes, FindsAndTransformsAgree) {
  ASSERT_TRUE(engine().loadSceneNow("CoreTest"));
  auto* marker = ng::SceneObject::findWithTag("Finish");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->layer(), ng::Layers::nameToLayer("Motorcycle"));
  auto* child = ng::SceneObject::find("Child");
  // The global search and the path search below Root must end at the same object.
  EXPECT_EQ(child, &ng::SceneObject::find("Root")->transform().find("Child")->object());
  EXPECT_NEAR(child->transform().position().y, 1.0f, 1e-6);
  // Setting a parent keeps the world pose.
  child->transform().setParent(&marker->transform());
  EXPECT_NEAR(child->transform().position().x, 1.0f, 1e-5);
  // The local position absorbs the change of parent: world x stays 1 and local x becomes -4, which
  // fits an unrotated, unscaled marker at x = 5.
  EXPECT_NEAR(child->transform().localPosition().x, -4.0f, 1e-5);
}
