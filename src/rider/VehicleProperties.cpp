#include "rider/VehicleProperties.h"

#include "platform/core/registry.h"

NG_COMPONENT(VehicleProperties) {
  t.field("_accel", &VehicleProperties::_accel);
  t.field("_MaxSpeed", &VehicleProperties::_MaxSpeed);
  t.field("_slowDownSpd", &VehicleProperties::_slowDownSpd);
  t.field("_gravity", &VehicleProperties::_gravity);
}

void VehicleProperties::onWake() {
  instance = this;
  actualAccel = _accel;
  // The race starts on the gentle step; the authored step comes back once the race runs.
  _accel = 1.0f;
}

ng::Routine VehicleProperties::SetActaulPickUp() {
  ng::Handle<VehicleProperties> self = this;
  co_await ng::wait::seconds(1.0);
  if (self) self->_accel = self->actualAccel;
}
