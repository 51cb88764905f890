/*
 * Reacts to colliders touching placed objects by hiding, showing, spawning or turning scene
 * objects. The components work separately: contact callbacks make the change or latch a flag, and
 * frame callbacks and routines carry on whatever takes time. DisableObject also follows the crash
 * state in BikeController, and the CarBlastEffect instances share one static list of blasts.
 */
#include "content/DesignerTriggers.h"

#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "rider/BikeController.h"

NG_COMPONENT(Box) {
  t.field("flag", &Box::flag);
  t.field("renderer", &Box::renderer);
  t.field("picesPrefab", &Box::picesPrefab);
  t.field("pices", &Box::pices);
}
NG_COMPONENT(CarBlastEffect) {
  t.field("offRenderer", &CarBlastEffect::offRenderer);
  t.field("onRenderer", &CarBlastEffect::onRenderer);
  t.field("flag", &CarBlastEffect::flag);
  t.field("particle", &CarBlastEffect::particle);
}
NG_COMPONENT(DisableObject) {
  t.field("objectToDisable", &DisableObject::objectToDisable);
  t.field("destroyEffect", &DisableObject::destroyEffect);
  t.field("isCollided", &DisableObject::isCollided);
}
NG_COMPONENT(minesScript) { t.field("explosion", &minesScript::explosion); }
NG_COMPONENT(HideAndSeek) {
  t.field("RotationSpeed", &HideAndSeek::RotationSpeed);
  t.field("object1", &HideAndSeek::object1);
  t.field("object2", &HideAndSeek::object2);
  t.field("object3", &HideAndSeek::object3);
  t.field("obj1RotZ", &HideAndSeek::obj1RotZ);
  t.field("obj2RotZ", &HideAndSeek::obj2RotZ);
  t.field("obj3RotZ", &HideAndSeek::obj3RotZ);
  t.field("hitFlag", &HideAndSeek::hitFlag);
}

// ---------------------------------------------------------------- Box

void Box::onFirstFrame() { renderer = getComponent<ng::MeshRenderer>(); }

// flag is set before anything else, so a box breaks once however often the rider returns. With no
// picesPrefab it still hides and stays spent.
void Box::onTriggerEnter(ng::Collider& other) {
  if (!other.object().compareTag("Player") || flag) return;
  flag = true;
  if (ng::MeshRenderer* r = renderer.get()) r->setEnabled(false);
  if (!picesPrefab) return;
  ng::SceneObject* copy = ng::instantiate(picesPrefab, &transform());
  if (!copy) return;
  copy->transform().setLocalPosition({0, 0, 0});
  pices = &copy->transform();
  // A copy of the child list, because setParent below takes pieces away from this parent while the
  // loop runs.
  const std::vector<ng::Transform*> pieces = copy->transform().children();
  for (ng::Transform* piece : pieces) {
    // Rolled per piece: 5 or more pushes toward -x, less toward +x. A piece without a Rigidbody
    // gets no push but is still detached.
    const ng::Vec3 dir = ng::random().range(0, 10) >= 5 ? ng::Vec3{-1, 0, 0} : ng::Vec3{1, 0, 0};
    if (ng::Rigidbody* rb = piece->object().getComponent<ng::Rigidbody>()) rb->addForce(dir * 20.0f);
    piece->setParent(nullptr, true);
    ng::log("Player");
  }
  ng::log("Player");
}

// ---------------------------------------------------------------- CarBlastEffect

void CarBlastEffect::onTriggerEnter(ng::Collider& other) {
  const bool player = other.object().compareTag("Player");
  if (!(player || other.object().compareTag("opponent")) || flag) return;
  flag = true;
  if (ng::MeshRenderer* r = offRenderer.get()) r->setEnabled(false);
  if (ng::MeshRenderer* r = onRenderer.get()) r->setEnabled(true);
  if (player)
    if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->ShakeCameraPos({1, 1, 1}, 0.5f);
  ng::Transform* parent = transform().parent();
  // Parents first and sets local values after, so they count from the car's parent: 2 units up its
  // y axis at scale 3.
  auto place = [parent](ng::SceneObject* p) {
    p->transform().setParent(parent, true);
    p->transform().setLocalPosition({0, 2, 0});
    p->transform().setLocalScale({3, 3, 3});
  };
  bool revived = false;
  // There is no break: every idle blast is revived and moved here, while active ones are left
  // alone. A copy is made only when none was idle.
  for (const auto& h : particles) {
    ng::SceneObject* p = h.get();
    // A member destroyed with its scene reads as empty and is skipped.
    if (!p || p->activeSelf()) continue;
    p->setActive(true);
    place(p);
    revived = true;
  }
  if (revived || !particle) return;
  ng::SceneObject* copy = ng::instantiate(particle);
  if (!copy) return;
  particles.emplace_back(copy);
  copy->setActive(false);
  copy->setActive(true);
  place(copy);
}

// The list is static, so destroying one car empties the pool for the others too. Only handles are
// dropped; the blast objects are not destroyed here.
void CarBlastEffect::onDestroy() { particles.clear(); }

// ---------------------------------------------------------------- DisableObject

void DisableObject::onFirstFrame() {
  if (ng::SceneObject* o = objectToDisable.get()) o->setActive(true);
  ng::log("Disable****************************");
}

void DisableObject::onTriggerEnter(ng::Collider&) {
  if (BikeController::crashed) return;
  isCollided = 1;
  if (ng::SceneObject* o = objectToDisable.get()) o->setActive(false);
  if (ng::SceneObject* o = destroyEffect.get()) o->setActive(true);
}

// isCollided is 0 by default, 1 after a contact and -1 once a crash is handled. The -1 keeps later
// frames of the same crash from starting more restores; a new contact must set 1 before another
// can start.
void DisableObject::onFrame() {
  if (BikeController::crashed && isCollided != -1) {
    isCollided = -1;
    startRoutine(restoreLater());
  }
}

ng::Routine DisableObject::restoreLater() {
  co_await ng::wait::seconds(5.0);
  if (ng::SceneObject* o = destroyEffect.get()) o->setActive(false);
  if (ng::SceneObject* o = objectToDisable.get()) o->setActive(true);
  ng::log("Disable****************************");
}

// ---------------------------------------------------------------- minesScript

void minesScript::onFirstFrame() { startRoutine(fanOut()); }

ng::Routine minesScript::fanOut() {
  co_await ng::wait::seconds(0.075);
  const ng::Vec3 from = transform().position();
  const std::vector<ng::Transform*> mines = transform().children();
  for (size_t i = 0; i < mines.size(); ++i) {
    ng::SceneObject& mine = mines[i]->object();
    if (ng::MeshRenderer* r = mine.getComponent<ng::MeshRenderer>()) r->setEnabled(true);
    // Starts are staggered by 0.085 s: the third mine (i = 2) waits 0.17 s, travels for 0.15 s and
    // arrives at 0.32 s.
    ng::Tween::moveFrom(&mine, {{"position", from}, {"time", 0.15f}, {"delay", static_cast<float>(i) * 0.085f}});
  }
}

void minesScript::onCollisionEnter(const ng::Collision& c) {
  if (!c.object || !c.object->compareTag("Player")) return;
  ng::log("Explode");
  // The children are hidden before the explosion joins them under this transform; the other order
  // would hide the explosion too.
  const std::vector<ng::Transform*> mines = transform().children();
  for (ng::Transform* mine : mines) mine->object().setActive(false);
  if (explosion) ng::instantiate(explosion, transform().position(), ng::Quat::identity(), &transform());
  ng::destroy(&object(), 1.0f);
}

void HideAndSeek::onTriggerEnter(ng::Collider& other) {
  if (other.object().compareTag("Player") && object().compareTag("HideAndSeek")) hitFlag = true;
}

void HideAndSeek::onFrame() {
  if (!hitFlag) return;
  // Each frame closes a share k of the remaining turn, so the motion slows near the target: speed
  // 2 at 0.02 s a frame gives k = 0.04.
  const float k = RotationSpeed * ng::Time::deltaTime();
  const std::pair<ng::Transform*, float> turns[] = {
      {object1.get(), obj1RotZ}, {object2.get(), obj2RotZ}, {object3.get(), obj3RotZ}};
  for (const auto& [o, z] : turns)
    if (o) o->setRotation(ng::lerp(o->rotation(), ng::Quat::euler({0, 0, z}), k));
}
