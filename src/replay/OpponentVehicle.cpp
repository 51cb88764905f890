/*
 * Runs an opponent's vehicle as a body that trails a replayed ghost. Once SetTarget supplies the
 * ghost, the set-up routine hangs the guns and effects on it, and the vehicle then eases toward it
 * after each frame. Finishing is detected by trigger or by x position and handled once through
 * flag. Player bullets lower opponentHealth, and at zero destroyed() spawns the wreckage, stops
 * the replay and switches the vehicle off. OpponentShooting, on a child zone, watches the player's
 * shoot target and calls Shoot at the gun's interval.
 */
#include "replay/OpponentVehicle.h"

#include <algorithm>
#include <cmath>

#include "content/TextureContainer.h"
#include "flow/LevelSelectionUImanager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/rect_transform.h"
#include "replay/Guns.h"
#include "replay/RecordingManager.h"
#include "replay/TrackTarget.h"
#include "rider/BikeController.h"
#include "rider/BodyTrigger.h"
#include "rider/Bullet.h"
#include "rider/CameraShake.h"
#include "rider/SmoothFollow.h"
#include "platform/render/camera.h"
#include "services/SoundManager.h"

NG_COMPONENT(OpponentAnimationHandler) {
  t.field("characterNumber", &OpponentAnimationHandler::characterNumber);
  t.field("leftRightAnimation", &OpponentAnimationHandler::leftRightAnimation);
}
NG_COMPONENT(OppGroundTrigger) {}
NG_COMPONENT(FollowOpponentPosition) {
  t.field("mat", &FollowOpponentPosition::mat);
  t.field("followRotation", &FollowOpponentPosition::followRotation);
  t.field("_xVel", &FollowOpponentPosition::_xVel);
  t.field("_yVel", &FollowOpponentPosition::_yVel);
  t.field("_zVel", &FollowOpponentPosition::_zVel);
}
NG_COMPONENT(IconPositions) {
  t.field("Opp1IconPosition", &IconPositions::Opp1IconPosition);
  t.field("Opp2IconPosition", &IconPositions::Opp2IconPosition);
  t.field("Opp3IconPosition", &IconPositions::Opp3IconPosition);
  t.field("Opp1IconImage", &IconPositions::Opp1IconImage);
  t.field("Opp2IconImage", &IconPositions::Opp2IconImage);
  t.field("Opp3IconImage", &IconPositions::Opp3IconImage);
  t.field("Opp1Health", &IconPositions::Opp1Health);
  t.field("Opp2Health", &IconPositions::Opp2Health);
  t.field("Opp3Health", &IconPositions::Opp3Health);
}
NG_COMPONENT(OpponentDeadImage) { t.field("matImg", &OpponentDeadImage::matImg); }
NG_COMPONENT(OpponentCarBlastParticel) {}
NG_COMPONENT(OpponentCarBlastParticel1) {}
NG_COMPONENT(OpponentVehicle) {
  t.field("shotBoxCentre", &OpponentVehicle::shotBoxCentre);
  t.field("shotBoxHalfSize", &OpponentVehicle::shotBoxHalfSize);
  t.field("characterNames", &OpponentVehicle::characterNames);
  t.field("followRotation", &OpponentVehicle::followRotation);
  t.field("animationCharacter", &OpponentVehicle::animationCharacter);
  t.field("ragdollPrefab", &OpponentVehicle::ragdollPrefab);
  t.field("boostEff", &OpponentVehicle::boostEff);
  t.field("particleEff", &OpponentVehicle::particleEff);
  t.field("lvlCompletedBar", &OpponentVehicle::lvlCompletedBar);
  t.field("dummyOpp", &OpponentVehicle::dummyOpp);
  t.field("traxs", &OpponentVehicle::traxs);
  t.field("blastParticle", &OpponentVehicle::blastParticle);
  t.field("deadParticle", &OpponentVehicle::deadParticle);
  t.field("blastAudio", &OpponentVehicle::blastAudio);
  t.field("oppGroundTriggerScript", &OpponentVehicle::oppGroundTriggerScript);
  t.field("shootOutOfCamera", &OpponentVehicle::shootOutOfCamera);
  t.field("spacing", &OpponentVehicle::spacing);
}

// ---------------------------------------------------------------- Small parts

void OpponentAnimationHandler::DestroySelf() {
  // A handler with the number held in prevOpponentNum survives; for others the whole hierarchy
  // goes, from its topmost parent down.
  if (characterNumber != RecordingManager::prevOpponentNum) {
    ng::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    ng::destroy(&root->object());
  }
}

void OppGroundTrigger::onFirstFrame() { col = object().getComponent<ng::BoxCollider>(); }

void OppGroundTrigger::onFrame() {
  // The ray is as long as the collider's world height and follows the object's own down direction,
  // so it tilts with the vehicle. Without a collider its length is 0.
  const float len = col ? col->bounds().size().y : 0.0f;
  isOppGrounded = ng::Physics::raycast(transform().position(), -transform().up(), hit, len);
}

void FollowOpponentPosition::onFrame() {
  ng::Transform* t = target.get();
  if (!t) {
    // Without a target the object waits at the world origin.
    transform().setPosition(ng::Vec3::zero());
    return;
  }
  // The offset is added along world axes and does not turn with the target.
  transform().setPosition(t->position() + ng::Vec3{_xVel, _yVel, _zVel});
  if (followRotation) transform().setLocalEulerAngles(t->localEulerAngles());
}

void IconPositions::onWake() {
  instance = this;
  // Indexed by characterNum - 1, as destroyed() does when it picks the wreck's picture.
  oppIconPositions = {Opp1IconPosition, Opp2IconPosition, Opp3IconPosition};
  oppIconImages = {Opp1IconImage, Opp2IconImage, Opp3IconImage};
}

// ---------------------------------------------------------------- The vehicle

void OpponentVehicle::onWake() {
  maxOpacityValue = 1;
  minmumOpacityValue = 0.4f;
  countTrigger = 0;
  plrReachedFlag = 0;
  if (animationCharacter) opponentAnimChar = animationCharacter->getComponent<OpponentAnimationHandler>();
  _xVel = _yVel = _zVel = 0;
  if (!characterNames.empty())
    currentCharacterName = characterNames[static_cast<size_t>(ng::random().range(0, static_cast<int>(characterNames.size())))];
  alphaValue = 1;
  duration = 1;
  isFullyDamaged = false;
  isOppReached = false;
  spacing = 7;
  // A companion template holding a vehicle (at worst its own) would create companions without end: a
  // vehicle woken while another creates its companions gets none of its own.
  static int creatingCompanions = 0;
  if (creatingCompanions > 0) {
    ng::log("OpponentVehicle: " + object().name() + " woke inside another vehicle's companions; it gets none");
    return;
  }
  // A scope guard, so the counter drops on every way out, exceptions included. Left raised, it
  // would deny companions to all later vehicles.
  struct Creating {
    Creating() { ++creatingCompanions; }
    ~Creating() { --creatingCompanions; }
  } creating;
  if (boostEff) boostEffRef = ng::instantiate(boostEff);
  if (particleEff) {
    if (ng::SceneObject* ex = ng::instantiate(particleEff)) {
      ex->setName("Dead");
      particleSystem = ex;
      particleEffRef = ex->getComponent<ng::ParticleSystem>();
    }
  }
  if (lvlCompletedBar)
    if (ng::SceneObject* bar = ng::instantiate(lvlCompletedBar)) {
      lvlCompletedBarRef = bar->getComponent<ng::MeshRenderer>();
      // The bar starts hidden.
      if (lvlCompletedBarRef) lvlCompletedBarRef->setEnabled(false);
    }
}

// The target is stored before the event is raised, so listeners already find it; setting it also
// lets the waiting setUpRoutine go on.
void OpponentVehicle::SetTarget(ng::Transform* ghost) {
  target = ghost;
  OnTargetSet.raise();
}

void OpponentVehicle::onFirstFrame() { startRoutine(setUpRoutine()); }

// Everything here hangs on or is measured from the ghost, so the routine waits a frame at a time
// until there is one. setUpDone is set last, after the health, guns and effects are ready.
ng::Routine OpponentVehicle::setUpRoutine() {
  if (opponentAnimChar) opponentAnimChar->object().setActive(true);
  while (!target) co_await ng::wait::frame();
  ng::Transform* t = target.get();
  if (!t) co_return;
  if (ng::BoxCollider* box = object().getComponent<ng::BoxCollider>()) {
    ng::Vec3 s{1, 1, 1};
    if (ng::MeshRenderer* mr = t->object().getComponent<ng::MeshRenderer>()) s = mr->bounds().size();
    // The vehicle's length runs along its local x while the ghost's runs along z, so the two sizes
    // are swapped. Ghost bounds of 1 x 2 x 4 give a box of 10 x 2 x 1.
    box->setSize({s.z * 2.5f, s.y, s.x});
    // Raised by half the height so that the box stands on the pivot.
    box->setCenter({0, s.y * 0.5f, 0});
  }
  isPlayerGotHit = false;
  if (characterNum >= 1 && characterNum <= 3) TrackTarget::setCrown(characterNum - 1, t);
  if (ng::SceneObject* b = boostEffRef.get()) {
    // The effect follows the ghost and not this object, which is why destroyed() has to remove it
    // separately.
    b->transform().setParent(t);
    b->transform().setLocalPosition({0, 0, -3});
    b->transform().setLocalEulerAngles({0, 180, 0});
  }
  oppGunRef.clear();
  gunTransform.clear();
  // Both lists gain an entry for each template, null ones included, so an index means the same gun
  // in gunPrefab, oppGunRef and gunTransform.
  for (const auto& g : gunPrefab) {
    ng::SceneObject* gun = g ? ng::instantiate(g) : nullptr;
    oppGunRef.emplace_back(gun);
    ResetGunTransform* rg = gun ? gun->getComponent<ResetGunTransform>() : nullptr;
    gunTransform.emplace_back(rg);
    if (!gun) continue;
    gun->transform().setParent(t);
    if (rg) {
      // The mounting pose comes from the gun's own component, read as local to the ghost.
      gun->transform().setLocalPosition(rg->position);
      gun->transform().setLocalEulerAngles(rg->rotation);
      gun->transform().setLocalScale(rg->scale);
    }
  }
  // Jumps straight to the ghost; otherwise the easing in onAfterFrame would drag the vehicle
  // across the scene from where it was created.
  transform().setPosition(t->position());
  transform().setLocalEulerAngles(t->localEulerAngles());
  if (ng::SceneObject* ex = particleSystem.get()) {
    ex->transform().setParent(t);
    ex->transform().setLocalPosition({0, 0.1f, -2});
    ex->transform().setLocalEulerAngles({90, 0, 0});
  }
  if (ng::MeshRenderer* bar = lvlCompletedBarRef.get()) {
    bar->transform().setParent(t);
    bar->transform().setLocalPosition({3, -2, -2.5f});
    bar->transform().setLocalEulerAngles(t->localEulerAngles());
  }
  if (ng::SceneObject* d = dummyOpp.get()) {
    d->setActive(false);
    d->transform().setParent(t);
    d->transform().setLocalEulerAngles({0, 90, 0});
  }
  if (IconPositions* ip = IconPositions::instance.get()) {
    // A characterNum outside 1 to 3 leaves opponentHealth as it was.
    if (characterNum == 1) opponentHealth = ip->Opp1Health;
    else if (characterNum == 2) opponentHealth = ip->Opp2Health;
    else if (characterNum == 3) opponentHealth = ip->Opp3Health;
  }
  for (const auto& m : transparentRenderers) {
    if (!m) continue;
    m->setFloat("_Mode", 0);
    ng::Color c = m->color();
    c.a = maxOpacityValue;
    m->setColor("_Color", c);
  }
  setUpDone = true;
}

// 1 and 0 are requests to switch the effect on or off; 2 and -1 mark them as done. The object is
// therefore switched once per request and not every frame.
void OpponentVehicle::boostStep() {
  if (boostEffValue == 1.0f) {
    boostEffValue = 2;
    if (boostEffRef) boostEffRef->setActive(true);
  } else if (boostEffValue == 0.0f) {
    boostEffValue = -1;
    if (boostEffRef) boostEffRef->setActive(false);
  }
}

void OpponentVehicle::onAfterFrame() {
  ng::Transform* t = target.get();
  if (!t || isFullyDamaged) {
    // Parks the vehicle far away while it has no ghost or has been shot down.
    transform().setPosition({-500, -500, -500});
    return;
  }
  const float dt = ng::Time::deltaTime();
  // The share of the remaining distance covered this frame: half at 0.02 s, all of it from 0.04 s
  // on. The cap keeps a long frame from overshooting the ghost.
  const float f = std::min(25.0f * dt, 1.0f);
  transform().setPosition(ng::lerp(transform().position(), t->position(), f));
  if (followRotation) {
    // Rotation follows more slowly: a fifth of the way at 0.02 s.
    const float r = std::min(10.0f * dt, 1.0f);
    transform().setRotation(ng::lerp(transform().rotation(), ng::Quat::euler(t->eulerAngles()), r));
  }
  if (OpponentAnimationHandler* a = opponentAnimChar.get()) {
    // crashFlag remembers the state last acted on, so the routine starts once when a crash begins
    // and once when it ends, not on every frame between.
    if (a->crashedValue != 0 && crashFlag == 0) {
      crashFlag = 1;
      startRoutine(HandleCrashEvent());
    } else if (a->crashedValue == 0 && crashFlag == 1) {
      crashFlag = 0;
      startRoutine(HandleCrashEvent());
    }
  }
  boostStep();
  if (ng::ParticleSystem* ps = particleEffRef.get()) ps->emissionRate = particeEffValue;
}

ng::Routine OpponentVehicle::HandleCrashEvent() {
  // The flag picks the delay now but is read again after it. If the crash ends during the 0.2 s
  // wait, the steps below already follow the recovered state.
  co_await ng::wait::seconds(crashFlag == 1 ? 0.2 : 1.0);
  // The first child is hidden during a crash, while the ragdoll takes its place.
  if (!transform().children().empty()) transform().children()[0]->object().setActive(crashFlag != 1);
  if (OpponentAnimationHandler* a = opponentAnimChar.get()) a->EnableAnimation();
  if (crashFlag == 1) {
    if (ragdollPrefab)
      if (ng::SceneObject* r = ng::instantiate(ragdollPrefab, transform().position(), ng::Quat::euler(transform().eulerAngles()))) {
        ragdoll = r;
        r->setActive(true);
      }
  } else if (ragdoll) {
    ng::destroy(ragdoll.get());
  }
}

void OpponentVehicle::SetTrax(ng::Transform* t) {
  (void)t;
  ++count;
}

// ---------------------------------------------------------------- The finish

void OpponentVehicle::onTriggerEnter(ng::Collider& other) {
  // flag becomes 1 in HandleTrigger, so a second contact with the finish does nothing.
  if (other.object().tag() == "Finish" && flag == 0) {
    isOppReached = true;
    HandleTrigger(other);
  }
}

void OpponentVehicle::onPhysicsStep() {
  // A vehicle without a body of its own (the shipped ones: a body carried by a ghost would disturb the
  // bike's physics) finds the finish by crossing the finish trigger's near face, in whichever lane.
  if (flag != 0 || !target || object().getComponent<ng::Rigidbody>()) return;
  // The collider is cached, and the search is repeated each step until a finish exists.
  if (!finish_) {
    ng::SceneObject* f = ng::SceneObject::findWithTag("Finish");
    if (f) finish_ = f->getComponent<ng::Collider>();
    if (!finish_) return;
  }
  ng::Collider* f = finish_.get();
  // Comparing with >= also catches a vehicle that jumps past the face within one step. A finish
  // centred at x = 100 and 4 wide counts from x = 98.
  if (f && transform().position().x >= f->bounds().min().x) {
    isOppReached = true;
    HandleTrigger(*f);
  }
}

void OpponentVehicle::onTriggerStay(ng::Collider& other) {
  if (other.object().tag() == "Finish" && flag == 0) HandleTrigger(other);
}

// Shared end of all three finish checks; their callers make sure flag is still 0. The finish
// object's name carries the result, so its text matters to whoever reads it.
void OpponentVehicle::HandleTrigger(ng::Collider& finish) {
  // From here on the box no longer blocks other bodies.
  if (ng::BoxCollider* box = object().getComponent<ng::BoxCollider>()) box->setTrigger(true);
  for (const auto& t : traxs)
    if (t) t->setActive(false);
  flag = 1;
  ++countTrigger;
  ng::SceneObject& fo = finish.object();
  // A name that already carries the player's mark is kept, so an opponent arriving later does not
  // overwrite it.
  if (fo.name().find(FinishTriggerRanking::kPlayerFinished) != std::string::npos) {
    plrReachedFlag = 1;
  } else {
    fo.setName(std::string(FinishTriggerRanking::kOpponentPrefix) + std::to_string(countTrigger));
  }
  // A player who already has a rank takes one place ahead: with countTrigger at 1 the vehicle is
  // second, otherwise first.
  myRank = PlayerVehicle::playerRank > 0 ? countTrigger + 1 : countTrigger;
  ng::log("plrReachedFlag     " + std::to_string(plrReachedFlag));
  if (opponentAnimChar) ng::log("Animation Stop");
  if (countTrigger == 1 && plrReachedFlag == 0) ng::log("Insert     " + std::to_string(characterNum));
}

// ---------------------------------------------------------------- Shot down

std::string OpponentVehicle::milesText(int d) {
  // Whole tens, rounded down, and at least 1: 19 gives 1, 20 gives 2 and 57 gives 5. Negative
  // distances also give 1.
  const int n = d < 20 ? 1 : d / 10;
  return std::to_string(n) + " MILES";
}

void OpponentVehicle::onCollisionEnter(const ng::Collision& c) {
  if (c.object) TakeBullet(*c.object);
}

// Returns how far along the move from from to to the box is entered, as a fraction from 0 to 1, or
// -1 for a miss. Depth is ignored: z plays no part. Moving from x = 0 to 10 against a box spanning
// 4 to 6, with y inside throughout, gives 0.4; a start inside the box gives 0.
float OpponentVehicle::shotBoxEntry(ng::Vec3 from, ng::Vec3 to) {
  const ng::Vec3 c = transform().position() + shotBoxCentre;
  // The part [t0, t1] of the move that lies within the box's x range, then within its y range.
  float t0 = 0, t1 = 1;
  auto clip = [&](float p, float d, float lo, float hi) {
    // Without movement on this axis the division below would be by zero, so only the position
    // decides.
    if (d == 0) return p >= lo && p <= hi;
    float a = (lo - p) / d, b = (hi - p) / d;
    // Moving toward lower values meets the high side first, so the two crossings are swapped.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
  };
  if (!clip(from.x, to.x - from.x, c.x - shotBoxHalfSize.x, c.x + shotBoxHalfSize.x)) return -1;
  if (!clip(from.y, to.y - from.y, c.y - shotBoxHalfSize.y, c.y + shotBoxHalfSize.y)) return -1;
  return t0;
}

void OpponentVehicle::TakeBullet(ng::SceneObject& other) {
  BikeController* bike = BikeController::instance.get();
  // A vehicle that has reached the finish can no longer be hurt, nor can one outside a play scene.
  if (isOppReached || object().tag() != "opponent" || other.tag() != "Bullet" || !bike || !bike->isInPlayScene) return;
  Bullet* b = other.getComponent<Bullet>();
  // Bullets fired by opponents pass this point without lowering the health.
  if (b && b->shootedFromPlayer) opponentHealth -= b->damageRate;
  if (opponentHealth > 0) return;
  // Clamped for readers of the value: 10 left and a hit of 20 ends at 0, not -10.
  opponentHealth = 0;
  if (isFullyDamaged) return;
  // Set before destroyed() runs, so further bullets cannot destroy the vehicle twice; it also
  // stops onAfterFrame from following the ghost.
  isFullyDamaged = true;
  destroyed();
}

void OpponentVehicle::destroyed() {
  // Kept from the start, as the effects and the final distance both need the place of the hit.
  const ng::Vec3 at = transform().position();
  if (blastParticle) {
    if (ng::SceneObject* blast = ng::instantiate(blastParticle, at, ng::Quat::identity())) {
      if (SoundManager* s = SoundManager::instance.get()) s->OppCarBlastSound();
      TextureContainer* tc = TextureContainer::instance.get();
      std::vector<ng::Transform*> stack{&blast->transform()};
      // Walks the blast's whole hierarchy, parents first; children are put at the front so that
      // each branch is finished before the next.
      while (!stack.empty()) {
        ng::Transform* tr = stack.front();
        stack.erase(stack.begin());
        ng::SceneObject& o = tr->object();
        o.setTag("ignore");
        if (ng::MeshRenderer* mr = o.getComponent<ng::MeshRenderer>()) {
          const int j = ng::random().range(0, 2);
          // Without a texture container or a matching texture, the piece keeps its own look.
          if (std::shared_ptr<ng::Texture> tex = tc ? tc->blastTextureFor(characterNum, j) : nullptr)
            mr->material().setMainTexture(tex);
        }
        if (ng::Rigidbody* rb = o.getComponent<ng::Rigidbody>()) {
          const int x = ng::random().range(-1, 1);
          const int y = ng::random().range(-10, 10);
          const int a = ng::random().range(-4000, -2000);
          const int bb = ng::random().range(2000, 4000);
          // The limits are random themselves, so z lies somewhere between -4000 and 4000, far
          // beyond x and y: the pieces fly mainly sideways.
          const int z = ng::random().range(a, bb);
          rb->addForce({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        }
        auto kids = tr->children();
        stack.insert(stack.begin(), kids.begin(), kids.end());
      }
      if (CameraShake* shake = CameraShake::instance.get()) shake->CameraShakeEffect(1, 1);
    }
  }
  if (!deadParticle) {
    ng::log("Please Attach 'Dead Particle Effect' in the Inspector.");
  } else if (oppGroundTriggerScript && oppGroundTriggerScript->isOppGrounded) {
    // The wreck is left only when the ground ray hit; a vehicle destroyed in the air gets just the
    // blast.
    if (ng::SceneObject* wreck = ng::instantiate(deadParticle, at, ng::Quat::identity()))
      if (OpponentDeadImage* img = wreck->getComponent<OpponentDeadImage>())
        if (ng::MeshRenderer* mr = img->matImg.get())
          if (IconPositions* ip = IconPositions::instance.get())
            if (characterNum >= 1 && characterNum <= 3) mr->material().setMainTexture(ip->oppIconImages[static_cast<size_t>(characterNum - 1)]);
  } else {
    ng::log("Opp In Air " + std::to_string(characterNum));
  }
  // Both were parented to the ghost during set-up, so switching off this object would not hide
  // them.
  if (boostEffRef) ng::destroy(boostEffRef.get());
  if (particleSystem) ng::destroy(particleSystem.get());
  if (RecordingManager* rm = RecordingManager::instance.get()) rm->StopReplaying(characterNum);
  if (TrackTarget* tt = TrackTarget::instance.get()) {
    // For characterNum 0 the cast wraps to a huge index, which the test below rejects before any
    // list is read.
    const size_t i = static_cast<size_t>(characterNum - 1);
    if (characterNum >= 1 && i < tt->opponentKillMarker.size() && i < tt->opponentCrossMarker.size()) {
      ng::RectTransform* kill = tt->opponentKillMarker[i].get();
      ng::RectTransform* cross = tt->opponentCrossMarker[i].get();
      if (kill) kill->object().setActive(true);
      if (cross) cross->object().setActive(true);
      // The kill marker is placed left of the path indicator and keeps its own height: with
      // spacing 7, an indicator at 100 puts it at 93.
      if (kill && i < tt->opponentPathIndicator.size() && tt->opponentPathIndicator[i])
        kill->anchoredPosition = {tt->opponentPathIndicator[i]->anchoredPosition.x - spacing, kill->anchoredPosition.y};
    }
  }
  // Without a bike the distance is measured from x = 0.
  const float bikeX = BikeController::instance ? BikeController::instance->transform().position().x : 0.0f;
  object().setActive(false);
  setEnabled(false);
  // Truncated toward zero, so a lead of 57.9 becomes 57 and is shown as "5 MILES".
  const int d = static_cast<int>(at.x - bikeX);
  if (LevelSelectionUImanager* ls = LevelSelectionUImanager::instance.get()) ls->SetMilesAtWin(characterNum, milesText(d));
  ng::logf("died at {} name {}", at.x - bikeX, object().name());
}

// ---------------------------------------------------------------- Shooting

NG_COMPONENT(ShootTarget) {}
NG_COMPONENT(OpponentShooting) { t.field("triggerDetectionTime", &OpponentShooting::triggerDetectionTime); }

void OpponentShooting::onWake() {
  // The zone lives on a layer of its own that sees only the player's shoot target.
  const int own = object().layer();
  // Collision rules apply to a whole layer, so a zone on layer 0 leaves them alone and does not
  // cut off everything else there.
  if (own != 0)
    for (int l = 0; l < 32; ++l)
      if (l != own) ng::Physics::ignoreLayerCollision(own, l);
}

void OpponentShooting::onFirstFrame() {
  ng::Transform* p = transform().parent();
  // The vehicle is looked for on the direct parent only, so the zone must sit right below it.
  if (p) {
    oppVehicleTransform = p;
    oppVehicle = p->object().getComponent<OpponentVehicle>();
  }
  isInColliding = false;
  isInCamView = false;
  timer = 0;
  // A larger detection time means a shorter wait: 0.3 leaves 0.2 s, and from 0.5 on the first
  // accepted step is enough.
  triggerStayTime = 0.5f - triggerDetectionTime;
  // This may fail, as the vehicle creates its guns only after it has a ghost; stayStep tries
  // again.
  bindGun();
}

// Timing and barrel speed come from the first gun alone, though Shoot fires all of them. True
// means gunTransform can be used.
bool OpponentShooting::bindGun() {
  if (gunTransform) return true;
  OpponentVehicle* v = oppVehicle.get();
  if (!v || v->gunTransform.empty() || !v->gunTransform[0]) return false;
  gunTransform = v->gunTransform[0];
  // Remembers the full speed before any shot halves it. The early return above keeps a later call
  // from storing a reduced value.
  finalBarrelRot = gunTransform->barrelRotateSpeed;
  gunTransform->GunFiringCalculation();
  return true;
}

bool OpponentShooting::accepts(const ng::SceneObject& other) const {
  BikeController* bike = BikeController::instance.get();
  if (!bike || object().tag() != "ShootOpponent" || other.tag() != "opponent" || !bike->isInPlayScene) return false;
  // Never the zone's own vehicle.
  return !(oppVehicle && &other == &oppVehicle->object());
}

void OpponentShooting::onPhysicsStep() {
  ShootTarget* st = ShootTarget::instance.get();
  ng::BoxCollider* box = object().getComponent<ng::BoxCollider>();
  if (!st || !box) return;
  // Tests the target's pivot point against the box's bounds, so no physics contact is needed.
  const bool inside = box->bounds().contains(st->transform().position());
  if (inside && accepts(st->object())) stayStep(ng::Time::deltaTime(), static_cast<double>(ng::Time::realtimeSinceStartup()));
  else if (!inside && targetInside_ && accepts(st->object())) exitStep();
  // Remembered so that leaving the box causes one exitStep and not one per step.
  targetInside_ = inside;
}

void OpponentShooting::onTriggerStay(ng::Collider& other) {
  if (accepts(other.object())) stayStep(ng::Time::deltaTime(), static_cast<double>(ng::Time::realtimeSinceStartup()));
}

void OpponentShooting::onTriggerExit(ng::Collider& other) {
  if (accepts(other.object())) exitStep();
}

// Clearing the timer makes a returning target wait out the full triggerStayTime again.
void OpponentShooting::exitStep() {
  isInColliding = false;
  if (gunTransform) gunTransform->isShooting = false;
  timer = 0;
}

// Advances the aiming time by dt and fires when due; now is on the realtime clock that
// lastInterval also uses.
void OpponentShooting::stayStep(float dt, double now) {
  OpponentVehicle* v = oppVehicle.get();
  if (!v || !bindGun()) return;
  ResetGunTransform* g = gunTransform.get();
  if (v->shootOutOfCamera) {
    // Set on the vehicle, the zone counts the opponent as on screen.
    isInCamView = true;
  } else {
    SmoothFollow* follow = SmoothFollow::instance.get();
    ng::Camera* cam = follow ? follow->object().getComponent<ng::Camera>() : nullptr;
    // With no camera to ask, isInCamView keeps its last value.
    if (cam) {
      viewPos = cam->worldToViewportPoint(v->transform().position());
      // Only the horizontal place counts: 0 is the left edge of the view and 1 the right.
      isInCamView = viewPos.x > 0 && viewPos.x < 1;
    }
  }
  if (!v->isOppReached && isInCamView) {
    // Time counts only while the opponent is in view and not yet finished. Once isInColliding is
    // set it holds until exitStep.
    timer += dt;
    if (timer > triggerStayTime) {
      isInColliding = true;
      // The barrel regains its full speed step by step: at dt = 0.02 it makes up 40 percent of the
      // gap, so 50 moves to 70 when the goal is 100.
      if (g->isShooting) g->barrelRotateSpeed = g->barrelRotateSpeed + (finalBarrelRot - g->barrelRotateSpeed) * std::clamp(20.0f * dt, 0.0f, 1.0f);
    }
  }
  // With the default fireRate of 0.26, a volley at 10.0 allows the next one after 10.26.
  if (isInColliding && now > static_cast<double>(g->fireRate) + lastInterval) {
    lastInterval = now;
    v->Shoot();
    g->isShooting = true;
    // Each volley slows the barrel to half, and the easing above brings it back.
    g->barrelRotateSpeed *= 0.5f;
  }
}

void OpponentVehicle::Shoot() {
  if (gunTransform.empty()) return;
  // The vehicle's local x is its driving direction, so bullets fly that way whatever the gun's own
  // rotation.
  const ng::Vec3 along = transform().right();
  for (const auto& h : gunTransform) {
    ResetGunTransform* g = h.get();
    if (!g) continue;
    if (g->bullet && g->spawnPoint) {
      if (ng::SceneObject* b = ng::instantiate(g->bullet, g->spawnPoint->position(), ng::Quat::lookRotation(along)))
        if (Bullet* rec = b->getComponent<Bullet>()) {
          // TakeBullet relies on these flags: with shootedFromPlayer false, the bullet costs an
          // opponent no health.
          rec->shootedFromOpp = true;
          rec->shootedFromPlayer = false;
        }
    }
    // A gun without a bullet template or muzzle still recoils and turns.
    g->ShakeGunTrigger();
    g->ShakeGunBarrel();
    g->RotateGunBarrelWhileShooting();
  }
}
