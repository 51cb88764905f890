/*
 * Places its object at the target's world position plus a fixed offset in the after-frame step,
 * and creates a child object on the first frame to serve as cameraTarget.
 */
#include "rider/FollowTyrePosition.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"

NG_COMPONENT(FollowTyrePosition) {
  t.field("target", &FollowTyrePosition::target);
  t.field("xVal", &FollowTyrePosition::xVal);
  t.field("yVal", &FollowTyrePosition::yVal);
  t.field("zVal", &FollowTyrePosition::zVal);
  t.field("_renderer", &FollowTyrePosition::_renderer);
}

void FollowTyrePosition::onFirstFrame() {
  instance = this;
  applyingTargetRenderer = _renderer && _renderer->getComponent<ng::MeshRenderer>();
  ng::SceneObject* c = ng::engine().createObject("cameraTarget");
  c->transform().setParent(&transform());
  cameraTarget = c;
}

void FollowTyrePosition::onAfterFrame() {
  // The offset lies along the world axes, so turning the target does not swing it; without a
  // target the object stays put.
  if (ng::Transform* t = target.get()) transform().setPosition(t->position() + ng::Vec3{xVal, yVal, zVal});
}
