/*
 * Joins the running AudioSystem's listeners when enabled and leaves them when disabled. Without a
 * system, enabling only logs and is not retried here, and disabling does nothing.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace ng {

NG_COMPONENT(AudioListener) {}

void AudioListener::onEnable() {
  if (AudioSystem* s = AudioSystem::current()) {
    s->addListener(this);
  } else {
    logf("AudioListener::onEnable on '{}': no audio system is running; nothing will be heard", object().name());
  }
}

void AudioListener::onDisable() {
  if (AudioSystem* s = AudioSystem::current()) s->removeListener(this);
}

}  // namespace ng
