/*
 * Keeps one tuning value in step between a slider control and the saved preferences. Waking loads
 * the saved value into the control, each frame copies the control's value to the static
 * sliderValue, and disabling saves it.
 */
#include "flow/UiSlider.h"

#include "flow/PrefsTable.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

NG_COMPONENT(UiSlider) {}

void UiSlider::onWake() {
  _slider = getComponent<UiSliderControl>();
  if (!_slider) {
    ng::logf("UiSlider: no slider control on \"{}\"", object().name());
    return;
  }
  if (PrefsTable::flag.getFloat() == 0.0f) {
    // First run: the authored value becomes the saved one.
    sliderValue = _slider->value();
    PrefsTable::accelVal.setFloat(sliderValue);
    PrefsTable::flag.setFloat(1.0f);
  }
  _slider->setValue(PrefsTable::accelVal.getFloat());
  sliderValue = _slider->value();
}

void UiSlider::onFirstFrame() {
  isStartCalled = true;
  ng::log("Start");
}

void UiSlider::onFrame() {
  if (_slider && _slider->value() != sliderValue) sliderValue = _slider->value();
}

// Before the first frame has run there is no live value to save, so the stored one is reloaded
// into sliderValue.
void UiSlider::onDisable() {
  if (isStartCalled) {
    isStartCalled = false;
    PrefsTable::accelVal.setFloat(sliderValue);
  } else {
    const float saved = PrefsTable::accelVal.getFloat();
    PrefsTable::accelVal.setFloat(saved);
    sliderValue = saved;
  }
}
