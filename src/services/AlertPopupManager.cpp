/*
 * Shows and hides an alert panel and a loading indicator, and tests the connection by fetching a
 * page while the caller waits. Both parts start hidden, and DeActiveAlert hides them together.
 * Parts that are not set are skipped, while the message is stored either way.
 */
#include "services/AlertPopupManager.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/services/http.h"
#include "platform/ui/graphic.h"

NG_COMPONENT(AlertPopupManager) {
  t.field("loading", &AlertPopupManager::loading);
  t.field("alert", &AlertPopupManager::alert);
  t.field("alertText", &AlertPopupManager::alertText);
  t.field("probeUrl", &AlertPopupManager::probeUrl);
  t.field("probeTimeoutMs", &AlertPopupManager::probeTimeoutMs);
  t.op("DeActiveAlert", &AlertPopupManager::DeActiveAlert);
}

void AlertPopupManager::onWake() {
  if (instance && instance.get() != this) {
    ng::destroy(&object());
    return;
  }
  instance = this;
  ng::keepAcrossLoads(&object());
}

void AlertPopupManager::onFirstFrame() {
  ActiveAlert(false, "");
  ActiveLoading(false);
}

void AlertPopupManager::ActiveAlert(bool stats, const std::string& str) {
  if (alert) alert->object().setActive(stats);
  alertMessage = str;
  if (ng::Text* t = alertText.get()) t->setText(str);
}

void AlertPopupManager::ActiveLoading(bool stats) {
  if (loading) loading->object().setActive(stats);
}

void AlertPopupManager::DeActiveAlert() {
  ActiveAlert(false, "");
  ActiveLoading(false);
}

bool AlertPopupManager::HasConnection() {
  // A call made while a probe is running gets false without a test, and isConnected keeps its last
  // value.
  if (isCheckingNetInProgress) {
    ng::log("isCheckingNetInProgress Return ");
    return false;
  }
  isCheckingNetInProgress = true;
  // Opening the page is all that is asked: a few bytes are enough, and the wait is bounded.
  ng::http::Options o;
  // The setting can shorten the wait but not stretch it past the limit: 0 becomes 1 ms and 20000
  // becomes 5000.
  o.timeoutMs = std::clamp(probeTimeoutMs, 1L, kProbeTimeoutMs);
  o.maxBytes = 80;
  const ng::http::Response r = ng::http::get(probeUrl, o);
  isCheckingNetInProgress = false;
  isConnected = r.okStatus();
  return isConnected;
}
