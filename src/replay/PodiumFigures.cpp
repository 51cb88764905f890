// The figures' registration and their animations, apart from the podium's moves: the animation and
// drawing headers do not go into one file together.
#include "platform/anim/animation.h"
#include "platform/core/registry.h"
#include "replay/Podium.h"

NG_COMPONENT(DummyVehicle) {
  t.field("rotateY", &DummyVehicle::rotateY);
  t.field("rotateX", &DummyVehicle::rotateX);
  t.field("body", &DummyVehicle::body);
  t.field("serialNum", &DummyVehicle::serialNum);
  t.field("progressCube", &DummyVehicle::progressCube);
  t.field("anims", &DummyVehicle::anims);
  t.op("PlayAnimation", &DummyVehicle::PlayAnimation);
}
NG_COMPONENT(DummyOpponent) { t.inherit<DummyVehicle>(); }
NG_COMPONENT(DummyPlayer) { t.inherit<DummyVehicle>(); }

void DummyVehicle::disableAnims() {
  for (auto& a : anims)
    if (ng::Animation* anim = a.get()) anim->setEnabled(false);
}
