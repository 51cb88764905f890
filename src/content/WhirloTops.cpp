/*
 * Animates spinning tops by writing rotations and positions frame by frame, the larger ones
 * through chains of short routines. A spin cycle is four runs of quarter, each blending between
 * two poses for endTime seconds and then starting the next; the fourth starts the first again. The
 * tilt fields and whirloVelocity carry state from one cycle to the next, so the wobble changes by
 * one degree per cycle until a limit ends the spin. In the death effect that limit hands over to
 * fallPhase, which moves the parent instead of the top.
 */
#include "content/WhirloTops.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "rider/MovementController.h"

NG_COMPONENT(WhirloPlayerDeathEffect) {
  t.field("endTime", &WhirloPlayerDeathEffect::endTime);
  t.field("RightRotateAngle", &WhirloPlayerDeathEffect::RightRotateAngle);
  t.field("LeftRotateAngle", &WhirloPlayerDeathEffect::LeftRotateAngle);
  t.field("StartRotation", &WhirloPlayerDeathEffect::StartRotation);
  t.field("whirloVelocity", &WhirloPlayerDeathEffect::whirloVelocity);
  t.field("speedAchieved", &WhirloPlayerDeathEffect::speedAchieved);
  t.field("rotationMultiplier", &WhirloPlayerDeathEffect::rotationMultiplier);
  t.op("PlayerFlickeringCoroutine", &WhirloPlayerDeathEffect::PlayerFlickeringCoroutine);
  t.op("PlayerDeathEffectCoroutine", &WhirloPlayerDeathEffect::PlayerDeathEffectCoroutine);
}
NG_COMPONENT(WhirloFlickeringEffect) {
  t.field("isOpponent", &WhirloFlickeringEffect::isOpponent);
  t.field("isBoss", &WhirloFlickeringEffect::isBoss);
  t.field("endTime", &WhirloFlickeringEffect::endTime);
  t.field("RightRotateAngle", &WhirloFlickeringEffect::RightRotateAngle);
  t.field("LeftRotateAngle", &WhirloFlickeringEffect::LeftRotateAngle);
  t.field("StartRotation", &WhirloFlickeringEffect::StartRotation);
  t.field("whirloVelocity", &WhirloFlickeringEffect::whirloVelocity);
  t.field("speedAchieved", &WhirloFlickeringEffect::speedAchieved);
  t.field("rotationMultiplier", &WhirloFlickeringEffect::rotationMultiplier);
  t.op("FirstTransition", &WhirloFlickeringEffect::FirstTransition);
}
NG_COMPONENT(WhirloPlayerRot) { t.field("whirloObj", &WhirloPlayerRot::whirloObj); }
NG_COMPONENT(WhirloRotPos) {
  t.field("moveSpeed", &WhirloRotPos::moveSpeed);
  t.field("sideDirectionRight", &WhirloRotPos::sideDirectionRight);
  t.field("sideDirectionLeft", &WhirloRotPos::sideDirectionLeft);
  t.field("forwardDirection", &WhirloRotPos::forwardDirection);
  t.field("tempPos", &WhirloRotPos::tempPos);
}
NG_COMPONENT(RotationaWhirloKeyboard) { t.field("rotationAngle", &RotationaWhirloKeyboard::rotationAngle); }

namespace {
// The wobble at which a top falls, and the pose it is thrown into as the fall begins.
constexpr float kFallTilt = 25;
const ng::Vec3 kThrownPose{-30, 70, 0};
}  // namespace

// Poses 0, 2 and 4 stand at the start tilt, while 1 leans by the left tilt and 3 by the right,
// which makes the wobble. The yaw falls by 22.5 times m per pose: at the default multiplier of 90,
// pose 1 has a yaw of -2025 degrees, the same heading as 135.
ng::Quat WhirloPoses::pose(int i, float start, float left, float right, float m) {
  switch (i) {
    case 0: return ng::Quat::euler({0, 0, start});
    case 1: return ng::Quat::euler({0, -22.5f * m, left});
    case 2: return ng::Quat::euler({0, -45.0f * m, start});
    case 3: return ng::Quat::euler({0, -67.5f * m, right});
    default: return ng::Quat::euler({0, -90.0f * m, start});
  }
}

// ---- WhirloPlayerDeathEffect

void WhirloPlayerDeathEffect::onFirstFrame() {
  // Overwrites authored tilts. The first cycle runs at 12 because whirloVelocity is still 0; the
  // second runs at 13, and the fourteenth would start at 25, where the fall begins. With an
  // endTime of 0.1 s those thirteen full cycles take at least 5.2 s.
  RightRotateAngle = 12;
  LeftRotateAngle = -12;
  startRoutine(PlayerFlickeringCoroutine());
}

ng::Routine WhirloPlayerDeathEffect::PlayerFlickeringCoroutine() { return quarter(0, 1); }
ng::Routine WhirloPlayerDeathEffect::SecondTransition() { return quarter(1, 2); }
ng::Routine WhirloPlayerDeathEffect::ThirdTransition() { return quarter(2, 3); }
ng::Routine WhirloPlayerDeathEffect::FourthTransition() { return quarter(3, 4); }

// Tilts change only on entry to the first quarter, so the four quarters of a cycle share the same
// wobble. The poses are rebuilt in each step from the public fields, so a change made to a field
// during the wait shows in the next step.
ng::Routine WhirloPlayerDeathEffect::quarter(int from, int to) {
  if (from == 0) {
    if (whirloVelocity > 0) {
      LeftRotateAngle -= 1;
      RightRotateAngle += 1;
    }
    // Either side reaching the limit is enough, and both are then clamped so the two leans stay
    // symmetric. The order below matters: stopping the routines after starting the fall would stop
    // the fall as well.
    if (LeftRotateAngle <= -kFallTilt || RightRotateAngle >= kFallTilt) {
      LeftRotateAngle = -kFallTilt;
      RightRotateAngle = kFallTilt;
      transform().setEulerAngles(kThrownPose);
      // Ends this spin after its current step; the fall started next runs on.
      stopAllRoutines();
      speedAchieved = true;
      startRoutine(PlayerDeathEffectCoroutine());
      transform().setEulerAngles(kThrownPose);
    }
  }
  const float s = ng::Time::time();
  while (true) {
    const ng::Quat a = WhirloPoses::pose(from, StartRotation, LeftRotateAngle, RightRotateAngle, rotationMultiplier);
    const ng::Quat b = WhirloPoses::pose(to, StartRotation, LeftRotateAngle, RightRotateAngle, rotationMultiplier);
    const float now = ng::Time::time();
    // With an endTime of 0.1, a step taken 0.04 s after the start blends at 0.4. An endTime of
    // zero fails this test at once, so the division is not reached.
    if (now < s + endTime) {
      transform().setRotation(ng::nlerp(a, b, (now - s) / endTime));
      co_await ng::wait::frame();
      continue;
    }
    // Frames rarely land exactly on the end time, so the end pose is written outright before the
    // next quarter begins from it.
    transform().setRotation(b);
    switch (from) {
      case 0: startRoutine(SecondTransition()); break;
      case 1: startRoutine(ThirdTransition()); break;
      case 2: startRoutine(FourthTransition()); break;
      default:
        // Counts finished cycles. The count stops once the top has toppled, but its being above
        // zero is what lets the tilt grow in later cycles.
        if (!speedAchieved) whirloVelocity += 1;
        startRoutine(PlayerFlickeringCoroutine());
        break;
    }
    co_return;
  }
}

// The fall's four phases on the parent: rotation from, rotation to, and the offset added every step.
struct FallPhase {
  ng::Vec3 from, to, step;
};
// Each phase starts at the rotation where the one before it ended, so edit such pairs together or
// the parent will jump. The offsets of the two middle phases are opposite: six steps of the second
// move the parent by 1.8 on x and 3 on z, and six steps of the third bring it back. Unequal step
// counts leave a small shift.
static constexpr FallPhase kFall[4] = {{{0, 0, 0}, {30, 0, 30}, {0, 0, 0}},
                                       {{30, 0, 30}, {30, 0, 0}, {0.3f, 0, 0.5f}},
                                       {{30, 0, 0}, {30, 0, -30}, {-0.3f, 0, -0.5f}},
                                       {{30, 0, -30}, {25, 0, -15}, {0, 0, 0}}};

ng::Routine WhirloPlayerDeathEffect::PlayerDeathEffectCoroutine() { return fallPhase(0); }
ng::Routine WhirloPlayerDeathEffect::PDSecondTransition() { return fallPhase(1); }
ng::Routine WhirloPlayerDeathEffect::PDThirdTransition() { return fallPhase(2); }
ng::Routine WhirloPlayerDeathEffect::PDFourthTransition() { return fallPhase(3); }

ng::Routine WhirloPlayerDeathEffect::fallPhase(int phase) {
  if (!transform().parent()) {
    // The warning is logged once per component, and the fall ends here without starting a later
    // phase.
    if (!warned_) ng::log("WhirloPlayerDeathEffect on \"" + object().name() + "\" has no parent to topple");
    warned_ = true;
    co_return;
  }
  const FallPhase& f = kFall[phase];
  const ng::Quat a = ng::Quat::euler(f.from), b = ng::Quat::euler(f.to);
  const float s = ng::Time::time();
  while (true) {
    // Looked up again in each step, since the parent can change or go away while the routine waits
    // for a frame.
    ng::Transform* parent = transform().parent();
    if (!parent) co_return;
    const float now = ng::Time::time();
    if (now < s + endTime) {
      parent->setRotation(ng::nlerp(a, b, (now - s) / endTime));
      // Once per step, as the fall was tuned: not scaled by frame time.
      parent->setPosition(parent->position() + f.step);
      co_await ng::wait::frame();
      continue;
    }
    parent->setRotation(b);
    switch (phase) {
      case 0: startRoutine(PDSecondTransition()); break;
      case 1: startRoutine(PDThirdTransition()); break;
      case 2: startRoutine(PDFourthTransition()); break;
      // The last phase starts nothing, so the parent is left at (25, 0, -15).
      default: break;
    }
    co_return;
  }
}

// ---- WhirloFlickeringEffect

void WhirloFlickeringEffect::onFirstFrame() {
  StartRotation = 0;
  // The opponent flag wins when both are set. It is true by default, so a boss needs it switched
  // off to get its 15 degrees.
  const float tilt = isOpponent ? 7.0f : isBoss ? 15.0f : 10.0f;
  RightRotateAngle = tilt;
  LeftRotateAngle = -tilt;
}

ng::Routine WhirloFlickeringEffect::FirstTransition() { return quarter(0, 1); }
ng::Routine WhirloFlickeringEffect::SecondTransition() { return quarter(1, 2); }
ng::Routine WhirloFlickeringEffect::ThirdTransition() { return quarter(2, 3); }
ng::Routine WhirloFlickeringEffect::FourthTransition() { return quarter(3, 4); }

// Runs the same cycle as the death effect's quarter, but the tilts shrink toward zero by a degree
// per cycle after the first.
ng::Routine WhirloFlickeringEffect::quarter(int from, int to) {
  if (from == 0) {
    if (whirloVelocity > 0) {
      LeftRotateAngle += 1;
      RightRotateAngle -= 1;
    }
    // The tests are strict, so a cycle at exactly zero tilt still runs. From a tilt of 10, the
    // eleventh cycle is upright and the start of the twelfth passes zero, clamps both sides and
    // disables the component.
    if (LeftRotateAngle > 0 || RightRotateAngle < 0) {
      LeftRotateAngle = RightRotateAngle = 0;
      stopAllRoutines();
      speedAchieved = true;
      setEnabled(false);
    }
  }
  const float s = ng::Time::time();
  while (true) {
    const ng::Quat a = WhirloPoses::pose(from, StartRotation, LeftRotateAngle, RightRotateAngle, rotationMultiplier);
    const ng::Quat b = WhirloPoses::pose(to, StartRotation, LeftRotateAngle, RightRotateAngle, rotationMultiplier);
    const float now = ng::Time::time();
    if (now < s + endTime) {
      transform().setRotation(ng::nlerp(a, b, (now - s) / endTime));
      co_await ng::wait::frame();
      continue;
    }
    transform().setRotation(b);
    switch (from) {
      case 0: startRoutine(SecondTransition()); break;
      case 1: startRoutine(ThirdTransition()); break;
      case 2: startRoutine(FourthTransition()); break;
      default:
        if (!speedAchieved) whirloVelocity += 1;
        startRoutine(FirstTransition());
        break;
    }
    co_return;
  }
}

// ---- Small tops

void WhirloPlayerRot::onFrame() {
  MovementController* rider = MovementController::instance.get();
  ng::Transform* top = whirloObj.get();
  // A disabled rider leaves the top standing still, as does a missing rigidbody through the zero
  // speed below.
  if (!rider || !rider->enabled() || !top) return;
  ng::Rigidbody* rb = rider->playerRig.get();
  const float vz = rb ? rb->velocity().z : 0.0f;
  // At a forward speed of 10 and a frame of 0.02 s the top turns by -18 degrees; riding backward
  // reverses the spin.
  top->rotate({0, ng::Time::deltaTime() * -90 * vz, 0});
}

void WhirloRotPos::onFirstFrame() {
  sideDirectionRight = {1, 0, 0};
  sideDirectionLeft = {-1, 0, 0};
  forwardDirection = {0, 0, 1};
  // Sampled once, so the side chosen in onFrame stays the same however far the object drifts.
  tempPos = transform().position();
}

void WhirloRotPos::onFrame() {
  const float k = ng::Time::deltaTime() * moveSpeed;
  // An object that started at x = 0 matches neither branch and does not move. The two directions
  // are added without normalizing: at moveSpeed 5 it covers 5 units a second sideways and 5
  // forward, about 7.07 along the diagonal.
  if (tempPos.x > 0) transform().setPosition(transform().position() + (sideDirectionRight + forwardDirection) * k);
  else if (tempPos.x < 0) transform().setPosition(transform().position() + (sideDirectionLeft + forwardDirection) * k);
}

void RotationaWhirloKeyboard::onFrame() {
  rotationAngle = ng::Input::getAxis("Horizontal");
  if (ng::Input::getAxis("Vertical") > 0) transform().translate({0, 0, ng::Time::deltaTime()});
  // A full axis value of 1 gives a roll of -22.5 degrees. Pitch and yaw are reset to zero in the
  // same write.
  transform().setEulerAngles({0, 0, rotationAngle * -45 * 0.5f});
}
