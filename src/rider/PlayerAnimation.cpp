/*
 * Polls the level state each frame, plays the rider's clip with its particles when the celebration
 * is due, and leaves a timed routine to hide them again.
 */
#include "rider/PlayerAnimation.h"

#include "content/RollOn.h"
#include "flow/GameManager.h"
#include "platform/anim/animation.h"
#include "platform/core/registry.h"

NG_COMPONENT(PlayerAnimation) {
  t.field("animObject", &PlayerAnimation::animObject);
  t.field("anim", &PlayerAnimation::anim);
  t.field("particles", &PlayerAnimation::particles);
  t.field("particlesStatus", &PlayerAnimation::particlesStatus);
  t.field("count", &PlayerAnimation::count);
}

namespace {
void show(const ng::Handle<ng::SceneObject>& o, bool on) {
  if (ng::SceneObject* p = o.get()) p->setActive(on);
}
}  // namespace

void PlayerAnimation::onFirstFrame() {
  if (ng::Animation* a = anim.get())
    for (const auto& s : a->states()) {
      s->speed = 4.8f;
      show(particles, false);
    }
}

void PlayerAnimation::onFrame() {
  if (particlesStatus) {
    show(particles, true);
    startRoutine(deadAfterSomeTime());
  }
  GameManager* gm = GameManager::instance.get();
  const bool boss = gm && gm->isBossLevel;
  // Either condition is enough: the flag from RollOn or a boss level. Without a GameManager the
  // level counts as not a boss level.
  if (!RollOn::play_playeranimation && !boss) return;
  // The latch is static, so all instances share it: the first to get here plays, and the others
  // stay idle until it is cleared.
  if (only_Once) return;
  only_Once = true;
  count += 1;
  if (ng::Animation* a = anim.get()) a->play("Take 001");
  show(particles, true);
  startRoutine(deadAfterSomeTime());
}

ng::Routine PlayerAnimation::deadAfterSomeTime() {
  co_await ng::wait::seconds(1.5f);
  show(particles, false);
  RollOn::oppRollOnFlag = false;
}
