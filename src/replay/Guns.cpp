/*
 * Animates the opponents' guns and lists their templates. A shot pushes trigger and barrel along
 * local x and a routine returns them to rest after reloadSpeed seconds, while the barrel turns
 * during shooting. The rest positions are read on the first frame, so the shake calls must come
 * after it.
 */
#include "replay/Guns.h"

#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

NG_COMPONENT(ResetGunTransform) {
  t.field("gunTrigger", &ResetGunTransform::gunTrigger);
  t.field("gunBarrel", &ResetGunTransform::gunBarrel);
  t.field("spawnPoint", &ResetGunTransform::spawnPoint);
  t.field("bullet", &ResetGunTransform::bullet);
  t.field("gunfiringRate", &ResetGunTransform::gunfiringRate);
  t.field("gunTriggerMoveRate", &ResetGunTransform::gunTriggerMoveRate);
  t.field("gunBarrelMoveRate", &ResetGunTransform::gunBarrelMoveRate);
  t.field("reloadSpeed", &ResetGunTransform::reloadSpeed);
  t.field("barrelRotateSpeed", &ResetGunTransform::barrelRotateSpeed);
  t.field("position", &ResetGunTransform::position);
  t.field("rotation", &ResetGunTransform::rotation);
  t.field("scale", &ResetGunTransform::scale);
}
NG_COMPONENT(GunContainer) {
  t.field("gunPrefab_Opp1", &GunContainer::gunPrefab_Opp1);
  t.field("gunPrefab_Opp2", &GunContainer::gunPrefab_Opp2);
  t.field("gunPrefab_Opp3", &GunContainer::gunPrefab_Opp3);
}

// Either way the part moves toward negative x: with rate 1.4, a rest of -0.7 gives -0.98 and a
// rest of 0.7 gives 0.5. The rate must not be 0 when x is not negative.
float recoilX(float x, float rest, float rate) { return x < 0 ? rest * rate : rest / rate; }

void ResetGunTransform::onFirstFrame() {
  if (gunTrigger) gunTriggerStartPos = gunTrigger->localPosition();
  if (gunBarrel) gunBarrelStartPos = gunBarrel->localPosition();
  rotateDirection = {0, 0, 1};
}

void ResetGunTransform::onFrame() {
  if (isShooting && barrelRotateSpeed != 0 && gunBarrel)
    gunBarrel->rotate(rotateDirection * barrelRotateSpeed * ng::Time::deltaTime());
}

void ResetGunTransform::RotateGunBarrelWhileShooting() {
  if (barrelRotateSpeed != 0 && gunBarrel) gunBarrel->rotate(rotateDirection * barrelRotateSpeed * ng::Time::deltaTime());
}

// Only the sign of the current x is used, so overlapping recoils do not add up. The handle is
// resolved again after the wait because the part may be gone by then.
ng::Routine ResetGunTransform::recoil(ng::Handle<ng::Transform> part, ng::Vec3 rest, float rate) {
  if (ng::Transform* p = part.get()) p->setLocalPosition({recoilX(p->localPosition().x, rest.x, rate), rest.y, rest.z});
  co_await ng::wait::seconds(reloadSpeed);
  if (ng::Transform* p = part.get()) p->setLocalPosition(rest);
}

void ResetGunTransform::ShakeGunTrigger() {
  if (gunTrigger) startRoutine(recoil(gunTrigger, gunTriggerStartPos, gunTriggerMoveRate));
}
void ResetGunTransform::ShakeGunBarrel() {
  if (gunBarrel) startRoutine(recoil(gunBarrel, gunBarrelStartPos, gunBarrelMoveRate));
}

void GunContainer::onWake() {
  instance = this;
  // The order matters: entry n - 1 holds the templates of opponent n.
  gunIndexes.push_back({gunPrefab_Opp1});
  gunIndexes.push_back({gunPrefab_Opp2});
  gunIndexes.push_back({gunPrefab_Opp3});
}
