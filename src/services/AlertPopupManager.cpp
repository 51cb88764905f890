#include "services/AlertPopupManager.h"

#include "platform/core/registry.h"

NG_COMPONENT(AlertPopupManager) {
  t.field("loading", &AlertPopupManager::loading);
  t.field("alert", &AlertPopupManager::alert);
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
}

void AlertPopupManager::ActiveLoading(bool stats) {
  if (loading) loading->object().setActive(stats);
}

void AlertPopupManager::DeActiveAlert() {
  ActiveAlert(false, "");
  ActiveLoading(false);
}
