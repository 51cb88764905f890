#include "content/SlidingDoorEffect.h"

#include "content/PhaseClock.h"
#include "platform/core/registry.h"

NG_COMPONENT(SlidingDoorEffect) {
  t.field("scaleX", &SlidingDoorEffect::scaleX);
  t.field("endTime", &SlidingDoorEffect::endTime);
  t.field("originalScaleX", &SlidingDoorEffect::originalScaleX);
}

void SlidingDoorEffect::onFirstFrame() {
  originalScaleX = transform().localScale().x;
  startRoutine(ScaleBig());
}

ng::Routine SlidingDoorEffect::ScaleBig() {
  ng::Transform& tr = transform();
  content::CycleGuard guard;
  for (float t = 0;;) {
    for (float x : {scaleX, originalScaleX}) {
      // The end keeps the y and z scale the panel has when the phase starts; each frame blends from the
      // scale it has now.
      const ng::Vec3 s0 = tr.localScale();
      const ng::Vec3 end{x, s0.y, s0.z};
      for (content::PhaseClock p(endTime); p.step(t);) {
        tr.setLocalScale(ng::lerp(tr.localScale(), end, t));
        co_await ng::wait::frame();
      }
      tr.setLocalScale(end);
    }
    if (guard.sameFrame()) co_await ng::wait::frame();
  }
}
