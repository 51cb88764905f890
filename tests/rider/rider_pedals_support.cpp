// A bare race bike for the rider animation tests, kept in its own file: the bike's headers and the clip
// headers cannot share one file.
#include "platform/core/engine.h"
#include "rider/BikeController.h"
#include "support/race_fixture.h"

namespace ngtest {

ng::SceneObject* makePedalBike(ng::Engine& engine) {
  resetRaceStatics();
  engine.createObject("VehicleProperties")->addComponent<VehicleProperties>();
  return &engine.createObject("Bike")->addComponent<BikeController>()->object();
}

void setPedals(ng::SceneObject* bike, bool accelerate, bool brake) {
  auto* b = bike->getComponent<BikeController>();
  b->accelerate = accelerate;
  b->brake = brake;
}

}  // namespace ngtest

#include "replay/OpponentVehicle.h"

namespace ngtest {

AnimationHandler* addOpponentRider(ng::SceneObject* o, bool leftRight) {
  auto* h = o->addComponent<OpponentAnimationHandler>();
  h->leftRightAnimation = leftRight;
  h->EnableAnimation();
  return h;
}

void stopOpponentRider(AnimationHandler* h) { static_cast<OpponentAnimationHandler*>(h)->StopAnimation(); }
void helpScreenOffForOpponentRider(AnimationHandler* h) {
  static_cast<OpponentAnimationHandler*>(h)->OnDeactiveHelpScreen();
}

}  // namespace ngtest
