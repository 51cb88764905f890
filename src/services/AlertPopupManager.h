#pragma once
// The persistent alert popup: a text panel, a loading indicator and a connectivity check that answers
// within the call. The first one to wake survives scene loads; later copies destroy their own object.
#include <string>

#include "platform/core/object.h"

namespace ng {
class Text;
}

class AlertPopupManager : public ng::Component {
 public:
  static inline ng::Handle<AlertPopupManager> instance;
  // The longest the connectivity check may keep its caller waiting.
  static constexpr long kProbeTimeoutMs = 5000;

  ng::Handle<ng::Transform> loading;
  ng::Handle<ng::Transform> alert;
  ng::Handle<ng::Text> alertText;
  // The page the connectivity check opens (a setting of the scene).
  std::string probeUrl = "https://www.google.com/";
  long probeTimeoutMs = kProbeTimeoutMs;
  bool isCheckingNetInProgress = false;
  bool isConnected = false;
  // The alert's message, as last set (also without a text object).
  std::string alertMessage;

  void ActiveAlert(bool stats, const std::string& str);
  void ActiveLoading(bool stats);
  void DeActiveAlert();
  // True when the probe page answers with a success status within the time-out.
  bool HasConnection();

  void onWake() override;
  void onFirstFrame() override;
};
