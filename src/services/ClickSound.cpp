/*
 * Forwards the click to the current ButtonHandler, looked up per call.
 */
#include "services/ClickSound.h"

#include "flow/ButtonHandler.h"

namespace clicks {

void playButtonSound() {
  if (ButtonHandler* h = ButtonHandler::instance.get()) h->playButtonSound();
}

}  // namespace clicks
