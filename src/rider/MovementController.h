#pragma once
// The runner-mode rider, as far as the race, the main screen and level content use it today: the
// class-wide values they write and read, and whether it stands on "ground". No race scene holds one, so
// `instance` reads empty there.
#include "platform/core/object.h"

class MovementController : public ng::Component {
 public:
  static inline ng::Handle<MovementController> instance;
  static inline bool isInPlayScene = false;
  float airTime = 0.0f;

  // Set while the rider touches an object tagged "ground" (on contact and while it stays), cleared when
  // it leaves one.
  bool isGrounded = false;

  // Contacts: "ground" sets and clears `isGrounded`; "slowboost" raises MatColorChangeScript.jumpFlag.

  void onWake() override;
  void onDestroy() override;
  void onCollisionEnter(const ng::Collision& c) override;
  void onCollisionStay(const ng::Collision& c) override;
  void onCollisionExit(const ng::Collision& c) override;
};
