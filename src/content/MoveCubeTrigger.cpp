/*
 * Turns a "Player" entry into one action on droppingCube, chosen by the trigger's own tag. The
 * hurdle drop is handed to the tween library, slides and swings run as routines of this component
 * that write the position themselves, and the cannon and hammer tags only enable a component
 * already attached to the target. One cannon tag is also served without an entry, by a check made
 * each frame. The actions look at droppingCube first and give up through missing_ when it is not
 * set.
 */
#include "content/MoveCubeTrigger.h"

#include "content/HammerEffect.h"
#include "content/Movers.h"
#include "content/RotatingCannons.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

NG_COMPONENT(MoveCubeTrigger) {
  t.field("droppingCube", &MoveCubeTrigger::droppingCube);
  t.field("heightToDropFrom", &MoveCubeTrigger::heightToDropFrom);
  t.field("xRange", &MoveCubeTrigger::xRange);
  t.field("yRange", &MoveCubeTrigger::yRange);
  t.field("zRange", &MoveCubeTrigger::zRange);
  t.field("fallingTime", &MoveCubeTrigger::fallingTime);
  t.field("oldPosition", &MoveCubeTrigger::oldPosition);
  t.field("didMoved", &MoveCubeTrigger::didMoved);
  t.field("newArrangement", &MoveCubeTrigger::newArrangement);
  t.field("effectType", &MoveCubeTrigger::effectType);
  t.field("usePingPong", &MoveCubeTrigger::usePingPong);
  t.field("cylinderEndTime", &MoveCubeTrigger::cylinderEndTime);
  t.field("motionSpeed", &MoveCubeTrigger::motionSpeed);
  t.field("cylinderMotion", &MoveCubeTrigger::cylinderMotion);
  t.field("xRangeLeft", &MoveCubeTrigger::xRangeLeft);
  t.field("xRangeRight", &MoveCubeTrigger::xRangeRight);
  t.field("cannonMotion", &MoveCubeTrigger::cannonMotion);
  t.field("triggered", &MoveCubeTrigger::triggered);
  t.op("resetOnCrash", &MoveCubeTrigger::resetOnCrash);
}

namespace {
constexpr float kKeep = -999.0f;
// The marker is compared exactly: with xRange at -999 and the target at x = 4 the result is 4,
// while -998.9 counts as a real coordinate.
float keepOr(float authored, float current) { return authored == kKeep ? current : authored; }
}  // namespace

void MoveCubeTrigger::onFirstFrame() {
  if (droppingCube) oldPosition = droppingCube->localPosition();
  // triggered is a registered field, so a value it was given beforehand is dropped here and the
  // first entry is accepted.
  triggered = false;
}

// A second way to wake the custom cannons: it follows the camera flag of the shared instance,
// needs no entry and does not look at cannonMotion. The enabling repeats each frame while the flag
// is up.
void MoveCubeTrigger::onFrame() {
  if (!compareTag("CustomizedRotatingCannons")) return;
  RotatingCannonsCoroutine* rc = RotatingCannonsCoroutine::instance.get();
  if (rc && rc->camTransitionTrigger) enableOnTarget<RotatingCannonsCoroutine>("RotatingCannonsCoroutine");
}

void MoveCubeTrigger::onTriggerEnter(ng::Collider& other) {
  if (!other.compareTag("Player")) return;
  const std::string& own = tag();
  if (own == "Hurdles") {
    // Entries during the lock do nothing, so a rider touching the trigger twice does not start a
    // second tween on a falling hurdle.
    if (triggered) return;
    drop();
    didMoved = true;
    triggered = true;
    startRoutine(unlock());
  } else if (own == "RotatingCannons") {
    // cannonMotion splits the two cannon tags: this one acts only with the flag off, the
    // customized one only with it on.
    if (!cannonMotion) enableOnTarget<RotatingCannons>("RotatingCannons");
  } else if (own == "CustomizedRotatingCannons") {
    if (cannonMotion) enableOnTarget<RotatingCannonsCoroutine>("RotatingCannonsCoroutine");
  } else if (own == "MovingCylinders") {
    if (!cylinderMotion) {
      startRoutine(slide());
    } else if (!swing_) {
      // One swing per trigger: a second chain would fight the first for the target.
      swing_ = startRoutine(swing());
    }
  } else if (own == "RollingGuage") {
    // Same slide as the cylinders, but cylinderMotion has no say here.
    startRoutine(slide());
  } else if (own == "180RC") {
    // Tag and component names cross over: "180RC" wakes HammerCannons, while the tag
    // "HammerCannons" wakes HammerEffect.
    enableOnTarget<HammerCannons>("HammerCannons");
  } else if (own == "HammerCannons") {
    enableOnTarget<HammerEffect>("HammerEffect");
  }
}

// T has to sit on the target's own object. typeName serves only the report, so it must be kept in
// step with T by hand.
template <typename T>
void MoveCubeTrigger::enableOnTarget(const char* typeName) {
  if (missing_.missing(static_cast<bool>(droppingCube), *this, "MoveCubeTrigger", "droppingCube")) return;
  T* c = droppingCube->object().getComponent<T>();
  if (missing_.missing(c != nullptr, *this, "MoveCubeTrigger", std::string("droppingCube's ") + typeName)) return;
  c->setEnabled(true);
}

void MoveCubeTrigger::drop() {
  if (missing_.missing(static_cast<bool>(droppingCube), *this, "MoveCubeTrigger", "droppingCube")) return;
  ng::SceneObject* target = &droppingCube->object();
  if (!newArrangement) {
    const ng::Vec3 p = droppingCube->position();
    // For a target at (2, 6, 40) with only yRange set, to 0, this gives (2, 0, 40): a straight
    // fall.
    const ng::Vec3 to{keepOr(xRange, p.x), keepOr(yRange, p.y), keepOr(zRange, p.z)};
    ng::Tween::moveTo(target, ng::Options{{"position", to}, {"time", fallingTime}});
    return;
  }
  // The local form moves along y only and takes yRange as it stands; the -999 marker has no
  // special meaning here.
  const ng::Vec3 lp = droppingCube->localPosition();
  ng::Options o{{"position", ng::Vec3{lp.x, yRange, lp.z}},
                {"time", fallingTime},
                {"islocal", true},
                {"easetype", static_cast<int>(effectType)}};
  if (usePingPong) o.set("looptype", "pingPong");
  ng::Tween::moveTo(target, o);
}

ng::Routine MoveCubeTrigger::unlock() {
  // The time counts from the entry, not from the end of the drop: with fallingTime at 5 the
  // trigger opens again while the hurdle is still moving.
  co_await ng::wait::seconds(3.0);
  triggered = false;
}

ng::Routine MoveCubeTrigger::slide() {
  if (missing_.missing(static_cast<bool>(droppingCube), *this, "MoveCubeTrigger", "droppingCube")) co_return;
  // The routine keeps its own handle, so assigning droppingCube during the slide does not redirect
  // it.
  ng::Handle<ng::Transform> target = droppingCube;
  const ng::Vec3 p = target->position();
  // y and z are fixed at the start; xRange is used literally, so it needs a real coordinate for a
  // slide.
  const ng::Vec3 to{xRange, p.y, p.z};
  float t = 0;
  // Each frame blends from where the previous frame left the target, so the slide speeds up to its end.
  for (content::PhaseClock clock(cylinderEndTime); clock.step(t);) {
    // Over a distance of 10, t values of 0.25, 0.5 and 0.75 put the target at 2.5, 6.25 and about
    // 9.06.
    target->setPosition(ng::lerp(target->position(), to, t));
    co_await ng::wait::frame();
    // The target may be gone after any wait, so it is tested before the next write, including the
    // final one after the loop.
    if (!target) co_return;
  }
  target->setPosition(to);
}

ng::Routine MoveCubeTrigger::swing() {
  if (missing_.missing(static_cast<bool>(droppingCube), *this, "MoveCubeTrigger", "droppingCube")) co_return;
  ng::Handle<ng::Transform> target = droppingCube;
  content::CycleGuard guard;
  for (;;) {
    for (float x : {xRangeLeft, xRangeRight}) {
      const ng::Vec3 p = target->position();
      const ng::Vec3 to{x, p.y, p.z};
      for (content::PhaseClock clock(cylinderEndTime); clock.elapsed() < cylinderEndTime;) {
        // With motionSpeed 2 and a frame of 0.02 s a step covers 4% of what is left: 0.68 of the
        // 17 units between 8.5 and -8.5 at first, then less and less.
        target->setPosition(ng::lerp(target->position(), to, ng::Time::deltaTime() * motionSpeed));
        co_await ng::wait::seconds(0.01);
        if (!target) co_return;
      }
      // The blend only approaches the end, so this write closes the remaining gap before the next
      // leg starts.
      target->setPosition(to);
    }
    // With cylinderEndTime at 0 neither leg waits, and without this pause the endless loop would
    // never give the frame back.
    if (guard.sameFrame()) co_await ng::wait::frame();
  }
}

void MoveCubeTrigger::resetOnCrash() {
  if (droppingCube) droppingCube->setPosition(oldPosition);
  didMoved = false;
}
