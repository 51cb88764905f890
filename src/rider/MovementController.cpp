/*
 * Drives the rider through a run: steering and hit checks happen per frame, thrust, gravity and
 * tilt per physics step, and contacts with tagged objects start boosts, prop break-ups, falls or
 * the boss focus. Timed work runs in routines that share flags with these callbacks: triggerFlag
 * holds back thrust and a second fall or focus, while isDead and isLevelComplete stop the
 * steering. A sensor hit ends in killCharacter, which disables the component; a fall goes through
 * playerFallEffect and fallEnd. onWake has to come first, because it restores the global time
 * scale and gravity that a run changes.
 */
#include "rider/MovementController.h"

#include <cmath>
#include <numbers>

#include "content/Effects.h"
#include "flow/AllEssentialReferences.h"
#include "flow/FirstScreenManager.h"
#include "flow/GameManager.h"
#include "flow/GameplayOn.h"
#include "flow/GlobalValues.h"
#include "flow/SceneViewManager.h"
#include "flow/UIManager.h"
#include "platform/core/log.h"
#include "platform/core/project.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/random.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/image_effects.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "rider/BikeRefHolder.h"
#include "rider/CamController.h"
#include "rider/RunnerSensors.h"
#include "rider/SelectedPlayerInitializer.h"
#include "rider/Touchpad.h"

namespace {
// The object's tag decides whenever the collision carries an object; the collider's tag counts
// only without one, and with neither the answer is false.
bool tagged(const ng::Collision& c, std::string_view tag) {
  if (c.object) return c.object->compareTag(tag);
  return c.collider && c.collider->compareTag(tag);
}

void show(const ng::Handle<ng::SceneObject>& o, bool on) {
  if (ng::SceneObject* p = o.get()) p->setActive(on);
}

void noShadows(const ng::Handle<ng::SceneObject>& o) {
  if (!o) return;
  for (ng::MeshRenderer* r : o->getComponentsInChildren<ng::MeshRenderer>(true)) r->castShadows = false;
}

// Gives the turn that lays the up axis along the first contact's normal. A collision without
// contacts gives the upright rotation.
ng::Quat towardNormal(const ng::Collision& c) {
  if (c.contacts.empty()) return ng::Quat::identity();
  return ng::Quat::fromToRotation(ng::Vec3::up(), c.contacts.front().normal);
}
}  // namespace

// Picks a stronger push at low speed. The first three limits come from integer division: a top of
// 200 gives 50, 66 and 100, and the last is 111.1. So 40 yields 4, 60 yields 3, 80 yields 2, 105
// yields 0 and 150 yields 1.
int MovementController::thrustFactor(float vz, int top) {
  const float q4 = static_cast<float>(top / 4);
  const float q3 = static_cast<float>(top / 3);
  const float q2 = static_cast<float>(top / 2);
  const float q18 = static_cast<float>(top) / 1.8f;
  if (vz < q4) return 4;
  if (vz > q4 && vz < q3) return 3;
  if (vz > q3 && vz < q2) return 2;
  if (vz > q18) return 1;
  return 0;
}

// The tests run in sequence, so one call can climb several bands: from band 0 a height of 450
// passes through 1 and ends at 2. Band -1 skips the first three tests and leaves only above 700 or
// when a collision sets it to 0. Nothing here lowers a band.
int MovementController::nextHeightBand(int band, float y) {
  if (band == 0 && y > 80) band = 1;
  if (band == 1 && y > 400) band = 2;
  if (band == 2 && y > 500) band = 3;
  if (band <= 9 && y > 700) band = 10;
  return band;
}

bool MovementController::present(bool ok, const char* what) {
  // The insert succeeds only the first time a name is seen, so a piece that stays absent is logged
  // once and not on each call.
  if (!ok && reported_.insert(what).second)
    ng::logf("MovementController on '{}': the scene has no {}, the rider goes on without it", name(), what);
  return ok;
}

// Without a body the rider counts as standing still, so callers need no check of their own.
ng::Vec3 MovementController::velocity() const {
  ng::Rigidbody* rb = playerRig.get();
  return rb ? rb->velocity() : ng::Vec3{};
}

void MovementController::setVelocity(const ng::Vec3& v) {
  if (ng::Rigidbody* rb = playerRig.get()) rb->setVelocity(v);
}

void MovementController::addAcceleration(const ng::Vec3& a) {
  if (ng::Rigidbody* rb = playerRig.get()) rb->addForce(a, ng::ForceMode::Acceleration);
}

void MovementController::onWake() {
  instance = this;
  // Time scale and gravity are global and outlive a rider: killEffect halves the one and
  // onPhysicsStep strengthens the other with height, so each new rider starts by resetting both.
  ng::Time::setTargetFrameRate(60);
  ng::Time::setTimeScale(1.0f);
  heightFlag = -1;
  gameOver = 0;
  ng::Physics::setGravity({0.0f, -9.8f, 0.0f});
  bloomLerpFlag = addForceFlag = worriedFlag = isInPlayScene = levelFinishEffectFlag = false;
  // A hit flag that an earlier scene left raised would kill this rider at once when its scene lacks
  // that sensor.
  runner::clearHitFlags();
}

void MovementController::onDestroy() {
  // A newer rider may already have taken over the instance, and its entry must survive this one's
  // end.
  if (instance.get() == this) instance.reset();
}

void MovementController::onFirstFrame() {
  check_Once = false;
  CamController* camCtl = CamController::instance.get();
  // The camera object is taken here because cameraComp is looked up from it further down.
  if (present(camCtl != nullptr, "CamController")) cam = camCtl->cam;
  playerRig = getComponent<ng::Rigidbody>();
  targetRotaion = ng::Quat::identity();
  brakeStartPoint = static_cast<float>(topSpeed / 4);
  normalBrakePower = brakePower;
  reverseEnabled = true;
  charHit = false;
  initialX = transform().position().x;
  pointsGiven = isLevelComplete = isDead = boosting = playerBoostJump = prop3Flag = false;

  // After a restart the engine is live at once; otherwise thrust stays without effect until
  // engineStart raises the flag 2.5 seconds later.
  if (FirstScreenManager::restartFlag) startEngineFlag = true;
  SceneViewManager* view = SceneViewManager::instance.get();
  present(view != nullptr, "SceneViewManager");
  if (GameplayOn::gameStarted && view && view->bikeStartPoint && startPoint)
    startPoint->setPosition(view->bikeStartPoint->position());
  if (view && view->spinnerStartFlag) view->spinnerStartFlag = false;

  if (cam) cameraComp = cam->getComponent<ng::Camera>();
  GameManager* gm = GameManager::instance.get();
  present(gm != nullptr, "GameManager");
  present(UIManager::instance.get() != nullptr, "UIManager");
  const bool boss = gm && gm->isBossLevel;
  if (boss) bossTemp = ng::SceneObject::findWithTag("WhirloBoss");

  // The speed is cleared before and after the jump to the start position, so the run begins at
  // rest.
  setVelocity({});
  timerStart = true;
  AllEssentialReferences* refs = AllEssentialReferences::instance.get();
  if (present(refs != nullptr, "AllEssentialReferences") && refs->startPoint)
    transform().setPosition(refs->startPoint->position());
  rotateFlag = false;
  setVelocity({});

  if (GrayScaleCamera && boss) {
    GrayScaleCamera->setActive(false);
    if (cameraComp) oldMask = static_cast<int>(cameraComp->cullingMask);
    BossFocusAnimLayerMask = 253;
    const int fx = ng::Layers::nameToLayer("TransparentFX");
    if (fx >= 0) BossFocusAnimLayerMask |= 1 << fx;
    // Records that both masks hold usable values. startBossFocus and returnFlight touch the
    // camera's mask only when this is set.
    focusMaskTaken_ = cameraComp != nullptr;
  }

  SelectedPlayerInitializer* spawner = SelectedPlayerInitializer::instance.get();
  ng::SceneObject* player = spawner ? spawner->player.get() : nullptr;
  BikeRefHolder* holder = player ? player->getComponent<BikeRefHolder>() : nullptr;
  // The visible parts belong to the spawned player, so their handles are copied from its holder.
  // Without a holder they keep their present values, and the code that uses them tests each one.
  if (present(holder != nullptr, "rider with a BikeRefHolder")) {
    selectedPlayerRef = holder;
    bike_Rotate = holder->BikeRotate;
    playermain_body = holder->PlayerMainBody;
    character_Mesh = holder->character_Mesh;
    dummy = holder->Dummy;
    bike_Chain = holder->bike_Chain;
    motorCycle_Bike = holder->motorCycleRef;
    motorCycle_frontWheel = holder->motorCycle_frontWheel;
    motorCycle_rearWheel = holder->motorCycle_rearWheel;
  }
  bossTurnFlag = false;
  noShadows(character_Mesh);
  noShadows(motorCycle_Bike);
  noShadows(motorCycle_frontWheel);
  noShadows(motorCycle_rearWheel);
  // The dummy stays hidden until playerFallEffect puts it in the place of the rider's body.
  show(dummy, false);
  motorCycleFallingFlag = false;

  startRoutine(animationSetup());
  startRoutine(engineStart());
}

ng::Routine MovementController::engineStart() {
  co_await ng::wait::seconds(2.5);
  startEngineFlag = true;
}

ng::Routine MovementController::animationSetup() {
  co_await ng::wait::seconds(1.0);
  setupEndClips();
}

// Handles hits first, then distance, then steering. The order matters because a kill disables the
// component and a finished level must no longer be steered.
void MovementController::onFrame() {
  const float dt = ng::Time::deltaTime();
  show(namePosPlane, GlobalValues::gameStarted && !isLevelComplete);
  // fallEnd raises this flag, and from then on the rider is pulled down hard on each frame.
  if (addForceFlag) addAcceleration({0.0f, -500.0f, 0.0f});

  // Developer aid: Space turns the rider toward a yaw of 270 degrees.
  if (ng::Input::getKeyDown(ng::KeyCode::Space)) rotateFlag = true;
  if (rotateFlag)
    transform().setRotation(ng::slerp(transform().rotation(), ng::Quat::euler(0, 270, 0), 3.0f * dt));

  if (WheelCollision::isWheelHit || WhirloCollision::isWhirloHit) charHit = true;
  if (charHit) {
    // Only the speed at the first hit is kept; later hits must not overwrite hitForce.
    if (!recorded) {
      hitForce = velocity();
      recorded = true;
    }
    killCharacter();
    // killCharacter disables this component by way of killEffect, and the rest of the frame would
    // still steer and measure a dead rider.
    if (!enabled()) return;
  }

  if (GlobalValues::gameStarted) {
    // Progress is measured along z from startPoint, which onFirstFrame may have moved to the
    // scene's own start.
    if (startPoint) distanceCovered = transform().position().z - startPoint->position().z;
    GameManager* gm = GameManager::instance.get();
    if (!isLevelComplete && !isDead && gm && distanceCovered > static_cast<float>(gm->levelDistance)) {
      // Raised before LevelComplete is called and tested above, so the level is completed once and
      // not on each frame past the distance.
      isLevelComplete = true;
      show(bike_Chain, false);
      show(smokeParticle, false);
      show(namePosPlane, false);
      gm->LevelComplete();
    }
  }
  if (gameOver != 0) return;

  ng::Vec3 p = transform().position();
  ng::Vec3 v = velocity();
  // Inside the lane the sideways speed moves halfway to the pad value on each frame: from 0 with
  // the pad at 20 it becomes 10, then 15. Height and forward speed are kept.
  if (p.x > -13.5f && p.x < 13.5f) {
    if (!isLevelComplete && !isDead) {
      float pad = 0.0f;
      AllEssentialReferences* refs = AllEssentialReferences::instance.get();
      if (refs && refs->touchpad) pad = refs->touchpad->HorizontalValue();
      pad = std::clamp(pad, -75.0f, 75.0f);
      setVelocity(ng::lerp(v, ng::Vec3{pad, v.y, v.z}, 0.5f));
    }
  } else if (p.x < -13.5f) {
    // Past the left edge the rider is set back to 13 and its sideways speed goes halfway to an
    // inward 5: -20 becomes -7.5. The right edge mirrors this.
    transform().setPosition({-13.0f, p.y, p.z});
    setVelocity(ng::lerp(v, ng::Vec3{5.0f, v.y, v.z}, 0.5f));
  } else if (p.x > 13.5f) {
    transform().setPosition({13.0f, p.y, p.z});
    setVelocity(ng::lerp(v, ng::Vec3{-5.0f, v.y, v.z}, 0.5f));
  }
}

void MovementController::onAfterFrame() {
  if (!levelFinishEffectFlag || !playermain_body) return;
  ng::Transform& b = playermain_body->transform();
  // Unscaled time keeps the levelling at the same pace when the game runs slowed down. The flag is
  // raised by finishAnimation once the body has been detached.
  b.setRotation(ng::slerp(b.rotation(), ng::Quat::identity(), 5.0f * ng::Time::unscaledDeltaTime()));
}

// Sets gravity and speed for the step first, then updates the height band, because the band
// decides whether the rider is still tilted to the ground.
void MovementController::onPhysicsStep() {
  isTouched = 1;
  const float dt = ng::Time::deltaTime();
  const ng::Vec3 p = transform().position();
  if (gameOver == 0) {
    if (p.y > groundY) {
      // Gravity grows with the height above the last ground contact: 50 units up it is 9.8 + 2.5 =
      // 12.3 downward.
      ng::Physics::setGravity({0.0f, -9.8f - 0.05f * (p.y - groundY), 0.0f});
      bloomLerpFlag = false;
    }
    ng::Vec3 v = velocity();
    if (isGrounded) {
      airTime = 0.0f;
      UIManager::showAirTime(false);
      // Each grounded step below top speed starts its own delayed push, so several may be waiting
      // at once. A raised triggerFlag stops new ones during a fall or the boss focus.
      if (v.z < static_cast<float>(topSpeed) && playerRig && !triggerFlag) startRoutine(thrust());
    } else {
      // In the air the vertical speed is drawn toward -50, and a forward speed above half the top
      // speed is drawn toward -20. With a step of 0.02 a forward 100 loses 8 percent of the 120
      // between them and becomes 90.4.
      if (v.y > -100.0f) v = ng::lerp(v, ng::Vec3{v.x, -50.0f, v.z}, 2.0f * dt);
      if (v.z > static_cast<float>(topSpeed / 2)) v = ng::lerp(v, ng::Vec3{v.x, v.y, -20.0f}, 4.0f * dt);
      setVelocity(v);
      airTime += dt;
      airTimePoints = 0;
      if (airTime > 0.5f) UIManager::showAirTime(true);
    }
  }
  heightFlag = nextHeightBand(heightFlag, p.y);
  // Below band 1 the rider turns smoothly to the rotation taken from the last contact. Higher up
  // the rotation is left alone until a collision resets the band.
  if (heightFlag < 1)
    transform().setRotation(ng::slerp(transform().rotation(), targetRotaion, 10.0f * ng::Time::smoothDeltaTime()));
  const ng::Vec3 v = velocity();
  angle = std::atan(v.y / v.x);
  degrees = angle * 180.0f / std::numbers::pi_v<float>;
  // The arctangent gives -90 to 90 degrees, and negative results move up a full turn: -45 becomes
  // 315.
  if (degrees < 0) degrees += 360.0f;
}

ng::Routine MovementController::thrust() {
  const float s = accelleration;
  co_await ng::wait::seconds(0.1);
  // Body and engine flag are tested after the wait, since the body may have gone during it. The
  // speed is also read only now, so the factor fits the moment of the push, while the acceleration
  // is the one from before the wait.
  if (!playerRig || !startEngineFlag) co_return;
  const int k = thrustFactor(velocity().z, topSpeed);
  if (k > 0) addAcceleration({0.0f, 0.0f, s * static_cast<float>(k)});
}

// Reacts to the tag of what was struck; any collision, tagged or not, then sets the new tilt and
// the height band.
void MovementController::onCollisionEnter(const ng::Collision& c) {
  ng::Vec3 v = velocity();
  if (tagged(c, "ground")) {
    // Only a landing that follows a boost jump raises dust, and clearing the flag keeps later
    // contacts from repeating it.
    if (playerBoostJump) {
      playerBoostJump = false;
      landingDust();
    }
    groundY = transform().position().y;
    if (v.z > 10.0f) {
      pointsGiven = true;
      // Turns air time into hundredths, so 1.25 seconds give 125 points. It has to be read here:
      // once isGrounded is set, the next physics step puts airTime back to zero.
      airTimePoints = static_cast<int>(airTime * 100.0f);
      if (airTimePoints > 0) {
        bonusShown = true;
        startRoutine(landingAnimation());
      }
      isGrounded = true;
    }
  } else if (tagged(c, "boost")) {
    // The latch holds for half a second, until clearBoosting opens it, so touching the same ramp
    // again does not launch the rider twice.
    if (!boosting) {
      boosting = true;
      setVelocity({v.x, 180.0f, 180.0f});
      playerBoostJump = true;
      // One trick per contact: onCollisionExit clears this flag, whatever object the rider leaves.
      if (!check_Once) {
        count += 1;
        // Target level 3 takes the first row of the table and other levels draw one. k counts from
        // 1 and the rows from 0, hence k - 1 below.
        const int k = GlobalValues::targetLevelIndex == 3 ? 1 : ng::random().range(1, 6);
        struct Trick {
          ng::Vec3 turns;
          float time, delay;
        };
        static constexpr Trick kTricks[] = {{{0, 1, 0}, 0.9f, 0.2f},
                                            {{0, -1, 0}, 0.9f, 0.2f},
                                            {{0, 0, -1}, 1.25f, 0.02f},
                                            {{1, 0, 0}, 1.55f, 0.02f},
                                            {{-1, 0, 0}, 1.55f, 0.02f}};
        const Trick& t = kTricks[k - 1];
        if (bike_Rotate)
          ng::Tween::rotateBy(bike_Rotate.get(), ng::Options{{"amount", t.turns},
                                                             {"time", t.time},
                                                             {"delay", t.delay},
                                                             {"easetype", "linear"}});
        check_Once = true;
      }
      startRoutine(clearBoosting());
    }
  } else if (tagged(c, "slowboost")) {
    bloomLerpFlag = true;
    // One glow flash of the road.
    MatColorChangeScript::jumpFlag = true;
    setVelocity({v.x, v.y, 120.0f});
  }
  // Each new collision supplies the tilt that onPhysicsStep turns toward.
  targetRotaion = towardNormal(c);
  // Touching anything restarts the height bands at 0, which also ends the starting value of -1 and
  // lets the tilt work again after a high jump.
  if (heightFlag != 0) heightFlag = 0;
}

void MovementController::onCollisionStay(const ng::Collision& c) {
  // Also grounds a rider that landed at a forward speed of 10 or less, which onCollisionEnter
  // leaves ungrounded.
  if (tagged(c, "ground")) isGrounded = true;
  targetRotaion = towardNormal(c);
}

void MovementController::onCollisionExit(const ng::Collision& c) {
  check_Once = false;
  if (tagged(c, "ground")) isGrounded = false;
}

ng::Routine MovementController::clearBoosting() {
  co_await ng::wait::seconds(0.5);
  boosting = false;
}

// Sets the sideways speed outright and takes 1 off the forward speed. Both entering and staying in
// a side boost call this, so ten calls cost 10 units of speed.
void MovementController::sideBoost(float vx) {
  const ng::Vec3 v = velocity();
  setVelocity({vx, v.y, v.z - 1.0f});
}

void MovementController::onTriggerEnter(ng::Collider& other) {
  if (other.compareTag("prop")) {
    breakPile(other.transform(), 0.2f, true);
  } else if (other.compareTag("prop2")) {
    breakPile(other.transform(), 0.1f, false);
  } else if (other.compareTag("prop3")) {
    singleProp(other);
  } else if (other.compareTag("propTrigger")) {
    pushPile(other);
  } else if (other.compareTag("fallingDead")) {
    ng::Transform* parent = other.transform().parent();
    // A parent that already has a body is left alone, so a second trigger neither adds another nor
    // starts a second removal.
    if (parent && !parent->object().getComponent<ng::Rigidbody>()) {
      auto* rb = parent->object().addComponent<ng::Rigidbody>();
      rb->setMass(10000.0f);
      startRoutine(dropFallingDead(rb));
    }
  } else if (other.compareTag("fellDown")) {
    // The same latch serves the fall and the boss focus, so GameOver is not called from here while
    // either is under way.
    if (!triggerFlag) {
      triggerFlag = true;
      if (GameManager* gm = GameManager::instance.get()) gm->GameOver();
    }
  } else if (other.compareTag("leftBoost")) {
    sideBoost(20.0f);
  } else if (other.compareTag("rightBoost")) {
    sideBoost(-20.0f);
  } else if (other.compareTag("CamTransition")) {
    if (!triggerFlag) {
      // Keeps falls, thrust and a second focus out until returnFlight lowers it at the end of the
      // camera's trip.
      triggerFlag = true;
      startBossFocus();
      other.object().setActive(false);
    }
  }
}

void MovementController::onTriggerStay(ng::Collider& other) {
  if (other.compareTag("leftBoost")) {
    sideBoost(20.0f);
  } else if (other.compareTag("rightBoost")) {
    sideBoost(-20.0f);
  } else if (other.compareTag("fallingDown") || other.compareTag("potHoles")) {
    // This callback repeats while the rider is inside, and the latch lets only the first call
    // start the fall.
    if (triggerFlag || isLevelComplete || isDead) return;
    triggerFlag = true;
    // Type 0 tosses the bike upward and type 2 throws it forward; BikeFallEffect uses its own
    // numbering for the two.
    playerFallEffect(other.compareTag("fallingDown") ? 0 : 2);
  }
}

ng::Routine MovementController::dropFallingDead(ng::Handle<ng::Rigidbody> body) {
  co_await ng::wait::seconds(3.0);
  // The handle is looked up again because the body may have been destroyed during the three
  // seconds.
  if (ng::Rigidbody* rb = body.get()) ng::destroy(rb);
}

// Gives each piece a body so that it can fly off, then removes the whole pile.
void MovementController::breakPile(ng::Transform& pile, float mass, bool stopAtDropTrigger) {
  objectCount = pile.childCount();
  // Walks a copy of the child list, so changes to the hierarchy cannot disturb the loop.
  for (ng::Transform* child : std::vector<ng::Transform*>(pile.children())) {
    ng::SceneObject& o = child->object();
    // The first child with a body or a trigger tag ends the loop. A pile that is already broken
    // therefore stops at once, and pieces must come before the markers in child order.
    if (o.getComponent<ng::Rigidbody>() || o.compareTag("propTrigger")) break;
    if (stopAtDropTrigger && o.compareTag("dropTrigger")) break;
    auto* rb = o.addComponent<ng::Rigidbody>();
    rb->setMass(mass);
    rb->setCollisionDetection(ng::CollisionDetection::Continuous);
    startRoutine(removePiece(&o));
  }
  // The pieces need 0.4 + 1.0 = 1.4 seconds in removePiece, so the pile outlasts them by a tenth.
  ng::destroy(&pile.object(), 1.5f);
}

ng::Routine MovementController::removePiece(ng::Handle<ng::SceneObject> piece) {
  co_await ng::wait::seconds(0.4);
  if (ng::SceneObject* o = piece.get())
    if (auto* rb = o->getComponent<ng::Rigidbody>())
      rb->addForce(ng::Vec3{ng::random().range(-1.5f, 1.5f), -5.0f, 50.0f} * 20.0f);
  co_await ng::wait::seconds(1.0);
  if (ng::SceneObject* o = piece.get())
    if (auto* rb = o->getComponent<ng::Rigidbody>()) ng::destroy(rb);
}

// Knocks one loose prop away and makes its box solid.
void MovementController::singleProp(ng::Collider& prop) {
  // Contacts within the short latch time are ignored, so only one prop reacts at a time.
  if (prop3Flag) return;
  prop3Flag = true;
  ng::SceneObject& o = prop.object();
  if (!o.getComponent<ng::Rigidbody>()) {
    auto* rb = o.addComponent<ng::Rigidbody>();
    rb->addForce({ng::random().range(-20.0f, 20.0f), 2.0f, ng::random().range(70.0f, 100.0f)},
                 ng::ForceMode::Impulse);
    if (auto* box = o.getComponent<ng::BoxCollider>()) box->setTrigger(false);
  }
  // A prop that already had a body used to leave the latch set for good, so that no later prop reacted:
  // the latch opens again after 0.05 s either way.
  startRoutine(clearProp3());
}

ng::Routine MovementController::clearProp3() {
  co_await ng::wait::seconds(0.05);
  prop3Flag = false;
}

// Pushes the siblings that come before the trigger in child order. A piece without a body ends the
// loop, so a pile whose pieces have none is not moved.
void MovementController::pushPile(ng::Collider& trigger) {
  ng::Transform* parent = trigger.transform().parent();
  if (!parent) return;
  for (ng::Transform* child : std::vector<ng::Transform*>(parent->children())) {
    if (child->object().compareTag("propTrigger")) break;
    auto* rb = child->object().getComponent<ng::Rigidbody>();
    if (!rb) break;
    const float n = static_cast<float>(ng::random().range(-2, 2));
    // With n at 1 the impulse is 5 sideways, 5 up and 80 forward.
    rb->addForce(ng::Vec3{0.5f * n, 0.5f, 8.0f} * 10.0f, ng::ForceMode::Impulse);
  }
}

void MovementController::landingDust() {
  if (!landParticlePrefab) return;
  // The dust hangs under the bike when there is one and so moves along with it; otherwise it has
  // no parent.
  ng::SceneObject* d = ng::instantiate(landParticlePrefab, transform().position(), ng::Quat::identity(),
                                       bike ? &bike->transform() : nullptr);
  if (d) ng::destroy(d, 0.85f);
}

ng::Routine MovementController::landingAnimation() {
  crossFadeBike("dropEffectBike");
  co_await ng::wait::seconds(1.0);
  crossFadeBike("stillBike");
  co_await ng::wait::seconds(0.2);
  co_await ng::wait::seconds(0.7);
}

void MovementController::performWheelie(float duration) {
  if (isLevelComplete || isDead) return;
  startRoutine(wheelie(duration));
}

// Tilts the bike by turning a pivot above it. For d = 2 the rise takes 0.8 seconds, the return
// starts at 1.05 and lasts 1 second, so the whole takes 2.05.
ng::Routine MovementController::wheelie(float d) {
  if (!bike_Rotate || !pc6_forWheelie) co_return;
  // The bike has to hang under the pivot before the tween starts, or the turn would not carry it.
  bike_Rotate->transform().setParent(&pc6_forWheelie->transform());
  ng::Tween::rotateTo(pc6_forWheelie.get(), ng::Options{{"x", -25.0f},
                                                       {"time", d / 2.5f},
                                                       {"islocal", true},
                                                       {"easetype", "easeOutCirc"}});
  co_await ng::wait::seconds(d * 0.5f + 0.05f);
  // The pivot may be gone after the wait, and the tween needs it.
  if (!pc6_forWheelie) co_return;
  ng::Tween::rotateTo(pc6_forWheelie.get(), ng::Options{{"x", 0.0f},
                                                       {"time", d * 0.5f},
                                                       {"islocal", true},
                                                       {"easetype", "easeOutBounce"}});
  co_await ng::wait::seconds(d * 0.25f);
  co_await ng::wait::seconds(d * 0.25f);
  if (!pc6_forWheelie || !bike_Rotate) co_return;
  // Removes any remainder of the tween before the bike is released, so it does not keep a slight
  // tilt.
  pc6_forWheelie->transform().setLocalRotation(ng::Quat::identity());
  ng::Transform* up = pc6_forWheelie->transform().parent();
  // The bike goes to the parent of the pivot's parent, or to the top level when the pivot has no
  // parent.
  bike_Rotate->transform().setParent(up ? up->parent() : nullptr);
}

void MovementController::moveToGameplay(ng::Vec3 toPoint, float offsetZ) {
  const ng::Vec3 p = transform().position();
  // Keeps the rider's own height: a point at z 100 with an offset of 20 puts it at z 80.
  transform().setPosition({toPoint.x, p.y, toPoint.z - offsetZ});
}

void MovementController::moveToHome(ng::Vec3 toPoint) {
  const ng::Vec3 v = velocity();
  setVelocity({v.x, v.y, 250.0f});
  transform().setPosition({toPoint.x, 1.0f, toPoint.z});
  const ng::Vec3 p = transform().position();
  // Pulls the rider 70 percent of the way to the middle, so a point at x 10 leaves it at 3.
  transform().setPosition(ng::lerp(p, ng::Vec3{0.0f, p.y, p.z}, 0.7f));
}

void MovementController::playerFinishAnim() { startRoutine(finishAnimation()); }

ng::Routine MovementController::finishAnimation() {
  playEndClip(ng::random().range(1, 3));
  co_await ng::wait::seconds(0.215);
  if (!playermain_body) co_return;
  // Detaches the body from the rider first; only then does the flag let onAfterFrame turn it
  // upright on its own.
  playermain_body->transform().setParent(transform().parent());
  levelFinishEffectFlag = true;
}

ng::Routine MovementController::TurnOffPlayerRagdoll(float offTime) {
  co_await ng::wait::seconds(offTime);
  show(dummy, false);
}

ng::Routine MovementController::delayedScoreText(float delay) {
  co_await ng::wait::seconds(delay);
  UIManager::UpdateScoreText();
}

// ---- Kill and fall.

void MovementController::killCharacter() {
  show(character, false);
  killEffect();
  gameOver = 1;
  if (GameManager* gm = GameManager::instance.get()) gm->GameOver();
  // gameOver and isDead both stay set, while the hit flags below are cleared so that this hit is
  // not counted again.
  isDead = true;
  CharacterCollision::isCharacterHit = false;
  charHit = false;
}

// Slows time, throws the bike and cuts the camera loose.
void MovementController::killEffect() {
  if (cam) ng::Tween::shakePosition(cam.get(), ng::Options{{"amount", ng::Vec3{2, 1, 0}}, {"time", 0.6f}});
  ng::Rigidbody* thrown = nullptr;
  if (bike) {
    // An existing body is reused, and one is added only when the bike has none.
    thrown = bike->getComponent<ng::Rigidbody>();
    if (!thrown) thrown = bike->addComponent<ng::Rigidbody>();
  }
  ng::Time::setTimeScale(0.5f);
  if (thrown) {
    const float n = static_cast<float>(ng::random().range(-1, 1));
    // The impulse is 90 up and 30 forward, with up to 15 to the side depending on n.
    thrown->addForce(ng::Vec3{5.0f * n, 30.0f, 10.0f} * 3.0f, ng::ForceMode::Impulse);
  }
  // The follow script would write the camera's position and work against the shake.
  if (cam)
    if (auto* f = cam->getComponent<CustomSmoothFollow>()) f->setEnabled(false);
  setEnabled(false);
  if (bike)
    if (auto* m = bike->getComponent<ng::MeshCollider>()) m->setEnabled(true);
  switchOffBikeAnimator();
}

// Swaps the rider's body for the dummy, throws dummy and bike apart and hands the camera to the
// dummy. The end of the game follows in fallEnd.
void MovementController::playerFallEffect(int forceType) {
  isDead = true;
  if (CamController* c = CamController::instance.get()) c->fallCamEffect();
  show(playermain_body, false);
  if (dummy) {
    dummy->setActive(true);
    // Moved out from under the rider, so that the dummy flies freely and is not carried by the
    // rider's own motion.
    dummy->transform().setParent(transform().parent());
  }
  // The range leans to the positive side, from -0.5 to 1, and is drawn anew for each use.
  auto a = [] { return ng::random().range(-0.5f, 1.0f); };
  ng::Rigidbody* rag = dummy ? dummy->getComponent<ng::Rigidbody>() : nullptr;
  if (forceType == 0 || forceType == 2) {
    if (rag) rag->addForce(ng::Vec3{5.0f * a(), 600.0f, 25.0f} * 2.0f, ng::ForceMode::Impulse);
    // The numbers swap here: fall type 0 asks for bike throw 1 and fall type 2 for bike throw 0.
    BikeFallEffect(forceType == 0 ? 1 : 0);
  } else if (forceType == 1) {
    const float b = ng::random().range(-1.0f, 1.0f);
    const float c = ng::random().range(900.0f, 1200.0f);
    const float d = ng::random().range(200.0f, 600.0f);
    if (rag) rag->addForce(ng::Vec3{5.0f * b, c, d} * 100.0f);
    if (dummy) dummy->transform().rotate({0.0f, ng::random().range(-50.0f, 50.0f), 0.0f});
    BikeFallEffect(1);
  }
  // The visible body was hidden above, so the camera needs the dummy as its new target.
  if (CamController* c = CamController::instance.get()) c->ChangeFollowTarget(dummy.get());
  ng::Input::vibrate();
  startRoutine(fallEnd());
}

ng::Routine MovementController::fallEnd() {
  co_await ng::wait::seconds(0.002);
  // Stops the rider before the flag starts the steady downward pull in onFrame.
  setVelocity({});
  addForceFlag = true;
  if (GameManager* gm = GameManager::instance.get()) gm->GameOver();
}

void MovementController::BikeFallEffect(int forceType) {
  ng::SceneObject* m = motorCycle_Bike.get();
  if (!m) return;
  auto* mc = m->getComponent<ng::MeshCollider>();
  if (!mc) {
    mc = m->addComponent<ng::MeshCollider>();
    mc->setConvex(true);
  }
  m->transform().setParent(transform().parent());
  // A bike that already has a body has been thrown before and gets no second impulse.
  if (m->getComponent<ng::Rigidbody>()) return;
  auto* rb = m->addComponent<ng::Rigidbody>();
  rb->setMass(5.0f);
  motorCycleRig = rb;
  const float a = ng::random().range(-0.5f, 1.0f);
  if (forceType == 1) {
    // Throw 1 goes mostly upward, with 200 up and 4 forward; throw 0 below presses down by 20 and
    // drives 200 forward.
    rb->addForce(ng::Vec3{5.0f * a, 100.0f, 2.0f} * 2.0f, ng::ForceMode::Impulse);
  } else if (forceType == 0) {
    rb->addForce(ng::Vec3{5.0f * a, -10.0f, 100.0f} * 2.0f, ng::ForceMode::Impulse);
    // As a trigger the bike passes through other colliders until looseBikeSettle makes it solid
    // again.
    mc->setTrigger(true);
    startRoutine(looseBikeSettle());
    m->transform().rotate({-30.0f, 0.0f, 0.0f});
  }
}

ng::Routine MovementController::looseBikeSettle() {
  co_await ng::wait::seconds(0.35);
  // The body goes first, so the bike stays where it is when its collider turns solid.
  if (ng::Rigidbody* rb = motorCycleRig.get()) ng::destroy(rb);
  if (motorCycle_Bike)
    if (auto* mc = motorCycle_Bike->getComponent<ng::MeshCollider>()) mc->setTrigger(false);
}

// ---- Boss focus.

void MovementController::startBossFocus() {
  // Outside a boss level no focus mask or saved mask was taken: the camera keeps its mask (an empty one
  // would blank the picture for good), and there is no boss to turn.
  if (cameraComp && focusMaskTaken_) cameraComp->cullingMask = static_cast<uint32_t>(BossFocusAnimLayerMask);
  // These effects stay on through both camera flights; returnFlight switches them off.
  if (cam) {
    if (auto* g = cam->getComponent<ng::GrayscaleEffect>()) g->setEnabled(true);
    if (auto* v = cam->getComponent<ng::VignetteEffect>()) v->setEnabled(true);
  }
  show(GrayScaleCamera, true);
  startRoutine(bossVelocity());
  // cameraFlight moves the camera holder itself, and an active follow script would pull it back.
  if (CamController* c = CamController::instance.get())
    if (CustomSmoothFollow* f = c->csf.get()) f->setEnabled(false);
  startRoutine(cameraFlight());
}

// Slows the rider toward a forward speed of 10 for three seconds while the camera is away, and
// starts the boss's turn from one of its later frames.
ng::Routine MovementController::bossVelocity() {
  const ng::Vec3 v0 = velocity();
  const ng::Vec3 target{v0.x, v0.y, 10.0f};
  const float start = ng::Time::time();
  bool first = true;
  while (ng::Time::time() - start < 3.0f) {
    setVelocity(ng::lerp(velocity(), target, 5.0f * ng::Time::deltaTime()));
    if (!first && ng::Time::time() > 1.5f && !bossTurnFlag && bossTemp) {
      // Raised before the routine starts, so later frames of this loop do not start a second turn.
      bossTurnFlag = true;
      startRoutine(bossTurn());
    }
    first = false;
    co_await ng::wait::frame();
  }
}

ng::Routine MovementController::bossTurn() {
  const float start = ng::Time::time();
  while (ng::Time::time() - start < 5.0f) {
    if (bossTemp && bossTemp->transform().childCount() > 0) {
      ng::Transform* c = bossTemp->transform().child(0);
      c->setLocalRotation(ng::slerp(c->localRotation(), ng::Quat::identity(), 0.9f * ng::Time::deltaTime()));
    }
    co_await ng::wait::frame();
  }
  // Easing comes close but does not arrive: after five seconds at this rate about one percent is
  // left, which this step removes.
  if (bossTemp && bossTemp->transform().childCount() > 0)
    bossTemp->transform().child(0)->setLocalRotation(ng::Quat::identity());
}

ng::Routine MovementController::cameraFlight() {
  CamController* c = CamController::instance.get();
  if (!c) co_return;
  ng::Handle<ng::SceneObject> holder = &c->object();
  // The goal is fixed once, 210 units ahead of where the holder starts, so it does not move with
  // the camera.
  const ng::Vec3 target = holder->transform().position() + ng::Vec3{0, 0, 210};
  const ng::Vec3 e = holder->transform().localEulerAngles();
  // Only the yaw is turned to zero; pitch and roll are kept.
  const ng::Quat targetRot = ng::Quat::euler(e.x, 0.0f, e.z);
  const float start = ng::Time::time();
  while (ng::Time::time() - start < 4.5f) {
    if (!holder) co_return;
    const float dt = ng::Time::deltaTime();
    ng::Transform& h = holder->transform();
    // At this rate about 96 percent of the way is covered in 4.5 seconds, so the camera ends some
    // 9 units short of the goal.
    h.setPosition(ng::lerp(h.position(), target, 0.7f * dt));
    h.setRotation(ng::slerp(h.rotation(), targetRot, dt));
    // Widens by 0.35 on each frame and holds at 55; a wider view is cut to 55 at once.
    if (cameraComp) cameraComp->fieldOfView = std::min(cameraComp->fieldOfView + 0.35f, 55.0f);
    co_await ng::wait::frame();
  }
  co_await ng::wait::seconds(0.2);
  startRoutine(returnFlight());
}

ng::Routine MovementController::returnFlight() {
  CamController* c = CamController::instance.get();
  if (!c) co_return;
  ng::Handle<ng::SceneObject> holder = &c->object();
  const ng::Vec3 rp = transform().position();
  // The goal is taken from the rider's position at the start of the return: 8 units behind it at a
  // fixed height, with the holder's own x.
  const ng::Vec3 target{holder->transform().position().x, 8.34f, rp.z - 8.0f};
  transform().setPosition({0.0f, rp.y, rp.z});
  const float start = ng::Time::time();
  while (ng::Time::time() - start < 2.8f) {
    if (!holder) co_return;
    ng::Transform& h = holder->transform();
    h.setPosition(ng::lerp(h.position(), target, 2.3f * ng::Time::deltaTime()));
    if (cameraComp) cameraComp->fieldOfView = std::max(cameraComp->fieldOfView - 0.35f, 55.0f);
    co_await ng::wait::frame();
  }
  if (!holder) co_return;
  // The easing leaves a small gap, and the follow script should start from the exact place.
  holder->transform().setPosition(target);
  if (cam) {
    if (auto* g = cam->getComponent<ng::GrayscaleEffect>()) g->setEnabled(false);
    if (auto* v = cam->getComponent<ng::VignetteEffect>()) v->setEnabled(false);
  }
  show(GrayScaleCamera, false);
  if (cameraComp) {
    // Without a saved mask the camera still has its own, and oldMask must not replace it.
    if (focusMaskTaken_) cameraComp->cullingMask = static_cast<uint32_t>(oldMask);
    cameraComp->fieldOfView = 55.0f;
  }
  if (CamController* cc = CamController::instance.get())
    if (CustomSmoothFollow* f = cc->csf.get()) f->setEnabled(true);
  // Lowered last, after the camera is back: from here thrust, falls and another focus can start
  // again.
  triggerFlag = false;
}
