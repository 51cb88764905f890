#pragma once
// The riders' clip animation: a looping "RIDING" clip whose speed follows the riding value and two
// additive lean clips "LEFT" and "RIGHT" whose playback position follows the lean value. The shared set-up
// lives in `AnimationHandler`; the player's rider, the opponents' riders and the replayed rider each add
// their own frame step. `AnimationHandling` is a stand-alone variant on the horizontal input axis.
#include "platform/core/object.h"

namespace ng {
class Animation;
class AnimationState;
}  // namespace ng

// The pedals of the race bike above this component (false without one). Kept apart from the clip
// headers: the bike's texture wrap mode and the clips' wrap mode share a name.
bool bikePedalsAbove(const ng::Component& c, bool& accelerate, bool& brake);

class AnimationHandler : public ng::Component {
 public:
  bool leftRightAnimation = false;
  bool ridingAnimation = true;
  int characterNumber = 0;
  float inputSteer = 0;
  float MAX_ANIMATION_SPEED = 1;
  ng::Handle<ng::Animation> anim;
  // States of "LEFT" and "RIGHT"; empty without the lean clips.
  ng::AnimationState* leanLeft = nullptr;
  ng::AnimationState* leanRight = nullptr;
  float leanFrontBackValues = 0;
  float leanLeftRightValues = 0;
  float ridingAnimationValues = 0;
  int crashedValue = 0;
  int boostEffValue = 0;

  // Takes the model's animation, sets the lean states up as additive layer-11 states held on their last
  // pose, makes "RIDING" loop and plays "STANDING" where the model has it.
  void SetAnimation();

 protected:
  // The speed of "RIDING", when the model has it.
  void setRidingSpeed(float speed);
  // Lean states take -lean (left) and +lean (right) as normalised time.
  void applyLean(float lean);
};

// The player's rider. Its riding value follows the race bike's pedals (see inputSteer in the README):
// it moves toward +1 while accelerating, -1 while braking and 0 otherwise.
class PlayerAnimationHandler : public AnimationHandler {
 public:
  // How fast the riding value moves toward the pedals' value, per second.
  float steerFollowRate = 3.0f;

  void onWake() override { SetAnimation(); }
  void onFirstFrame() override;
  void onFrame() override;
  // The value the riding value moves toward this frame: +1 accelerate, -1 brake, 0 neither.
  static float pedalTarget(bool accelerate, bool brake);
};

// A replayed rider: speed and lean come from the values the content gives.
class ReplayPlayerAnimationHandler : public AnimationHandler {
 public:
  void onWake() override { SetAnimation(); }
  void onFrame() override;
};

class AnimationHandling : public ng::Component {
 public:
  ng::Handle<ng::Animation> anim;
  ng::AnimationState* leanLeft = nullptr;
  ng::AnimationState* leanRight = nullptr;
  float inputSteer = 0;
  float initialAnimSpeed = 0;
  bool leftRightAnimation = false;
  bool isMobile = false;
  // Set on the first frame and read by nothing.
  float forwardSteer = 0, duration = 0, forwardAnimTime = 0, backwardAnimTime = 0, forwardAnimValue = 0,
        backwardAnimValue = 0, animationSpeed = 0.25f, dir = 0, MAX_ANIMATION_SPEED = 1, accel = 0.1f, timeAccel = 4;

  void onFirstFrame() override;
  void onFrame() override;
};
