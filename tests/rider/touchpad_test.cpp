/*
 * Checks how touch drags become steering values, by injecting pointer events into a full-screen
 * pad and reading it after a frame. Moves that arrive between two frames are summed and scaled by
 * speed, and the sum lasts for that one frame, so a finger at rest reads zero while still pressed.
 * Events go in before a step, because the pad's value is read once the frame has handled them.
 */
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "rider/Touchpad.h"
#include "support/engine_fixture.h"

namespace {

class TouchpadTest : public ngtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto roots = build(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720]}, {"type": "RectTransform"}], "children": [
      {"name": "Pad", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "UiImage", "color": "#00000000"},
        {"type": "Touchpad", "speed": 1}]}]}]})");
    ui = engine().system<ng::UiSystem>();
    ASSERT_NE(ui, nullptr);
    pad = ng::SceneObject::find("Pad")->getComponent<Touchpad>();
    ASSERT_NE(pad, nullptr);
    step();
    // Needs the step above: the layout must have run before the rectangle has its place on the
    // screen.
    centre = pad->object().getComponent<ng::RectTransform>()->screenRect().center();
  }
  void pointer(float dx, bool down) { ui->injectPointer(centre.x + dx, centre.y, down); }

  ng::UiSystem* ui = nullptr;
  Touchpad* pad = nullptr;
  ng::Vec2 centre;
};

TEST_F(TouchpadTest, ADragLastsOneFrameAndAStillFingerReadsZero) {
  pointer(0, true);
  step();
  EXPECT_TRUE(pad->IsPressed());
  EXPECT_EQ(pad->HorizontalValue(), 0);
  // Past the drag threshold first, then a 12-pixel move to the left.
  pointer(20, true);
  step();
  EXPECT_FLOAT_EQ(pad->HorizontalValue(), 20);
  pointer(8, true);
  step();
  EXPECT_FLOAT_EQ(pad->HorizontalValue(), -12);
  step();
  EXPECT_EQ(pad->HorizontalValue(), 0);
  EXPECT_TRUE(pad->IsPressed());
}

TEST_F(TouchpadTest, MovesBetweenTwoFramesAddUpAndSpeedScalesThem) {
  pad->speed = 0.5f;
  pointer(0, true);
  step();
  pointer(10, true);
  // Offsets count from the centre, so these are moves of 10 and 20: (10 + 20) x 0.5 = 15.
  pointer(30, true);
  step();
  EXPECT_FLOAT_EQ(pad->HorizontalValue(), 15);
}

TEST_F(TouchpadTest, LiftingTheFingerReadsZeroAtOnceEvenAfterADragInTheSameFrame) {
  pointer(0, true);
  step();
  pointer(-30, true);
  pointer(-30, false);
  step();
  EXPECT_FALSE(pad->IsPressed());
  EXPECT_EQ(pad->HorizontalValue(), 0);
}

}  // namespace
