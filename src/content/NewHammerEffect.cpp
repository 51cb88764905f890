/*
 * Swings its own object between a rest pose of -40 degrees about z and one or two struck poses, in
 * endless chains. onFirstFrame() reads the flags, writes the angles and the rest pose, and only
 * then starts a chain, because the chains build their end poses from those angle fields. Each
 * phase blends over a PhaseClock and finishes by writing its exact end pose, which the next phase
 * takes as its start.
 */
#include "content/NewHammerEffect.h"

#include "content/PhaseClock.h"
#include "platform/core/registry.h"

NG_COMPONENT(NewHammerEffect) {
  t.field("rotateLeft", &NewHammerEffect::rotateLeft);
  t.field("rotateRight", &NewHammerEffect::rotateRight);
  t.field("pingPong", &NewHammerEffect::pingPong);
  t.field("timeSpeed", &NewHammerEffect::timeSpeed);
  t.field("rotateAngleLeft", &NewHammerEffect::rotateAngleLeft);
  t.field("rotateAngleRight", &NewHammerEffect::rotateAngleRight);
  t.field("pingRotateAngleRight", &NewHammerEffect::pingRotateAngleRight);
}

using content::PhaseClock;

void NewHammerEffect::onFirstFrame() {
  if (rotateLeft) {
    rotateAngleLeft = 40.0f;
    transform().setEulerAngles({0, 0, -40});
  }
  if (rotateRight) {
    rotateAngleRight = 40.0f;
    // Half a turn about y makes the same lean in z fall to the opposite side from the left hammer.
    transform().setEulerAngles({0, 180, -40});
  }
  if (rotateLeft) startRoutine(HammerDownLeft());
  if (rotateRight) startRoutine(HammerDownRight());
  // The two-sided chain runs only when both side flags are off; with either one set, pingPong has
  // no effect.
  if (pingPong && !rotateLeft && !rotateRight) {
    rotateAngleLeft = 40.0f;
    transform().setEulerAngles({0, 0, -40});
    pingRotateAngleRight = -125.0f;
    startRoutine(PingHammerDownLeft());
  }
}

// Each chain is one routine that runs its phases in turn: a phase that ends without a hold hands over to
// the next in the same frame.
ng::Routine NewHammerEffect::HammerDownLeft() {
  ng::Transform& tr = transform();
  content::CycleGuard guard;
  for (float t = 0;;) {
    {
      // Built anew in each cycle, so a change to rotateAngleLeft shows from the next phase on.
      const ng::Quat end = ng::Quat::euler(0, 0, rotateAngleLeft);
      for (PhaseClock p(0.5f); p.step(t);) {
        // Blends from the current pose, so it runs ahead of an even swing: t values of 0.25, 0.5
        // and 0.75 give about -20, 10 and 32 degrees, where a fixed start would give -20, 0 and
        // 20.
        tr.setRotation(ng::lerp(tr.rotation(), end, t));
        co_await ng::wait::frame();
      }
      tr.setRotation(end);
      co_await ng::wait::seconds(1.2);
    }
    {
      // The return swing, with its duration argument of 1 s.
      const float reverseEndTime = 1.0f;
      const ng::Quat from = ng::Quat::euler(0, 0, rotateAngleLeft);
      const ng::Quat end = ng::Quat::euler(0, 0, -40);
      for (PhaseClock p(reverseEndTime); p.step(t);) {
        // From a fixed start, so the return is even: at t = 0.5 the hammer is at 0 degrees, midway
        // between 40 and -40.
        tr.setRotation(ng::lerp(from, end, t));
        co_await ng::wait::frame();
      }
      tr.setRotation(end);
      co_await ng::wait::seconds(0.3);
    }
    // Keeps the endless loop from running a second cycle within one frame.
    if (guard.sameFrame()) co_await ng::wait::frame();
  }
}

ng::Routine NewHammerEffect::HammerDownRight() {
  ng::Transform& tr = transform();
  content::CycleGuard guard;
  for (float t = 0;;) {
    {
      // -180 and 180 about y are the same facing, so the poses differ only in z, from -40 to 40.
      const ng::Quat from = ng::Quat::euler(0, -180, -40);
      const ng::Quat end = ng::Quat::euler(0, 180, rotateAngleRight);
      for (PhaseClock p(0.35f); p.step(t);) {
        tr.setRotation(ng::lerp(from, end, t));
        co_await ng::wait::frame();
      }
      tr.setRotation(end);
      co_await ng::wait::seconds(1.2);
    }
    {
      const float reverseEndTime = 1.0f;
      const ng::Quat from = ng::Quat::euler(0, 180, rotateAngleRight);
      const ng::Quat end = ng::Quat::euler(0, -180, -40);
      for (PhaseClock p(reverseEndTime); p.step(t);) {
        tr.setRotation(ng::lerp(from, end, t));
        co_await ng::wait::frame();
      }
      tr.setRotation(end);
      co_await ng::wait::seconds(0.3);
    }
    if (guard.sameFrame()) co_await ng::wait::frame();
  }
}

ng::Routine NewHammerEffect::PingHammerDownLeft() {
  ng::Transform& tr = transform();
  content::CycleGuard guard;
  for (float t = 0;;) {
    {
      const ng::Quat end = ng::Quat::euler(0, 0, rotateAngleLeft);
      for (PhaseClock p(0.5f); p.step(t);) {
        tr.setRotation(ng::lerp(tr.rotation(), end, t));
        co_await ng::wait::frame();
      }
      tr.setRotation(end);
      co_await ng::wait::seconds(timeSpeed);
    }
    {
      const ng::Quat from = ng::Quat::euler(0, 0, rotateAngleLeft);
      const ng::Quat end = ng::Quat::euler(0, 0, -40);
      for (PhaseClock p(timeSpeed); p.step(t);) {
        tr.setRotation(ng::lerp(from, end, t));
        co_await ng::wait::frame();
      }
      // No hold at rest, so the hammer swings through to the other side without a stop.
      tr.setRotation(end);
    }
    {
      const ng::Quat from = ng::Quat::euler(0, 0, -40);
      const ng::Quat end = ng::Quat::euler(0, 0, pingRotateAngleRight);
      for (PhaseClock p(0.35f); p.step(t);) {
        tr.setRotation(ng::lerp(from, end, t));
        co_await ng::wait::frame();
      }
      tr.setRotation(end);
      co_await ng::wait::seconds(timeSpeed);
    }
    {
      const ng::Quat from = ng::Quat::euler(0, 0, pingRotateAngleRight);
      const ng::Quat end = ng::Quat::euler(0, 0, -40);
      for (PhaseClock p(timeSpeed); p.step(t);) {
        tr.setRotation(ng::lerp(from, end, t));
        co_await ng::wait::frame();
      }
      // The first phase blends from the current rotation, so this exact rest pose is also where
      // the next cycle starts.
      tr.setRotation(end);
    }
    if (guard.sameFrame()) co_await ng::wait::frame();
  }
}
