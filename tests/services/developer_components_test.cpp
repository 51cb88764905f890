// The developer components: the sentence probe, the frame-rate label and the lanes' shared flag.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"
#include "services/DeveloperComponents.h"
#include "support/engine_fixture.h"

namespace {

// The words "an", "of", "is" and "up" stay in lower case while "to" is capitalised, so word length
// does not decide. A word that already has its capital, one that starts with a digit and the empty
// string come back unchanged.
TEST(UpperCaseSentenceTest, FirstLetterCapital) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"an", "an"}, Case{"of", "of"}, Case{"is", "is"}, Case{"up", "up"}, Case{"to", "To"},
                        Case{"cat", "Cat"}, Case{"a", "A"}, Case{"apple", "Apple"}, Case{"Of", "Of"}, Case{"", ""},
                        Case{"9lives", "9lives"}})
    EXPECT_EQ(UpperCaseSentence::FirstLetterCapital(c.in), c.out) << c.in;
  UpperCaseSentence s;
  // Every word is followed by a space, the last one too, and "of" keeps its small letter inside a
  // sentence. Afterwards updatedSentence holds just the last word, not the whole sentence.
  EXPECT_EQ(s.FirstLetterUpperCaseSentence("king of the road"), "King of The Road ");
  EXPECT_EQ(s.updatedSentence, "Road");
}

// Rounding halves upwards would turn 60.5 into 61 and 0.5 into 1; here both go down to the even
// neighbour, while 59.5 and 61.5 go up to theirs.
TEST(FpsTest, RoundsHalvesToTheEvenNeighbour) {
  EXPECT_EQ(Fps::rateLabel(59.5f), "FPS :60");
  EXPECT_EQ(Fps::rateLabel(60.5f), "FPS :60");
  EXPECT_EQ(Fps::rateLabel(61.5f), "FPS :62");
  EXPECT_EQ(Fps::rateLabel(59.4f), "FPS :59");
  EXPECT_EQ(Fps::rateLabel(0.5f), "FPS :0");
}

class DeveloperTest : public ngtest::EngineTest {};

TEST_F(DeveloperTest, FpsShowsTheRateAndPauseAndStaysSingle) {
  // The instance is static, so one left from an earlier test is dropped before the first label is
  // built.
  Fps::instance = nullptr;
  auto roots = build(R"({"objects": [{"name": "F", "components": [{"type": "Text"}, {"type": "Fps", "fpsText": {"ref": "F"}}]}]})");
  stepSeconds(0.3f);
  auto* text = roots[0]->getComponent<ng::Text>();
  EXPECT_EQ(text->text, "FPS :60");
  build(R"({"objects": [{"name": "F2", "components": [{"type": "Fps"}]}]})");
  step();
  // The second counter takes its whole object with it, not just the component.
  EXPECT_FALSE(ng::SceneObject::find("F2"));
  // Half speed is enough for "Pause"; the scale need not be zero. It is set back to 1 at the end
  // because it is global.
  ng::Time::setTimeScale(0.5f);
  stepSeconds(1.5f);
  EXPECT_EQ(text->text, "Pause");
  ng::Time::setTimeScale(1.0f);
}

TEST_F(DeveloperTest, LanesShareOneFlag) {
  // The flag is static and shared by both lanes, so it is armed by hand before they are built.
  Highlight_Lane::only_Once_Time = true;
  auto lane = [](const char* name, float x) {
    return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "cube", "enabled": false}, {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "Highlight_Lane"}]})";
  };
  // The lanes are 2 wide and centred at 0 and 1.5, so they span -1 to 1 and 0.5 to 2.5. The cube
  // at 0.75 is inside both at once, which makes them compete for the flag.
  auto roots = build(R"({"objects": [)" + lane("L1", 0) + "," + lane("L2", 1.5f) + R"(,
    {"name": "Cube", "tag": "PlayerCube", "position": [0.75, 0, 0], "scale": [0.5, 0.5, 0.5], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]}]})");
  ng::LogCapture log;
  stepSeconds(0.2f);
  auto* r1 = roots[0]->getComponent<ng::MeshRenderer>();
  auto* r2 = roots[1]->getComponent<ng::MeshRenderer>();
  // Which lane wins is left open; the sum only demands that exactly one is lit.
  EXPECT_EQ(static_cast<int>(r1->enabled()) + static_cast<int>(r2->enabled()), 1);
  EXPECT_EQ(log.count("My Color Change"), 1);
  EXPECT_FALSE(Highlight_Lane::only_Once_Time);
  // Leaving re-arms the flag and darkens the lane that lit.
  roots[2]->transform().setPosition({20, 0, 0});
  stepSeconds(0.2f);
  EXPECT_TRUE(Highlight_Lane::only_Once_Time);
  EXPECT_FALSE(r1->enabled() && r2->enabled());
}

TEST_F(DeveloperTest, TimedMoveSentenceAndScore) {
  auto roots = build(R"({"objects": [{"name": "M", "components": [{"type": "TestTime"}]},
    {"name": "S", "components": [{"type": "UpperCaseSentence"}]},
    {"name": "T", "components": [{"type": "Text"}, {"type": "UITExtScript", "textField": {"ref": "T"}}]}]})");
  ng::LogCapture log;
  stepSeconds(2.0f);
  EXPECT_NEAR(roots[0]->transform().position().z, 7.5f, 0.1f);
  EXPECT_TRUE(log.contains("Hello World "));
  EXPECT_TRUE(roots[1]->getComponent<UpperCaseSentence>()->finalString.empty());
  auto* t = roots[2]->getComponent<UITExtScript>();
  const float before = t->score;
  step(4);
  // The score rises by 0.5 a frame, so four frames add 2. The label shows it cut to a whole
  // number.
  EXPECT_FLOAT_EQ(t->score, before + 2.0f);
  EXPECT_EQ(roots[2]->getComponent<ng::Text>()->text, std::to_string(static_cast<int>(t->score)));
}

}  // namespace
