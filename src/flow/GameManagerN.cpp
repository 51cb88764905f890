/*
 * Sets up a race level in two stages. Waking shows the splash screen and sets the race status,
 * frame rate and time scale; the first frame records the camera's field of view and then spawns
 * the bike from the first template. The new bike is linked to the position marker and given its
 * flip height, each only if the object concerned exists.
 */
#include "flow/GameManagerN.h"

#include "flow/LevelSelectionUImanager.h"

#include "content/TextureContainer.h"
#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "rider/BikeController.h"
#include "rider/BikePos.h"

NG_COMPONENT(GameManagerN) {
  t.field("oldBike", &GameManagerN::oldBike);
  t.field("Bike", &GameManagerN::Bike);
  t.op("GenrateNewBike", &GameManagerN::GenrateNewBike);
}

void GameManagerN::onWake() {
  if (LevelSelectionUImanager* overlay = LevelSelectionUImanager::instance.get())
    if (overlay->splashScreen) overlay->splashScreen->setActive(true);
  instance = this;
  // A level woken after a crash (the lose menu's restart) still sees the last race's status until the
  // HUD's first frame, and the race camera would hold the crash's 0.6 over the whole new race.
  GamePlayUIManager::WIN_STATUS = Racing;
  ng::Time::setTargetFrameRate(60);
  ng::Time::setTimeScale(0.8f);
}

void GameManagerN::onFirstFrame() {
  // Must come before the spawn, which writes this value back to the camera. Being static, it keeps
  // its earlier value when there is no main camera.
  if (ng::Camera* cam = ng::Camera::main()) actualCameraFOV = cam->fieldOfView;
  GenrateNewBike();
  isCastleJumpFinished = false;
}

void GameManagerN::GenrateNewBike() {
  if (ng::Camera* cam = ng::Camera::main()) cam->fieldOfView = actualCameraFOV;
  // An empty list and an empty first entry are treated alike: the level goes on without a new
  // bike.
  if (Bike.empty() || !Bike.front()) {
    ng::log("GameManagerN.GenrateNewBike: no bike template set on " + object().name());
    return;
  }
  // Without a placeholder, the bike appears at this component's own position. The placeholder's
  // rotation is not used.
  const ng::Vec3 at = oldBike ? oldBike->transform().position() : transform().position();
  ng::SceneObject* spawned = ng::instantiate(Bike.front(), at, ng::Quat::identity());
  if (!spawned) return;
  BikeController::isControllable = true;
  BikeController* bike = spawned->getComponent<BikeController>();
  if (!bike) {
    ng::log("GameManagerN.GenrateNewBike: the bike template has no BikeController");
    return;
  }
  // The marker is given the bike's body transform, not the root of the spawned object.
  if (BikePos* marker = BikePos::instance.get()) marker->bike = &bike->bodyTransform();
  if (TextureContainer* tc = TextureContainer::instance.get()) bike->heightForFlip = tc->_heightForFlips;
}
