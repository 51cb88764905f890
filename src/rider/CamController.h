#pragma once
// The runner camera holder, as far as level triggers use it: the hit shake.
#include "platform/core/object.h"

class CamController : public ng::Component {
 public:
  static inline ng::Handle<CamController> instance;

  // Shakes the holder's local position by (2, 1.25, 1) over 0.5 s, linear.
  void shakeCamOnHit();

  void onWake() override;
  void onDestroy() override;
};
