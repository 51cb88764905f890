#pragma once
// The runner-mode rider, as far as level content reads it today: whether it stands on "ground".
#include "platform/core/object.h"

class MovementController : public ng::Component {
 public:
  static inline ng::Handle<MovementController> instance;

  // Set while the rider touches an object tagged "ground" (on contact and while it stays), cleared when
  // it leaves one.
  bool isGrounded = false;

  void onWake() override;
  void onDestroy() override;
  void onCollisionEnter(const ng::Collision& c) override;
  void onCollisionStay(const ng::Collision& c) override;
  void onCollisionExit(const ng::Collision& c) override;
};
