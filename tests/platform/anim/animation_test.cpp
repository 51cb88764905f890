/*
 * Plays small clips, written as JSON text, on one to four scene objects and checks the transforms
 * they produce after a given number of frames. The first group drives the Animation component
 * through its states (weight, layer, speed, time), the second the Animator through a controller's
 * parameters, transitions and IK pass. Frame counts stand for time at sixty frames a second, so
 * step(15) is a quarter of a second. Most clips hold a constant or rise evenly, which lets a
 * position read back tell directly which time or weight was applied. Helper components receive
 * clip events or act inside the engine's passes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/assets.h"
#include "platform/core/registry.h"
#include "support/engine_fixture.h"

namespace ngtest {
namespace {

using ng::Quat;
using ng::Vec3;

// A parse error is reported but does not stop the test; the caller then goes on with a null clip.
std::shared_ptr<ng::AnimationClip> clipFrom(const char* json) {
  std::string error;
  auto c = ng::AnimationClip::parse(json, "test", error);
  EXPECT_TRUE(c) << error;
  return c;
}

// A constant clip: the root's local x held at a value for one second.
std::shared_ptr<ng::AnimationClip> holdX(const char* name, float x) {
  // Doubled braces are fmt's escape for one literal brace. The value is passed twice, for the key
  // at 0 s and the key at 1 s, so blending between the keys cannot change it.
  return clipFrom(fmt::format(R"({{"name": "{}", "wrapMode": "loop", "curves": [
      {{"property": "localPosition.x", "keys": [[0, {}], [1, {}]]}}]}})", name, x, x).c_str());
}

void expectQuatNear(Quat a, Quat b) {
  EXPECT_LT(ng::angle(a, b), 0.05f) << "angle " << ng::angle(a, b);
}

}  // namespace
}  // namespace ngtest

namespace ngtest {
class StepCounter : public ng::Component {
 public:
  // Holds the event parameters in order of arrival, so a test can check how often an event fired
  // as well as what it carried.
  std::vector<int> steps;
  void onStep(int v) { steps.push_back(v); }
};
}  // namespace ngtest
using ngtest::StepCounter;
// The string is the name a clip event gives as its "function"; it has to match for the event to
// reach onStep.
NG_COMPONENT(StepCounter) { t.op("Step", &StepCounter::onStep); }

namespace ngtest {
// Rewrites a clip's curve from a clip event, in the middle of the animation pass.
class ClipEditor : public ng::Component {
 public:
  // The same clip object that the tested Animations play, not a copy, so an edit here reaches them
  // all.
  std::shared_ptr<ng::AnimationClip> target;
  // Tells the test loop in which frame the event fired.
  bool edited = false;
  void onEdit(int v) {
    // Needs a target with at least one curve. The event's parameter becomes the value of the whole
    // curve, so param 5 turns a clip held at 1 into one held at 5.
    target->curves[0].curve = ng::AnimCurve::constant(0.0f, 1.0f, static_cast<float>(v));
    edited = true;
  }
};
}  // namespace ngtest
using ngtest::ClipEditor;
NG_COMPONENT(ClipEditor) { t.op("Edit", &ClipEditor::onEdit); }

namespace ngtest {
namespace {

class AnimationTest : public EngineTest {
 protected:
  // The child's name matters: curves with the path "Spine" find it by that name below the object
  // that carries the Animation.
  ng::SceneObject* rider() {
    ng::SceneObject* o = ng::SceneObject::create("Rider");
    ng::SceneObject* spine = ng::SceneObject::create("Spine");
    spine->transform().setParent(&o->transform(), false);
    return o;
  }
};

TEST_F(AnimationTest, AdditiveLeanAtHalfTimeAddsMidPoseToBase) {
  ng::SceneObject* o = rider();
  auto* anim = o->addComponent<ng::Animation>();
  anim->addClip(clipFrom(R"({"name": "RIDING", "wrapMode": "loop", "curves": [
      {"path": "Spine", "property": "localPosition.x", "keys": [[0, 1], [1, 1]]},
      {"path": "Spine", "property": "localRotation.y", "keys": [[0, 20], [1, 20]]}]})"));
  // Both curves start at 0, so the pose sampled at a given time is also the difference from the
  // first pose that an additive layer adds.
  anim->addClip(clipFrom(R"({"name": "LEFT", "curves": [
      {"path": "Spine", "property": "localRotation.z", "interpolation": "linear", "keys": [[0, 0], [1, 30]]},
      {"path": "Spine", "property": "localPosition.y", "interpolation": "linear", "keys": [[0, 0], [1, 2]]}]})"));
  ng::AnimationState* lean = anim->state("LEFT");
  ASSERT_TRUE(lean);
  lean->layer = 11;
  lean->blendMode = ng::AnimationBlendMode::additive;
  lean->wrapMode = ng::WrapMode::clampForever;
  lean->enabled = true;
  lean->weight = 1.0f;
  // At zero speed the frame steps do not move the time, and the pose depends on
  // setNormalizedTime() alone.
  lean->speed = 0.0f;
  lean->setNormalizedTime(0.5f);
  anim->play("RIDING");
  step(1);
  ng::Transform& spine = *o->transform().find("Spine");
  EXPECT_NEAR(spine.localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(spine.localPosition().y, 1.0f, 1e-5f);
  // Half of the 30 degrees is 15, multiplied on the right of the base rotation, so the lean turns
  // about the axes the base has already turned. Swapping the factors gives a different rotation.
  expectQuatNear(spine.localRotation(), Quat::euler(0, 20, 0) * Quat::euler(0, 0, 15));

  // Past the end the lean holds its last pose; before the start it adds nothing.
  lean->setNormalizedTime(1.7f);
  step(1);
  EXPECT_NEAR(spine.localPosition().y, 2.0f, 1e-5f);
  lean->setNormalizedTime(-0.4f);
  step(1);
  EXPECT_NEAR(spine.localPosition().y, 0.0f, 1e-5f);
  expectQuatNear(spine.localRotation(), Quat::euler(0, 20, 0));
}

// The clip is 2 s long and its x equals its time, so x shows the time each wrap mode picked. At
// 2.5 s loop gives 2.5 - 2 = 0.5 and pingPong 4 - 2.5 = 1.5. Once and clampForever both leave x at
// 2 at the end; they differ in whether the state still counts as playing.
TEST_F(AnimationTest, WrapModesAtAndPastTheEnd) {
  struct Case {
    ng::WrapMode mode;
    float time;
    float x;
    bool playingAfter;
  } cases[] = {
      {ng::WrapMode::once, 1.0f, 1.0f, true},         {ng::WrapMode::once, 2.0f, 2.0f, false},
      {ng::WrapMode::once, 3.0f, 2.0f, false},        {ng::WrapMode::loop, 2.5f, 0.5f, true},
      {ng::WrapMode::pingPong, 2.5f, 1.5f, true},     {ng::WrapMode::pingPong, 4.0f, 0.0f, true},
      {ng::WrapMode::clampForever, 2.0f, 2.0f, true}, {ng::WrapMode::clampForever, 9.0f, 2.0f, true},
  };
  auto clip = clipFrom(R"({"name": "slide", "curves": [
      {"property": "localPosition.x", "interpolation": "linear", "keys": [[0, 0], [2, 2]]}]})");
  for (const Case& c : cases) {
    ng::SceneObject* o = ng::SceneObject::create("Slider");
    auto* anim = o->addComponent<ng::Animation>();
    anim->addClip(clip);
    ng::AnimationState* s = anim->state("slide");
    // The wrap mode is set on this object's own state, so the cases can share one clip.
    s->wrapMode = c.mode;
    anim->play("slide");
    // With no speed, the step samples exactly the time of the case and not one frame later.
    s->speed = 0.0f;
    s->time = c.time;
    step(1);
    EXPECT_NEAR(o->transform().localPosition().x, c.x, 1e-5f) << ng::wrapModeName(c.mode) << " at " << c.time;
    EXPECT_EQ(anim->isPlaying("slide"), c.playingAfter) << ng::wrapModeName(c.mode) << " at " << c.time;
    ng::destroy(o);
  }
}

TEST_F(AnimationTest, CrossFadeBlendsOverItsTime) {
  ng::SceneObject* o = ng::SceneObject::create("Door");
  auto* anim = o->addComponent<ng::Animation>();
  anim->addClip(holdX("closed", 0.0f));
  anim->addClip(holdX("open", 10.0f));
  anim->play("closed");
  step(1);
  EXPECT_EQ(o->transform().localPosition().x, 0.0f);
  anim->crossFade("open", 0.5f);
  // 15 frames are half of the 0.5 s fade, so the two clips weigh the same: 0 x 0.5 + 10 x 0.5 = 5.
  // The next 15 finish it, and the clip that faded out stops by itself.
  step(15);
  EXPECT_NEAR(o->transform().localPosition().x, 5.0f, 1e-3f);
  EXPECT_TRUE(anim->isPlaying("closed"));
  step(15);
  EXPECT_NEAR(o->transform().localPosition().x, 10.0f, 1e-4f);
  EXPECT_FALSE(anim->isPlaying("closed"));
  EXPECT_TRUE(anim->isPlaying("open"));
  // Blend adds a state's weight without touching the others.
  anim->blend("closed", 1.0f, 0.0f);
  step(1);
  // Both states now have weight 1 on the same layer, and the weights are normalised: (0 + 10) / 2
  // = 5, not 10.
  EXPECT_NEAR(o->transform().localPosition().x, 5.0f, 1e-4f);
}

TEST_F(AnimationTest, ClipsFromFilesPlayAutomaticallyAndBadNamesAreLogged) {
  auto roots = build(R"({"objects": [{"name": "Lean", "components": [
      {"type": "Animation", "clip": "anim/rider_lean_left.json", "wrapMode": 2}]}]})");
  ASSERT_EQ(roots.size(), 1u);
  auto* anim = roots[0]->getComponent<ng::Animation>();
  ASSERT_TRUE(anim && anim->clip);
  step(2);
  // The state goes by the name written inside the clip, not by the file name, and plays without a
  // call to play().
  EXPECT_TRUE(anim->isPlaying("LEFT"));
  // Quiet mode keeps the expected message out of the test output, while the capture, made before
  // the failing call, still receives it.
  ng::logging::setQuiet(true);
  ng::LogCapture log;
  EXPECT_FALSE(anim->play("JUMP"));
  ng::logging::setQuiet(false);
  EXPECT_TRUE(log.contains("Animation.play on \"Lean\": no clip named \"JUMP\""));
}

TEST_F(AnimationTest, AnimatorBoolMovesBetweenStatesThroughTransition) {
  // The clips are put in the asset store under the paths the controller text uses, so they have to
  // be there before the controller plays them.
  ng::Assets::put<ng::AnimationClip>("anim/test_idle.json", holdX("idle", 0.0f));
  ng::Assets::put<ng::AnimationClip>("anim/test_lean.json", holdX("lean", 4.0f));
  std::string error;
  auto controller = ng::AnimatorController::parse(R"({
    "parameters": [{"name": "lean", "type": "bool"}],
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": "anim/test_idle.json",
       "transitions": [{"to": "Lean", "duration": 0.5, "conditions": [{"parameter": "lean", "mode": "if"}]}]},
      {"name": "Lean", "clip": "anim/test_lean.json",
       "transitions": [{"to": "Idle", "duration": 0.25, "conditions": [{"parameter": "lean", "mode": "ifNot"}]}]}
    ]})", "test.controller.json", error);
  ASSERT_TRUE(controller) << error;
  ng::SceneObject* o = ng::SceneObject::create("Shark");
  auto* animator = o->addComponent<ng::Animator>();
  animator->setController(controller);
  step(5);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(o->transform().localPosition().x, 0.0f);
  animator->setBool("lean", true);
  step(15);  // half of the 0.5 s transition
  EXPECT_TRUE(animator->isInTransition());
  // The transition takes 30 frames to cover a distance of 4, about 0.133 per frame, so the
  // tolerance allows for it starting one frame sooner or later.
  EXPECT_NEAR(o->transform().localPosition().x, 2.0f, 0.15f);
  // 15 + 16 = 31 frames, one more than the 0.5 s transition needs. The way back takes 0.25 s, or
  // 15 frames, and the 20 stepped below leave some room.
  step(16);
  EXPECT_FALSE(animator->isInTransition());
  EXPECT_EQ(animator->currentStateName(), "Lean");
  EXPECT_NEAR(o->transform().localPosition().x, 4.0f, 1e-4f);
  animator->setBool("lean", false);
  step(20);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_NEAR(o->transform().localPosition().x, 0.0f, 1e-4f);
}

TEST_F(AnimationTest, ClipEventsCallOperationsAsTimePassesThem) {
  ng::SceneObject* o = ng::SceneObject::create("Thrower");
  auto* counter = o->addComponent<StepCounter>();
  auto* anim = o->addComponent<ng::Animation>();
  anim->addClip(clipFrom(R"({"name": "throw", "wrapMode": "loop", "length": 1,
      "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 0]]}],
      "events": [{"time": 0.5, "function": "Step", "param": 3}]})"));
  anim->play("throw");
  // 29 frames end at about 0.48 s, just short of the event at 0.5 s, and two more pass it. Another
  // 60 bring the time to about 1.52 s, past the event in the second loop, so it fires once per
  // loop and not once per frame.
  step(29);
  EXPECT_TRUE(counter->steps.empty());
  step(2);
  EXPECT_EQ(counter->steps, std::vector<int>{3});
  step(60);
  EXPECT_EQ(counter->steps.size(), 2u);
}

// Objects playing one clip at one time share its samples within a pass; a curve edited by game code in
// the middle of that pass must reach every object sampled after the edit.
TEST_F(AnimationTest, ACurveEditedByAnEventMidPassReachesTheObjectsSampledAfterIt) {
  auto hold = holdX("hold", 1.0f);
  // The test relies on the pass visiting the Animations in the order they are made here: one
  // before the editor, one after it. Keep that order when adding objects, or the expectations for
  // the event's frame no longer hold.
  ng::SceneObject* before = ng::SceneObject::create("Before");
  ng::SceneObject* editor = ng::SceneObject::create("Editor");
  ng::SceneObject* after = ng::SceneObject::create("After");
  auto* first = before->addComponent<ng::Animation>();
  first->addClip(hold);
  first->play("hold");
  auto* edit = editor->addComponent<ClipEditor>();
  edit->target = hold;
  auto* trigger = editor->addComponent<ng::Animation>();
  trigger->addClip(clipFrom(R"({"name": "trigger", "wrapMode": "once", "length": 1,
      "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 0]]}],
      "events": [{"time": 0.5, "function": "Edit", "param": 5}]})"));
  trigger->play("trigger");
  auto* last = after->addComponent<ng::Animation>();
  last->addClip(hold);
  last->play("hold");
  // The event is due after about 30 frames; the limit of 60 ends the loop if it never fires, and
  // the assertion after it then fails.
  for (int i = 0; i < 60 && !edit->edited; ++i) {
    step(1);
    if (!edit->edited) {
      EXPECT_FLOAT_EQ(after->transform().localPosition().x, 1.0f);
    }
  }
  ASSERT_TRUE(edit->edited);
  // The event's frame: "Before" was posed ahead of the edit, "After" behind it in the same pass.
  EXPECT_FLOAT_EQ(before->transform().localPosition().x, 1.0f);
  EXPECT_FLOAT_EQ(after->transform().localPosition().x, 5.0f);
  // A frame later the edit has also reached the object that was sampled too early, so no samples
  // are carried over from the previous pass.
  step(1);
  EXPECT_FLOAT_EQ(before->transform().localPosition().x, 5.0f);
  EXPECT_FLOAT_EQ(after->transform().localPosition().x, 5.0f);
}

// An object playing one clip at full weight must be posed to the bit as when the same clip goes through
// the full blend (here forced by a second, lower-layer state that gets no weight left): partial channels,
// a rest rotation in the other hemisphere, a -0 in the rest pose and times across the loop.
TEST_F(AnimationTest, OneClipAtFullWeightPosesToTheBitAsTheFullBlend) {
  // The root's x and z have no curve and must keep their rest values. Two curves drive the spine's
  // localScale.x; the test does not say which one wins, only that both ways of posing agree on it.
  auto sway = clipFrom(R"({"name": "sway", "wrapMode": "loop", "curves": [
      {"property": "localPosition.y", "keys": [[0, 0], [0.37, 1.3], [1, 0]]},
      {"path": "Spine", "property": "localRotation.z", "keys": [[0, -20], [0.5, 20], [1, -20]]},
      {"path": "Spine", "property": "localRotation.x", "keys": [[0, 3], [1, 7]]},
      {"path": "Spine", "property": "localScale.x", "keys": [[0, 1], [1, 1.5]]},
      {"path": "Spine", "property": "localScale.x", "keys": [[0, 2], [1, 0.25]]}]})");
  auto other = holdX("other", 4.0f);
  // Both riders must start from the same rest pose, since the channels without a curve are
  // compared as well.
  auto poseRest = [](ng::SceneObject* o) {
    o->transform().setLocalPose({-0.0f, 2.0f, 0.5f}, Quat::euler(10, 200, 0));
    o->transform().setLocalScale({1.25f, -0.0f, 3.0f});
    ng::Transform& spine = *o->transform().find("Spine");
    spine.setLocalPose({0.1f, -0.0f, 0.3f}, Quat::euler(0, 40, 300));
  };
  ng::SceneObject* single = rider();
  ng::SceneObject* blended = rider();
  poseRest(single);
  poseRest(blended);
  auto* one = single->addComponent<ng::Animation>();
  one->addClip(sway);
  one->play("sway");
  auto* mix = blended->addComponent<ng::Animation>();
  mix->addClip(sway);
  mix->addClip(other);
  mix->play("sway");
  ng::AnimationState* under = mix->state("other");
  // Below the layer of "sway", which takes the full weight, so the 4 this clip would put in x must
  // not show in the result.
  under->layer = -1;
  under->enabled = true;
  under->weight = 1.0f;
  // Packs position, rotation and scale (3 + 4 + 3 floats) as raw integers. Comparing floats would
  // not do, because -0 and 0 are equal as floats but differ in their bits.
  auto bits = [](ng::Transform& t) {
    Vec3 p = t.localPosition(), s = t.localScale();
    Quat q = t.localRotation();
    std::array<std::uint32_t, 10> b{};
    float f[10] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
    std::memcpy(b.data(), f, sizeof f);
    return b;
  };
  // 90 frames are 1.5 s, which takes the one-second clip past its loop point. The assertions stop
  // at the first frame that differs.
  for (int i = 0; i < 90; ++i) {
    step(1);
    ASSERT_EQ(bits(single->transform()), bits(blended->transform())) << "frame " << i;
    ASSERT_EQ(bits(*single->transform().find("Spine")), bits(*blended->transform().find("Spine"))) << "frame " << i;
  }
  // The pose did move: the clip is really applied.
  EXPECT_NE(single->transform().localPosition().y, 2.0f);
}

// Reaches for a point in the IK pass.
class Reacher : public ng::Component {
 public:
  // In world space, as the test compares it with the hand's world position.
  Vec3 goal;
  void onIkPass(int) override {
    // The Animator has to be on the same object, since the result is used without a check.
    auto* a = getComponent<ng::Animator>();
    a->setIkPosition(ng::IkGoal::rightHand, goal);
    a->setIkPositionWeight(ng::IkGoal::rightHand, 1.0f);
    // A straight arm has no bend direction of its own, so the hint decides to which side the elbow
    // goes.
    a->setIkHintPosition(ng::IkGoal::rightHand, {1, 2, 0});
    a->setIkHintPositionWeight(ng::IkGoal::rightHand, 1.0f);
  }
};

TEST_F(AnimationTest, IkPassBendsTwoBoneLimbToGoal) {
  ng::SceneObject* body = ng::SceneObject::create("Body");
  // The part hung directly on the body stays at its origin; the others sit 1 above their parent.
  // This gives a straight arm of two bones, each 1 long.
  auto chain = [&](const char* name, ng::SceneObject* parent) {
    ng::SceneObject* o = ng::SceneObject::create(name);
    o->transform().setParent(&parent->transform(), false);
    if (parent != body) o->transform().setLocalPosition({0, 1, 0});
    return o;
  };
  // The innermost call runs first, so each parent exists before its child, and the name left to
  // the test is the hand's.
  ng::SceneObject* end = chain("Hand", chain("Forearm", chain("Arm", body)));
  std::string error;
  // The state has no clip, so any movement of the arm comes from the IK pass.
  auto controller = ng::AnimatorController::parse(R"({"states": [{"name": "Still"}]})", "still", error);
  ASSERT_TRUE(controller) << error;
  auto* animator = body->addComponent<ng::Animator>();
  // The paths start at the body and name the upper joint, the middle joint and the end of the
  // limb, in that order.
  animator->ikLimbs.push_back({static_cast<int>(ng::IkGoal::rightHand), "Arm", "Arm/Forearm", "Arm/Forearm/Hand"});
  animator->setController(controller);
  auto* reacher = body->addComponent<Reacher>();
  // The goal is sqrt(1.44 + 0.25) = 1.3 from the shoulder, within the arm's reach of 2 but short
  // of it, so the hand can arrive only if the elbow bends.
  reacher->goal = {1.2f, 0.5f, 0.0f};
  step(1);
  EXPECT_LT(ng::distance(end->transform().position(), reacher->goal), 1e-3f);
  // The elbow bends toward the hint side (+x).
  EXPECT_GT(body->transform().find("Arm/Forearm")->position().x, 0.0f);
}

}  // namespace
}  // namespace ngtest
