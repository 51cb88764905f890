/*
 * Looks up an object's animation components and drives them, turning a null object or a missing
 * component into null, false or no action, so callers need no checks of their own.
 */
#include "content/AnimationCalls.h"

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"

namespace content {

ng::Animation* animationOn(ng::SceneObject* o) { return o ? o->getComponent<ng::Animation>() : nullptr; }

bool playClip(ng::Animation* a, std::string_view clip, float speed) {
  if (!a) return false;
  // This comes before the clip lookup, so an animation without the clip is still left enabled.
  a->setEnabled(true);
  ng::AnimationState* s = a->state(clip);
  if (!s) return false;
  // The speed stays on the clip's state; the overload without a speed does not touch it.
  s->speed = speed;
  // Backwards play starts from the clip's end.
  if (speed < 0.0f && s->time <= 0.0f) s->time = s->length();
  return a->play(clip);
}

bool playClip(ng::Animation* a, std::string_view clip) { return a && a->play(clip); }

void playDefaultClip(ng::SceneObject* o) {
  if (ng::Animation* a = animationOn(o)) a->play();
}

void setAnimatorBool(ng::SceneObject* o, std::string_view name, bool v) {
  if (!o) return;
  if (ng::Animator* a = o->getComponent<ng::Animator>()) a->setBool(name, v);
}

}  // namespace content
