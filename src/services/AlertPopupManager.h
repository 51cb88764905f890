#pragma once
// The persistent alert popup and loading indicator. Only what the race calls is here so far: showing and
// hiding the panel and the indicator.
#include <string>

#include "platform/core/object.h"

class AlertPopupManager : public ng::Component {
 public:
  static inline ng::Handle<AlertPopupManager> instance;

  ng::Handle<ng::Transform> loading;
  ng::Handle<ng::Transform> alert;
  // The alert's message, as last set.
  std::string alertMessage;

  void ActiveAlert(bool stats, const std::string& str);
  void ActiveLoading(bool stats);
  void DeActiveAlert();

  void onWake() override;
  void onFirstFrame() override;
};
