/*
 * Runs the camera holder's one-shot effects and moves the follower. CamController answers calls by
 * shaking its object, raising timed flags or spawning a finish effect that is destroyed after 1.5
 * seconds. To change what is followed it only hands a new transform to the CustomSmoothFollow in
 * csf, which does the moving in its own frame step.
 */
#include "rider/CamController.h"

#include "platform/core/registry.h"
#include "platform/tween/tween.h"

NG_COMPONENT(CamController) {
  t.field("cam", &CamController::cam);
  t.field("camOrgPos", &CamController::camOrgPos);
  t.field("csf", &CamController::csf);
  // The registered name drops the underscore that the member carries to stay apart from the
  // finishEffect method.
  t.field("finishEffect", &CamController::finishEffect_);
  t.field("zoomOutnew", &CamController::zoomOutnew);
  t.field("zoomInnew", &CamController::zoomInnew);
  t.field("dieCam", &CamController::dieCam);
  t.field("resetDieCam", &CamController::resetDieCam);
  t.field("dieCamIsReset", &CamController::dieCamIsReset);
  t.field("resetTimeScale", &CamController::resetTimeScale);
  t.field("dieCamZoom", &CamController::dieCamZoom);
  t.field("dieCamPos", &CamController::dieCamPos);
  t.field("dieCamEuler", &CamController::dieCamEuler);
  t.op("shakeCamOnHit", &CamController::shakeCamOnHit);
  t.op("dieCamEffect", &CamController::dieCamEffect);
  t.op("fallCamEffect", &CamController::fallCamEffect);
  t.op("LevelCompleteEffect", &CamController::LevelCompleteEffect);
  t.op("finishEffect", &CamController::finishEffect);
  t.op("BuyFinishEffect", &CamController::BuyFinishEffect);
}

NG_COMPONENT(CustomSmoothFollow) {
  t.field("target", &CustomSmoothFollow::target);
  t.field("pos", &CustomSmoothFollow::pos);
}

void CamController::onWake() { instance = this; }

void CamController::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void CamController::onFirstFrame() {
  zoomOutnew = zoomInnew = dieCam = resetDieCam = dieCamIsReset = resetTimeScale = dieCamZoom = false;
  newRotation = ng::Quat{0, 0, 0, 0};
  if (cam) camOrgPos = cam->transform().localPosition();
  dieCamPos = {-28.0f, 1.4f, -0.25f};
  dieCamEuler = {5.0f, 70.0f, 0.0f};
}

void CamController::shakeCamOnHit() {
  ng::Tween::shakePosition(&object(), ng::Options{{"amount", ng::Vec3{2.0f, 1.25f, 1.0f}},
                                                  {"time", 0.5f},
                                                  {"islocal", true},
                                                  {"easetype", "linear"}});
}

void CamController::ChangeFollowTarget(ng::SceneObject* newTarget) {
  // A null argument clears the target, and the follower then stays where it is because its frame
  // step skips an empty target.
  if (CustomSmoothFollow* f = csf.get()) f->target = newTarget ? &newTarget->transform() : nullptr;
}

void CamController::LevelCompleteEffect() { startRoutine(levelCompleteZoom()); }

// zoomOutnew is up for 0.5 seconds, then zoomInnew takes over and is still true when the routine
// ends.
ng::Routine CamController::levelCompleteZoom() {
  zoomOutnew = true;
  co_await ng::wait::seconds(0.5);
  zoomOutnew = false;
  zoomInnew = true;
}

ng::Routine CamController::dieCamReset() {
  dieCamZoom = true;
  co_await ng::wait::seconds(0.15);
  resetTimeScale = true;
  co_await ng::wait::seconds(6.0);
  dieCamZoom = false;
  dieCamIsReset = true;
  co_await ng::wait::seconds(0.1);
  resetDieCam = false;
  if (cam) {
    cam->transform().setLocalPosition(camOrgPos);
    cam->transform().setLocalRotation(ng::Quat::identity());
  }
}

void CamController::finishEffect() {
  if (!finishEffect_) return;
  if (ng::SceneObject* e = ng::instantiate(finishEffect_, &transform())) ng::destroy(e, 1.5f);
}

void CamController::BuyFinishEffect() {
  // The effect hangs under the first child, so without children there is nothing to attach it to.
  if (!finishEffect_ || transform().childCount() == 0) return;
  if (ng::SceneObject* e = ng::instantiate(finishEffect_, transform().child(0))) {
    // Pose and scale are set after parenting, so they are relative to that child: 4.5 units up,
    // unrotated.
    e->transform().setLocalPose({0.0f, 4.5f, 0.0f}, ng::Quat::identity());
    e->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    ng::destroy(e, 1.5f);
  }
}

// The offset is added in world axes, so a turning target doesn't swing it: a target at (10, 2, 0)
// with pos (0, 3, -8) gives (10, 5, -8).
void CustomSmoothFollow::onFrame() {
  if (ng::Transform* t = target.get()) transform().setPosition(t->position() + pos);
}
