/*
 * Turns trigger contacts into race events, chosen by the tag of the touched object. BodyTrigger
 * deals with the finish, crashes and stop zones; CoinManager deals with coins, opponents, pads and
 * pick-ups. Both set the static BikeController::crash, and a crash from either one plays through
 * BodyTrigger::PlaySound. Entering the finish area stores the bike's x in xPos, and delayed checks
 * later compare the bike with that mark to see whether it really went on.
 */
#include "rider/BodyTrigger.h"

#include <algorithm>

#include "content/SetHandler.h"
#include "flow/GamePlayUIManager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/graphic.h"
#include "replay/OpponentVehicle.h"
#include "rider/BikeController.h"
#include "rider/FinishPoint.h"
#include "rider/PlayerVehicle.h"
#include "rider/SmoothFollow.h"
#include "rider/VehicleEffect.h"

NG_COMPONENT(BodyTrigger) {
  t.field("bonesCrackSound", &BodyTrigger::bonesCrackSound);
  t.field("hitSound", &BodyTrigger::hitSound);
  t.field("oohCrowdSound", &BodyTrigger::oohCrowdSound);
  // This op name and the next are also the strings given to invoke, invokeRepeating and
  // cancelInvoke, so a rename has to change both places.
  t.op("StopCameraFollow", &BodyTrigger::StopCameraFollow);
  t.op("CheckPlayerPos", &BodyTrigger::CheckPlayerPos);
  t.op("PlaySound", &BodyTrigger::PlaySound);
}
NG_COMPONENT(CoinManager) {
  t.field("CoinScore", &CoinManager::CoinScore);
  t.field("targetPosition", &CoinManager::targetPosition);
}

// ---------------------------------------------------------------- The finish place

namespace FinishTriggerRanking {
int countIn(const std::string& name) { return GamePlayUIManager::levelNumberOf(name); }
// "OpponentWin_2" gives count 2 and so place 3; a name without digits gives 0 and place 1.
int placeFor(const std::string& name) {
  const int n = countIn(name);
  return n != 0 ? n + 1 : 1;
}
}  // namespace FinishTriggerRanking

// ---------------------------------------------------------------- Body trigger

void BodyTrigger::onWake() { Instance = this; }

void BodyTrigger::onFirstFrame() {
  // The flag is static and would otherwise carry a finish over into the next race, where
  // finishSequence would return at once.
  finish = false;
  ng::Collider* own = getComponent<ng::Collider>();
  ng::Transform* parent = transform().parent();
  ng::Collider* parentCollider = parent ? parent->object().getComponent<ng::Collider>() : nullptr;
  if (own && parentCollider) ng::Physics::ignoreCollision(*own, *parentCollider);
  // One source per clip lets PlaySound start all three together without one replacing another.
  auto source = [this](const std::shared_ptr<ng::AudioClip>& clip) {
    ng::AudioSource* s = object().addComponent<ng::AudioSource>();
    s->playOnWake = false;
    s->setRolloff(ng::AudioRolloff::Linear);
    s->setClip(clip);
    return ng::Handle<ng::AudioSource>(s);
  };
  bonesCrackSC = source(bonesCrackSound);
  hitSC = source(hitSound);
  oohCrowdSC = source(oohCrowdSound);
}

// Prefers the bike's x because PlaySound moves this object to the camera; its own x is only the
// fallback when there is no bike.
float BodyTrigger::frameX() const {
  BikeController* bike = BikeController::instance.get();
  return bike ? bike->bodyTransform().position().x : transform().position().x;
}

void BodyTrigger::onTriggerEnter(ng::Collider& other) {
  ng::SceneObject& o = other.object();
  const std::string& tag = o.tag();
  if (tag == "FinishArea") {
    FinishPoint::FinishArea = true;
    invoke("StopCameraFollow", 0.2f);
    xPos = frameX();
  }
  // A crashed rider can't finish. "Ground" is deadly whenever the race status is Racing, but
  // "Untagged" only once isGameStart is set.
  if (tag == "Finish" && !BikeController::crash) {
    finishSequence(o);
  } else if (GamePlayUIManager::WIN_STATUS == Racing && !BikeController::crash &&
             (tag == "Ground" || (GamePlayUIManager::isGameStart && tag == "Untagged"))) {
    o.setName("deadC");
    BikeController::crash = true;
    PlaySound();
  }
  if (tag == "stop") {
    // Retagging makes each stop zone work once; a second contact no longer matches.
    o.setTag("ignore");
    startRoutine(stopRoutine());
  }
}

void BodyTrigger::finishSequence(ng::SceneObject& finishObject) {
  // One finish per race: a second pass through the trigger would rewrite the place it carries.
  if (finish) return;
  if (SmoothFollow* follow = SmoothFollow::instance.get()) follow->setEnabled(false);
  finish = true;
  std::string digits;
  // The digits only feed the log, growing one at a time ("1", then "12"); placeFor reads the name
  // again for the real place.
  for (char c : finishObject.name()) {
    if (c < '0' || c > '9') continue;
    digits += c;
    ng::log(">>>>>>> " + digits);
  }
  // The place must be read before the rename below, which replaces the name it comes from.
  const int place = FinishTriggerRanking::placeFor(finishObject.name());
  if (place == 1 && finishObject.name() != FinishTriggerRanking::kPlayerFinished)
    finishObject.setName(FinishTriggerRanking::kPlayerFinished);
  PlayerVehicle::playerRank = place;
  BikeController::isControllable = false;
  if (BikeController* bike = BikeController::instance.get()) bike->StartAccelerate();
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->ShowGameWin(place);
}

// The three sources live on this object, so parenting it to the camera at local zero brings the
// sounds to the camera.
void BodyTrigger::PlaySound() {
  ng::log("Sound " + ng::Prefs::getString("SOUND", ""));
  if (ng::Camera* cam = ng::Camera::main()) {
    transform().setParent(&cam->transform(), false);
    transform().setLocalPosition(ng::Vec3::zero());
  }
  for (auto* s : {bonesCrackSC.get(), hitSC.get(), oohCrowdSC.get()})
    if (s) s->play();
}

// Starts only the poll; the camera follow is switched off in finishSequence.
void BodyTrigger::StopCameraFollow() { invokeRepeating("CheckPlayerPos", 0.1f, 0.1f); }

// With xPos at 100, a bike at 101.5 while still Racing gets its camera follow back and ends the
// poll. At 102 or beyond the poll keeps running.
void BodyTrigger::CheckPlayerPos() {
  if (frameX() < xPos + 2.0f && GamePlayUIManager::WIN_STATUS == Racing) {
    if (SmoothFollow* follow = SmoothFollow::instance.get()) follow->setEnabled(true);
    cancelInvoke("CheckPlayerPos");
  }
}

void BodyTrigger::onTriggerExit(ng::Collider& other) {
  if (other.object().compareTag("FinishArea")) startRoutine(leaveFinishArea());
}

// Half a second after leaving, the flag clears only if the bike is less than 1 unit past xPos:
// from 100, it clears at 100.5 and stays set at 103.
ng::Routine BodyTrigger::leaveFinishArea() {
  co_await ng::wait::seconds(0.5);
  if (xPos > frameX() - 1.0f) FinishPoint::FinishArea = false;
}

// Freezes the bike by making its body kinematic and shows the hint meanwhile. The freeze lasts at
// least 1 second, even with the accelerator already held, and the hint goes 0.2 seconds after
// release.
ng::Routine BodyTrigger::stopRoutine() {
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  auto hint = [hud](bool on) {
    if (!hud || !hud->_helpText) return;
    hud->_helpText->setActive(on);
    if (on)
      if (ng::Text* t = hud->_helpText->getComponent<ng::Text>()) t->setText("Hold To Flip");
  };
  hint(true);
  co_await ng::wait::seconds(0.25);
  BikeController* bike = BikeController::instance.get();
  if (bike && bike->body) bike->body->setKinematic(true);
  co_await ng::wait::seconds(1.0);
  // The bike waits frozen for the accelerator, however long that takes, and never stays frozen for good.
  co_await ng::wait::until([] {
    // The bike is looked up anew on each check, since it may disappear during the wait; a missing
    // bike or a crash also ends it.
    BikeController* b = BikeController::instance.get();
    return !b || b->accelerate || BikeController::crash;
  });
  bike = BikeController::instance.get();
  if (bike && bike->body) bike->body->setKinematic(false);
  co_await ng::wait::seconds(0.2);
  hint(false);
}

// ---------------------------------------------------------------- Pick-up trigger

void CoinManager::onFirstFrame() {
  // The height is read once, so a later change of screen size doesn't move the target.
  targetPosition.y = static_cast<float>(ng::Screen::height());
  targetPosition.z = 4.0f;
}

void CoinManager::onTriggerEnter(ng::Collider& other) {
  ng::SceneObject& o = other.object();
  const std::string& tag = o.tag();
  const bool opponent = tag == "Opponent" || tag == "opponent";
  if (tag == "Coin") {
    // Retagging and disabling the collider keep one coin from being counted twice. Count and score
    // rise at once, without waiting for the flight.
    o.setTag("ignore");
    startRoutine(coinFlight(2.0f, o.handle()));
    other.setEnabled(false);
    GamePlayUIManager::coinsCollected += 1;
    GamePlayUIManager::score += CoinScore;
  } else if (GamePlayUIManager::WIN_STATUS == Racing &&
             (opponent || (GamePlayUIManager::isGameStart && tag == "World"))) {
    BikeController::crash = true;
    if (BodyTrigger* body = BodyTrigger::Instance.get()) body->PlaySound();
    if (opponent) OpponentVehicle::isPlayerGotHit = true;
  } else if (tag == "ChangeToLast") {
    ng::log("Swip");
    if (SetHandler* set = o.getComponentInParent<SetHandler>()) set->ChangeToLast();
  } else if (tag == "changeAttribute") {
    if (BikeController* bike = BikeController::instance.get()) bike->ChangeAttribute(o.getComponent<VehicleEffect>());
  } else if (tag == "isOnRamp") {
    BikeController::isOnRamp = true;
  } else if (tag == "boost") {
    o.setTag("ignore");
    if (BikeController* bike = BikeController::instance.get()) bike->SpeedUp();
  }
}

// A rate of 2 brings t to 1 in about 0.5 seconds. Each lerp starts from the current position, not
// the first one, so the approach speeds up: steps of t = 0.1 and 0.2 leave 0.9 * 0.8 = 0.72 of the
// distance to a still target.
ng::Routine CoinManager::coinFlight(float rate, ng::Handle<ng::SceneObject> coin) {
  float t = 0.0f;
  while (t < 1.0f) {
    t += ng::Time::deltaTime() * rate;
    ng::SceneObject* c = coin.get();
    ng::Camera* cam = ng::Camera::main();
    if (c && cam) {
      // Recomputed every frame so the coin keeps heading for the same screen point while the
      // camera moves.
      const ng::Vec3 target = cam->screenToWorldPoint(targetPosition);
      ng::Transform& tr = c->transform();
      tr.setPosition(ng::lerp(tr.position(), target, t));
      tr.setLocalScale(ng::lerp(tr.localScale(), {0.1f, 0.1f, 0.1f}, t));
    }
    co_await ng::wait::frame();
  }
  if (ng::SceneObject* c = coin.get()) ng::destroy(c);
}
