/*
 * Checks how a slider component carries one number between its control, the static
 * UiSlider::sliderValue and the stored "accelVal". Each test puts a fake control on a scene object
 * before adding the component, then reads the results at once or after stepping frames. The first
 * slider stores its control's value and sets "flag"; a later one takes the saved value and pushes
 * it into its control. Sliders made in one test share the static and the store, so the order of
 * creation matters.
 */
#include <gtest/gtest.h>

#include "flow/UiSlider.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "support/engine_fixture.h"

namespace {

// Stands in for the interface toolkit's slider.
class FakeSlider : public UiSliderControl {
 public:
  float v = 0.0f;
  float value() const override { return v; }
  void setValue(float x) override { v = x; }
};

class UiSliderTest : public ngtest::EngineTest {
 protected:
  // A slider object with the control's authored value.
  UiSlider* makeSlider(float authored, FakeSlider** control = nullptr) {
    ng::SceneObject* o = ng::SceneObject::create("Slider");
    FakeSlider* fake = o->addComponent<FakeSlider>();
    // The value has to be in place before UiSlider is added: the component reads it during
    // addComponent, and the tests check the result without a step.
    fake->v = authored;
    if (control) *control = fake;
    return o->addComponent<UiSlider>();
  }
};

TEST_F(UiSliderTest, FirstRunKeepsTheAuthoredValueLaterRunsTheSavedOne) {
  FakeSlider* control = nullptr;
  makeSlider(1.75f, &control);
  EXPECT_FLOAT_EQ(UiSlider::sliderValue, 1.75f);
  EXPECT_FLOAT_EQ(ng::Prefs::getFloat("accelVal"), 1.75f);
  EXPECT_FLOAT_EQ(ng::Prefs::getFloat("flag"), 1.0f);

  ng::Prefs::setFloat("accelVal", 0.5f);
  makeSlider(3.0f, &control);
  EXPECT_FLOAT_EQ(control->v, 0.5f);
  EXPECT_FLOAT_EQ(UiSlider::sliderValue, 0.5f);
}

TEST_F(UiSliderTest, FollowsTheControlAndSavesWhenDisabled) {
  FakeSlider* control = nullptr;
  UiSlider* slider = makeSlider(1.0f, &control);
  ng::LogCapture log;
  step();
  EXPECT_TRUE(log.contains("Start"));
  control->v = 2.25f;
  step();
  EXPECT_FLOAT_EQ(UiSlider::sliderValue, 2.25f);
  // Following the control changes only the static; the store keeps 1.0 until the slider is
  // disabled.
  EXPECT_FLOAT_EQ(ng::Prefs::getFloat("accelVal"), 1.0f);
  slider->setEnabled(false);
  EXPECT_FLOAT_EQ(ng::Prefs::getFloat("accelVal"), 2.25f);
  EXPECT_FALSE(slider->isStartCalled);
}

// Disabled before its first frame, the slider's value is thrown away for the saved one.
TEST_F(UiSliderTest, DisabledBeforeStartRestoresTheSavedValue) {
  FakeSlider* control = nullptr;
  UiSlider* slider = makeSlider(1.0f, &control);
  UiSlider::sliderValue = 9.0f;
  slider->setEnabled(false);
  EXPECT_FLOAT_EQ(UiSlider::sliderValue, 1.0f);
  EXPECT_FLOAT_EQ(ng::Prefs::getFloat("accelVal"), 1.0f);
}

TEST_F(UiSliderTest, WithoutAControlItLogsAndLeavesTheStoreAlone) {
  ng::LogCapture log;
  ng::logging::setQuiet(true);
  ng::SceneObject::create("Bare")->addComponent<UiSlider>();
  step(2);
  ng::logging::setQuiet(false);
  EXPECT_TRUE(log.contains("UiSlider: no slider control on \"Bare\""));
  EXPECT_FALSE(ng::Prefs::hasKey("flag"));
}

}  // namespace
