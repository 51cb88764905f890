#include "flow/GameManagerN.h"

#include "content/TextureContainer.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "rider/BikeController.h"
#include "rider/BikePos.h"

NG_COMPONENT(GameManagerN) {
  t.field("oldBike", &GameManagerN::oldBike);
  t.field("Bike", &GameManagerN::Bike);
  t.op("GenrateNewBike", &GameManagerN::GenrateNewBike);
}

void GameManagerN::onWake() {
  instance = this;
  ng::Time::setTargetFrameRate(60);
  ng::Time::setTimeScale(0.8f);
}

void GameManagerN::onFirstFrame() {
  GenrateNewBike();
  isCastleJumpFinished = false;
}

void GameManagerN::GenrateNewBike() {
  if (Bike.empty() || !Bike.front()) {
    ng::log("GameManagerN.GenrateNewBike: no bike template set on " + object().name());
    return;
  }
  const ng::Vec3 at = oldBike ? oldBike->transform().position() : transform().position();
  ng::SceneObject* spawned = ng::instantiate(Bike.front(), at, ng::Quat::identity());
  if (!spawned) return;
  BikeController::isControllable = true;
  BikeController* bike = spawned->getComponent<BikeController>();
  if (!bike) {
    ng::log("GameManagerN.GenrateNewBike: the bike template has no BikeController");
    return;
  }
  if (BikePos* marker = BikePos::instance.get()) marker->bike = &bike->bodyTransform();
  if (TextureContainer* tc = TextureContainer::instance.get()) bike->heightForFlip = tc->_heightForFlips;
}
