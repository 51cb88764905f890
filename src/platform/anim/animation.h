#pragma once
// Clip animation: an Animation component holds named states, one per clip, and mixes the enabled ones
// into the transforms of its object and children every frame (in the engine's animation step).
//
// Mixing rules
// - Blend states: higher layers take their weight first and lower layers get what is left; within a
//   layer, weights that add up to more than 1 are shared out in proportion. Weight short of 1 goes to the
//   rest pose (the pose the targets had when the clip was first bound).
// - Additive states add the difference between their sampled pose and their clip's first frame, scaled
//   by their weight (a layer's additive weights that add up to more than 1 are shared out the same way).
// - Wrap modes: once plays to the end, shows the last pose and stops (time back to 0); loop and pingPong
//   repeat; clampForever holds the last pose and stays playing. Negative times clamp to the start.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/anim/pose_mixer.h"
#include "platform/core/engine.h"

namespace ng {

enum class AnimationBlendMode { blend, additive };

class Animation;
class Animator;

class AnimationState {
 public:
  const std::string& name() const { return name_; }
  const std::shared_ptr<AnimationClip>& clip() const { return clip_; }

  int layer = 0;
  AnimationBlendMode blendMode = AnimationBlendMode::blend;
  float weight = 0.0f;
  float speed = 1.0f;
  // Seconds into the clip (may run past its length; the wrap mode decides what is shown).
  float time = 0.0f;
  // defaultMode takes the Animation's mode, then the clip's.
  WrapMode wrapMode = WrapMode::defaultMode;
  bool enabled = false;

  float length() const { return clip_ ? clip_->length : 0.0f; }
  float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
  void setNormalizedTime(float t) { time = t * length(); }
  float normalizedSpeed() const { return length() > 0.0f ? speed / length() : 0.0f; }

 private:
  friend class Animation;
  std::string name_;
  std::shared_ptr<AnimationClip> clip_;
  PoseMixer::Binding binding_;
  bool bound_ = false;
  // A fade in progress: weight moves toward fadeTarget_ at fadeRate_ per second.
  bool fading_ = false;
  float fadeTarget_ = 0.0f;
  float fadeRate_ = 0.0f;
  bool stopWhenFaded_ = false;
};

class Animation : public Component {
 public:
  // Authored.
  std::shared_ptr<AnimationClip> clip;  // the default clip
  std::vector<std::shared_ptr<AnimationClip>> clips;
  bool playAutomatically = true;
  WrapMode wrapMode = WrapMode::defaultMode;

  // nullptr (no log) when there is none; see has().
  AnimationState* state(std::string_view name);
  AnimationState* operator[](std::string_view name) { return state(name); }
  bool has(std::string_view name);
  void addClip(std::shared_ptr<AnimationClip> c, const std::string& name = "");
  const std::vector<std::unique_ptr<AnimationState>>& states();

  // Plays the default clip / the named state at full weight and stops the others of its layer. A state
  // that was already playing carries on from where it is. False (with a log line) for an unknown name.
  bool play();
  bool play(std::string_view name);
  // Fades the named state in and the others of its layer out over fadeLength seconds.
  void crossFade(std::string_view name, float fadeLength = 0.3f);
  // Fades only the named state's weight toward targetWeight.
  void blend(std::string_view name, float targetWeight = 1.0f, float fadeLength = 0.3f);
  void stop();
  void stop(std::string_view name);
  bool isPlaying();
  bool isPlaying(std::string_view name);
  // Writes the current pose of every enabled state now, without advancing time.
  void sample();

  // The animation step: advances time and fades, then writes the pose.
  void advance(float dt);

  void onEnable() override;
  void onDisable() override;
  void onFirstFrame() override;

 private:
  void ensureStates();
  AnimationState* find(std::string_view name, const char* call);
  WrapMode wrapOf(const AnimationState& s) const;
  void writePose();
  void fireEvents(AnimationState& s, float before, float after);

  std::vector<std::unique_ptr<AnimationState>> states_;
  // This frame's weighted states, highest layer first (kept to spare an allocation per frame).
  std::vector<AnimationState*> weighted_;
  PoseMixer mixer_;
  bool statesBuilt_ = false;
};

// Advances Animation and Animator components in the frame's animation step, after tweens.
class AnimationSystem final : public System {
 public:
  void animate() override;
  int order() const override { return 10; }

  static AnimationSystem* get();
  void add(Component* c);
  void remove(Component* c);
  // Advances every registered component by dt (animate() passes the scaled frame time).
  void advance(float dt);

 private:
  struct Member {
    Handle<Component> component;
    Animation* animation = nullptr;  // set when the component is an Animation, else it is an Animator
    Animator* animator = nullptr;
  };
  std::vector<Member> members_;
};

}  // namespace ng
