#include "rider/CamController.h"

#include "platform/core/registry.h"
#include "platform/tween/tween.h"

NG_COMPONENT(CamController) { t.op("shakeCamOnHit", &CamController::shakeCamOnHit); }

void CamController::onWake() { instance = this; }

void CamController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void CamController::shakeCamOnHit() {
  ng::Tween::shakePosition(&object(), ng::Options{{"amount", ng::Vec3{2.0f, 1.25f, 1.0f}},
                                                  {"time", 0.5f},
                                                  {"islocal", true},
                                                  {"easetype", "linear"}});
}
