#pragma once
// A tuning slider that keeps its value under "accelVal". The race bike reads sliderValue once when it
// starts.
//
// The slider itself is reached through UiSliderControl, a component on the same object that exposes the
// control's value; the interface toolkit's slider gets an adapter of that kind when it lands.
#include "platform/core/handle.h"
#include "platform/core/object.h"

class UiSliderControl : public ng::Component {
 public:
  virtual float value() const = 0;
  virtual void setValue(float v) = 0;
};

class UiSlider : public ng::Component {
 public:
  static inline float sliderValue = 0.0f;

  ng::Handle<UiSliderControl> _slider;
  bool isStartCalled = false;

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDisable() override;
};
