/*
 * Turns cannon mounts about the vertical in endless routines started on the first frame.
 * RotatingCannonsCoroutine blends between fixed poses by elapsed share, so each phase takes
 * endTime. NewRotatingCannons instead eases from its current rotation each frame for 1.1 seconds
 * and then snaps, with the direction flag deciding which way round it goes. Both choose their
 * angles from the flags before starting the routine.
 */
#include "content/RotatingCannons.h"

#include "content/PhaseClock.h"
#include "platform/core/registry.h"

NG_COMPONENT(RotatingCannonsCoroutine) {
  t.field("RightRotation", &RotatingCannonsCoroutine::RightRotation);
  t.field("LeftRotation", &RotatingCannonsCoroutine::LeftRotation);
  t.field("endTime", &RotatingCannonsCoroutine::endTime);
  t.field("clockwiseAngle", &RotatingCannonsCoroutine::clockwiseAngle);
  t.field("AntiClockwiseAngle", &RotatingCannonsCoroutine::AntiClockwiseAngle);
  t.field("StartRotation", &RotatingCannonsCoroutine::StartRotation);
  t.field("camTransitionTrigger", &RotatingCannonsCoroutine::camTransitionTrigger);
}

NG_COMPONENT(NewRotatingCannons) {
  t.field("rotateSpeed", &NewRotatingCannons::rotateSpeed);
  t.field("clockWiseDirection", &NewRotatingCannons::clockWiseDirection);
  t.field("antiClockWiseDirection", &NewRotatingCannons::antiClockWiseDirection);
  t.field("clockRotation", &NewRotatingCannons::clockRotation);
}

using content::PhaseClock;

// ---------------------------------------------------------------- RotatingCannonsCoroutine

void RotatingCannonsCoroutine::onWake() { instance = this; }

void RotatingCannonsCoroutine::onFirstFrame() {
  // With neither flag set, the value already in StartRotation stands.
  if (RightRotation) StartRotation = 180.0f;
  if (LeftRotation) StartRotation = 360.0f;
  clockwiseAngle = 90.0f;
  AntiClockwiseAngle = -90.0f;
  startRoutine(FirstTransition());
}

ng::Routine RotatingCannonsCoroutine::FirstTransition() {
  ng::Transform& tr = transform();
  content::CycleGuard guard;
  // Rest, -90, rest, 90: each phase turns from one pose of the list to the next, the shorter way.
  for (float t = 0;;) {
    // Built anew each cycle, so a changed StartRotation takes effect at the next one. With rest at
    // 180 the first phase goes from 180 to -90, which is the same facing as 270, hence a quarter
    // turn.
    const float poses[4][2] = {{StartRotation, -90.0f}, {-90.0f, StartRotation}, {StartRotation, 90.0f},
                               {90.0f, StartRotation}};
    for (const auto& pose : poses) {
      const ng::Quat from = ng::Quat::euler(0, pose[0], 0);
      const ng::Quat to = ng::Quat::euler(0, pose[1], 0);
      for (PhaseClock p(endTime); p.step(t);) {
        tr.setRotation(ng::lerp(from, to, t));
        co_await ng::wait::frame();
      }
      // step stops before the share reaches 1, so the exact end pose is written here.
      tr.setRotation(to);
    }
    // With endTime 0 all four phases snap without waiting; this is then the only wait in the
    // cycle.
    if (guard.sameFrame()) co_await ng::wait::frame();
  }
}

// ---------------------------------------------------------------- NewRotatingCannons

void NewRotatingCannons::onFirstFrame() {
  if (clockWiseDirection) clockRotation = -180.0f;
  if (antiClockWiseDirection) clockRotation = 180.0f;
  startRoutine(Rotate180());
}

ng::Routine NewRotatingCannons::Rotate180() {
  ng::Transform& tr = transform();
  // The two half turns run between exactly opposite poses, so the way round is chosen here: both go the
  // way the flag names, a full turn per cycle.
  const float sense = clockRotation > 0.0f ? 1.0f : (clockRotation < 0.0f ? -1.0f : 0.0f);
  for (;;) {
    {
      const ng::Quat end = ng::Quat::euler(0, clockRotation, 0);
      for (PhaseClock p(1.1f); p.elapsed() < 1.1;) {
        const ng::Quat from = tr.rotation();
        // Moves by a share of what remains: rotateSpeed 3 at dt 0.02 blends by 0.06. At the start
        // both arcs are equal and sense decides; once under way, the shorter arc continues the
        // same way.
        tr.setRotation(content::blendAsGiven(from, content::arcToward(from, end, sense), rotateSpeed * ng::Time::deltaTime()));
        co_await ng::wait::frame();
      }
      // Yaw 180 and -180 are the same facing, so this closes the gap the easing left without a
      // visible half turn.
      tr.setRotation(ng::Quat::euler(0, -clockRotation, 0));
      co_await ng::wait::seconds(0.2);
    }
    {
      const ng::Quat end = ng::Quat::identity();
      for (PhaseClock p(1.1f); p.elapsed() < 1.1;) {
        const ng::Quat from = tr.rotation();
        tr.setRotation(content::blendAsGiven(from, content::arcToward(from, end, sense), rotateSpeed * ng::Time::deltaTime()));
        co_await ng::wait::frame();
      }
      // Here the pause comes before the snap, so the mount rests where the easing left it and is
      // set exactly to yaw 0 afterwards.
      co_await ng::wait::seconds(0.2);
      tr.setRotation(end);
    }
  }
}
