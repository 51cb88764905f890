#pragma once
// Clip and animator calls for level content, kept in their own unit: the animation headers and the
// texture headers cannot meet in one file.
#include <string_view>

#include "platform/core/object.h"

namespace ng {
class Animation;
}

namespace content {
ng::Animation* animationOn(ng::SceneObject* o);
// Enables the animation and plays the named clip at the given speed (negative: backwards); false when it
// has no such clip.
bool playClip(ng::Animation* a, std::string_view clip, float speed);
bool playClip(ng::Animation* a, std::string_view clip);
// Plays the default clip of the object's clip animation.
void playDefaultClip(ng::SceneObject* o);
// Sets a bool of the object's animator, when it has one.
void setAnimatorBool(ng::SceneObject* o, std::string_view name, bool v);
}  // namespace content
