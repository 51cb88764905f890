/*
 * Switches sound on and off from a settings panel and applies the choice to the camera's listener.
 * The two components meet only in the static isSoundOn: the panel loads, flips and saves it, and
 * the kept SoundManagerN copies it to the listener each frame. No direct call passes between them.
 */
#include "services/SoundSetting.h"

#include "flow/ButtonHandler.h"
#include "flow/PrefsTable.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

NG_COMPONENT(SoundSetting) {
  t.field("upgrade", &SoundSetting::upgrade);
  t.field("soundsGroup", &SoundSetting::soundsGroup);
  t.field("onText", &SoundSetting::onText);
  t.op("setSound", &SoundSetting::setSound);
  t.op("settingSound", &SoundSetting::settingSound);
  t.op("backToPlay", &SoundSetting::backToPlay);
}

NG_COMPONENT(SoundManagerN) {}


void SoundSetting::onWake() {
  if (ng::SceneObject* o = onText.get()) txt = o->getComponent<ng::Text>();
  // Writes the default on the first run, so the store holds an explicit choice from then on.
  if (PrefsTable::SOUND.getString("").empty()) PrefsTable::SOUND.setString("ON");
  // Needs txt to be found first, since the label is written through it.
  setSound(false);
}

void SoundSetting::onFirstFrame() {
  if (ng::SceneObject* g = soundsGroup.get()) g->setActive(false);
}

void SoundSetting::showLabel() {
  if (ng::Text* t = txt.get()) t->setText(str);
}

void SoundSetting::setSound(bool isButtonClicked) {
  if (!isButtonClicked) {
    const bool off = PrefsTable::SOUND.getString("") == "OFF";
    str = off ? "OFF" : "ON";
    isSoundOn = !off;
    showLabel();
    return;
  }
  // Flips the flag in memory, not the saved text, so it relies on onWake having loaded that flag.
  isSoundOn = !isSoundOn;
  ng::logf("isSoundOn {}", isSoundOn);
  str = isSoundOn ? "ON" : "OFF";
  showLabel();
  PrefsTable::SOUND.setString(str);
  if (ButtonHandler* h = ButtonHandler::instance.get()) h->playButtonSound();
}

// With false, hides the upgrade object, disables this object's own image and opens the sounds
// group. With true, the first two come back and the group is left as it is.
void SoundSetting::setButtons(bool status) {
  if (ng::SceneObject* u = upgrade.get()) u->setActive(status);
  if (ng::UiImage* img = object().getComponent<ng::UiImage>()) img->setEnabled(status);
  if (!status)
    if (ng::SceneObject* g = soundsGroup.get()) g->setActive(true);
}

void SoundManagerN::onWake() {
  // The flag is static and is not cleared here, so a copy arriving with a later scene removes
  // itself.
  if (isCreatedd) {
    ng::destroy(&object());
    return;
  }
  ng::keepAcrossLoads(&object());
  isCreatedd = true;
}

void SoundManagerN::onFrame() {
  // Looked up afresh each frame, because a scene change can bring another main camera.
  ng::Camera* cam = ng::Camera::main();
  if (!cam) return;
  ng::AudioListener* listener = cam->object().getComponent<ng::AudioListener>();
  // Touches the listener only when its state differs from the flag.
  if (listener && listener->enabled() != SoundSetting::isSoundOn) listener->setEnabled(SoundSetting::isSoundOn);
}
