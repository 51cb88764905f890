/*
 * Feeds JSON text to the clip parser and checks the curves, events, length and error text that
 * come back, then samples the parsed clip at chosen times. One shared clip serves the parsing and
 * sampling tests, so their expected numbers all trace back to its keys. Time wrapping is tested
 * apart from any clip, through a free function that takes the mode, the time and the length. The
 * last test loads a real asset from the source tree.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/clip.h"

namespace {

// The sampling tests depend on these details: keys appear both as arrays and as an object, the
// events are out of time order, "Spine" is used by two curves, and the last curve alone runs to 2
// s. Changing a key changes the numbers expected below.
const char* kLean = R"({
  "name": "LEFT",
  "wrapMode": "clampForever",
  "curves": [
    {"path": "Spine", "property": "localRotation.z", "interpolation": "linear", "keys": [[0, 0], [1, 30]]},
    {"path": "Spine", "property": "localPosition.y", "keys": [[0, 0, 0, 0], {"time": 1, "value": 2}]},
    {"path": "", "property": "localScale.x", "interpolation": "constant", "keys": [[0, 1], [0.5, 2]]},
    {"path": "Body", "component": "MeshRenderer", "property": "color.a", "keys": [[0, 1], [2, 0]]}
  ],
  "events": [{"time": 0.8, "function": "Footstep", "param": 2}, {"time": 0.2, "function": "Lift"}]
})";

TEST(AnimationClip, ParsesCurvesEventsAndLength) {
  std::string error;
  auto clip = ng::AnimationClip::parse(kLean, "anim/lean.json", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name, "LEFT");
  EXPECT_EQ(clip->wrapMode, ng::WrapMode::clampForever);
  // The length is the last key of any curve, field curves included.
  EXPECT_FLOAT_EQ(clip->length, 2.0f);
  ASSERT_EQ(clip->curves.size(), 4u);
  EXPECT_EQ(clip->curves[0].channel, ng::ClipChannel::rotationZ);
  EXPECT_EQ(clip->curves[3].channel, ng::ClipChannel::field);
  EXPECT_EQ(clip->curves[3].component, "MeshRenderer");
  EXPECT_EQ(clip->curves[3].field, "color");
  // The part is the position of the letter in r, g, b, a, so the "a" of "color.a" gives 3.
  EXPECT_EQ(clip->curves[3].part, 3);
  ASSERT_EQ(clip->events.size(), 2u);
  // Events come out sorted by time: "Lift" at 0.2 is written second in the JSON but is first here.
  EXPECT_EQ(clip->events[0].function, "Lift");
  EXPECT_EQ(clip->events[1].kind, ng::ClipEvent::Kind::number);

  std::vector<float> values;
  // Halfway through, the rotation is 30 * 0.5 = 15 and the position is midway from 0 to 2. The
  // constant curve has a key exactly at 0.5 and already reads the new value, 2.
  clip->sample(0.5f, values);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_FLOAT_EQ(values[0], 15.0f);
  EXPECT_FLOAT_EQ(values[1], 1.0f);
  EXPECT_FLOAT_EQ(values[2], 2.0f);
  EXPECT_EQ(clip->paths(), (std::vector<std::string>{"Spine", "", "Body"}));
}

TEST(AnimationClip, SampleTransformsGroupsChannelsByPath) {
  std::string error;
  auto clip = ng::AnimationClip::parse(kLean, "lean", error);
  ASSERT_TRUE(clip) << error;
  auto poses = clip->sampleTransforms(0.25f);
  // Three paths give only two poses, because "Body" has nothing but a field curve and such curves
  // do not make a transform pose.
  ASSERT_EQ(poses.size(), 2u);
  EXPECT_EQ(poses[0].path, "Spine");
  EXPECT_TRUE(poses[0].has(ng::ClipChannel::rotationZ));
  EXPECT_TRUE(poses[0].has(ng::ClipChannel::positionY));
  EXPECT_FALSE(poses[0].has(ng::ClipChannel::positionX));
  EXPECT_FLOAT_EQ(poses[0].euler[2], 7.5f);
  EXPECT_EQ(poses[1].path, "");
  EXPECT_EQ(poses[1].scale[0], 1.0f);
  // Untouched scale channels read 1 so a sample can be applied as it stands.
  EXPECT_EQ(poses[1].scale[1], 1.0f);
}

// Each row breaks one rule of the format. The error has to name the source passed to parse and
// also contain the fragment that points at the fault, so rewording a parser message can fail a
// row.
TEST(AnimationClip, BadFilesAreErrorsNotCrashes) {
  struct Case {
    const char* text;
    const char* fragment;
  } cases[] = {
      {"not json", "malformed JSON at line 1"},
      {"[1, 2]", "not a JSON object"},
      {R"({"name": "x"})", "\"curves\""},
      {R"({"curves": [{"keys": [[0, 1]]}]})", "\"property\""},
      {R"({"curves": [{"property": "localWobble.x", "keys": [[0, 1]]}]})", "localWobble.x"},
      {R"({"curves": [{"property": "localPosition.x", "keys": []}]})", "no keys"},
      {R"({"curves": [{"property": "localPosition.x", "keys": [[0]]}]})", "[time, value]"},
      {R"({"curves": [{"property": "localPosition.x", "keys": [[1, 0], [0, 1]]}]})", "increase"},
      {R"({"curves": [{"property": "localPosition.x", "keys": [["a", 0]]}]})", "numbers"},
      {R"({"curves": [{"property": "localPosition.x", "interpolation": "cubic", "keys": [[0, 0]]}]})", "cubic"},
      {R"({"wrapMode": "sometimes", "curves": []})", "wrapMode"},
      {R"({"length": -1, "curves": []})", "length"},
      {R"({"curves": [], "events": [{"time": 1}]})", "function"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto clip = ng::AnimationClip::parse(c.text, "anim/bad.json", error);
    EXPECT_FALSE(clip) << c.text;
    EXPECT_NE(error.find("anim/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
  }
  std::string error;
  EXPECT_FALSE(ng::AnimationClip::loadFile("/nonexistent/clip.json", error));
  EXPECT_NE(error.find("/nonexistent/clip.json"), std::string::npos);
}

// The length is 2 throughout. At exactly 2.0 loop returns to 0 while once and pingPong stay on the
// end. PingPong repeats every 4 s, so 4.5 becomes 0.5 on the way up, and 2.5 is 0.5 past the turn,
// giving 1.5.
TEST(AnimationClip, WrapTimeAtAndPastTheEnd) {
  struct Case {
    ng::WrapMode mode;
    float time, expected;
  } cases[] = {
      {ng::WrapMode::once, 0.5f, 0.5f},         {ng::WrapMode::once, 2.0f, 2.0f},
      {ng::WrapMode::once, 3.0f, 2.0f},         {ng::WrapMode::clampForever, 7.0f, 2.0f},
      {ng::WrapMode::clampForever, -1.0f, 0.0f}, {ng::WrapMode::loop, 2.0f, 0.0f},
      {ng::WrapMode::loop, 2.5f, 0.5f},         {ng::WrapMode::loop, -0.5f, 1.5f},
      {ng::WrapMode::pingPong, 2.0f, 2.0f},     {ng::WrapMode::pingPong, 2.5f, 1.5f},
      {ng::WrapMode::pingPong, 4.5f, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(ng::wrapClipTime(c.mode, c.time, 2.0f), c.expected)
        << ng::wrapModeName(c.mode) << " at " << c.time;
  // A clip of zero length has no period to divide by, so looping it has to give 0 and not NaN.
  EXPECT_EQ(ng::wrapClipTime(ng::WrapMode::loop, 5.0f, 0.0f), 0.0f);
}

TEST(AnimationClip, LoadsShippedLeanClip) {
  std::string error;
  auto clip = ng::AnimationClip::loadFile(std::string(NG_SOURCE_ASSETS_DIR) + "/anim/rider_lean_left.json", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name, "LEFT");
  EXPECT_GT(clip->length, 0.0f);
}

}  // namespace
