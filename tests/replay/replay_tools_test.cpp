// The recording hand-over for scenes without the ghost engine, the ghost engine's test drivers (the test
// buttons and the lap ghosts), the opponents' names, the followers and the "ReplayTools" scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"
#include "replay/GhostDataHandler.h"
#include "replay/GhostRecord.h"
#include "replay/GhostReplay.h"
#include "replay/PlayerNeedToRecord.h"
#include "replay/RecordingManager.h"
#include "replay/ReplayTools.h"
#include "support/engine_fixture.h"
#include "ghost_fixture.h"

namespace ngtest {
namespace {

// Null entries are skipped and the first match wins. The returned pointer shares ownership, so a
// test can go on reading a replay after it has been taken off the list.
std::shared_ptr<GhostReplayContainer> replayById(const std::string& id) {
  for (const auto& r : GhostReplayHandler::recordedObjects)
    if (r && r->uniqueID == id) return r;
  return nullptr;
}

// Null entries are skipped here too. The count is narrowed to int so that it compares with plain
// literals without a sign mismatch.
int liveRecordings(const std::string& name) {
  return static_cast<int>(std::count_if(GhostRecordHandler::trackedObjects.begin(), GhostRecordHandler::trackedObjects.end(),
                                        [&](const auto& r) { return r && r->name == name; }));
}

// Every component is known by name with the fields its scenes set.
TEST(ReplayToolsRegistry, EveryComponentIsRegisteredWithItsFields) {
  // An empty field list still checks that the type itself is registered.
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  } cases[] = {
      {"PlayerNeedToRecord", {"GhostableTargets"}},
      {"RecordHelper", {"objectsToRecord"}},
      {"FollowTargetForRecording", {}},
      {"ButtonTest", {"targets"}},
      {"GoalController", {"targets", "isRecording", "uniqueID", "saveName"}},
      {"OpponentsNameScript", {}},
      {"ReplayTrigger", {"myTag", "platformReference", "parentName", "myMaterial", "playerCarMaterials", "oppMaterials",
                         "crashedFlag", "actualOpponentNumber", "collisionFlag", "alphaValue", "duration",
                         "transparentMaterial", "ALPHA_VALUE"}},
      {"ReplayBodyCollision", {"myTag", "triggerFlag", "platformReference", "crashedFlag"}},
      {"FollowTarget", {"target"}},
      {"FollowToGameObj", {"target", "adjustPos"}},
  };
  for (const Case& c : cases) {
    const ng::ComponentType* t = ng::Registry::find(c.type);
    // A missing type ends the test here because the next line dereferences it. A missing field is
    // merely noted, so one run reports all the absent ones.
    ASSERT_NE(t, nullptr) << c.type;
    for (const char* f : c.fields) EXPECT_NE(t->field(f), nullptr) << c.type << "." << f;
  }
  // No null check is needed: the table above has already asserted that this type is found.
  const ng::ComponentType* buttons = ng::Registry::find("ButtonTest");
  for (const char* op : {"startRecording", "stopRecording", "loadReplaying", "startReplaying", "pauseReplaying",
                         "stopReplaying", "resumeReplaying", "saveRecording"})
    EXPECT_NE(buttons->op(op), nullptr) << op;
}

// 164 entries with 160 distinct values means four entries repeat earlier ones. The word counts
// must add up to the whole list, 136 + 28 = 164, so a name with a stray space at either end, or
// with two spaces, would fall into neither group and show up as a shortfall.
TEST(OpponentNames, HoldTheirCountsAndTheSavedChoiceReadsOnlyIndexes) {
  const auto& names = OpponentsNameScript::opponentNames;
  EXPECT_EQ(names.size(), 164u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 160u);
  int oneWord = 0, twoWords = 0;
  for (const std::string& n : names) {
    EXPECT_GE(n.size(), 4u) << n;
    EXPECT_LE(n.size(), 10u) << n;
    const auto spaces = std::count(n.begin(), n.end(), ' ');
    // A bool adds as 0 or 1, so these two lines count without branching.
    oneWord += spaces == 0;
    twoWords += spaces == 1 && n.front() != ' ' && n.back() != ' ';
  }
  EXPECT_EQ(oneWord, 136);
  EXPECT_EQ(twoWords, 28);
}

class OpponentChoice : public EngineTest {};

// The saved text is split at semicolons and the pieces that pass keep their order. In
// "5;x;-1;164;;8" the letter, the negative, the empty piece and 164 drop out, leaving 5 and 8. The
// list has 164 names, so 163 is the last valid index and 164 is one past it. In "2 ;40" the space
// after the 2 disqualifies that piece.
TEST_F(OpponentChoice, KeepsTheWholeIndexesWithinTheList) {
  struct Case {
    const char* saved;
    std::vector<int> indexes;
  } cases[] = {{"", {}}, {"3;7;12", {3, 7, 12}}, {"5;x;-1;164;;8", {5, 8}}, {"2 ;40", {40}}, {"163", {163}}};
  for (const Case& c : cases) {
    ng::Prefs::setString("SelectedOpponentNameIndexes", c.saved);
    EXPECT_EQ(OpponentsNameScript::getSelectedOpponentsIndexes(), c.indexes) << c.saved;
  }
}

// ---------------------------------------------------------------- The recording hand-over

class HandOverTest : public EngineTest {
 protected:
  // These values are static and outlive any one engine, so they are cleared before the engine
  // starts; otherwise a test could begin with the targets or manager of the one before.
  void SetUp() override {
    GhostDataHandler::resetClassState();
    RecordHelper::target.reset();
    EngineTest::SetUp();
  }
  // The engine goes first, so whatever its components leave in the statics while being destroyed
  // is cleared as well.
  void TearDown() override {
    EngineTest::TearDown();
    GhostDataHandler::resetClassState();
    RecordHelper::target.reset();
  }
  // A run of four objects without the enclosing array, so that a test can put others ahead of
  // them. Used alone, the roots are 0 Recorder, 1 Holder, 2 Car and 3 Follower. Carrier starts at
  // world (5 + 1, 2, 0) = (6, 2, 0), so finding it at the origin later proves that it was moved.
  static constexpr const char* kRecorder = R"({"name": "Recorder", "components": [
        {"type": "PlayerNeedToRecord", "GhostableTargets": [{"ref": "Holder/Carrier"}, {"ref": "Car"}]}]},
      {"name": "Holder", "position": [5, 2, 0], "children": [
        {"name": "Carrier", "position": [1, 0, 0], "components": [{"type": "Ghostable", "id": "EffectsChannel"}]}]},
      {"name": "Car", "position": [3, 1, 4], "components": [{"type": "Ghostable", "id": "BikeFrame"}]},
      {"name": "Follower", "components": [{"type": "FollowTargetForRecording"}]})";
};

TEST_F(HandOverTest, WithoutTheGhostEngineItsSceneComesAndTakesTheObjects) {
  ng::LogCapture log;
  ng::logging::setQuiet(true);
  auto roots = build(std::string(R"({"objects": [)") + kRecorder + "]}");
  // Looked up by name over the whole scene, since waking has already detached it and it can no
  // longer be reached through Holder.
  ng::SceneObject* carrier = ng::SceneObject::find("Carrier");
  ASSERT_NE(carrier, nullptr);
  // Waking: the first object leaves its parent for the world origin.
  EXPECT_EQ(carrier->transform().parent(), nullptr);
  // Were the parent dropped but the local offset kept, this would read (1, 0, 0); were the world
  // position kept, (6, 2, 0).
  EXPECT_EQ(carrier->transform().position(), ng::Vec3::zero());
  EXPECT_TRUE(log.contains("Loaded from Here"));
  // The load is logged during the build, but the manager and its targets are checked after these
  // steps, which give the loaded scene time to wake and the hand-over time to run.
  step(2);
  ng::logging::setQuiet(false);
  RecordingManager* rm = RecordingManager::instance.get();
  ASSERT_NE(rm, nullptr);
  ASSERT_NE(Vesperine::instance.get(), nullptr);
  // The size is asserted before indexing. The order must follow GhostableTargets, because the last
  // entry is the one that becomes the follow target.
  ASSERT_EQ(rm->targets.size(), 2u);
  EXPECT_EQ(rm->targets[0].get(), carrier->getComponent<Ghostable>());
  EXPECT_EQ(rm->targets[1].get(), roots[2]->getComponent<Ghostable>());
  EXPECT_TRUE(log.contains("L [Carrier, Car]"));
  EXPECT_FALSE(log.contains("RecordingManager...Null"));

  // The follower sits on the last object, position and angles, every physics step.
  EXPECT_EQ(RecordHelper::target.get(), &roots[2]->transform());
  roots[2]->transform().setPosition({7, 2, -3});
  roots[2]->transform().setEulerAngles({0, 40, 10});
  // Following happens in the physics step, so enough time must pass for at least one; reading the
  // follower straight after moving the car would show the old pose.
  stepSeconds(0.05f);
  EXPECT_LT((roots[3]->transform().position() - ng::Vec3{7, 2, -3}).length(), 1e-4f);
  EXPECT_LT((roots[3]->transform().eulerAngles() - roots[2]->transform().eulerAngles()).length(), 1e-3f);

  // The replay's end is heard while the component lives, and not after.
  rm->OnPlayerReplayFinished.raise();
  EXPECT_EQ(log.count("On_PlayerReplay_Finished"), 1);
  // Destroyed at once, not at the end of the frame, so the very next raise already finds the
  // listener gone. The manager belongs to other objects and stays usable through rm.
  engine().destroyImmediate(roots[0]);
  rm->OnPlayerReplayFinished.raise();
  rm->OnPlayerReplayStarted.raise();
  EXPECT_EQ(log.count("On_PlayerReplay_Finished"), 1);
}

// A Vesperine that is already present stops the extra scene from being loaded, so no
// RecordingManager ever appears. The hand-over then has nobody to give the objects to: it logs
// that and leaves the follow target empty.
TEST_F(HandOverTest, WithTheGhostEngineButNoRaceControlItOnlyLogs) {
  ng::LogCapture log;
  build(std::string(R"({"objects": [{"name": "GhostEngine", "components": [{"type": "Vesperine"}],
      "children": [{"name": "Ghosts"}]}, )") + kRecorder + "]}");
  step(3);
  EXPECT_FALSE(log.contains("Loaded from Here"));
  EXPECT_TRUE(log.contains("......RecordingManager...Null"));
  EXPECT_EQ(RecordingManager::instance.get(), nullptr);
  EXPECT_EQ(RecordHelper::target.get(), nullptr);
}

// ---------------------------------------------------------------- Test buttons

TEST_F(GhostTest, TestButtonsRunEachGhostOperationOnTestAndLogTheTimes) {
  auto built = build(R"({"objects": [
      {"name": "Body", "position": [0, 1, 0], "components": [{"type": "Ghostable", "id": "BikeFrame"}]},
      {"name": "Buttons", "components": [{"type": "ButtonTest", "targets": [{"ref": "Body"}]}]}]})");
  ButtonTest* b = built[1]->getComponent<ButtonTest>();
  step();
  EXPECT_EQ(ButtonTest::instance.get(), b);
  // Capture starts after the scene is up, so the exact counts at the end cover nothing but the
  // button calls.
  ng::LogCapture log;

  b->startRecording();
  // Checked without a step in between: starting and stopping a recording take effect within the
  // call itself.
  EXPECT_EQ(liveRecordings("test"), 1);
  // The body slides 0.1 per step, from x 0 to 2.9, so the recording holds real movement over 30
  // frames.
  for (int i = 0; i < 30; ++i) {
    built[0]->transform().setPosition({0.1f * static_cast<float>(i), 1, 0});
    step();
  }
  b->stopRecording();
  EXPECT_EQ(liveRecordings("test"), 0);
  b->saveRecording();
  // Saving finishes during later steps. The loop leaves as soon as the log line appears and gives
  // up after 200 steps, so a save that never ends fails the next check and does not hang the run.
  for (int i = 0; i < 200 && !log.contains("test is saved"); ++i) step();
  EXPECT_TRUE(log.contains("test is saved"));
  EXPECT_TRUE(ng::files::exists(persistentFile("test")));

  b->loadReplaying();
  // Loading leaves the new replay's id in this static, and the buttons that follow act on that id.
  // Without one the lookup would be meaningless, so the test stops here.
  ASSERT_FALSE(ButtonTest::uniq.empty());
  auto replay = replayById(ButtonTest::uniq);
  ASSERT_NE(replay, nullptr);
  EXPECT_EQ(replay->name, "test");
  // The operations run in table order on one replay, and each row relies on the state left by the
  // row before: start sets it running, pause halts it, resume sets it running again.
  struct Op {
    void (ButtonTest::*call)();
    const char* before;
    const char* after;
    bool running;
  } ops[] = {{&ButtonTest::startReplaying, "Replay Replaying Started : ", "Replay Replaying Finished : ", true},
             {&ButtonTest::pauseReplaying, "Replay Pause Started : ", "Replay Pause Finished : ", false},
             {&ButtonTest::resumeReplaying, "Replay Resume Started : ", "Replay Resume Finished : ", true}};
  for (const Op& op : ops) {
    (b->*op.call)();
    step();
    EXPECT_EQ(replay->replay, op.running) << op.before;
    EXPECT_TRUE(log.contains(op.before));
    EXPECT_TRUE(log.contains(op.after));
  }
  b->stopReplaying();
  // Stopping takes the container off the list, while the local pointer still keeps the object
  // itself alive.
  EXPECT_EQ(replayById(ButtonTest::uniq), nullptr);
  // Exact counts are possible because no line is part of another: "Rec Started : " does not occur
  // in "Rec Started Finished : ", where another word comes before the colon.
  for (const char* line : {"Rec Started : ", "Rec Started Finished : ", "Rec Stopped : ", "Rec Stopped Finished : ",
                           "Replay Loading Started : ", "Replay Loading Finished : ", "Replay Stop Started : ",
                           "Replay Stop Finished : "})
    EXPECT_EQ(log.count(line), 1) << line;
}

// ---------------------------------------------------------------- Lap ghosts

// A "Car" and a "Bike" that can be driven through a goal trigger.
class LapTest : public GhostTest {
 protected:
  // Borrowed pointers, filled by buildLap and owned by the engine. They dangle once the objects
  // are destroyed, so a test that rebuilds the scene must call buildLap again before using them.
  GoalController* goal = nullptr;
  ng::SceneObject* car = nullptr;
  ng::SceneObject* bike = nullptr;
  // The goal spans x -0.5 to 0.5 and z -2 to 2, and both vehicles start well outside at x -5. The
  // bike runs along z 2, the goal's side face, so it does meet the trigger. Kinematic bodies
  // without gravity move just where a test puts them. The save name is pasted into the JSON as it
  // stands, so it must not contain quotes or backslashes.
  void buildLap(const std::string& saveName = "Lap") {
    auto b = build(R"({"objects": [
        {"name": "Goal", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 4, 4]},
          {"type": "GoalController", "targets": [{"ref": "Car"}], "saveName": ")" + saveName + R"("}]},
        {"name": "Car", "tag": "Car", "position": [-5, 0, 0], "components": [{"type": "Ghostable", "id": "BikeFrame"},
          {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "BoxCollider"}]},
        {"name": "Bike", "tag": "Player", "position": [-5, 0, 2], "components": [
          {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "BoxCollider"}]}]})");
    goal = b[0]->getComponent<GoalController>();
    car = b[1];
    bike = b[2];
    step();
  }
  // Through the goal and out the other side.
  void pass(ng::SceneObject* o) {
    // Before, inside and after the goal. Each spot is held for 0.1 s so that physics steps see the
    // entry and the exit. The next pass starts by jumping from 5 back to -5, never resting in the
    // goal on the way.
    for (float x : {-5.0f, 0.0f, 5.0f}) {
      o->transform().setPosition({x, 0, o->transform().position().z});
      stepSeconds(0.1f);
    }
  }
};

TEST_F(LapTest, EachLapReplaysTheSavedFileOrTheNullReplayAndRecordsAgain) {
  // Both cases run in one test body, so everything the first leaves in statics, on disk and in the
  // scene has to be cleared by hand.
  for (bool onDisk : {true, false}) {
    SCOPED_TRACE(onDisk ? "a lap file on disk" : "no lap file");
    // With the lap of the first case still cached, the second could be answered from memory and
    // the missing file would go unnoticed.
    GhostDataHandler::SaveCache.clear();
    GhostDataHandler::CachedReplays.clear();
    GhostReplayHandler::recordedObjects.clear();
    GhostRecordHandler::trackedObjects.clear();
    // Removing a file that is not there is no error, so this also works on the first round.
    std::filesystem::remove(persistentFile("Lap"));
    if (onDisk) writeGhost(persistentFile("Lap"), bikeFile("Lap", 5));
    buildLap();
    ng::LogCapture log;

    // Anything but a car goes through unnoticed.
    pass(bike);
    EXPECT_FALSE(goal->isRecording);
    EXPECT_EQ(liveRecordings("Lap"), 0);

    pass(car);
    // The first crossing has no finished lap behind it, so it starts a recording and loads
    // nothing.
    EXPECT_TRUE(goal->isRecording);
    EXPECT_EQ(liveRecordings("Lap"), 1);
    EXPECT_TRUE(GhostReplayHandler::recordedObjects.empty());

    // Each further crossing stops the running recording, loads a replay, starts it and begins
    // recording again, so the replay list grows by one a lap while the number of live recordings
    // stays at one.
    for (int lap = 1; lap <= 2; ++lap) {
      SCOPED_TRACE(lap);
      pass(car);
      // The lap is cached as stopped; the file under the name is what comes back, started at once.
      EXPECT_TRUE(GhostDataHandler::IsCached("Lap"));
      // Asserted because back() on an empty list is undefined.
      ASSERT_EQ(GhostReplayHandler::recordedObjects.size(), static_cast<size_t>(lap));
      const auto& r = GhostReplayHandler::recordedObjects.back();
      EXPECT_TRUE(r->replay);
      // A missing file still yields a running container, but it is named "null" and holds no
      // parts; the file on disk gives three.
      EXPECT_EQ(r->name, onDisk ? "Lap" : "null");
      EXPECT_EQ(r->replayCollection.size(), onDisk ? 3u : 0u);
      EXPECT_TRUE(goal->uniqueID.empty());
      EXPECT_EQ(liveRecordings("Lap"), 1);
    }
    // One message per completed lap: two laps without a file give two, and the first crossing adds
    // none.
    EXPECT_EQ(log.count("No such replay saved Lap"), onDisk ? 0 : 2);
    // Handles are taken for all three before any is destroyed, and the check skips one whose
    // object has already gone. Leftover vehicles would otherwise share names and tags with those
    // of the next round.
    for (ng::Handle<ng::SceneObject> o : {goal->object().handle(), car->handle(), bike->handle()})
      if (o) engine().destroyImmediate(o.get());
    step();
  }
}

// The name is a file name under the replay folder, never a way out of it.
TEST_F(LapTest, ANameThatLeavesTheReplayFolderReadsNoFile) {
  // The file the name would reach by going up and back down.
  writeGhost(persistentFile("Lap"), bikeFile("Lap", 5));
  buildLap("../AllReplays/Lap");
  ng::LogCapture log;
  // The first pass starts the recording and the second asks for the file, so the name is put to
  // use as a path on the second.
  pass(car);
  pass(car);
  EXPECT_TRUE(log.contains("cannot name a file"));
  // A refused name differs from a missing file: not even the empty "null" replay is added.
  EXPECT_TRUE(GhostReplayHandler::recordedObjects.empty());
  EXPECT_TRUE(goal->uniqueID.empty());
}

// ---------------------------------------------------------------- Followers

TEST_F(EngineTest, FollowersCopyTheLocalPoseAndKeepALabelOverTheTarget) {
  // The label's place comes from a projection to pixels, so the window size is fixed before the
  // scene is built.
  ng::Screen::setSize(1280, 720);
  auto b = build(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"name": "Parent", "position": [10, 0, 0], "children": [
        {"name": "Target", "position": [1, 1, 12], "rotation": [0, 30, 0], "scale": [1, 2, 1]}]},
      {"name": "Other", "position": [-4, 3, 0], "children": [
        {"name": "Copy", "components": [{"type": "FollowTarget", "target": {"ref": "Parent/Target"}}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [100, 40], "sizeDelta": [80, 20], "pivot": [0.5, 0]},
          {"type": "FollowToGameObj", "target": {"ref": "Parent/Target"}, "adjustPos": [7, 15]}]}]}]})");
  ng::Transform& target = *b[1]->transform().child(0);
  ng::Transform& copy = *b[2]->transform().child(0);
  auto* label = b[3]->transform().child(0)->object().getComponent<FollowToGameObj>();
  step(3);
  EXPECT_LT((copy.localPosition() - ng::Vec3{1, 1, 12}).length(), 1e-4f);
  EXPECT_NEAR(copy.localEulerAngles().y, 30, 1e-3f);
  // The local pose is copied, not the world one: (1, 1, 12) under Other at (-4, 3, 0) gives (-3,
  // 4, 12), while the target itself stands at (11, 1, 12).
  EXPECT_LT((copy.position() - ng::Vec3{-3, 4, 12}).length(), 1e-4f);

  // The label: x shifted 5 pixels left (y as authored), its pivot on the point 0.4 of the height up.
  EXPECT_EQ(label->adjustPos.x, -5);
  EXPECT_EQ(label->adjustPos.y, 15);
  EXPECT_EQ(label->mainCamera.get(), ng::Camera::main());
  // The target stands at y 1 with a scale of 2, so the point is 1 + 0.4 * 2 = 1.8 high.
  EXPECT_LT((label->splHeightPos - ng::Vec3{11, 1.8f, 12}).length(), 1e-4f);
  const ng::Vec3 screen = ng::Camera::main()->worldToScreenPoint(target.position() + ng::Vec3{0, 0.8f, 0});
  const ng::Rect& r = label->rectTransform->screenRect();
  // The pivot is (0.5, 0), so the rect's middle is compared in x and its lower edge in y. Half a
  // pixel of slack allows for rounding.
  EXPECT_NEAR(r.x + r.width * 0.5f, screen.x - 5, 0.5f);
  EXPECT_NEAR(r.y, screen.y + 15, 0.5f);
}

// ---------------------------------------------------------------- The developer scene

class ReplayToolsScene : public EngineTest {
 protected:
  void SetUp() override {
    GhostDataHandler::resetClassState();
    RecordHelper::target.reset();
    EngineTest::SetUp();
    ng::Screen::setSize(1280, 720);
  }
  void TearDown() override {
    EngineTest::TearDown();
    GhostDataHandler::resetClassState();
    RecordHelper::target.reset();
  }
  // Presses the button at the given path below "TestButtons". An assertion that fails in here ends
  // this helper but not the calling test, which carries on and fails at its own later checks.
  void click(const std::string& path) {
    ng::SceneObject* o = nullptr;
    for (ng::SceneObject* s : engine().liveObjects())
      if (s->name() == "TestButtons") o = s;
    ASSERT_NE(o, nullptr);
    ng::Transform* t = o->transform().find(path);
    ASSERT_NE(t, nullptr) << path;
    const ng::Rect& r = t->object().getComponent<ng::RectTransform>()->screenRect();
    // Injected pointers count from the window's top-left.
    const float x = r.x + r.width / 2, y = static_cast<float>(ng::Screen::height()) - (r.y + r.height / 2);
    // Press and release fall in separate steps, so the interface sees the pointer go down in one
    // frame and up in the next. On the 720-pixel screen, a rect at y 100 with height 40 is pressed
    // at 720 - 120 = 600.
    ng::Input::injectPointer(x, y, true);
    step();
    ng::Input::injectPointer(x, y, false);
    step();
  }
};

TEST_F(ReplayToolsScene, TheToolsWorkTogetherInTheirScene) {
  ng::LogCapture log;
  ng::logging::setQuiet(true);
  ASSERT_TRUE(engine().loadSceneNow("ReplayTools"));
  // The recording hand-over brings the ghost engine in; the order tool reads level 1's shipped ghosts.
  step(2);
  EXPECT_TRUE(log.contains("Loaded from Here"));
  EXPECT_TRUE(log.contains("L [Carrier, Car]"));
  EXPECT_TRUE(log.contains("Output ={{"));
  // Asserted first because the next line dereferences it. Car is the last of the two recorded
  // objects, which makes it the follow target.
  ASSERT_NE(RecordHelper::target.get(), nullptr);
  EXPECT_EQ(RecordHelper::target->object().name(), "Car");

  // Test buttons: record "test" for a second, stop, save, load and replay it.
  click("startRecording");
  // The recording needs frames between start and stop, and the scene keeps running meanwhile, so
  // the lap car advances too.
  stepSeconds(1.0f);
  click("stopRecording");
  click("saveRecording");
  for (int i = 0; i < 200 && !log.contains("test is saved"); ++i) step();
  EXPECT_TRUE(log.contains("test is saved"));
  click("loadReplaying");
  click("startReplaying");
  auto replay = replayById(ButtonTest::uniq);
  ASSERT_NE(replay, nullptr);
  EXPECT_TRUE(replay->replay);
  EXPECT_EQ(replay->name, "test");

  // The lap car reaches the goal 1.5 s in and every 9 s after: the second pass asks for the lap file.
  stepSeconds(10.0f);
  ng::logging::setQuiet(false);
  // With the second of recording above, at least 11 s have passed, so the passes at 1.5 s and 10.5
  // s are over. The first starts a recording; the second finds no file and logs once.
  EXPECT_EQ(log.count("No such replay saved ReplayToolsLap"), 1);
  EXPECT_EQ(liveRecordings("ReplayToolsLap"), 1);
}

}  // namespace
}  // namespace ngtest
