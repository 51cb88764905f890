/*
 * Listens from the first frame for the help screen's closing event and then switches off each
 * listed object that still exists.
 */
#include "rider/HelpHolder.h"

#include "flow/GamePlayUIManager.h"
#include "platform/core/registry.h"

NG_COMPONENT(HelpHolder) { t.field("helpObjects", &HelpHolder::helpObjects); }

void HelpHolder::onFirstFrame() {
  GamePlayUIManager::OnHelpScreenDeactive.add(this, &HelpHolder::hideHelp);
  subscribed_ = true;
}

void HelpHolder::onDestroy() {
  // Nothing was added if onFirstFrame did not run.
  if (subscribed_) GamePlayUIManager::OnHelpScreenDeactive.remove(this, &HelpHolder::hideHelp);
}

void HelpHolder::hideHelp() {
  for (auto& o : helpObjects)
    if (o) o->setActive(false);
}
