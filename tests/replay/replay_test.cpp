// Replays: the load fill, playing, the effects channel, pausing, stopping, and reads that fail.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ghost_fixture.h"
#include "platform/core/time.h"
#include "rider/SmoothFollow.h"

using ngtest::FakeRaceLinks;

// Writes ghost files, loads them through the fixture's replay calls and checks the filled tracks,
// the ghosts built for them and what playing does to the race. A replay goes from loadReplay,
// which returns its id, to startReplaying and then either to per-frame stepping or to direct
// MoveToNext calls with chosen times. Running replays sit in a static list that replayOf()
// searches by id, while ghostCount() looks at the engine's objects, so a test can tell a dropped
// replay from ghosts left behind. Files that cannot be read must give an empty id, one log line
// and no new ghosts.
class ReplayTest : public ngtest::GhostTest {
 protected:
  // Finds ghosts by their name prefix. Objects already marked for destruction are left out, as
  // they may still be listed as live.
  int ghostCount() {
    int n = 0;
    for (auto* o : engine().liveObjects())
      if (o->name().rfind("Ghost - ", 0) == 0 && !o->destroyPending()) ++n;
    return n;
  }
  // Throws for an unknown id, which fails the test at once. The reference is into the replay list,
  // so it must not be used after the replay has been stopped.
  GhostReplayContainer& replayOf(const std::string& id) {
    for (auto& r : GhostReplayHandler::recordedObjects)
      if (r->uniqueID == id) return *r;
    throw std::runtime_error("no replay " + id);
  }
  // A skinned model with two bones, in this test's own shipped files.
  void writeRiderTemplates() {
    // The templates go into a folder of this test's own, so the shipped ones are not overwritten.
    std::string dir = useOwnShippedFiles() + "/VesperinePro/";
    ASSERT_TRUE(ng::files::writeText(dir + "Rider.json", R"({"root": {"name": "Rider", "components": [
        {"type": "SkinnedMeshRenderer"}, {"type": "Ghostable", "id": "Rider", "isSkinned": true, "boneCount": 2}]}})"));
    // Stray has position 5 in a list of size 2 and stands between the two real bones. Bones
    // therefore have to be taken by their position and not by child order, and a position outside
    // the list must be left out.
    ASSERT_TRUE(ng::files::writeText(dir + "Bones-Rider.json", R"({"root": {"name": "Bones", "components": [
        {"type": "GhostBone", "size": 2}], "children": [
        {"name": "Hip", "components": [{"type": "GhostBone", "position": 0}, {"type": "Ghostable", "id": "Hip", "isBone": true}]},
        {"name": "Stray", "components": [{"type": "GhostBone", "position": 5}]},
        {"name": "Head", "components": [{"type": "GhostBone", "position": 1}, {"type": "Ghostable", "id": "Head", "isBone": true}]}]}})"));
  }
  // The two samples lie 0.12 s apart, with x going from 0 to 1. The flags decide whether the
  // record is a skinned model, one of its bones or, with both false, a plain part.
  static ghostfile::Object riderRecord(const std::string& name, const std::string& id, bool skinned, bool bone) {
    ghostfile::Object o;
    o.trackName = name;
    o.id = id;
    o.isSkinned = skinned;
    o.isBone = bone;
    for (int i = 0; i < 2; ++i) {
      ghostfile::Sample s;
      s.key = 0.12f * static_cast<float>(i);
      s.position = {static_cast<float>(i), 2, 0};
      o.samples.push_back(s);
    }
    return o;
  }
};

TEST_F(ReplayTest, TwoSamplesFillToFortyOneEntries) {
  GhostMovements read;
  read.set(0, GhostTransform({0, 0, 0}, {1, 1, 1}, {0, 0, 0}, true));
  read.set(0.12f, GhostTransform({4, 8, 0}, {2, 1, 1}, {0, 90, 0}, false));
  // The 5 gives 8 x 5 = 40 steps between two samples, so one interval makes 40 entries plus the
  // opening one.
  auto filled = GhostRecordStruct::fill(read, 5);
  ASSERT_EQ(filled->size(), 41u);
  const float qt = 0.12f / 40.0f, qx = 4.0f / 40.0f;
  for (int g = 0; g <= 40; ++g) {
    SCOPED_TRACE(g);
    const float gf = static_cast<float>(g);
    // Compared exactly: entry g is g times the step, while adding the step up g times would gather
    // rounding. Entry 20, for example, has the key 0.06 and x = 2.
    EXPECT_EQ(filled->keys()[static_cast<size_t>(g)], gf * qt);
    const GhostTransform& e = filled->values()[static_cast<size_t>(g)];
    EXPECT_EQ(e.position.x, gf * qx);
    EXPECT_NEAR(e.scale.x, 1 + gf / 40, 1e-5);
    // Rotation along the sphere: about y here, so the angle itself moves linearly.
    EXPECT_NEAR(e.rotation.y, 90 * gf / 40, 1e-2);
    // The earlier shown flag holds for the whole interval, its last entry included.
    EXPECT_TRUE(e.isEnabled);
  }
  EXPECT_NEAR(filled->keys().back(), 0.12f, 1e-6);
  // Three samples: 1 + 2 x 40 entries.
  read.set(0.24f, GhostTransform({5, 8, 0}, {2, 1, 1}, {0, 90, 0}, false));
  auto three = GhostRecordStruct::fill(read, 5);
  EXPECT_EQ(three->size(), 81u);
  // Entry 41 is the first one after the second sample, and from there on that sample's hidden flag
  // holds.
  EXPECT_FALSE(three->values()[41].isEnabled);
  // With 1 in place of 5 there are 8 steps to an interval, so two intervals give 1 + 2 x 8 = 17
  // entries.
  EXPECT_EQ(GhostRecordStruct::fill(read, 1)->size(), 17u);
}

TEST_F(ReplayTest, TurnsAboutZAloneTakeTheShorterWayLikeTheSphere) {
  struct Case {
    float from, to;
  };
  // 350 to 20 crosses zero and turns 30 degrees forward, and 20 to 350 turns the same 30 back. 10
  // to 200 would be 190 forward, so the shorter way is 170 back. The pair of equal angles checks
  // that no turn at all works as well.
  const Case cases[] = {{350, 20}, {20, 350}, {0, 170}, {90, 90}, {10, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    SCOPED_TRACE(c.to);
    GhostMovements read;
    read.set(0, GhostTransform({0, 0, 0}, {1, 1, 1}, {0, 0, c.from}, true));
    read.set(0.12f, GhostTransform({0, 0, 0}, {1, 1, 1}, {0, 0, c.to}, true));
    auto filled = GhostRecordStruct::fill(read, 5);
    const ng::Quat q0 = ng::Quat::euler(0, 0, c.from), q1 = ng::Quat::euler(0, 0, c.to);
    for (int g = 1; g <= 40; ++g) {
      ng::Quat want = ng::slerp(q0, q1, static_cast<float>(g) / 40.0f);
      ng::Quat got = ng::Quat::euler(filled->values()[static_cast<size_t>(g)].rotation);
      // A quaternion and its negative are the same rotation, so the size of the dot product is
      // compared; it is 1 when the two agree.
      EXPECT_GT(std::fabs(ng::dot(want, got)), 0.99999f) << g;
    }
  }
}

TEST_F(ReplayTest, OpponentReplayWiresVehicleIconHolderAndEffectsChannel) {
  FakeRaceLinks* race = addRaceLinks();
  // The 2 at the end of the name is the opponent number. It picks index 1 in the vehicle and icon
  // lists and the holder opp_2.
  ghostfile::File f = bikeFile("Level_3_2", 3);
  // The carrier: exhaust 9.7 throughout; boost 0 -> 1 -> 0.
  f.objects[0].samples[0].position = {9.7f, 0, 0};
  f.objects[0].samples[1].position = {9.7f, 1, 0};
  f.objects[0].samples[2].position = {9.7f, 0, 0};
  writeGhost(persistentFile("Level_3_2"), f);
  std::string id = v->loadReplay("Level_3_2");
  ASSERT_FALSE(id.empty());
  // The last track ends the file's ghosts at x = 2: the standings read it.
  EXPECT_FLOAT_EQ(GhostRecordStruct::opp2_DistCoveredAfterReplaying, 2.0f);
  v->startReplaying(id);
  GhostReplayContainer& r = replayOf(id);
  ASSERT_EQ(r.replayCollection.size(), 3u);
  // The last track's ghost is the one that vehicle and icon follow, so the order of the objects in
  // the file matters.
  ng::Transform* followed = &r.replayCollection.back().ghostObject->transform();
  EXPECT_TRUE(race->vehicles[1].active);
  EXPECT_EQ(race->vehicles[1].target, followed);
  EXPECT_EQ(race->icons[1], followed);
  EXPECT_EQ(race->standings, std::vector<int>{2});
  EXPECT_FALSE(race->vehicles[0].active);
  EXPECT_EQ(race->vehicles[1].materials, 2);
  for (auto& t : r.replayCollection) {
    EXPECT_EQ(t.ghostObject->transform().parent()->object().name(), "opp_2");
    EXPECT_TRUE(t.ghostObject->activeSelf());
  }

  // Played from time 0, so an elapsed time is exactly the time given.
  for (auto& t : r.replayCollection) t.started = 0;
  const float start = 0;
  // This local hides the fixture's step() for the rest of the test.
  const float step = 0.12f / 40.0f;
  struct Probe {
    float elapsed;
    float exhaust, boost;
  };
  // 0 -> 1 reads 0 until the interval's last entry; 1 -> 0 reads 0 from the first filled entry on.
  const Probe probes[] = {{0, 9, 0}, {step * 39.5f, 9, 0}, {40 * step, 9, 1}, {0.12f + step * 1.5f, 9, 0}, {0.24f, 9, 0}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.elapsed);
    // The arguments are the replay, the index of the track and the current time, from which the
    // track's start is taken off. Track 0 is the one that carries the effects.
    ASSERT_TRUE(GhostReplayHandler::MoveToNext(r, 0, start + p.elapsed));
    EXPECT_EQ(race->vehicles[1].particeEffValue, p.exhaust);
    EXPECT_EQ(race->vehicles[1].boostEffValue, p.boost);
  }
}

TEST_F(ReplayTest, LookupHoldsTheEarlierKeyAndStopsAfterTheLast) {
  ghostfile::File f = bikeFile("Solo", 3, 10.0f);
  writeGhost(persistentFile("Solo"), f);
  std::string id = v->loadReplay("Solo");
  v->startReplaying(id);
  GhostReplayContainer& r = replayOf(id);
  ng::Transform& ghost = r.replayCollection[2].ghostObject->transform();
  r.replayCollection[2].started = 0;
  const float s = 0;
  // Taken from the filled track, because its last key is calculated and may differ from 0.24 by
  // rounding, which would turn this probe into one past the end.
  const float last = r.replayCollection[2].timeSteps().back();
  const float step = 0.12f / 40.0f;
  struct Probe {
    float elapsed;
    bool moves;
    float x;
  };
  // The samples stand at x = 0, 10 and 20, so a filled entry is 0.25 further than the one before
  // it. At 2.5 steps entry 2 holds and gives 0.5; blending between the entries would give 0.625.
  // The last probe relies on the one before it, which left the ghost at 20.
  const Probe probes[] = {
      {-0.01f, true, 0},                    // before the first key: the first sample
      {step * 2.5f, true, 0.5f},            // between entries 2 and 3: entry 2
      {last, true, 20},                     // exactly the last key
      {0.30f, false, 20},                   // past it: nothing moves
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.elapsed);
    EXPECT_EQ(GhostReplayHandler::MoveToNext(r, 2, s + p.elapsed), p.moves);
    EXPECT_NEAR(ghost.position().x, p.x, 1e-3);
  }
  // Played by the handler: it ends, reports nothing without a race controller, keeps its last pose.
  stepSeconds(0.5f);
  float stopped = ghost.position().x;
  // The last frame played need not fall on the last key, so the end pose only has to be near 20.
  // What counts is that it no longer changes.
  EXPECT_GT(stopped, 18);
  stepSeconds(0.2f);
  EXPECT_EQ(ghost.position().x, stopped);
  // A replay that has run out stays in the list until it is stopped.
  EXPECT_TRUE(v->isReplaying(id));
}

TEST_F(ReplayTest, PauseResumeContinuesWhereItWasAndStopRemoves) {
  writeGhost(persistentFile("Long"), bikeFile("Long", 100));
  std::string id = v->loadReplay("Long");
  v->startReplaying(id);
  GhostReplayContainer& r = replayOf(id);
  // A hundred samples last 99 x 0.12 = 11.88 s, so the replay is still well inside its track when
  // it is paused.
  stepSeconds(5.0f);
  v->pauseReplaying(id);
  const float at = ng::Time::time() - r.replayCollection[0].started;
  ng::Vec3 where = r.replayCollection[2].ghostObject->transform().position();
  stepSeconds(3.0f);
  EXPECT_EQ(r.replayCollection[2].ghostObject->transform().position(), where);
  v->resumeReplaying(id);
  // Resuming moves the start time on by the length of the pause, so the elapsed time is the same
  // as before it and the ghost does not jump ahead by 3 s.
  EXPECT_NEAR(ng::Time::time() - r.replayCollection[0].started, at, 1e-3);

  std::vector<std::string> finished;
  v->OnFinished.add([&](const std::string& x) { finished.push_back(x); });
  int before = ghostCount();
  v->stopReplaying(id);
  step();
  EXPECT_EQ(finished, std::vector<std::string>{id});
  // The file has three objects, and each had one ghost.
  EXPECT_EQ(ghostCount(), before - 3);
  EXPECT_FALSE(v->isReplaying(id));
  ng::LogCapture log;
  v->stopReplaying(id);
  v->pauseReplaying("nope");
  EXPECT_TRUE(log.contains("nope is not a valid ID - Aborting"));
  // Stopping a replay that is already gone says nothing, so the only line is the one about the
  // unknown id.
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ReplayTest, TwoLoadsGiveTwoReplaysAndTheirOwnGhosts) {
  writeGhost(persistentFile("Twice"), bikeFile("Twice"));
  std::string a = v->loadReplay("Twice");
  std::string b = v->loadReplay("Twice");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  // Both replays come from the same file but must not share ghosts, or moving one would move the
  // other.
  EXPECT_NE(replayOf(a).replayCollection[0].ghostObject.get(), replayOf(b).replayCollection[0].ghostObject.get());
  step();
  EXPECT_EQ(ghostCount(), 6);
}

TEST_F(ReplayTest, PlayerReplaySetsTheCameraTargetOnly) {
  FakeRaceLinks* race = addRaceLinks();
  auto* cam = engine().createObject("Main Camera")->addComponent<SmoothFollow>();
  // The camera link is a static set by hand, and it is cleared at the end so that no later test
  // finds this test's camera.
  SmoothFollow::instance = cam;
  writeGhost(persistentFile("playerFile"), bikeFile("playerFile"));
  std::string id = v->loadReplay("playerFile");
  v->startReplaying(id);
  EXPECT_EQ(cam->target.get(), &replayOf(id).replayCollection.back().ghostObject->transform());
  for (auto& veh : race->vehicles) EXPECT_FALSE(veh.active);
  EXPECT_TRUE(race->standings.empty());
  // Its end is reported to the race controller once.
  stepSeconds(0.5f);
  // Three tracks come to their end, but the replay gives only one notice.
  EXPECT_EQ(race->finishedNotices, 1);
  SmoothFollow::instance.reset();
}

TEST_F(ReplayTest, ReplaysLeftFromAnEarlierSceneAreSkipped) {
  writeGhost(persistentFile("Old"), bikeFile("Old", 50));
  std::string id = v->loadReplay("Old");
  v->startReplaying(id);
  step();
  // Destroys the ghosts without stopping the replay, as a change of scene would. The handler then
  // has to step over tracks whose ghost is gone and keep the replay in its list.
  for (auto& t : replayOf(id).replayCollection) ng::destroyImmediate(t.ghostObject.get());
  stepSeconds(0.5f);
  EXPECT_TRUE(v->isReplaying(id));
}

TEST_F(ReplayTest, AMissingFileIsTheNullReplay) {
  ng::LogCapture log;
  // A file that does not exist still gives a usable id, for a replay named null without tracks.
  // That differs from a file that exists but cannot be read, which gives an empty id.
  std::string id = v->loadReplay("Nowhere");
  EXPECT_TRUE(log.contains("Exists False"));
  EXPECT_TRUE(log.contains("No such replay saved Nowhere"));
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(replayOf(id).name, "null");
  v->startReplaying(id);
  stepSeconds(0.2f);
  EXPECT_TRUE(replayOf(id).replayCollection.empty());
}

TEST_F(ReplayTest, SkinnedModelsPlayTheirBones) {
  writeRiderTemplates();
  ghostfile::File f;
  f.name = "Rider";
  // The model's record comes first and its bone records follow directly, one for each of the
  // template's two bones.
  f.objects = {riderRecord("Rider", "Rider", true, false), riderRecord("Rider", "Hip", false, true),
               riderRecord("Rider", "Head", false, true)};
  writeGhost(persistentFile("Rider"), f);
  std::string id = v->loadReplay("Rider");
  ASSERT_FALSE(id.empty());
  GhostReplayContainer& r = replayOf(id);
  ASSERT_EQ(r.replayCollection.size(), 3u);
  ASSERT_TRUE(r.replayCollection[0].mySkinned);
  EXPECT_EQ(r.replayCollection[1].ghostObject->name(), "Hip");
  EXPECT_EQ(r.replayCollection[2].ghostObject->name(), "Head");
  // Bone tracks keep the samples as read (no fill); the model is filled.
  EXPECT_EQ(r.replayCollection[1].ghostMovements->size(), 2u);
  EXPECT_EQ(r.replayCollection[0].ghostMovements->size(), 41u);
  v->startReplaying(id);
  stepSeconds(0.3f);
  // 0.3 s is past the last key of 0.12, so the bone stands at its second sample, x = 1.
  EXPECT_NEAR(r.replayCollection[2].ghostObject->transform().position().x, 1, 1e-4);
}

TEST_F(ReplayTest, AFailedReadLogsOneLineKeepsTheEarlierEntryAndLeavesNoGhosts) {
  writeRiderTemplates();
  const std::string path = persistentFile("Bad");
  writeGhost(path, bikeFile("Bad"));
  // A good load comes first, so there is a cached entry and a set of ghosts that the failing reads
  // could damage.
  ASSERT_FALSE(v->loadReplay("Bad").empty());
  auto earlier = GhostDataHandler::CachedReplays["Bad"];
  step();
  const int ghostsBefore = ghostCount();

  ghostfile::File noTemplate = bikeFile("Bad");
  // The fault is in the second object, so it is met after the first one has been read and leaves
  // something to clean up.
  noTemplate.objects[1] = riderRecord("Bad", "NoSuchRider", true, false);
  ghostfile::File fewBones;
  fewBones.name = "Bad";
  // The template wants two bones, but after Hip comes a plain part, so the bone records run out
  // one short.
  fewBones.objects = {riderRecord("Bad", "Rider", true, false), riderRecord("Bad", "Hip", false, true),
                      riderRecord("Bad", "Wheel", false, false)};
  auto cut = ghostfile::encode(bikeFile("Bad"));
  cut.resize(cut.size() - 20);
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* fault;
  };
  const Case cases[] = {
      {"skinned id naming no template", ghostfile::encode(noTemplate), "names no model"},
      {"fewer bone records than bones", ghostfile::encode(fewBones), "fewer bone records"},
      {"a file that ends early", cut, "cannot fit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(ng::files::writeBytes(path, c.bytes));
    // A new capture for each case, so that the fault lines of one are not counted in the next.
    ng::LogCapture log;
    EXPECT_EQ(v->loadReplay("Bad"), "");
    int faultLines = 0;
    for (auto& l : log.lines())
      if (l.find(path + ": offset ") != std::string::npos) {
        ++faultLines;
        EXPECT_NE(l.find(c.fault), std::string::npos) << l;
      }
    EXPECT_EQ(faultLines, 1) << ::testing::PrintToString(log.lines());
    // The failed read must not replace what was cached: the entry is still the very one from the
    // good load.
    EXPECT_EQ(GhostDataHandler::CachedReplays["Bad"], earlier);
    step();
    EXPECT_EQ(ghostCount(), ghostsBefore);
  }

  // A plain id that names no mesh: that ghost is built empty, with one line, and the read goes on.
  ghostfile::File unknown = bikeFile("Bad");
  // An unknown id is fatal for a skinned model but not for a plain part, which only loses its
  // mesh.
  unknown.objects[1].id = "NoSuchPart";
  ASSERT_TRUE(ng::files::writeBytes(path, ghostfile::encode(unknown)));
  ng::LogCapture log;
  std::string id = v->loadReplay("Bad");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(log.count("names no ghost mesh"), 1);
  EXPECT_FALSE(replayOf(id).replayCollection[1].myMesh->mesh);
  // Unsafe names never reach a path.
  EXPECT_EQ(v->loadReplay("../prefs"), "");
}

TEST_F(ReplayTest, MutatedFilesLoadOrFailWithOneLine) {
  writeRiderTemplates();
  ghostfile::File f = bikeFile("Fuzz", 3);
  f.objects.push_back(riderRecord("Fuzz", "Rider", true, false));
  f.objects.push_back(riderRecord("Fuzz", "Hip", false, true));
  f.objects.push_back(riderRecord("Fuzz", "Head", false, true));
  const auto good = ghostfile::encode(f);
  const std::string path = persistentFile("Fuzz");
  // The fixed seed makes the rounds repeat from run to run with the same standard library, so the
  // number of a failing round can be used to find it again.
  std::mt19937 rng(7);
  int loaded = 0;
  for (int round = 0; round < 300; ++round) {
    auto b = good;
    for (int e = 0; e < 3; ++e) {
      size_t at = std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng);
      // Each round overwrites two bytes. The third edit cuts the file short in every third round
      // and overwrites another byte in the rest. A cut comes only as the last edit, so the
      // position is always drawn from a file that still has bytes.
      if (e == 2 && round % 3 == 0)
        b.resize(at);
      else
        b[at] = static_cast<uint8_t>(rng());
      if (b.empty()) break;
    }
    writeGhost(path, ghostfile::File{});
    ASSERT_TRUE(ng::files::writeBytes(path, b));
    ng::LogCapture log;
    std::string id = v->loadReplay("Fuzz");
    if (id.empty()) {
      // A refused file must explain itself with exactly one fault line, not several and not none.
      ASSERT_EQ(log.count(path + ": offset "), 1) << "round " << round << ::testing::PrintToString(log.lines());
    } else {
      ++loaded;
      // Damaged bytes can still form a readable file, so what loads is also played for a frame.
      // Stopping it keeps ghosts from piling up over the rounds.
      v->startReplaying(id);
      step();
      v->stopReplaying(id);
    }
  }
  step();
  // Both outcomes have to occur, otherwise one of the two branches above would never have been
  // tested.
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, 300);
}
