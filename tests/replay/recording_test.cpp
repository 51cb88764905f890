// Recording: sampling on every sixth physics step, what a sample takes, skinned models, stopping, and
// writing the save cache to replay files.
#include <gtest/gtest.h>

#include "ghost_fixture.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace {

// Moves its object one unit along x on every physics step, so each step's pose is known.
class StepMover : public ng::Component {
 public:
  int steps = 0;
  void onPhysicsStep() override {
    ++steps;
    transform().setPosition({static_cast<float>(steps), 0, 0});
  }
};
NG_COMPONENT(StepMover) {}

}  // namespace

class RecordingTest : public ngtest::GhostTest {
 protected:
  Ghostable* plain(const std::string& name, const std::string& id = "BikeFrame") {
    auto* o = engine().createObject(name);
    auto* g = o->addComponent<Ghostable>();
    g->id = id;
    g->materialsPath = {"VesperinePro/GhostPaint.json"};
    return g;
  }
  // A skinned model with three bones, as a recorded scene holds one.
  Ghostable* skinned() {
    Ghostable* model = plain("Rider", "Rider");
    model->isSkinned = true;
    model->boneCount = 3;
    for (int i = 0; i < 3; ++i) {
      Ghostable* b = plain("Bone" + std::to_string(i), "Bone" + std::to_string(i));
      b->isBone = true;
      model->bones.push_back(b);
    }
    return model;
  }
};

TEST_F(RecordingTest, SamplesOnEverySixthPhysicsStepWithThatStepsPose) {
  Ghostable* g = plain("Part");
  auto* mover = g->object().addComponent<StepMover>();
  // Movers step after the sampler (wake order), so a sample sees the pose of the step before.
  step();
  v->startRecording({g}, "run");
  int stepsAtStart = mover->steps;
  stepSeconds(0.5f);
  ASSERT_EQ(GhostRecordHandler::trackedObjects.size(), 1u);
  const auto& track = *GhostRecordHandler::trackedObjects[0]->recordCollection[0];
  const auto& keys = track.ghostMovements->keys();
  ASSERT_GE(keys.size(), 4u);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_NEAR(keys[i], 0.12f * static_cast<float>(i), 1e-4f) << i;
    // Sample i is taken on the sampler's 6i-th step after the start, before that step's move: five moves
    // after the sample before it.
    float expected = i == 0 ? static_cast<float>(stepsAtStart) : static_cast<float>(stepsAtStart + 6 * i - 1);
    EXPECT_FLOAT_EQ(track.ghostMovements->values()[i].position.x, expected) << i;
  }
}

TEST_F(RecordingTest, SkinnedModelsFlattenAndBonesAloneRecordNothing) {
  Ghostable* model = skinned();
  Ghostable* other = plain("Other");
  v->startRecording({model->bones[1].get()}, "boneOnly");
  v->startRecording(std::vector<Ghostable*>{}, "empty");
  EXPECT_TRUE(GhostRecordHandler::trackedObjects.empty());
  v->startRecording({model, other}, "rider");
  ASSERT_EQ(GhostRecordHandler::trackedObjects.size(), 1u);
  const auto& tracks = GhostRecordHandler::trackedObjects[0]->recordCollection;
  ASSERT_EQ(tracks.size(), 5u);
  std::vector<std::string> order;
  for (auto& t : tracks) order.push_back(t->trackedObject->name());
  EXPECT_EQ(order, (std::vector<std::string>{"Rider", "Bone0", "Bone1", "Bone2", "Other"}));
  // Only the first track counts steps; all share the keys.
  stepSeconds(0.3f);
  EXPECT_EQ(tracks[1]->skipped, 0);
  for (auto& t : tracks) EXPECT_EQ(t->ghostMovements->keys(), tracks[0]->ghostMovements->keys());
}

TEST_F(RecordingTest, ShownFlagComesFromTheRendererElseTheActiveFlag) {
  struct Case {
    const char* label;
    int renderer;  // 0 none, 1 mesh renderer, 2 skinned renderer
    bool rendererOn;
    bool active;
    bool expected;
  };
  const Case cases[] = {
      {"mesh renderer off", 1, false, true, false},
      {"mesh renderer on", 1, true, true, true},
      {"skinned renderer off", 2, false, true, false},
      {"no renderer, active", 0, false, true, true},
      {"no renderer, inactive", 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Ghostable* g = plain(c.label);
    if (c.renderer == 1) {
      auto* r = g->object().addComponent<ng::MeshRenderer>();
      r->setEnabled(c.rendererOn);
      g->meshRender = r;
    } else if (c.renderer == 2) {
      auto* r = g->object().addComponent<SkinnedMeshRenderer>();
      r->setEnabled(c.rendererOn);
      g->skinnedMeshRender = r;
    }
    g->object().setActive(c.active);
    v->startRecording(g, c.label);
    EXPECT_EQ(GhostRecordHandler::trackedObjects.back()->recordCollection[0]->ghostMovements->values()[0].isEnabled,
              c.expected);
  }
}

TEST_F(RecordingTest, StoppingTwiceWarnsAndKeepsTheFirstCopy) {
  Ghostable* g = plain("Part");
  v->startRecording({g}, "run");
  stepSeconds(1.0f);
  ng::LogCapture log;
  v->stopRecording("run");
  ASSERT_TRUE(GhostDataHandler::IsCached("run"));
  float first = GhostDataHandler::SaveCache["run"]->finishedTime;
  EXPECT_NEAR(first, 1.0f, 0.05f);
  stepSeconds(1.0f);
  v->stopRecording("run");
  EXPECT_TRUE(log.contains("run is not a valid ID - Aborting"));
  EXPECT_EQ(GhostDataHandler::SaveCache["run"]->finishedTime, first);
  // A destroyed object keeps its samples and takes no more.
  v->startRecording({g}, "again");
  ng::destroyImmediate(&g->object());
  stepSeconds(0.5f);
  EXPECT_EQ(GhostRecordHandler::trackedObjects[0]->recordCollection[0]->ghostMovements->size(), 1u);
}

TEST_F(RecordingTest, SavingAnUncachedNameIsErrorE1) {
  int saved = 0;
  v->OnSaved.add([&](const std::string&) { ++saved; });
  ng::LogCapture log;
  v->saveRecordingFromCache("nothing", false, "nothing");
  step(3);
  EXPECT_TRUE(log.contains("Error E1 - Cache does not contain nothing"));
  EXPECT_EQ(saved, 0);
  EXPECT_FALSE(ng::files::exists(persistentFile("nothing")));
}

TEST_F(RecordingTest, TimedAndBlockingSavesWriteTheSameBytesUnderTheSaveName) {
  Ghostable* a = plain("A", "EffectsChannel");
  Ghostable* b = plain("B", "BikeWheel");
  Ghostable* c = plain("C", "BikeFrame");
  v->startRecording({a, b, c}, "B");
  stepSeconds(0.6f);
  v->stopRecording("B");
  std::vector<std::pair<std::string, uint64_t>> saves;
  v->OnSaved.add([&](const std::string& n) { saves.push_back({n, ng::Time::frameCount()}); });
  uint64_t called = ng::Time::frameCount();
  v->saveRecordingFromCache("B", false, "A");
  // One object record per frame: the file and its event come on the frame after the third record.
  step(2);
  EXPECT_TRUE(saves.empty());
  EXPECT_FALSE(ng::files::exists(persistentFile("A")));
  step();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].first, "A");
  EXPECT_EQ(saves[0].second, called + 3);
  v->saveRecordingFromCache("B", true, "Blocking");
  auto timed = ng::files::readBytes(persistentFile("A"));
  auto blocking = ng::files::readBytes(persistentFile("Blocking"));
  ASSERT_TRUE(timed && blocking);
  EXPECT_EQ(*timed, *blocking);
  auto r = ghostfile::decode(*timed);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.file->name, "B");
  ASSERT_EQ(r.file->objects.size(), 3u);
  EXPECT_EQ(r.file->objects[2].id, "BikeFrame");

  // No objects: written and announced in the calling frame, header only.
  v->startRecording({a}, "solo");
  v->stopRecording("solo");
  GhostDataHandler::SaveCache["solo"]->recordCollection.clear();
  saves.clear();
  v->saveRecordingFromCache("solo", false, "solo");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].second, ng::Time::frameCount());
  EXPECT_EQ(ng::files::fileSize(persistentFile("solo")), 4u + 9u);
}

TEST_F(RecordingTest, ASaveCutShortByASceneChangeLeavesTheEarlierFile) {
  Ghostable* a = plain("A");
  Ghostable* b = plain("B");
  v->startRecording({a, b}, "run");
  step(6);
  v->stopRecording("run");
  v->saveRecordingFromCache("run", true, "run");
  auto before = ng::files::readBytes(persistentFile("run"));
  ASSERT_TRUE(before);
  GhostDataHandler::SaveCache["run"]->finishedTime = 99;
  v->saveRecordingFromCache("run", false, "run");
  // The helper goes with its scene before its last frame.
  ng::destroyImmediate(ng::SceneObject::find("GhostSaveHelper"));
  step(3);
  EXPECT_EQ(ng::files::readBytes(persistentFile("run")), before);
}

TEST_F(RecordingTest, LeftoverHelpers) {
  // GetCopyOf copies authored fields between components of one type only.
  Ghostable* a = plain("A", "BikeFrame");
  Ghostable* b = plain("B", "Other");
  b->boneCount = 7;
  EXPECT_EQ(Ghostable::GetCopyOf(b, a), b);
  EXPECT_EQ(b->id, "BikeFrame");
  EXPECT_EQ(b->boneCount, 0);
  EXPECT_EQ(Ghostable::GetCopyOf(b, &a->transform()), nullptr);
  // The blend constructor clamps and takes the later shown flag.
  GhostTransform p({0, 0, 0}, {1, 1, 1}, {0, 0, 0}, true), q({10, 0, 0}, {3, 1, 1}, {0, 90, 0}, false);
  GhostTransform m(p, q, 0.5f), over(p, q, 2.0f);
  EXPECT_FLOAT_EQ(m.position.x, 5);
  EXPECT_FLOAT_EQ(m.rotation.y, 45);
  EXPECT_FALSE(m.isEnabled);
  EXPECT_FLOAT_EQ(over.position.x, 10);
  GhostRecordStruct t;
  t.PerFrameTime(1, 2);
  EXPECT_FLOAT_EQ(t.pfTime[0], 1.1f);
  EXPECT_FLOAT_EQ(t.pfTime[9], 2.0f);
  t.PerFramePosition({0, 0, 0}, {4, 0, 0}, 4);
  ASSERT_EQ(t.pfPosition.size(), 5u);
  EXPECT_FLOAT_EQ(t.pfPosition[0].x, 1);
  EXPECT_FLOAT_EQ(t.pfPosition[3].x, 4);
  // The name-value form carries a track there and back.
  GhostRecordStruct track("run", a, 0);
  GhostRecordStructSerializationSurrogate::Info info;
  GhostRecordStructSerializationSurrogate::GetObjectData(track, info);
  GhostRecordStruct back = GhostRecordStructSerializationSurrogate::SetObjectData(info);
  EXPECT_EQ(back.name, "run");
  EXPECT_EQ(back.objectId, "BikeFrame");
  EXPECT_EQ(back.ghostMovements->size(), 1u);
  // Markers get a GUID each.
  auto* o = engine().createObject("M")->addComponent<GhostObject>();
  o->Init("BikeFrame");
  EXPECT_EQ(o->objectId.size(), 36u);
  EXPECT_EQ(o->ghostId, "BikeFrame");
}
