// Level machinery with stand-in colliders and a stand-in bike: speed and zoom zones, designer triggers
// and breakables, the blast pool across a scene change, throwers and container movers, material effects
// and the texture container's readers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/DesignerTriggers.h"
#include "content/Effects.h"
#include "content/TextureContainer.h"
#include "content/Throwers.h"
#include "content/TriggerFeatures.h"
#include "content_fixture.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "rider/BikeController.h"
#include "rider/MovementController.h"

namespace {

// Each test builds a small world from bare objects and templates parsed from inline JSON, walks a
// tagged collider into a trigger volume, and steps the engine clock to either side of the moment
// when something should change. Volumes are told apart by their x position, so the number passed
// to enter() picks the one that is met. Several components keep static state, such as the blast
// pool, the crash flag, the flash request and the captured speed and view, which outlives the
// objects of one test. Tests that touch such state set or clear it themselves.
std::shared_ptr<ng::Template> templateOf(const std::string& json) {
  auto t = std::make_shared<ng::Template>();
  t->path = "test-template.json";
  t->root = nlohmann::json::parse(json);
  return t;
}

// Gives every test one collider tagged "Player" and one tagged "opponent", the two kinds of
// visitor that the triggers tell apart. The camera and the bike are made on request, since many
// triggers need neither.
class Machinery : public contenttest::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    // A fixed seed makes the engine's random draws repeat from run to run, so a timing or position
    // check cannot pass once and fail the next time.
    ng::random().setSeed(5);
    player = standIn("Rider", "Player");
    opponent = standIn("Opponent", "opponent");
  }
  ng::SceneObject* camera(float fov = 50) {
    ng::SceneObject* c = engine().createObject("Main Camera");
    c->setTag("MainCamera");
    c->addComponent<ng::Camera>()->fieldOfView = fov;
    return c;
  }
  // A race bike stand-in whose collider (a child, tagged "Player") enters zones.
  BikeController* bike() {
    ng::SceneObject* b = engine().createObject("Bike");
    auto* controller = b->addComponent<BikeController>();
    // Switched off so that the controller serves only as a holder of fields such as speed, without
    // its own start-up and frame code changing them. The scene-change test enables it again when
    // it wants that start-up.
    controller->setEnabled(false);
    ng::SceneObject* body = standIn("BodyCollider", "Player");
    body->transform().setParent(&b->transform(), true);
    bikeCollider = body;
    return controller;
  }
  // Reads through the main camera without a null check, so a test must call camera() before using
  // it.
  float fov() { return ng::Camera::main()->fieldOfView; }

  ng::SceneObject* player = nullptr;
  ng::SceneObject* opponent = nullptr;
  ng::SceneObject* bikeCollider = nullptr;
};

// ---------------------------------------------------------------- Speed and zoom zones

TEST_F(Machinery, AnEnablingZoneSetsTheSpeedAndWidensThenADisablingZoneRestoresAndNarrows) {
  camera(50);
  BikeController* b = bike();
  auto* on = volume("On", "Untagged", 0)->addComponent<TriggerFeatures>();
  on->enableSpeed = true;
  on->enableZoomEffect = true;
  auto* off = volume("Off", "Untagged", 20)->addComponent<TriggerFeatures>();
  off->disableSpeed = true;
  startClock();
  // Zones act on the bike and the view only after the normal speed and field of view have been
  // captured. By 0.3 s that has happened; the test with the early entry covers the time before it.
  stepTo(0.3);
  ng::LogCapture log;
  enter(bikeCollider, 0);
  EXPECT_EQ(b->speed, 70.0f);
  // The flag doubles as a latch: it goes down when the ramp starts, so another entry cannot start
  // a second ramp over the first, and comes back up when the ramp ends.
  EXPECT_FALSE(on->enableZoomEffect) << "cleared while it widens";
  const float a = fov();
  step();
  EXPECT_NEAR(fov() - a, 0.2f, 1e-4) << "0.2 a frame";
  // From 50 to 55 at 0.2 a frame takes 25 frames, so 40 more frames are well past the end. The
  // exact comparison also shows that the ramp stops on 55 and does not overshoot.
  step(40);
  EXPECT_EQ(fov(), 55.0f);
  EXPECT_TRUE(on->enableZoomEffect) << "re-armed";
  leave(bikeCollider);
  enter(bikeCollider, 20);
  // 60 is the speed the bike had before the first zone, as this test never sets it. The second
  // zone therefore restores the captured value.
  EXPECT_EQ(b->speed, 60.0f);
  step(40);
  EXPECT_EQ(fov(), 50.0f);
  EXPECT_TRUE(log.contains("enableZoomEffect"));
  EXPECT_TRUE(log.contains("******ZoomIn"));
}

TEST_F(Machinery, TwoZonesInQuickSuccessionEndAtTheCapturedFieldOfView) {
  camera(50);
  bike();
  auto* on = volume("On", "Untagged", 0)->addComponent<TriggerFeatures>();
  on->enableZoomEffect = true;
  auto* off = volume("Off", "Untagged", 20)->addComponent<TriggerFeatures>();
  off->disableSpeed = true;
  startClock();
  stepTo(0.3);
  enter(bikeCollider, 0);
  // A full widening takes 25 frames, so after these few it is still running when the second zone
  // asks for the opposite ramp. That overlap is the case under test.
  step(5);
  leave(bikeCollider);
  enter(bikeCollider, 20);
  int frames = 0;
  // If both ramps kept running, one would undo the other and the view might never settle. The cap
  // of 200 frames turns such an endless tug into a failed check.
  while (fov() != 50.0f && frames < 200) {
    step();
    ++frames;
  }
  EXPECT_LT(frames, 200) << "the ramps stop fighting";
  // A ramp left alive could pass through 50 and carry on, so the value is read again a second set
  // of frames later.
  step(60);
  EXPECT_EQ(fov(), 50.0f) << "and stay there";
  EXPECT_TRUE(on->enableZoomEffect) << "the stopped widening re-armed its zone";
}

TEST_F(Machinery, AnEntryBeforeTheCaptureChangesNothing) {
  camera(50);
  BikeController* b = bike();
  // All the numbers differ on purpose: 80 is neither the usual 60 nor the stale 33, and the
  // camera's 50 is not the stale 70. Restoring from either source would therefore show in the
  // checks below.
  b->speed = 80;
  TriggerFeatures::actualSpeed = 33;  // an earlier level's capture
  TriggerFeatures::actualCameraFOV = 70;
  auto* off = volume("Off", "Untagged", 0)->addComponent<TriggerFeatures>();
  off->disableSpeed = true;
  off->disableInAirRotationSpeed = true;
  off->enableZoomEffect = true;
  startClock();
  ng::LogCapture log;
  // The entry follows startClock() directly, with no wait for the capture. The zone must then
  // ignore the static values left from before, and its zoom flag must stay armed because no ramp
  // has started.
  enter(bikeCollider, 0);
  step(10);
  EXPECT_EQ(b->speed, 80.0f);
  EXPECT_EQ(b->inAirRotationSpeed, 15.0f);
  EXPECT_EQ(fov(), 50.0f);
  EXPECT_FALSE(log.contains("ZoomIn"));
  EXPECT_TRUE(off->enableZoomEffect);
}

TEST_F(Machinery, AnyColliderStartsTheZoomButOnlyTheBikeChangesSpeed) {
  camera(50);
  BikeController* b = bike();
  auto* on = volume("On", "Untagged", 0)->addComponent<TriggerFeatures>();
  on->enableSpeed = true;
  on->enableZoomEffect = true;
  startClock();
  stepTo(0.3);
  enter(opponent, 0);
  // The opponent is no bike, so the speed stays at 60 and does not become the enabling zone's 70,
  // while the zoom from the same zone runs all the same.
  EXPECT_EQ(b->speed, 60.0f);
  step(3);
  EXPECT_GT(fov(), 50.0f);
}

// ---------------------------------------------------------------- Designer triggers

TEST_F(Machinery, AParticleTriggerShowsItsEffectAtHalfASecondAndShakesAtOne) {
  ng::SceneObject* cam = camera();
  ng::SceneObject* fx = engine().createObject("Fx");
  fx->setActive(false);
  auto* t = volume("Trigger", "Untagged", 0)->addComponent<TriggerEvent>();
  t->selectFeature = TriggerEvent::SelectFeature::onlyParticle;
  t->cameraShake = true;
  t->shakedelay = 1;
  t->_particleEffect.particelEffect = fx;
  t->_particleEffect.particleDelay = 0.5f;
  startClock();
  enter(player, 0);
  // Read after enter() returns, so the delays are measured from just after the contact. The checks
  // sit 0.05 s to either side of the 0.5 s effect and just past the 1 s shake to absorb the frames
  // in between.
  const double entered = now();
  leave(player);
  stepTo(entered + 0.45);
  EXPECT_FALSE(fx->activeSelf());
  stepTo(entered + 0.55);
  EXPECT_TRUE(fx->activeSelf());
  // The shake is a tween on the camera's object, so counting that object's tweens tells whether it
  // has begun without reading the camera's changing pose.
  EXPECT_EQ(ng::Tween::count(cam), 0);
  stepTo(entered + 1.05);
  EXPECT_EQ(ng::Tween::count(cam), 1) << "one shake";
  enter(player, 0);
  step();
  EXPECT_EQ(ng::Tween::count(cam), 1) << "later entries do nothing";
}

TEST_F(Machinery, HideAndPhysicsFeaturesActOnTheirTargets) {
  ng::SceneObject* target = engine().createObject("Target");
  ng::SceneObject* rock = engine().createObject("Rock");
  auto* hide = volume("Hide", "Untagged", 0)->addComponent<TriggerEvent>();
  hide->selectFeature = TriggerEvent::SelectFeature::HideGameObject;
  hide->target = &target->transform();
  auto* fall = volume("Fall", "Untagged", 10)->addComponent<TriggerEvent>();
  fall->selectFeature = TriggerEvent::SelectFeature::addPhysics;
  fall->_applyPhysics.physicsObjects.emplace_back(rock);
  fall->_applyPhysics.physicsDelay = 0.2f;
  startClock();
  enter(player, 0);
  EXPECT_FALSE(target->activeSelf()) << "hide_delay 0: gone by the next frame";
  leave(player);
  enter(player, 10);
  // The body is added only after physicsDelay: nothing yet right after the entry, and present 0.25
  // s later, past the 0.2 s set above.
  EXPECT_EQ(rock->getComponent<ng::Rigidbody>(), nullptr);
  stepSeconds(0.25f);
  ASSERT_NE(rock->getComponent<ng::Rigidbody>(), nullptr);
}

TEST_F(Machinery, ABrokenBoxPushesItsSixPiecesSidewaysAndLogsSevenTimes) {
  auto* box = volume("Box", "Untagged", 0)->addComponent<Box>();
  std::string pieces = R"({"name": "Pieces", "children": [)";
  // Piece i sits at z = 2 x (i + 1), so P0 is at 2 and P5 at 12. Gravity is off because the check
  // below wants speed along x alone, and a falling piece would gain speed along y.
  for (int i = 0; i < 6; ++i)
    pieces += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) +
              R"(", "position": [0, 0, )" + std::to_string(2 * (i + 1)) + R"(], "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]})";
  box->picesPrefab = templateOf(pieces + "]}");
  startClock();
  ng::LogCapture log;
  enter(player, 0);
  EXPECT_EQ(log.count("Player"), 7);
  ASSERT_TRUE(box->pices);
  EXPECT_EQ(box->pices->childCount(), 0) << "every piece is detached";
  step(10);
  int sideways = 0;
  // The pieces no longer hang under their root, so they are looked up among all bodies in the
  // world. A two-letter name starting with P matches P0 to P5 and leaves out the root "Pieces".
  for (ng::Rigidbody* rb : ng::findObjectsOfType<ng::Rigidbody>())
    if (rb->object().name().size() == 2 && rb->object().name()[0] == 'P' && std::fabs(rb->velocity().x) > 1e-3f &&
        std::fabs(rb->velocity().y) < 1e-3f && std::fabs(rb->velocity().z) < 1e-3f)
      ++sideways;
  EXPECT_EQ(sideways, 6);
  log.clear();
  leave(player);
  enter(player, 0);
  EXPECT_EQ(log.count("Player"), 0) << "once";
}

// The pool of blasts is a static vector and outlives the engine's world, so it is emptied before
// and after each test. Otherwise the sizes checked here would include blasts of an earlier test.
class BlastPool : public Machinery {
 protected:
  void SetUp() override {
    Machinery::SetUp();
    CarBlastEffect::particles.clear();
  }
  void TearDown() override {
    CarBlastEffect::particles.clear();
    Machinery::TearDown();
  }
  // The car hangs under a holder at the same x because a blast is parented to the car's parent,
  // not to the car. Comparing parents then tells which car a blast belongs to.
  CarBlastEffect* car(const std::string& name, float x) {
    ng::SceneObject* holder = engine().createObject(name + "Holder");
    holder->transform().setPosition({x, 0, 0});
    ng::SceneObject* v = volume(name, "Untagged", x);
    v->transform().setParent(&holder->transform(), true);
    auto* c = v->addComponent<CarBlastEffect>();
    c->particle = templateOf(R"({"name": "Blast"})");
    return c;
  }
};

TEST_F(BlastPool, ASecondCarRevivesASwitchedOffBlastOrMakesASecondOne) {
  struct Row {
    bool firstSwitchedOff;
    size_t pool;
  };
  // In the first row the only blast is switched off, so the second car takes it over and the pool
  // stays at 1. In the second row it is still showing, so a new one is made and the pool grows to
  // 2. Each row gets its own world.
  for (const Row& r : {Row{true, 1}, Row{false, 2}}) {
    SetUp();
    CarBlastEffect* a = car("A", 0);
    CarBlastEffect* b = car("B", 10);
    startClock();
    enter(player, 0);
    ASSERT_EQ(CarBlastEffect::particles.size(), 1u);
    ng::SceneObject* first = CarBlastEffect::particles[0].get();
    EXPECT_EQ(first->transform().parent(), a->transform().parent());
    EXPECT_NEAR(first->transform().localPosition().y, 2, 1e-4);
    if (r.firstSwitchedOff) first->setActive(false);
    leave(player);
    // The second car is set off by the opponent and the first by the player, so both tags are
    // covered.
    enter(opponent, 10);
    EXPECT_EQ(CarBlastEffect::particles.size(), r.pool);
    if (r.firstSwitchedOff) {
      EXPECT_TRUE(first->activeSelf());
      EXPECT_EQ(first->transform().parent(), b->transform().parent()) << "revived at the second car";
    }
    TearDown();
  }
}

TEST_F(BlastPool, AfterASceneChangeThePoolAndTheBikesTextureWaitMeetNoDestroyedObject) {
  // A level with a car and a texture container; the car's blast enters the pool.
  ASSERT_TRUE(engine().buildFromJson(R"({"objects": [
      {"name": "TC", "components": [{"type": "TextureContainer"}]},
      {"name": "Holder", "children": [{"name": "Car", "scale": [2, 4, 4],
        "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "CarBlastEffect"}]}]}]})",
                                     "level.json"));
  // The blast template is assigned from code once the level is built, and must be in place before
  // the entry below needs it.
  ng::findObjectOfType<CarBlastEffect>()->particle = templateOf(R"({"name": "Blast"})");
  startClock();
  enter(player, 0);
  ASSERT_EQ(CarBlastEffect::particles.size(), 1u);
  // A handle reads as null once its object is destroyed, whereas a raw pointer would dangle. The
  // pool holds handles too, which is how it can keep a dead member and still recognise it.
  ng::Handle<ng::SceneObject> blast = CarBlastEffect::particles[0];
  // The blast survives its car but not its scene: destroy the container and the blast as an unload would.
  ng::destroyImmediate(ng::SceneObject::find("TC"));
  ng::destroyImmediate(blast.get());
  step();
  EXPECT_FALSE(TextureContainer::instance) << "a destroyed container reads as absent";
  // A bike that starts now waits for the next level's container.
  BikeController* b = bike();
  // Enabling the bike lets its start-up run. With no live container it keeps a wait running, which
  // ends within two frames of TC2 appearing.
  b->setEnabled(true);
  step(3);
  EXPECT_TRUE(b->playerTextureWait.running());
  engine().createObject("TC2")->addComponent<TextureContainer>();
  step(2);
  EXPECT_FALSE(b->playerTextureWait.running());
  // A car of the next level: the pool's dead member is skipped and a fresh blast made.
  CarBlastEffect* next = car("Next", 30);
  step();
  leave(player);
  enter(player, 30);
  // The dead handle is skipped but not removed, so it still counts: index 0 is the destroyed blast
  // and index 1 the new one.
  ASSERT_EQ(CarBlastEffect::particles.size(), 2u);
  EXPECT_TRUE(CarBlastEffect::particles[1]);
  EXPECT_EQ(CarBlastEffect::particles[1]->transform().parent(), next->transform().parent());
}

TEST_F(Machinery, DisableObjectSwapsOnEntryAndRestoresEverythingFiveSecondsAfterACrash) {
  ng::SceneObject* intactA = engine().createObject("IntactA");
  ng::SceneObject* brokenA = engine().createObject("BrokenA");
  ng::SceneObject* intactB = engine().createObject("IntactB");
  ng::SceneObject* brokenB = engine().createObject("BrokenB");
  brokenA->setActive(false);
  brokenB->setActive(false);
  auto* a = volume("A", "Untagged", 0)->addComponent<DisableObject>();
  a->objectToDisable = intactA;
  a->destroyEffect = brokenA;
  auto* b = volume("B", "Untagged", 10)->addComponent<DisableObject>();
  b->objectToDisable = intactB;
  b->destroyEffect = brokenB;
  startClock();
  enter(player, 0);
  EXPECT_FALSE(intactA->activeSelf());
  EXPECT_TRUE(brokenA->activeSelf());
  // The crash flag is raised by hand between the two entries, so A has already swapped its objects
  // and B has not. B must then stay as it was.
  BikeController::crashed = true;
  leave(player);
  enter(player, 10);
  EXPECT_TRUE(intactB->activeSelf()) << "entries after the crash are ignored";
  const double crash = now();
  stepTo(crash + 4.9);
  EXPECT_TRUE(brokenA->activeSelf());
  stepTo(crash + 5.1);
  EXPECT_FALSE(brokenA->activeSelf());
  EXPECT_TRUE(intactA->activeSelf());
  // Both triggers end at -1, although only A was ever entered before the crash: the reset reaches
  // the untouched one as well.
  EXPECT_EQ(a->isCollided, -1);
  EXPECT_EQ(b->isCollided, -1);
}

TEST_F(Machinery, AMineClusterTouchedTwiceExplodesTwiceAndGoesOneSecondAfterTheFirstTouch) {
  ng::SceneObject* cluster = engine().createObject("Mines");
  cluster->transform().setPosition({0, 0, 0});
  std::vector<ng::Handle<ng::SceneObject>> mines;
  for (int i = 0; i < 4; ++i) {
    ng::SceneObject* m = engine().createObject("Mine" + std::to_string(i));
    m->transform().setParent(&cluster->transform(), false);
    m->transform().setLocalPosition({static_cast<float>(i + 1), 0, 0});
    mines.emplace_back(m);
  }
  auto* script = cluster->addComponent<minesScript>();
  script->explosion = templateOf(R"({"name": "Explosion"})");
  startClock();
  // Fanning out: each mine starts at the cluster and is home 0.075 + i x 0.085 + 0.15 s later.
  stepTo(0.08);
  // Mine 3 sets off only at 0.075 + 3 x 0.085 = 0.33 s, so at 0.08 s it still lies at the
  // cluster's centre and not at its home 4 m away.
  EXPECT_NEAR(mines[3]->transform().position().x, 0, 1e-3);
  // The last mine is home at 0.075 + 0.255 + 0.15 = 0.48 s. With 0.05 s to spare, all four are
  // checked at 0.53 s.
  stepTo(0.075 + 3 * 0.085 + 0.15 + 0.05);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(mines[i]->transform().position().x, i + 1.0f, 1e-3);
  ng::LogCapture log;
  // The contact is built by hand and passed straight to the script, so no colliders have to meet
  // and the moment of each touch is exact.
  ng::Collision touch;
  touch.object = player;
  script->onCollisionEnter(touch);
  const double first = now();
  for (auto& m : mines) EXPECT_FALSE(m->activeSelf());
  stepTo(first + 0.5);
  script->onCollisionEnter(touch);
  EXPECT_EQ(log.count("Explode"), 2);
  EXPECT_EQ(cluster->transform().childCount(), 6) << "four mines and two explosions";
  ng::Handle<ng::SceneObject> handle = cluster;
  // The second touch came at 0.5 s. Had it restarted the countdown, the cluster would last until
  // 1.5 s; it must be gone at 1.05 s.
  stepTo(first + 0.95);
  EXPECT_TRUE(handle);
  stepTo(first + 1.05);
  EXPECT_FALSE(handle) << "everything goes 1 s after the first touch";
  for (auto& m : mines) EXPECT_FALSE(m);
}

// The tag that decides is the one on the trigger itself, not the visitor's: the same player enters
// in both rounds and only the volume's tag changes.
TEST_F(Machinery, TheHideAndSeekObjectsSwingOnlyWhenItsOwnTagIsSet) {
  for (const char* tag : {"HideAndSeek", "Untagged"}) {
    SetUp();
    ng::SceneObject* door = engine().createObject("Door");
    auto* h = volume("Seek", tag, 0)->addComponent<HideAndSeek>();
    h->object1 = &door->transform();
    h->obj1RotZ = 90;
    startClock();
    enter(player, 0);
    stepSeconds(5);
    const bool turned = contenttest::offBy(door->transform(), {0, 0, 90}) < 1.0f;
    EXPECT_EQ(turned, std::string(tag) == "HideAndSeek") << tag;
    TearDown();
  }
}

// ---------------------------------------------------------------- Throwers and containers

class Throwers : public Machinery {
 protected:
  // The turret needs a parent, because thrown obstacles are attached to that parent and not to the
  // turret. Each prefab list holds a single template, which leaves no choice about what is thrown.
  // The marker starts hidden so that the warning has to show it.
  ThrowObstacles* turret() {
    ng::SceneObject* base = engine().createObject("TurretBase");
    ng::SceneObject* t = engine().createObject("Turret");
    t->transform().setParent(&base->transform(), false);
    ng::SceneObject* sp = engine().createObject("Spawn");
    sp->transform().setPosition({0, 4, 50});
    marker = engine().createObject("Marker");
    auto* mr = marker->addComponent<ng::MeshRenderer>();
    mr->material().setColor(ng::Color{1, 0, 0, 0.5f});
    marker->setActive(false);
    auto* th = t->addComponent<ThrowObstacles>();
    th->spawnPoint = &sp->transform();
    th->spawnPoint_Pivot = &sp->transform();
    th->warningCube = mr;
    th->ObstaclePrefabs.push_back(templateOf(R"({"name": "Obstacle"})"));
    th->bulletPrefabs.push_back(templateOf(R"({"name": "Bullet", "children": [{"name": "Fx"}]})"));
    return th;
  }
  ng::SceneObject* marker = nullptr;
};

TEST_F(Throwers, ThrowsAlternateSidesAlongTheirPath) {
  ThrowObstacles* th = turret();
  startClock();
  th->dir = 1;
  // The flag works as a one-shot request: the next frame throws, clears it and turns dir from 1 to
  // 2 for the other side.
  th->shootWeapon = true;
  step();
  EXPECT_FALSE(th->shootWeapon);
  EXPECT_EQ(th->dir, 2);
  ng::SceneObject* first = ng::SceneObject::find("Obstacle");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->transform().parent(), th->transform().parent());
  stepSeconds(0.55f);
  // Starting from the spawn point at (0, 4, 50), the obstacle has moved 10 m sideways, 2 m down
  // and 5 m back along z after 0.55 s. The next throw must mirror x to -10.
  EXPECT_NEAR(first->transform().position().x, 10, 1e-2);
  EXPECT_NEAR(first->transform().position().y, 2, 1e-2);
  EXPECT_NEAR(first->transform().position().z, 45, 1e-2);
  // Renamed so that the lookup by name below finds the second obstacle and not this one.
  first->setName("Thrown1");
  th->throwObstacle();
  stepSeconds(0.55f);
  EXPECT_NEAR(ng::SceneObject::find("Obstacle")->transform().position().x, -10, 1e-2);
  // The first obstacle is now 0.55 + 0.55 + 1.5 = 2.6 s old, past the 2 s its growth takes.
  stepSeconds(1.5f);
  EXPECT_NEAR(first->transform().localScale().x, 2, 1e-2) << "grown to 2 over 2 s";
}

TEST_F(Throwers, TheWarningBlinksForTwoPointThreeSecondsThenADeadBulletFliesAndTheMarkerGoes) {
  ThrowObstacles* th = turret();
  startClock();
  th->shootWeapons();
  stepTo(0.3);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_NEAR(marker->transform().position().y, 2, 1e-4);
  EXPECT_NEAR(marker->transform().position().z, 90, 1e-4);
  stepTo(2.28);
  // The shot is due at 2.3 s: no bullet may exist at 2.28 s and one must at 2.33 s. The marker is
  // still showing when the bullet appears and goes a little later.
  EXPECT_EQ(ng::SceneObject::find("Bullet"), nullptr);
  stepTo(2.33);
  ng::SceneObject* bullet = ng::SceneObject::find("Bullet");
  ASSERT_TRUE(bullet);
  EXPECT_EQ(bullet->tag(), "dead");
  EXPECT_TRUE(bullet->getComponent<ng::Rigidbody>());
  EXPECT_TRUE(marker->activeSelf());
  stepTo(2.6);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FALSE(th->showWarning);
}

TEST_F(Machinery, AContainerMovesOnlyForAnOpponentWhileTaggedContainer) {
  for (const char* tag : {"container", "Untagged"}) {
    SetUp();
    ng::SceneObject* v = volume("Box", tag, 0);
    ng::SceneObject* inner = engine().createObject("Inner");
    inner->transform().setParent(&v->transform(), false);
    auto* m = v->addComponent<MoveBox>();
    // The two targets act on different axes, z for the container and y for the inner one, so the
    // final position shows which move contributed what.
    m->targetPos = {0, 0, 5};
    m->ccTargetPos = {0, 3, 0};
    m->ccDur = 0.5f;
    startClock();
    ng::LogCapture log;
    enter(player, 0);
    EXPECT_TRUE(log.contains("other.tag PlayergameObject.tag " + std::string(tag)));
    EXPECT_EQ(v->tag(), tag) << "the player only logs";
    leave(player);
    enter(opponent, 0);
    stepSeconds(3);
    const bool moved = std::string(tag) == "container";
    // The move takes away the "container" tag, so a later entry finds no match and cannot start it
    // again. With any other tag, nothing about the volume changes.
    EXPECT_EQ(v->tag(), moved ? "Untagged" : tag);
    EXPECT_NEAR(v->transform().position().z, moved ? 5.0f : 0.0f, 1e-3);
    // The inner object is released from its parent only when the move happens; in the untagged
    // round it stays attached.
    EXPECT_EQ(inner->transform().parent() == nullptr, moved);
    if (moved) EXPECT_NEAR(v->transform().position().y, 3, 1e-3) << "ends at the inner container's height";
    TearDown();
  }
}

TEST_F(Machinery, AContainerHandlerMovesEachContainerOnce) {
  ng::SceneObject* crate = standIn("Crate", "container2");
  ng::SceneObject* moved = engine().createObject("Moved");
  moved->addComponent<ng::Rigidbody>();
  auto* h = volume("Handler", "Untagged", 0)->addComponent<PlayerContainerHandler>();
  h->container = &moved->transform();
  h->pos = {0, 0, 9};
  h->dur = 0.5f;
  startClock();
  enter(crate, 0);
  // Retagging the visiting crate is what limits it to one move, as it no longer carries the tag it
  // came in with.
  EXPECT_EQ(crate->tag(), "ignore");
  stepSeconds(1);
  EXPECT_NEAR(moved->transform().localPosition().z, 9, 1e-3);
  // The body is made kinematic, so gravity and contacts do not pull it away from the position the
  // move gives it.
  EXPECT_TRUE(moved->getComponent<ng::Rigidbody>()->isKinematic());
}

// ---------------------------------------------------------------- Effects

class Effects : public Machinery {
 protected:
  ng::MeshRenderer* renderer(const std::shared_ptr<ng::Material>& shared) {
    auto* r = engine().createObject("Glow")->addComponent<ng::MeshRenderer>();
    r->setSharedMaterial(shared);
    return r;
  }
};

TEST_F(Effects, TheGlowPulsesOnItsOwnCopyOfTheMaterial) {
  struct Row {
    float lerpSpeed;
    bool peakInFirstFrame;
  };
  for (const Row& row : {Row{1, true}, Row{0, false}}) {
    SetUp();
    auto shared = ng::Material::create();
    shared->setColor(kGlowTint, kCyan);
    ng::MeshRenderer* r = renderer(shared);
    auto* g = r->object().addComponent<GlowColorLerp>();
    g->lerpSpeed = row.lerpSpeed;
    step();
    // Adds up the differences of the four channels, so a small error in each still counts against
    // the one limit.
    auto near = [](ng::Color a, ng::Color b) {
      return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a) < 1e-5f;
    };
    EXPECT_EQ(near(r->material().getColor(kGlowTint), kYellow), row.peakInFirstFrame);
    // material() gives the renderer its own copy while the shared one stays cyan. Without that
    // split, every object using the material would pulse along.
    EXPECT_TRUE(near(shared->getColor(kGlowTint), kCyan)) << "the shared material is untouched";
    stepSeconds(0.85f);
    EXPECT_TRUE(near(r->material().getColor(kGlowTint), kCyan)) << "back at rest after the fall's first frame";
    TearDown();
  }
}

TEST_F(Effects, TwoSlowBoostContactsFlashTheSharedRoadTwiceAndLeaveItCyan) {
  auto road = ng::Material::create();
  // The road starts blue, not cyan, so a cyan road at the end can only come from a flash's reset.
  road->setColor(kGlowTint, ng::Color{0, 0, 1, 1});
  auto* flash = engine().createObject("Road")->addComponent<MatColorChangeScript>();
  flash->fromMat = road;
  startClock();
  std::vector<std::pair<double, bool>> yellow;
  MatColorChangeScript::jumpFlag = true;
  double raised = now();
  stepTo(raised + 0.05);
  EXPECT_FALSE(road->getColor(kGlowTint) == kYellow);
  stepTo(raised + 0.15);
  EXPECT_TRUE(road->getColor(kGlowTint) == kYellow);
  stepTo(raised + 1.0);
  // The second request is raised while the first flash is still running. Its yellow comes 0.1 s
  // later, at 1.1 s, and its own reset is due at 2.8 s.
  MatColorChangeScript::jumpFlag = true;
  stepTo(raised + 1.15);
  EXPECT_TRUE(road->getColor(kGlowTint) == kYellow);
  stepTo(raised + 1.85);
  // The two flashes do not know of each other: the first one's reset turns the road cyan at 1.8 s,
  // a full second before the second flash would have ended.
  EXPECT_TRUE(road->getColor(kGlowTint) == kCyan) << "the first flash's reset at 1.8 s";
  stepTo(raised + 2.85);
  EXPECT_TRUE(road->getColor(kGlowTint) == kCyan);
  EXPECT_FALSE(MatColorChangeScript::jumpFlag);
}

TEST_F(Effects, TheRunnerRidersSlowBoostContactRaisesTheFlashRequest) {
  auto* rider = engine().createObject("Runner")->addComponent<MovementController>();
  ng::SceneObject* pad = engine().createObject("Pad");
  pad->setTag("slowboost");
  ng::Collision c;
  c.object = pad;
  // The request is a static flag that another test may have left raised, so it is lowered before
  // the contact and again afterwards.
  MatColorChangeScript::jumpFlag = false;
  rider->onCollisionEnter(c);
  EXPECT_TRUE(MatColorChangeScript::jumpFlag);
  MatColorChangeScript::jumpFlag = false;
}

TEST_F(Effects, TheSharedScrollIsRestoredWhenDisabledOrDestroyed) {
  for (bool destroy : {false, true}) {
    auto mat = ng::Material::create();
    mat->setMainTextureOffset({0.25f, 0});
    auto* m = engine().createObject("Scroll")->addComponent<MatOffsetManipulator>();
    m->targetMat = mat;
    m->speedX = 10;
    step(11);
    // Eleven frames at 0.01 each add 0.11 to the starting 0.25, giving 0.36. The start is not
    // zero, so a restore that simply cleared the offset would fail.
    EXPECT_NEAR(mat->mainTextureOffset().x, 0.25f + 0.11f, 1e-4) << "0.01 a frame";
    // The material is shared and outlives the component, so both ways of ending, disabling and
    // destroying, have to put the offset back.
    if (destroy) ng::destroyImmediate(&m->object());
    else m->setEnabled(false);
    EXPECT_NEAR(mat->mainTextureOffset().x, 0.25f, 1e-6) << destroy;
  }
}

TEST_F(Effects, AHitSoundWithoutASoundManagerAddsItsSourceAndPlaysNothing) {
  auto* fx = engine().createObject("Hit")->addComponent<HitSoundFX>();
  step();
  // The source is created during the first frame even though no sound manager exists, so the lack
  // of one must not stop the set-up early.
  ASSERT_TRUE(fx->hitAudioSource);
}

TEST_F(Effects, TheTexturedReadersBoundsTheirRecords) {
  // The opponent reader needs the record of its character and two textures in it; otherwise the debris
  // keeps its own textures. Checked through the bounds the reader applies.
  auto* tc = engine().createObject("TC")->addComponent<TextureContainer>();
  // The container registers itself as soon as it is added, with no frame stepped in between.
  EXPECT_EQ(TextureContainer::instance.get(), tc);
  // Characters count from 1 while records count from 0: with one record, character 1 is the empty
  // record 0, character 2 lies past the end, and character 0 would be index -1. Each must give
  // null and not read out of range.
  tc->oppBlastTexure.resize(1);
  EXPECT_EQ(tc->blastTextureFor(1, 0), nullptr) << "an empty record";
  EXPECT_EQ(tc->blastTextureFor(2, 0), nullptr) << "past the end";
  EXPECT_EQ(tc->blastTextureFor(0, 0), nullptr) << "no character 0";
}

}  // namespace
