// The repeating track with a stand-in bike whose body the test places: ramp batches, the hide check, the
// full pool, the twin spawner that never re-anchors, the scenery row's leapfrog, the runner road and tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/SetHandler.h"
#include "content_fixture.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "rider/BikeController.h"

namespace {

// Drives the ramp spawners, the scenery row and the runner road on an engine whose clock the tests
// step by hand. The ramp tests fill a pool of inactive ramps, place the bike by its x, start the
// clock and step past a known check time, then read which ramps are active and where they stand.
// The pool, the spawner's settings and the bike's place come before the clock starts, because the
// spawner takes its first lastPos from the bike at that moment. The scenery tests reuse this
// fixture, while the road tests have their own without a bike.
class Track : public contenttest::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // A fixed seed makes the random ramp picks the same on each run.
    ng::random().setSeed(17);
    ng::SceneObject* b = engine().createObject("Bike");
    bike = b->addComponent<BikeController>();
    ng::SceneObject* frame = engine().createObject("Frame");
    body = frame->addComponent<ng::Rigidbody>();
    // Kinematic, so gravity and contacts leave the body where the test puts it between steps.
    body->setKinematic(true);
    bike->body = body;
    // Only its published instance and its body are used here.
    bike->setEnabled(false);
    placeBike(0);
  }
  // Moves the body, which sits on an object apart from the controller's. Its z of 0 is also what a
  // laid ramp is expected to take over.
  void placeBike(float x) { body->transform().setPosition({x, 0, 0}); }
  // Builds a pool ramp parked far behind the bike. Its y of 0.5 and z of 7 differ from the bike's,
  // so a test can tell which coordinate a laid ramp keeps and which it takes from the bike. The
  // length is the x scale of a child transform, reached through the holder; passing false leaves
  // both out.
  ng::Transform* ramp(const std::string& name, float length, bool holder = true) {
    ng::SceneObject* r = engine().createObject(name);
    r->transform().setPosition({-1000, 0.5f, 7});
    if (holder) {
      ng::SceneObject* len = engine().createObject(name + "Length");
      len->transform().setParent(&r->transform(), false);
      len->transform().setLocalScale({length, 1, 1});
      r->addComponent<RampLengthHolder>()->_length = &len->transform();
    }
    return &r->transform();
  }
  // The pool is filled after the component is added, so call this before the clock starts. Any
  // other setting of the returned spawner has to be changed before then too.
  template <typename T>
  T* spawner(std::vector<ng::Transform*> pool) {
    T* s = engine().createObject("Ramps")->template addComponent<T>();
    for (ng::Transform* r : pool) s->ramps.emplace_back(r);
    return s;
  }
  // An active object is the sign of a ramp in use; a free one is inactive.
  static bool laid(ng::Transform* r) { return r->object().activeSelf(); }

  BikeController* bike = nullptr;
  ng::Rigidbody* body = nullptr;
};

TEST_F(Track, ABatchAtOneHundredLaysRampsFromFortyAheadOfTheBike) {
  ng::Transform* a = ramp("A", 20);
  auto* s = spawner<RampManager>({a});
  s->NUMBER_OF_RAMP_TO_SPAWN = 1;
  placeBike(100);
  startClock();
  stepTo(0.2);
  ASSERT_TRUE(laid(a));
  // The ramp's near edge lies 40 past the bike's 100, and half its length of 20 brings its centre
  // to 150.
  EXPECT_NEAR(a->position().x, 150, 1e-3);
  EXPECT_NEAR(a->position().y, 0.5f, 1e-3) << "its own height";
  EXPECT_NEAR(a->position().z, 0, 1e-3) << "the bike's z";
  // lastPos is the far edge of the ramp just laid: 150 + 10.
  EXPECT_NEAR(s->lastPos, 160, 1e-3);
}

TEST_F(Track, TwoPicksOfAFreePoolLayRampsAtOneFiftyAndTwoTen) {
  // Seeds until the second pick lands on the free ramp: the batch then lays both.
  for (uint64_t seed = 1; seed < 50; ++seed) {
    // A fresh engine and bike for every seed.
    SetUp();
    // Has to follow SetUp, which puts the seed back to 17.
    ng::random().setSeed(seed);
    ng::Transform* a = ramp("A", 20);
    ng::Transform* b = ramp("B", 20);
    auto* s = spawner<RampManager>({a, b});
    placeBike(100);
    startClock();
    stepTo(0.2);
    // A seed whose picks leave one ramp unlaid proves nothing here, so the next one is tried.
    if (!(laid(a) && laid(b))) continue;
    const float lo = std::min(a->position().x, b->position().x), hi = std::max(a->position().x, b->position().x);
    EXPECT_NEAR(lo, 150, 1e-3);
    // The second ramp is measured from the first one's far edge: 160 + 40 + 10 = 210, and its own
    // far edge is then 220.
    EXPECT_NEAR(hi, 210, 1e-3);
    EXPECT_NEAR(s->lastPos, 220, 1e-3);
    return;
  }
  FAIL() << "no seed laid both ramps";
}

TEST_F(Track, TheChecksRunAfterATenthAndASecondThenEveryTwoAndEveryOneSeconds) {
  ng::Transform* a = ramp("A", 20);
  auto* s = spawner<RampManager>({a});
  s->NUMBER_OF_RAMP_TO_SPAWN = 1;
  startClock();
  EXPECT_FALSE(laid(a)) << "the pool starts free";
  stepTo(0.05);
  EXPECT_FALSE(laid(a)) << "before the first spawn check";
  stepTo(0.2);
  ASSERT_TRUE(laid(a));
  EXPECT_TRUE(s->isInvoking("CheckSpawnRamp"));
  EXPECT_TRUE(s->isInvoking("CheckRampOutOfScreen"));
  // Past the ramp, so the hide check frees it; its first run is at 1 s.
  placeBike(100);
  stepTo(0.9);
  EXPECT_TRUE(laid(a));
  // The bike at 0 had the ramp laid at 50, so it is freed past 50 + 10 + 30 = 90, and 100 is
  // beyond that. The next spawn check is due only at 2.1 s, so nothing lays it again before this
  // look.
  stepTo(1.05);
  EXPECT_FALSE(laid(a));
}

TEST_F(Track, BothComparisonsAreStrict) {
  ng::Transform* a = ramp("A", 20);
  auto* s = spawner<RampManager>({a});
  s->NUMBER_OF_RAMP_TO_SPAWN = 1;
  placeBike(100);
  startClock();
  stepTo(0.2);
  ASSERT_NEAR(a->position().x, 150, 1e-3);
  // Hide alone: at 190 exactly the ramp stays; just past it, it goes.
  s->cancelInvoke("CheckSpawnRamp");
  placeBike(190);
  // Covers the hide checks at 1 s and 2 s, both with the bike exactly on the limit.
  stepTo(2.05);
  EXPECT_TRUE(laid(a)) << "190 is not past 150 + 10 + 30";
  placeBike(190.01f);
  stepTo(3.05);
  EXPECT_FALSE(laid(a));
}

TEST_F(Track, TheSpawnCheckNeedsTheBikeStrictlyPastTenShortOfLastPos) {
  ng::Transform* a = ramp("A", 20);
  auto* s = spawner<RampManager>({a});
  placeBike(100);
  startClock();
  ASSERT_NEAR(s->lastPos, 100, 1e-3) << "the start takes the bike's x";
  placeBike(90);
  stepTo(0.3);
  EXPECT_FALSE(laid(a)) << "the 0.1 s check at x = lastPos - 10";
  placeBike(90.01f);
  // The next spawn check comes at 2.1 s, two seconds after the first, and now finds the bike just
  // past 100 - 10 = 90.
  stepTo(2.3);
  EXPECT_TRUE(laid(a));
}

TEST_F(Track, AFullPoolKeepsRetryingUntilTheHideCheckFreesARamp) {
  ng::Transform* a = ramp("A", 20);
  auto* s = spawner<RampManager>({a});
  s->NUMBER_OF_RAMP_TO_SPAWN = 1;
  placeBike(100);
  startClock();
  stepTo(0.2);
  ASSERT_TRUE(laid(a));
  // The next check starts a batch that finds the pool full.
  placeBike(155);
  stepTo(2.3);
  EXPECT_EQ(s->inProgress, 1) << "the batch is retrying";
  EXPECT_NEAR(a->position().x, 150, 1e-3);
  stepTo(3.9);
  EXPECT_EQ(s->inProgress, 1);
  // Past the ramp: the hide check at 4 s frees it and the retry lays it 40 ahead of the bike.
  placeBike(195);
  stepTo(4.3);
  EXPECT_TRUE(laid(a));
  EXPECT_NEAR(a->position().x, 245, 1e-3);
  EXPECT_EQ(s->inProgress, 0);
}

TEST_F(Track, TheTwinCarriesOnFromTheLastRampInsteadOfTheBike) {
  ng::Transform* a = ramp("A", 20);
  auto* s = spawner<RampManager1>({a});
  s->NUMBER_OF_RAMP_TO_SPAWN = 1;
  placeBike(100);
  startClock();
  stepTo(0.2);
  ASSERT_NEAR(a->position().x, 150, 1e-3);
  // Far past it: freed at 1 s, re-laid by the 2.1 s check from lastPos 160, behind the bike.
  placeBike(400);
  // Stops before the hide check at 3 s, which would find the ramp far behind the bike again.
  stepTo(2.3);
  EXPECT_TRUE(laid(a));
  // 160 + 40 + 10 = 210, although the bike is at 400; a spawner that re-anchored would give 450.
  EXPECT_NEAR(a->position().x, 210, 1e-3);
  EXPECT_NEAR(s->lastPos, 220, 1e-3);
}

TEST_F(Track, HideAllRampsWithFalseFreesOnlyRampsNearTheBike) {
  ng::Transform* near = ramp("Near", 20);
  ng::Transform* far = ramp("Far", 20);
  auto* s = spawner<RampManager>({near, far});
  startClock();
  near->setPosition({170, 0, 0});
  far->setPosition({185, 0, 0});
  near->object().setActive(true);
  far->object().setActive(true);
  // Stops both repeating checks, so that only the direct call below can change the two ramps
  // placed by hand.
  s->cancelInvoke();
  placeBike(150);
  ng::LogCapture log;
  s->HideAllRamps(false);
  EXPECT_FALSE(laid(near)) << "140 < 150 < 200";
  EXPECT_TRUE(laid(far)) << "its lower bound 155 is not below 150";
  EXPECT_TRUE(log.contains("Ramps False"));
}

TEST_F(Track, ARampWithoutALengthHolderIsReportedOnceAndNeverLaid) {
  ng::Transform* bare = ramp("Bare", 20, false);
  ng::LogCapture log;
  auto* s = spawner<RampManager>({bare});
  s->NUMBER_OF_RAMP_TO_SPAWN = 1;
  placeBike(100);
  startClock();
  // Spans the spawn checks at 0.1 s and 2.1 s, so a report made at each check would be counted
  // twice.
  stepTo(3);
  EXPECT_FALSE(laid(bare));
  EXPECT_EQ(log.count("has no RampLengthHolder"), 1);
}

TEST_F(Track, AnEmptyPoolLaysNothingAndNeverStaysBusy) {
  auto* s = spawner<RampManager>({});
  placeBike(100);
  startClock();
  // Runs past the third spawn check at 4.1 s. A full pool keeps inProgress at 1 while it retries;
  // an empty one has nothing to wait for and must end at 0.
  stepTo(4.5);
  EXPECT_EQ(s->inProgress, 0);
}

TEST_F(Track, WithoutABikeTheStartWaitsAndTheChecksNeverStart) {
  // The bike goes before the clock starts, so the spawner's start finds none. With no name given,
  // isInvoking below covers both checks.
  ng::destroyImmediate(&bike->object());
  ng::Transform* a = ramp("A", 20);
  auto* s = spawner<RampManager>({a});
  startClock();
  stepTo(1);
  EXPECT_FALSE(s->isInvoking());
  EXPECT_FALSE(laid(a));
}

// ---------------------------------------------------------------- Scenery row

class Sets : public Track {
 protected:
  // A set template: a root with a SetHandler, a length transform of x scale 100 and a pick-up trigger.
  static std::shared_ptr<ng::Template> setTemplate(float length) {
    auto t = std::make_shared<ng::Template>();
    t->path = "test-set.json";
    t->root = nlohmann::json::parse(R"({"name": "Set", "components": [{"type": "SetHandler", "length": {"ref": "Set/Length"}}],
      "children": [{"name": "Length", "scale": [)" + std::to_string(length) + R"(, 1, 1]},
                   {"name": "PickUp", "tag": "ChangeToLast"}]})");
    return t;
  }
  // The object stays inactive while its fields are filled in, so the manager comes alive with the
  // template, reference and direction already set.
  SetsManager* manager(float length = 100, SetsManager::changeDir dir = SetsManager::changeDir::right) {
    ng::SceneObject* ref = engine().createObject("SetReference");
    ng::SceneObject* m = engine().createObject("Sets");
    m->setActive(false);
    auto* s = m->addComponent<SetsManager>();
    s->setPrefab = setTemplate(length);
    s->setReference = &ref->transform();
    s->changeDirection = dir;
    m->setActive(true);
    return s;
  }
  // Sorted by x, so index 0 is the rearmost set whatever order the search gives.
  std::vector<SetHandler*> sets() {
    std::vector<SetHandler*> out;
    for (SetHandler* h : ng::findObjectsOfType<SetHandler>()) out.push_back(h);
    std::sort(out.begin(), out.end(), [](SetHandler* a, SetHandler* b) { return a->transform().position().x < b->transform().position().x; });
    return out;
  }
};

TEST_F(Sets, TwoSetsLeapfrogAndASecondEntryOnTheLastSetMovesNothing) {
  manager();
  step();
  std::vector<SetHandler*> row = sets();
  ASSERT_EQ(row.size(), 2u);
  SetHandler* first = row[0];
  SetHandler* second = row[1];
  EXPECT_NEAR(first->transform().position().x, 0, 1e-3);
  EXPECT_NEAR(second->transform().position().x, 100, 1e-3);
  EXPECT_EQ(first->object().tag(), "ignore");
  // lastPosition is where the next moved set will go: two sets of length 100 end at 200. Each move
  // places a set there and adds another 100.
  EXPECT_NEAR(SetsManager::lastPosition, 200, 1e-3);
  first->ChangeToLast();
  EXPECT_NEAR(first->transform().position().x, 200, 1e-3);
  EXPECT_NEAR(SetsManager::lastPosition, 300, 1e-3);
  first->ChangeToLast();
  EXPECT_NEAR(first->transform().position().x, 200, 1e-3) << "it already ends the row";
  EXPECT_NEAR(SetsManager::lastPosition, 300, 1e-3);
  second->ChangeToLast();
  EXPECT_NEAR(second->transform().position().x, 300, 1e-3);
  EXPECT_NEAR(SetsManager::lastPosition, 400, 1e-3);
}

TEST_F(Sets, OnlyTheRightDirectionMovesSets) {
  manager(100, SetsManager::changeDir::left);
  step();
  SetHandler* first = sets()[0];
  first->ChangeToLast();
  // Moving to the right, the same call would have put it at 200.
  EXPECT_NEAR(first->transform().position().x, 0, 1e-3);
}

TEST_F(Sets, WithoutAManagerNothingMoves) {
  SetHandler* lone = engine().createObject("Lone")->addComponent<SetHandler>();
  step();
  lone->ChangeToLast();
  lone->ChangeSky();
  EXPECT_NEAR(lone->transform().position().x, 0, 1e-3);
}

// ---------------------------------------------------------------- Runner road

class Road : public contenttest::ContentTest {
 protected:
  static std::shared_ptr<ng::Template> road(const std::string& name) {
    auto t = std::make_shared<ng::Template>();
    t->path = name + ".json";
    t->root = nlohmann::json{{"name", name}};
    return t;
  }
  // Lays one row under a parent of its own, so pieces of earlier rows are not counted. The z
  // values are appended to positions, which the caller clears between rows.
  std::vector<std::string> lay(int templates, int pieces) {
    ng::SceneObject* parent = engine().createObject("Roads");
    auto* s = engine().createObject("Spawner")->addComponent<SetSpawner>();
    for (int i = 0; i < templates; ++i) s->roads.push_back(road("Road" + std::to_string(i)));
    s->noOfRoadsRequired = pieces;
    s->RoadParent = &parent->transform();
    step();
    std::vector<std::string> names;
    for (ng::Transform* c : parent->transform().children()) {
      names.push_back(c->object().name());
      positions.push_back(c->position().z);
    }
    return names;
  }
  std::vector<float> positions;
};

TEST_F(Road, PiecesComeFromAllButTheLastTemplate) {
  struct Row {
    int templates, pieces;
    std::vector<std::string> allowed;
  };
  // Forty draws make a wrongly included last template very unlikely to go unseen. A single
  // template is used even though it is also the last, and with none no piece is laid.
  const Row rows[] = {{3, 40, {"Road0", "Road1"}}, {1, 3, {"Road0"}}, {0, 3, {}}};
  for (const Row& r : rows) {
    positions.clear();
    const std::vector<std::string> names = lay(r.templates, r.pieces);
    EXPECT_EQ(names.size(), r.allowed.empty() ? 0u : static_cast<size_t>(r.pieces)) << r.templates;
    for (const std::string& n : names)
      EXPECT_NE(std::find(r.allowed.begin(), r.allowed.end(), n), r.allowed.end()) << n;
    // Pieces stand 487 apart from 0, so the third is at 974.
    for (size_t i = 0; i < positions.size(); ++i) EXPECT_NEAR(positions[i], 487.0f * i, 1e-2);
  }
}

TEST_F(Road, ATileEnteredTwiceWithinASecondLeapsOnce) {
  ng::SceneObject* tile = engine().createObject("Tile");
  ng::SceneObject* trig = volume("Land", "Untagged", 0);
  // The trigger is the tile's child, so it moves along when the tile leaps 300 in z.
  trig->transform().setParent(&tile->transform(), true);
  trig->addComponent<landTrigger>();
  ng::SceneObject* rider = standIn("Rider", "Player");
  startClock();
  enter(rider, 0);
  leave(rider);
  EXPECT_NEAR(tile->transform().position().z, 300, 1e-3);
  // The volume has leapt with its tile: walk in where it is now.
  auto enterAt = [&](float z) {
    rider->getComponent<ng::Rigidbody>()->movePosition({0, 0, z});
    step(3);
    // Leaving matters: the rider must be outside the volume before it can enter again.
    leave(rider);
  };
  enterAt(300);
  EXPECT_NEAR(tile->transform().position().z, 300, 1e-3) << "still moving";
  // More than a second after the first entry, so the tile may leap again, from 300 to 600.
  stepTo(1.2);
  enterAt(300);
  EXPECT_NEAR(tile->transform().position().z, 600, 1e-3);
}

}  // namespace
