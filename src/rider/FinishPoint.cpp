#include "rider/FinishPoint.h"

#include "platform/anim/animation.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"

NG_COMPONENT(FinishPoint) {}
NG_COMPONENT(CheckPointManager) { t.field("fuelStationStand", &CheckPointManager::fuelStationStand); }
NG_COMPONENT(CoinPickup) {}
NG_COMPONENT(FinishLine) {}

void FinishPoint::onFirstFrame() {
  FinishArea = false;
  finishPos = transform().position().y;
}

void CheckPointManager::onTriggerExit(ng::Collider& other) {
  if (count != 0 || other.object().name() != "body trigger") return;
  if (fuelStationStand)
    if (ng::Animation* anim = fuelStationStand->getComponent<ng::Animation>()) anim->play();
  count += 1;
}

void CoinPickup::onTriggerEnter(ng::Collider&) {
  // The 2D terrain generator and its object pool are not part of this build: no scene has a pool to
  // leave, so the pick-up has nothing to remove itself from.
}

void FinishLine::onTriggerEnter(ng::Collider& other) { (void)other.object().compareTag("Bike"); }
