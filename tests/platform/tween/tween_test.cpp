/*
 * Runs tweens frame by frame in a test engine and checks where objects are, which callbacks fired
 * and how many tweens remain. A test makes objects that each carry a probe component, starts
 * tweens from named options, then steps a number of frames at 60 per second. Callbacks given as
 * text reach the probe through its registered operations, and colour tweens reach its registered
 * field. Many expectations are tied to exact frame counts, so timing changes show up as off-by-one
 * failures.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/tween/path.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

namespace ngtest {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Records what tween callbacks send it by name.
class TweenProbe : public ng::Component {
 public:
  ng::Color color = ng::Color::white();
  std::vector<float> values;
  std::vector<int> done;
  int started = 0;
  void onValue(float v) { values.push_back(v); }
  void onDone(int v) { done.push_back(v); }
  void onStarted() { ++started; }
};

}  // namespace
}  // namespace ngtest

using ngtest::TweenProbe;
// Tweens find the probe's members by these registered texts, not by their C++ names: "Done" calls
// onDone. A callback option has to use the text given here.
NG_COMPONENT(TweenProbe) {
  t.field("color", &TweenProbe::color);
  t.op("OnValue", &TweenProbe::onValue);
  t.op("Done", &TweenProbe::onDone);
  t.op("Started", &TweenProbe::onStarted);
}

namespace ngtest {
namespace {

using ng::Options;
using ng::Tween;
using ng::Vec3;

class TweenTest : public EngineTest {
 protected:
  ng::SceneObject* make(const char* name) {
    ng::SceneObject* o = ng::SceneObject::create(name);
    // Probes are kept in creation order, so probes[0] belongs to the first object a test makes.
    // The objects own them; the vector only points.
    probes.push_back(o->addComponent<TweenProbe>());
    return o;
  }
  float x(ng::SceneObject* o) { return o->transform().position().x; }
  std::vector<TweenProbe*> probes;
};

TEST_F(TweenTest, DelayedEaseInBackMoveReachesTargetAtDelayPlusTime) {
  ng::SceneObject* o = make("Token");
  o->transform().setPosition({0, 0, 0});
  // The option key is written in mixed case here and in lower case elsewhere; both are accepted.
  Tween::moveTo(o, Options{{"position", Vec3{10, 0, 0}}, {"time", 1.0f}, {"EaseType", "easeInBack"},
                           {"delay", 0.5f}});
  // A tween still waiting out its delay already counts.
  EXPECT_EQ(Tween::count(o), 1);
  step(29);  // inside the delay
  EXPECT_EQ(x(o), 0.0f);
  step(1);
  EXPECT_NEAR(x(o), 0.0f, 1e-4f);
  // Ease-in-back first pulls back behind the start.
  step(15);
  // Frame 45 is 0.25 s into the move, where easeInBack is -0.064, so x is about -0.64.
  EXPECT_LT(x(o), 0.0f);
  step(44);  // 89 frames: a frame short of 1.5 s
  // After 59 of 60 moving frames the curve is at about 0.923, so x is near 9.2. The next frame
  // must land on 10 exactly, without tolerance.
  EXPECT_LT(x(o), 10.0f);
  EXPECT_GT(x(o), 8.0f);
  step(1);
  EXPECT_EQ(x(o), 10.0f);
  EXPECT_EQ(Tween::count(o), 0);
  step(10);
  EXPECT_EQ(x(o), 10.0f);
}

TEST_F(TweenTest, LoopAndPingPongRepeatAndCallCompleteEveryLeg) {
  struct Case {
    const char* loop;
    float atOneAndAHalf;  // x after 1.5 s
    float atTwo;
  } cases[] = {{"loop", 0.5f, 1.0f}, {"pingPong", 0.5f, 0.0f}, {"none", 1.0f, 1.0f}};
  for (const Case& c : cases) {
    ng::SceneObject* o = make(c.loop);
    Tween::moveTo(o, Options{{"x", 1.0f}, {"time", 1.0f}, {"easetype", "linear"}, {"looptype", c.loop},
                             {"oncomplete", "Done"}, {"oncompleteparams", 1}});
    step(90);
    // At 1.5 s the second leg is half done: loop has started again from 0, and pingPong is on its
    // way back, so both show 0.5.
    EXPECT_NEAR(x(o), c.atOneAndAHalf, 1e-4f) << c.loop;
    step(30);
    // At exactly 2 s the loop shows the end of its leg, 1, and not the restart at 0.
    EXPECT_NEAR(x(o), c.atTwo, 1e-4f) << c.loop;
    step(180);  // 5 s in all
    TweenProbe* p = o->getComponent<TweenProbe>();
    bool repeats = std::string(c.loop) != "none";
    // Five seconds hold five one-second legs, each with its own completion call. Repeating tweens
    // stay alive after that.
    EXPECT_EQ(p->done.size(), repeats ? 5u : 1u) << c.loop;
    EXPECT_EQ(Tween::count(o), repeats ? 1 : 0) << c.loop;
  }
}

TEST_F(TweenTest, ValueTweenUpdateSeesEveryFrame) {
  ng::SceneObject* o = make("Meter");
  std::vector<float> seen;
  // The callback holds seen by reference, so the tween has to finish before the vector goes; it
  // does, after 30 of the 40 frames. Both value tweens run on the same object without replacing
  // each other.
  Tween::valueTo(o, Options{{"from", 0.0f}, {"to", 2.0f}, {"time", 0.5f}, {"easetype", "linear"},
                            {"onupdate", ng::TweenArg::FloatFn([&](float v) { seen.push_back(v); })}});
  Tween::valueTo(o, Options{{"from", 1.0f}, {"to", 0.0f}, {"time", 0.25f}, {"easetype", "linear"},
                            {"onupdate", "OnValue"}});
  step(40);
  ASSERT_EQ(seen.size(), 30u);
  // The first call comes after one frame and not with the start value: seen[0] is 2 / 30, about
  // 0.067.
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], 2.0f * (i + 1) * kFrame / 0.5f, 1e-4f) << i;
  EXPECT_EQ(seen.back(), 2.0f);
  const auto& byName = probes[0]->values;
  ASSERT_EQ(byName.size(), 15u);
  EXPECT_NEAR(byName.front(), 1.0f - kFrame / 0.25f, 1e-4f);
  EXPECT_EQ(byName.back(), 0.0f);
}

TEST_F(TweenTest, CompleteByNameReachesTargetWithParameter) {
  ng::SceneObject* mover = make("Mover");
  ng::SceneObject* listener = make("Listener");
  // Without a target of its own, onstart goes to the moving object, while oncomplete is sent to
  // the listener.
  Tween::moveTo(mover, Options{{"position", Vec3{0, 1, 0}}, {"time", 0.2f}, {"onstart", "Started"},
                               {"oncomplete", "Done"}, {"oncompletetarget", listener},
                               {"oncompleteparams", ng::Value{7}}});
  step(20);
  EXPECT_EQ(probes[0]->started, 1);
  EXPECT_TRUE(probes[0]->done.empty());
  EXPECT_EQ(probes[1]->done, std::vector<int>{7});
}

TEST_F(TweenTest, StopHaltsMidWayAndLeavesObjectsWhereTheyAre) {
  ng::SceneObject* a = make("A");
  ng::SceneObject* b = make("B");
  Tween::moveTo(a, Options{{"x", 10.0f}, {"time", 1.0f}, {"easetype", "linear"}, {"oncomplete", "Done"}});
  Tween::scaleTo(b, Options{{"scale", Vec3{3, 3, 3}}, {"time", 1.0f}, {"name", "grow"}});
  Tween::rotateTo(b, Options{{"y", 90.0f}, {"time", 1.0f}});
  step(30);
  float ax = x(a);
  EXPECT_NEAR(ax, 5.0f, 1e-3f);
  Tween::stopByName(b, "grow");
  // Stopping by name takes only "grow" and leaves the rotation, which is then stopped by its kind.
  EXPECT_EQ(Tween::count(b), 1);
  Tween::stop(b, ng::TweenKind::rotateTo);
  EXPECT_EQ(Tween::count(b), 0);
  Tween::stopAll();
  EXPECT_EQ(Tween::count(a), 0);
  ng::Vec3 bs = b->transform().localScale();
  // These frames go past the time the tweens would have finished. Nothing moves, and a stopped
  // tween does not call its completion.
  step(60);
  EXPECT_EQ(x(a), ax);
  EXPECT_EQ(b->transform().localScale(), bs);
  EXPECT_TRUE(probes[0]->done.empty());
}

TEST_F(TweenTest, TinyTimeScaleFreezesAndOneResumes) {
  ng::SceneObject* o = make("Frozen");
  Tween::moveTo(o, Options{{"x", 1.0f}, {"time", 1.0f}, {"easetype", "linear"}});
  ng::SceneObject* real = make("Unscaled");
  Tween::moveTo(real, Options{{"x", 1.0f}, {"time", 1.0f}, {"easetype", "linear"}, {"ignoretimescale", true}});
  step(30);
  ng::Time::setTimeScale(1e-6f);
  float frozen = x(o);
  // Ten real seconds at this scale are 0.00001 s of game time, so x moves by far less than the
  // tolerance. The unscaled tween finishes meanwhile.
  step(600);
  EXPECT_NEAR(x(o), frozen, 1e-4f);
  EXPECT_EQ(x(real), 1.0f);
  ng::Time::setTimeScale(1.0f);
  // Half a second, or 30 frames, was left; one more absorbs rounding.
  step(31);
  EXPECT_EQ(x(o), 1.0f);
}

TEST_F(TweenTest, PathBySpeedTakesLengthOverSpeed) {
  ng::SceneObject* o = make("Car");
  std::vector<Vec3> points = {{0, 0, 0}, {3, 0, 0}, {3, 0, 4}, {6, 0, 8}};
  float length = ng::TweenPath(points).length();
  ASSERT_GT(length, 10.0f);
  const float speed = 6.0f;
  Tween::moveTo(o, Options{{"path", points}, {"speed", speed}, {"easetype", "linear"}, {"movetopath", false},
                           {"orienttopath", true}});
  // A path is done on the first frame at or past length / speed. The small subtraction keeps float
  // noise from turning, say, 120.00001 into 121 frames.
  int frames = static_cast<int>(std::ceil(length / speed * 60.0f - 1e-3f));
  step(frames - 1);
  EXPECT_GT(ng::distance(o->transform().position(), points.back()), 0.01f);
  // Facing along the path: on the last leg the heading is up and to the right (+x, +z).
  ng::Vec3 fwd = o->transform().forward();
  // The straight line of the last leg, (3,0,4) to (6,0,8), has direction (0.6, 0, 0.8), so both
  // parts clear 0.3.
  EXPECT_GT(fwd.x, 0.3f);
  EXPECT_GT(fwd.z, 0.3f);
  step(1);
  EXPECT_EQ(o->transform().position(), points.back());
  EXPECT_EQ(Tween::count(o), 0);
}

TEST_F(TweenTest, SameChannelReplacesWhenTheNewOneStarts) {
  ng::SceneObject* o = make("Label");
  o->transform().setLocalScale({0, 0, 0});
  // Up now, then down after a delay: the second must not cancel the first before it starts.
  Tween::scaleTo(o, Options{{"scale", Vec3{1, 1, 1}}, {"time", 0.5f}, {"easetype", "easeOutBack"}});
  Tween::scaleTo(o, Options{{"scale", Vec3{0, 0, 0}}, {"time", 0.25f}, {"delay", 1.0f}, {"easetype", "easeInSine"}});
  step(31);
  EXPECT_EQ(o->transform().localScale(), (Vec3{1, 1, 1}));
  step(75);
  EXPECT_EQ(o->transform().localScale(), (Vec3{0, 0, 0}));

  // A move requested every frame keeps one tween; relative moves add up.
  for (int i = 0; i < 5; ++i) {
    Tween::moveTo(o, Options{{"x", 4.0f}, {"time", 1.0f}});
    step(1);
  }
  // Each new moveTo replaces the one before it as it starts. The two moveBy tweens below both run,
  // and their offsets add up to 3.
  EXPECT_EQ(Tween::count(o, ng::TweenKind::moveTo), 1);
  ng::SceneObject* p = make("Pusher");
  Tween::moveBy(p, Options{{"x", 1.0f}, {"time", 0.5f}});
  Tween::moveBy(p, Options{{"x", 2.0f}, {"time", 0.5f}});
  step(31);
  EXPECT_NEAR(x(p), 3.0f, 1e-5f);
}

TEST_F(TweenTest, RelativeShakeAndPunchKinds) {
  ng::SceneObject* spin = make("Spin");
  // rotateBy counts in full turns, so 0.25 ends at 90 degrees.
  Tween::rotateBy(spin, Options{{"y", 0.25f}, {"time", 0.5f}, {"easetype", "linear"}});
  ng::SceneObject* cam = make("Camera");
  cam->transform().setPosition({1, 2, 3});
  Tween::shakePosition(cam, Options{{"amount", Vec3{2, 1, 0}}, {"time", 0.6f}});
  ng::SceneObject* pop = make("Pop");
  Tween::punchScale(pop, Options{{"amount", Vec3{0.5f, 0.5f, 0.5f}}, {"time", 0.5f}});
  step(10);
  EXPECT_NE(cam->transform().position(), (Vec3{1, 2, 3}));
  // The shake amount is 0 along z, so z must not change at all.
  EXPECT_EQ(cam->transform().position().z, 3.0f);
  EXPECT_NE(pop->transform().localScale(), (Vec3{1, 1, 1}));
  step(30);
  EXPECT_NEAR(spin->transform().eulerAngles().y, 90.0f, 1e-3f);
  // Shake and punch end exactly where they began, so repeated effects leave no drift.
  EXPECT_EQ(cam->transform().position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(pop->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(TweenTest, ColourAndFadeReachRegisteredColourField) {
  ng::SceneObject* o = make("Badge");
  ng::SceneObject* child = make("Glow");
  child->transform().setParent(&o->transform());
  Tween::colorTo(o, Options{{"color", ng::Color{1, 0, 0, 1}}, {"time", 0.5f}});
  step(31);
  EXPECT_EQ(probes[0]->color, (ng::Color{1, 0, 0, 1}));
  EXPECT_EQ(probes[1]->color, (ng::Color{1, 0, 0, 1}));
  // Colour tweens reach children by default, as the red child above shows; this option keeps the
  // fade on the parent.
  Tween::fadeTo(o, Options{{"alpha", 0.0f}, {"time", 0.5f}, {"includechildren", false}});
  step(31);
  EXPECT_EQ(probes[0]->color, (ng::Color{1, 0, 0, 0}));
  EXPECT_EQ(probes[1]->color.a, 1.0f);
}

TEST_F(TweenTest, EndsWithItsObjectAndReportsBadRequests) {
  ng::SceneObject* o = make("Doomed");
  Tween::moveTo(o, Options{{"x", 5.0f}, {"time", 1.0f}});
  step(5);
  ng::destroy(o);
  step(2);
  EXPECT_EQ(Tween::count(o), 0);

  ng::logging::setQuiet(true);
  ng::LogCapture log;
  ng::SceneObject* q = make("Quiet");
  // An id of 0 means that no tween was started. A missing target or object is refused, while the
  // misspelt key, unknown curve and wrong kind below are only reported and the move still starts.
  EXPECT_EQ(Tween::moveTo(q, Options{{"time", 1.0f}}), 0u);
  EXPECT_EQ(Tween::moveTo(nullptr, Options{{"x", 1.0f}}), 0u);
  EXPECT_NE(Tween::moveTo(q, Options{{"x", 1.0f}, {"tiem", 2.0f}, {"easetype", "wobbly"}, {"time", "long"}}), 0u);
  ng::logging::setQuiet(false);
  EXPECT_TRUE(log.contains("Tween.moveTo on \"Quiet\": needs"));
  EXPECT_TRUE(log.contains("no object"));
  EXPECT_TRUE(log.contains("\"tiem\""));
  EXPECT_TRUE(log.contains("wobbly"));
  EXPECT_TRUE(log.contains("\"time\" has the wrong kind"));
}

}  // namespace
}  // namespace ngtest
