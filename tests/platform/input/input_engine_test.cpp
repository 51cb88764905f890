/*
 * Checks input as a component reads it during onFrame, with events coming from Input::injectKey or
 * from a timed script file. Each step() lets the Watcher append one entry to its history, and the
 * tests compare that history or sum it up frame by frame.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace {

using ng::Input;
using ng::KeyCode;

// Records, frame by frame, what game code would see.
struct Watcher : ng::Component {
  // One entry per frame since the component was added, left blank when nothing was read.
  std::vector<std::string> seen;
  void onFrame() override {
    std::string s;
    if (Input::getKeyDown(KeyCode::Up)) s += "Up-down ";
    if (Input::getKey(KeyCode::Up)) s += "Up ";
    if (Input::getKeyUp(KeyCode::Up)) s += "Up-up ";
    if (Input::getMouseButtonDown(0)) s += "press ";
    if (Input::getMouseButtonUp(0)) s += "release ";
    seen.push_back(s);
  }
};

class InputEngine : public ngtest::EngineTest {};

TEST_F(InputEngine, InjectedKeysReachGameCodeForExactlyOneFrame) {
  ASSERT_NE(Input::current(), nullptr);
  auto* w = engine().createObject("W")->addComponent<Watcher>();
  step();
  // Injected between steps, so the press shows in the second frame. The five frames read nothing,
  // press edge with held, held, release edge, nothing.
  Input::injectKey(KeyCode::Up, true);
  step(2);
  Input::injectKey(KeyCode::Up, false);
  step(2);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"", "Up-down Up ", "Up ", "Up-up ", ""}));
}

TEST_F(InputEngine, ScriptDrivesKeysAndPointerOnTheFixedClock) {
  const std::string path = data_.file("run.txt");
  {
    // The inner scope closes the stream, which flushes the file before loadScript opens it.
    std::ofstream f(path);
    f << "# hold Up for half a second, then tap the screen\n"
         "0.10 key Up down\n"
         "0.60 key Up up\n"
         "0.70 pointer 640 360 down\n"
         "0.75 pointer 700 300 move\n"
         "0.80 pointer 700 300 up\n"
         "0.90 key Bogus down\n";
  }
  ng::logging::setQuiet(true);
  ng::LogCapture cap;
  ASSERT_TRUE(Input::current()->loadScript(path));
  EXPECT_TRUE(cap.contains("run.txt:7"));
  ng::logging::setQuiet(false);

  auto* w = engine().createObject("W")->addComponent<Watcher>();
  int upFrames = 0, presses = 0, releases = 0;
  float maxVertical = 0;
  ng::Vec2 pressedAt;
  ng::Vec2 lastTouchDelta;
  // Sixty steps make one second, which runs past the last good event at 0.80.
  for (int f = 0; f < 60; ++f) {
    step();
    const std::string& s = w->seen.back();
    // The space matters: "Up " matches the held token but not "Up-down " or "Up-up ".
    if (s.find("Up ") != std::string::npos) ++upFrames;
    // The peak is kept because the axis has fallen back by the end of the run.
    maxVertical = std::max(maxVertical, Input::getAxis("Vertical"));
    if (s.find("press") != std::string::npos) {
      ++presses;
      pressedAt = Input::mousePosition();
    }
    if (Input::touchCount() == 1 && Input::getTouch(0).phase == ng::TouchPhase::Moved)
      lastTouchDelta = Input::getTouch(0).deltaPosition;
    if (s.find("release") != std::string::npos) ++releases;
  }
  // 0.5 s at 60 frames a second.
  EXPECT_NEAR(upFrames, 30, 1);
  EXPECT_NEAR(maxVertical, 1.0f, 1e-5f);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
  // Scripts use pixels from the top-left; readings are y up from the bottom-left of the 720-high screen.
  EXPECT_EQ(pressedAt, ng::Vec2(640, 360));
  // The move goes from y = 720 - 360 = 360 to 720 - 300 = 420, and x from 640 to 700, so both
  // deltas are 60.
  EXPECT_EQ(lastTouchDelta, ng::Vec2(60, 60));
  EXPECT_TRUE(Input::current()->script().finished());
}

TEST_F(InputEngine, VibrateIsALogLineOnTheDesktop) {
  ng::logging::setQuiet(true);
  ng::LogCapture cap;
  Input::vibrate();
  EXPECT_TRUE(cap.contains("Vibrate"));
  ng::logging::setQuiet(false);
}

}  // namespace
