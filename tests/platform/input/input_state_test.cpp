/*
 * Feeds hand-made SDL events to InputState and text to InputScript, with no engine or window
 * involved. A frame runs in a fixed order: beginFrame ends the previous frame's press and release
 * edges, handleEvent applies the new events, and updateAxes advances the smoothed axes where a
 * test reads them. The script tests parse text, take events by time and convert one back to an SDL
 * event, while a LogCapture shows which lines were rejected.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/input/input_script.h"
#include "platform/input/input_state.h"

namespace {

using ng::InputState;
using ng::KeyCode;

// The event is zeroed first because SDL_Event is a union and the fields not set here would
// otherwise be indeterminate. The key is given as a keysym, and the scancode stays zero.
SDL_Event keyEvent(KeyCode k, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = ng::sdlFromKey(k);
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Takes window coordinates, with y counted down from the top edge.
SDL_Event mouseButton(int x, int y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Sets the absolute position and leaves xrel and yrel at zero, so the movement expected in the
// tests has to come from the difference between successive positions.
SDL_Event mouseMove(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Runs frames of 0.1 s with a set of keys held; reports the smoothed "Horizontal" after each.
struct AxisCase {
  const char* what;
  std::vector<int> presses;  // per frame: -1 Left, 0 nothing, +1 Right
  // Read with the same index as presses, so it needs at least as many entries.
  std::vector<float> expected;
};

class AxisSmoothing : public testing::TestWithParam<AxisCase> {};

TEST_P(AxisSmoothing, FollowsGravitySensitivityAndSnap) {
  const AxisCase& c = GetParam();
  InputState in;
  int held = 0;
  for (size_t f = 0; f < c.presses.size(); ++f) {
    in.beginFrame();
    int want = c.presses[f];
    // Events go out only when the wanted key changes, so a key held over several frames sends one
    // press. On a reversal the old key is released before the new one goes down, all within one
    // frame.
    if (want != held) {
      if (held == 1) in.handleEvent(keyEvent(KeyCode::Right, false));
      if (held == -1) in.handleEvent(keyEvent(KeyCode::Left, false));
      if (want == 1) in.handleEvent(keyEvent(KeyCode::Right, true));
      if (want == -1) in.handleEvent(keyEvent(KeyCode::Left, true));
      held = want;
    }
    // At 3 per second, a 0.1 s frame moves the axis by 0.3.
    in.updateAxes(0.1f);
    EXPECT_NEAR(in.getAxis("Horizontal"), c.expected[f], 1e-5f) << c.what << " frame " << f;
    // The raw reading has no smoothing and follows the keys in the same frame.
    EXPECT_EQ(in.getAxisRaw("Horizontal"), float(want)) << c.what << " frame " << f;
  }
}

// In the first row the fourth frame would reach 0.9 + 0.3 = 1.2 and is held at 1. In the reversal
// row the axis stands at 0.9 when Left goes down; without the snap it would read 0.6, but it drops
// to zero first and then moves to -0.3.
INSTANTIATE_TEST_SUITE_P(
    Table, AxisSmoothing,
    testing::Values(AxisCase{"rises at 3 per second and stops at 1", {1, 1, 1, 1, 1}, {0.3f, 0.6f, 0.9f, 1.0f, 1.0f}},
                    AxisCase{"falls back at 3 per second", {1, 1, 0, 0, 0}, {0.3f, 0.6f, 0.3f, 0.0f, 0.0f}},
                    AxisCase{"a reversal snaps through zero", {1, 1, 1, -1, -1}, {0.3f, 0.6f, 0.9f, -0.3f, -0.6f}},
                    AxisCase{"left reads negative", {-1, -1, 0}, {-0.3f, -0.6f, -0.3f}}));

TEST(InputKeys, PressAndReleaseReadForExactlyOneFrame) {
  InputState in;
  in.beginFrame();
  in.handleEvent(keyEvent(KeyCode::Space, true));
  EXPECT_TRUE(in.getKeyDown(KeyCode::Space));
  EXPECT_TRUE(in.getKey(KeyCode::Space));
  // The named button takes its edges from the Space key, so both must agree in every phase of the
  // press.
  EXPECT_TRUE(in.getButtonDown("Jump"));

  in.beginFrame();
  // Auto-repeat from the keyboard is not a new press.
  in.handleEvent(keyEvent(KeyCode::Space, true, true));
  EXPECT_FALSE(in.getKeyDown(KeyCode::Space));
  EXPECT_TRUE(in.getKey(KeyCode::Space));
  EXPECT_TRUE(in.getButton("Jump"));

  in.beginFrame();
  in.handleEvent(keyEvent(KeyCode::Space, false));
  EXPECT_TRUE(in.getKeyUp(KeyCode::Space));
  EXPECT_FALSE(in.getKey(KeyCode::Space));
  EXPECT_TRUE(in.getButtonUp("Jump"));

  in.beginFrame();
  EXPECT_FALSE(in.getKeyUp(KeyCode::Space));
  EXPECT_FALSE(in.getButtonUp("Jump"));
}

TEST(InputKeys, TapWithinOneFrameReadsBothEdges) {
  InputState in;
  in.beginFrame();
  in.handleEvent(keyEvent(KeyCode::A, true));
  // The key is up again before anything is read, so comparing the held state from frame to frame
  // would miss this tap. The edges have to be stored as the events arrive.
  in.handleEvent(keyEvent(KeyCode::A, false));
  EXPECT_TRUE(in.getKeyDown(KeyCode::A));
  EXPECT_TRUE(in.getKeyUp(KeyCode::A));
  EXPECT_FALSE(in.getKey(KeyCode::A));
}

TEST(InputKeys, UnknownNamesReadNothingAndLogOnce) {
  ng::logging::setQuiet(true);
  ng::LogCapture cap;
  InputState in;
  EXPECT_EQ(in.getAxis("Throttle"), 0.0f);
  // The second query with the same unknown name must add no line, while a different name below
  // still gets its own.
  EXPECT_EQ(in.getAxis("Throttle"), 0.0f);
  EXPECT_FALSE(in.getButton("Fire9"));
  EXPECT_EQ(cap.count("Throttle"), 1);
  EXPECT_EQ(cap.count("Fire9"), 1);
  ng::logging::setQuiet(false);
}

TEST(InputMouse, PositionIsYUpAndTheMouseIsAFinger) {
  InputState in;
  in.setScreenSize(200, 100);
  in.beginFrame();
  in.handleEvent(mouseButton(20, 10, true));
  EXPECT_TRUE(in.getMouseButtonDown(0));
  EXPECT_TRUE(in.getButtonDown("Fire1"));
  // y is flipped against the screen height: 100 - 10 = 90.
  EXPECT_EQ(in.mousePosition(), ng::Vec2(20, 90));
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).fingerId, ng::kMouseFingerId);
  EXPECT_EQ(in.getTouch(0).phase, ng::TouchPhase::Began);

  in.beginFrame();
  // No event arrives in this frame; beginFrame alone moves the finger on from Began.
  EXPECT_EQ(in.getTouch(0).phase, ng::TouchPhase::Stationary);
  EXPECT_FALSE(in.getMouseButtonDown(0));
  EXPECT_TRUE(in.getMouseButton(0));

  in.beginFrame();
  in.handleEvent(mouseMove(30, 20));
  EXPECT_EQ(in.getTouch(0).phase, ng::TouchPhase::Moved);
  // The pointer goes from (20, 90) to (30, 80) in flipped coordinates, so moving down the window
  // gives a negative y.
  EXPECT_EQ(in.getTouch(0).deltaPosition, ng::Vec2(10, -10));
  // Ten pixels read as 1.0, which is 0.1 per pixel.
  EXPECT_NEAR(in.getAxis("Mouse X"), 1.0f, 1e-6f);
  EXPECT_NEAR(in.getAxis("Mouse Y"), -1.0f, 1e-6f);

  in.beginFrame();
  in.handleEvent(mouseButton(30, 20, false));
  // A lifted finger stays readable for the frame in which it ends, and the next beginFrame removes
  // it.
  EXPECT_EQ(in.getTouch(0).phase, ng::TouchPhase::Ended);
  EXPECT_TRUE(in.getMouseButtonUp(0));

  in.beginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.getAxis("Mouse X"), 0.0f);
}

TEST(InputMouse, SingleTouchModeShowsOnlyTheFirstFinger) {
  InputState in;
  in.setScreenSize(100, 100);
  in.beginFrame();
  for (int id : {7, 8}) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    // Finger positions are fractions of the screen: 0.5 of 100 gives x = 50, and 0.25 from the top
    // gives y = 100 - 25 = 75.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    in.handleEvent(e);
  }
  EXPECT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(1).position, ng::Vec2(50, 75));
  // Switched with both fingers down and no new event, so the limit applies when touches are read.
  in.multiTouchEnabled = false;
  EXPECT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).fingerId, 7);
}

TEST(InputScriptParse, GoodLinesInTimeOrderBadLinesNamedAndSkipped) {
  ng::logging::setQuiet(true);
  ng::LogCapture cap;
  auto s = ng::InputScript::parse(
      "# warm-up\n"
      "3.00 key Up up\n"
      "1.50 key Up down\n"
      "\n"
      "2.00 pointer 640 360 down\n"
      "2.10 pointer 700 360 move\n"
      "abc key Up down\n"
      "2.20 key Nope down\n"
      "2.30 pointer 1 2 hover\n"
      "2.40 key Space down extra\n",
      "run.txt");
  ASSERT_EQ(s.events().size(), 4u);
  // The line for 1.50 stands after the one for 3.00 in the text, so coming first here proves the
  // sort.
  EXPECT_EQ(s.events()[0].time, 1.5);
  EXPECT_EQ(s.events()[0].key, KeyCode::Up);
  EXPECT_EQ(s.events()[1].kind, ng::ScriptedEvent::Kind::Pointer);
  EXPECT_EQ(s.events()[2].action, ng::ScriptedEvent::Action::Move);
  EXPECT_EQ(s.events()[3].action, ng::ScriptedEvent::Action::Up);
  for (int line : {7, 8, 9, 10}) EXPECT_TRUE(cap.contains("run.txt:" + std::to_string(line))) << line;
  // Comments and blank lines count towards line numbers but are not reported, so the four bad
  // lines are all there is.
  EXPECT_EQ(cap.lines().size(), 4u);

  // Each take hands out the events due by that time and not yet taken: none by 1.49, those at 1.5
  // and 2.0 by 2.05, then those at 2.1 and 3.0.
  EXPECT_TRUE(s.take(1.49).empty());
  EXPECT_EQ(s.take(2.05).size(), 2u);
  EXPECT_EQ(s.take(10).size(), 2u);
  EXPECT_TRUE(s.finished());
  ng::logging::setQuiet(false);
}

TEST(InputScriptParse, PointerPositionsBeyondThirtyTwoBitsAreSkippedLines) {
  ng::logging::setQuiet(true);
  ng::LogCapture cap;
  // The limits are chosen around what a float can hold: -2147483904 is the next float below -2^31,
  // and 2147483520 is the largest float below 2^31. 1e39 is beyond float range and 1e400 beyond
  // double range.
  auto s = ng::InputScript::parse(
      "1.0 pointer 3e9 10 down\n"
      "1.0 pointer 10 -2147483904 down\n"
      "1.0 pointer 1e30 1e30 move\n"
      "1.0 pointer 1e39 0 down\n"
      "1e400 key Up down\n"
      "1.0 pointer -2147483648 2147483520 down\n",
      "far.txt");
  ASSERT_EQ(s.events().size(), 1u);
  EXPECT_EQ(s.events()[0].line, 6);
  SDL_Event e = ng::InputScript::toSdl(s.events()[0]);
  EXPECT_EQ(e.button.x, INT32_MIN);
  EXPECT_EQ(e.button.y, 2147483520);
  // The first three lines must be reported as bad positions; for the other two the test requires
  // just the line number.
  for (int line : {1, 2, 3}) EXPECT_TRUE(cap.contains("far.txt:" + std::to_string(line) + "): pointer position")) << line;
  for (int line : {4, 5}) EXPECT_TRUE(cap.contains("far.txt:" + std::to_string(line) + ")")) << line;
  EXPECT_EQ(cap.lines().size(), 5u);
  ng::logging::setQuiet(false);
}

TEST(InputScriptParse, AFloodOfBadLinesGivesTenLinesOfEachKindAndOneCount) {
  ng::logging::setQuiet(true);
  std::string text;
  // Alternating lines give 50000 of each kind, so neither kind forms an unbroken run.
  for (int i = 0; i < 100000; ++i) text += i % 2 ? "garbage\n" : "1.0 key NoSuchKey down\n";
  text += "2.0 key Up down\n";
  ng::LogCapture cap;
  auto s = ng::InputScript::parse(text, "flood.txt");
  // The limit affects logging alone: the good line after the flood is still parsed.
  EXPECT_EQ(s.events().size(), 1u);
  EXPECT_EQ(cap.count("expected a time in seconds first"), ng::RepeatLimit::kRepeatLimit);
  EXPECT_EQ(cap.count("unknown key 'NoSuchKey'"), ng::RepeatLimit::kRepeatLimit);
  // 50000 bad lines less the 10 that were logged leave 49990.
  EXPECT_EQ(cap.count("InputScript(flood.txt): 49990 more lines like this (no time) were not logged"), 1);
  EXPECT_EQ(cap.count("InputScript(flood.txt): 49990 more lines like this (unknown key) were not logged"), 1);
  EXPECT_EQ(cap.lines().size(), 2u * ng::RepeatLimit::kRepeatLimit + 2u);
  // The game's own lines are never limited.
  for (int i = 0; i < 50; ++i) ng::log("game line");
  EXPECT_EQ(cap.count("game line"), 50);
  ng::logging::setQuiet(false);
}

}  // namespace
