/*
 * Pushes a ball along a direction chosen by flags. Waking disables the component, which holds back
 * onFirstFrame until something enables it; that then finds the rigid body, switches gravity on,
 * picks the direction and calls Shoot.
 */
#include "content/CannonShoot.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"

NG_COMPONENT(CannonShoot) {
  t.field("force", &CannonShoot::force);
  t.field("spawnPoint", &CannonShoot::spawnPoint);
  t.field("right", &CannonShoot::right);
  t.field("left", &CannonShoot::left);
  t.field("forward", &CannonShoot::forward);
  t.field("backward", &CannonShoot::backward);
  t.field("direction", &CannonShoot::direction);
  t.op("Shoot", &CannonShoot::Shoot);
}

// A scene may leave the ball enabled: it waits for its trigger all the same.
void CannonShoot::onWake() { setEnabled(false); }

void CannonShoot::onFirstFrame() {
  ballRig = getComponent<ng::Rigidbody>();
  if (missing_.missing(static_cast<bool>(ballRig), *this, "CannonShoot", "rigid body")) return;
  ballRig->setUseGravity(true);
  // Right and left are world axes, while forward and backward follow the ball's rotation. With
  // both right and forward set, right wins.
  if (right) {
    direction = {1, 0, 0};
  } else if (left) {
    direction = {-1, 0, 0};
  } else if (forward) {
    direction = transform().forward();
  } else if (backward) {
    direction = -transform().forward();
  } else {
    // The direction field keeps its value and Shoot still uses it; at the default zero there is no
    // push.
    ng::log("Select any one 'Direction'");
  }
  Shoot();
}

void CannonShoot::Shoot() {
  // Shoot is also registered as an operation, so it can be called before onFirstFrame has found
  // the body.
  if (missing_.missing(static_cast<bool>(ballRig), *this, "CannonShoot", "rigid body")) return;
  ballRig->addForce(direction * force, ng::ForceMode::Force);
}
