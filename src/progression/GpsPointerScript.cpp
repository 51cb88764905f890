/*
 * Switches a pointer between its looks in two ways: the setPointer calls apply a look at once,
 * while the transitionTo calls start routines that animate towards one. The shatter routine
 * finishes through setPointerUnLocked, whereas the star routine sets the completed state itself.
 * isLocked and isCompleted hold the result, and both being false means open. The back light is
 * shared by the routines that shrink and grow it, so a change of look can overlap a fade begun by
 * the look before.
 */
#include "progression/GpsPointerScript.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/tween/tween.h"
#include "progression/LevelProgressionManager.h"
#include "services/LevelSelectionMusic.h"

// camRef, isLocked and isCompleted are not registered here; code sets them at run time.
NG_COMPONENT(GpsPointerScript) {
  t.field("isBossPointer", &GpsPointerScript::isBossPointer);
  t.field("lockedPointer", &GpsPointerScript::lockedPointer);
  t.field("brokenPointer", &GpsPointerScript::brokenPointer);
  t.field("backLight", &GpsPointerScript::backLight);
  t.field("levelNumText", &GpsPointerScript::levelNumText);
  t.field("star", &GpsPointerScript::star);
  t.field("cubeToShatter", &GpsPointerScript::cubeToShatter);
  t.field("lockedIceCube", &GpsPointerScript::lockedIceCube);
  t.field("trainglesParticle", &GpsPointerScript::trainglesParticle);
  t.op("setPointerLocked", &GpsPointerScript::setPointerLocked);
  t.op("setPointerUnLocked", &GpsPointerScript::setPointerUnLocked);
  t.op("setPointerCompleted", &GpsPointerScript::setPointerCompleted);
  t.op("transitionToUnlocked", &GpsPointerScript::transitionToUnlocked);
  t.op("transitionToCompleted", &GpsPointerScript::transitionToCompleted);
}

namespace {
void setActive(const ng::Handle<ng::SceneObject>& h, bool on) {
  if (ng::SceneObject* o = h.get()) o->setActive(on);
}
void setRenderer(const ng::Handle<ng::MeshRenderer>& h, bool on) {
  if (ng::MeshRenderer* r = h.get()) r->setEnabled(on);
}
}  // namespace

void GpsPointerScript::onFirstFrame() {
  // Needs the map's onWake to have set instance. Without it camRef stays unset, and starFlyIn then
  // shows the star in place instead of flying it in.
  if (LevelProgressionManager* map = LevelProgressionManager::instance.get()) camRef = map->camOrgPosTransform;
  setActive(trainglesParticle, false);
}

void GpsPointerScript::setBoxCollider(bool on) {
  if (ng::BoxCollider* c = object().getComponent<ng::BoxCollider>()) c->setEnabled(on);
}

void GpsPointerScript::showNumber(bool on) {
  if (ng::TextMesh* t = levelNumText.get()) t->object().setActive(on);
}

void GpsPointerScript::setPointerLocked() {
  // On a boss pointer lockedPointer has the opposite role: it is the object shown once the level
  // is completed, so locking and unlocking leave it alone.
  if (!isBossPointer) setActive(lockedPointer, true);
  if (ng::SceneObject* b = backLight.get()) b->transform().setLocalScale(kBackLightFull);
  startRoutine(shrinkBackLight());
  setActive(star, false);
  isLocked = true;
  isCompleted = false;
}

void GpsPointerScript::setPointerUnLocked() {
  if (!isBossPointer) {
    setActive(lockedPointer, false);
    setRenderer(lockedIceCube, false);
    showNumber(true);
  }
  if (ng::SceneObject* b = backLight.get()) {
    b->transform().setLocalScale(kBackLightSmall);
    b->setActive(true);
  }
  startRoutine(growBackLight());
  setActive(star, false);
  // Pairs with shatter, which switches the collider off while the ice breaks.
  setBoxCollider(true);
  isLocked = false;
  isCompleted = false;
}

void GpsPointerScript::setPointerCompleted() {
  if (!isBossPointer) {
    setActive(cubeToShatter, false);
    setRenderer(lockedIceCube, false);
    setActive(lockedPointer, false);
    showNumber(false);
  } else {
    setActive(lockedPointer, true);
    // The boss's own mesh is hidden because lockedPointer takes its place.
    if (ng::MeshRenderer* own = object().getComponent<ng::MeshRenderer>()) own->setEnabled(false);
  }
  LevelProgressionManager* map = LevelProgressionManager::instance.get();
  ng::SceneObject* theme = map ? map->Theme_3n4.get() : nullptr;
  // With this theme on show the light restarts at full size and fades out visibly. Otherwise it
  // shrinks from whatever size it has, and a light already at the small size is hidden on the
  // routine's first pass.
  if (theme && theme->activeInHierarchy())
    if (ng::SceneObject* b = backLight.get()) b->transform().setLocalScale(kBackLightFull);
  startRoutine(shrinkBackLight());
  setActive(star, true);
  isLocked = false;
  isCompleted = true;
}

ng::Routine GpsPointerScript::shrinkBackLight() {
  for (;;) {
    co_await ng::wait::frame();
    ng::SceneObject* b = backLight.get();
    if (!b) co_return;
    ng::Transform& t = b->transform();
    // Closes 5% of the remaining gap per frame, so the fade depends on the frame count and not on
    // time. From full size y is 0.1 + 0.9 * 0.95^n, which first drops to 0.2 or below at frame 43;
    // the scale then snaps to its end value and the light is hidden.
    t.setLocalScale(ng::lerp(t.localScale(), kBackLightSmall, 0.05f));
    if (t.localScale().y > 0.2f) continue;
    t.setLocalScale(kBackLightSmall);
    b->setActive(false);
    co_return;
  }
}

ng::Routine GpsPointerScript::growBackLight() {
  for (;;) {
    // Repeated on every pass because a shrink started by an earlier look may still be running and
    // hides the light when it ends.
    if (ng::SceneObject* b = backLight.get()) b->setActive(true);
    co_await ng::wait::frame();
    ng::SceneObject* b = backLight.get();
    if (!b) co_return;
    ng::Transform& t = b->transform();
    // From the small size y is 1 - 0.9 * 0.95^n, which passes 0.95 at frame 57 and then snaps to
    // full.
    t.setLocalScale(ng::lerp(t.localScale(), kBackLightFull, 0.05f));
    if (t.localScale().y < 0.95f) continue;
    t.setLocalScale(kBackLightFull);
    co_return;
  }
}

void GpsPointerScript::transitionToUnlocked() { startRoutine(shatter()); }

ng::Routine GpsPointerScript::shatter() {
  // firstLevelLoadRoutine raises this static flag when it starts sliding the map. The first
  // shatter to see it clears it and waits two seconds, longer than the one-second slide; later
  // ones wait a single frame.
  if (LevelProgressionManager::isCamMovingAtFirst) {
    LevelProgressionManager::isCamMovingAtFirst = false;
    co_await ng::wait::seconds(2.0);
  } else {
    co_await ng::wait::frame();
  }
  setBoxCollider(false);
  if (!isBossPointer) {
    ng::logf("Cube to Shatter.");
    setActive(lockedPointer, false);
    setRenderer(lockedIceCube, false);
    if (ng::SceneObject* broken = brokenPointer.get()) {
      broken->setActive(true);
      // The broken ice and the cube below are used up by the effect: both are scheduled for
      // destruction three seconds after they appear.
      ng::destroy(broken, 3.0f);
    }
  }
  if (ng::SceneObject* cube = cubeToShatter.get()) {
    cube->setActive(true);
    if (ng::Rigidbody* rb = cube->getComponent<ng::Rigidbody>()) rb->addForce(cube->transform().forward() * 50.0f);
    ng::destroy(cube, 3.0f);
  }
  if (LevelSelectionMusic* music = LevelSelectionMusic::instance.get()) music->LevelUnlockButtonSound();
  co_await ng::wait::seconds(0.25);
  setActive(trainglesParticle, true);
  setPointerUnLocked();
}

void GpsPointerScript::transitionToCompleted() { startRoutine(starFlyIn()); }

ng::Routine GpsPointerScript::starFlyIn() {
  ng::SceneObject* s = star.get();
  ng::Transform* cam = camRef.get();
  if (s && cam) {
    const ng::Vec3 from = cam->position();
    // Read before the star is moved to the camera marker, since its resting place is known only
    // from its current position.
    const ng::Vec3 to = s->transform().position();
    ng::Vec3 mid = (to + from) * 0.5f;
    // Pulls the middle of the path down so that the star flies a sagging curve. With ends at
    // heights 100 and 0 the midpoint is 50, and the path point becomes -100.
    mid.y -= 150.0f;
    if (LevelSelectionMusic* music = LevelSelectionMusic::instance.get()) music->StarCollectButtonSound();
    // The star leaves the camera marker and comes back to its own place along the curve.
    s->transform().setPosition(from);
    ng::Tween::moveTo(s, {{"path", std::vector<ng::Vec3>{from, mid, to}}, {"movetopath", true}, {"time", 1.95f},
                          {"easetype", "easeInCirc"}});
  } else if (LevelSelectionMusic* music = LevelSelectionMusic::instance.get()) {
    music->StarCollectButtonSound();
  }
  LevelProgressionManager* map = LevelProgressionManager::instance.get();
  if (ng::Transform* mainCam = map ? map->mainCam.get() : nullptr)
    ng::Tween::shakePosition(&mainCam->object(),
                             {{"amount", ng::Vec3{5.0f, 0.25f, 0.0f}}, {"delay", 2.0f}, {"time", 0.6f}});
  // Shown after the move to the start of the path, so the star is not seen at its resting place
  // first.
  if (s) s->setActive(true);
  co_await ng::wait::seconds(0.25);
  if (ng::SceneObject* b = backLight.get()) b->transform().setLocalScale(kBackLightFull);
  startRoutine(shrinkBackLight());
  // Together with the 0.25 above this makes 2.05 seconds, just past the 1.95-second flight, so the
  // final look and flags are set once the star has landed. The camera shake is delayed by 2
  // seconds for the same moment.
  co_await ng::wait::seconds(1.8);
  if (isBossPointer) {
    setActive(lockedPointer, true);
    if (ng::MeshRenderer* own = object().getComponent<ng::MeshRenderer>()) own->setEnabled(false);
    if (ng::SceneObject* broken = brokenPointer.get()) {
      broken->setActive(true);
      ng::destroy(broken, 3.0f);
    }
  } else {
    setActive(lockedPointer, false);
    showNumber(false);
  }
  isLocked = false;
  isCompleted = true;
}

void GpsPointerScript::onPressed() {
  if (!isLocked && !isCompleted) ng::logf("mouse clicked");
}
