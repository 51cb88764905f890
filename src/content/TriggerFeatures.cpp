#include "content/TriggerFeatures.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "rider/BikeController.h"

NG_COMPONENT(TriggerFeatures) {
  t.field("enableSpeed", &TriggerFeatures::enableSpeed);
  t.field("disableSpeed", &TriggerFeatures::disableSpeed);
  t.field("enableInAirRotationSpeed", &TriggerFeatures::enableInAirRotationSpeed);
  t.field("disableInAirRotationSpeed", &TriggerFeatures::disableInAirRotationSpeed);
  t.field("speed", &TriggerFeatures::speed);
  t.field("inAirRotationSpeed", &TriggerFeatures::inAirRotationSpeed);
  t.field("zoomValue", &TriggerFeatures::zoomValue);
  t.field("enableZoomEffect", &TriggerFeatures::enableZoomEffect);
  t.field("zoomFlag", &TriggerFeatures::zoomFlag);
}

namespace {
// The zone whose capture holds the normal values: a zone of an earlier level is gone with its scene.
ng::Handle<TriggerFeatures> capturedBy;
// The zoom ramp that runs now: its host and whether it widens.
ng::Handle<TriggerFeatures> rampHost;
ng::RoutineHandle rampRoutine;
bool rampWidens = false;
}  // namespace

bool TriggerFeatures::captured() const {
  // A capture taken by a zone that is gone (an earlier level) does not count for this level.
  return static_cast<bool>(capturedBy);
}

void TriggerFeatures::onFirstFrame() { startRoutine(capture()); }

ng::Routine TriggerFeatures::capture() {
  co_await ng::wait::seconds(0.25);
  BikeController* bike = BikeController::instance.get();
  ng::Camera* cam = ng::Camera::main();
  // Without a race bike (a runner scene holding a zone) there is nothing to capture.
  if (!bike || !cam) co_return;
  actualSpeed = bike->speed;
  actualInAirRotationSpeed = bike->inAirRotationSpeed;
  actualCameraFOV = cam->fieldOfView;
  capturedBy = this;
}

void TriggerFeatures::onDestroy() {
  if (rampHost.get() == this) rampHost = {};
}

void TriggerFeatures::stopRunningRamp() {
  TriggerFeatures* host = rampHost.get();
  if (!host) return;
  host->stopRoutine(rampRoutine);
  if (rampWidens) host->enableZoomEffect = true;
  rampHost = {};
}

void TriggerFeatures::startRamp(ng::Routine r, bool widening) {
  stopRunningRamp();
  rampHost = this;
  rampWidens = widening;
  rampRoutine = startRoutine(std::move(r));
}

void TriggerFeatures::onTriggerEnter(ng::Collider& other) {
  BikeController* bike = other.object().getComponentInParent<BikeController>();
  // Before this level's capture there are no normal values to put back: a disabling zone entered then
  // restores nothing and narrows nothing.
  const bool haveCapture = captured();
  if (bike) {
    if (enableSpeed) bike->speed = speed;
    if (disableSpeed && haveCapture) {
      bike->speed = actualSpeed;
      ng::log("******ZoomIn");
      startRamp(narrow(), false);
    }
    if (enableInAirRotationSpeed) bike->inAirRotationSpeed = inAirRotationSpeed;
    if (disableInAirRotationSpeed && haveCapture) bike->inAirRotationSpeed = actualInAirRotationSpeed;
  }
  ng::Camera* cam = ng::Camera::main();
  if (enableZoomEffect && cam && haveCapture && cam->fieldOfView <= actualCameraFOV) {
    ng::log("enableZoomEffect");
    enableZoomEffect = false;
    startRamp(widen(), true);
  }
}

ng::Routine TriggerFeatures::widen() {
  ng::log("Zoomout............");
  while (true) {
    ng::Camera* cam = ng::Camera::main();
    if (!cam || cam->fieldOfView > zoomValue) break;
    co_await ng::wait::seconds(0.0001);
    if ((cam = ng::Camera::main())) cam->fieldOfView += 0.2f;
  }
  if (ng::Camera* cam = ng::Camera::main()) cam->fieldOfView = zoomValue;
  enableZoomEffect = true;
  if (rampHost.get() == this) rampHost = {};
}

ng::Routine TriggerFeatures::narrow() {
  ng::log("ZoomIn............");
  while (true) {
    ng::Camera* cam = ng::Camera::main();
    if (!cam || !(cam->fieldOfView > actualCameraFOV)) break;
    co_await ng::wait::seconds(0.0001);
    if ((cam = ng::Camera::main())) cam->fieldOfView -= 0.2f;
  }
  if (ng::Camera* cam = ng::Camera::main()) cam->fieldOfView = actualCameraFOV;
  if (rampHost.get() == this) rampHost = {};
}
