#pragma once
// State-machine animation: an Animator plays the states of a controller (one clip each), moves between
// them by transitions on its parameters, and after posing runs an IK pass on simple two-bone limbs.
//
// Controller file (JSON, assets/anim/NAME.controller.json):
//   {
//     "parameters": [{"name": "lean", "type": "bool"}, {"name": "speed", "type": "float", "default": 1}],
//     "defaultState": "Idle",
//     "states": [
//       {"name": "Idle", "clip": "anim/idle.json", "speed": 1, "loop": true,
//        "transitions": [{"to": "Lean", "duration": 0.25, "conditions": [{"parameter": "lean", "mode": "if"}]}]},
//       {"name": "Lean", "clip": "anim/lean.json",
//        "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 0.9, "duration": 0.1}]}
//     ],
//     "anyState": [ ...transitions taken from whatever state plays... ]
//   }
// Parameter types: bool, int, float, trigger. Condition modes: if, ifNot (bools and triggers), greater,
// less (numbers), equals, notEqual (ints). Transition durations and exit times are shares of the source
// state's length. A trigger stays set until a transition uses it (or resetTrigger).
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/anim/pose_mixer.h"
#include "platform/core/object.h"

namespace ng {

struct AnimatorCondition {
  enum class Mode { ifTrue, ifFalse, greater, less, equals, notEqual };
  std::string parameter;
  Mode mode = Mode::ifTrue;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.25f;
};

struct AnimatorStateDef {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1.0f;
  bool loop = true;
  std::vector<AnimatorTransition> transitions;
};

enum class AnimatorParamType { boolean, integer, number, trigger };

struct AnimatorParamDef {
  std::string name;
  AnimatorParamType type = AnimatorParamType::number;
  float defaultValue = 0.0f;
};

class AnimatorController {
 public:
  std::vector<AnimatorParamDef> parameters;
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransition> anyState;
  std::string defaultState;

  // Clip paths are loaded through the asset cache. nullptr and a reason on failure.
  static std::shared_ptr<AnimatorController> parse(const std::string& jsonText, const std::string& sourceName,
                                                   std::string& error);
  int stateIndex(std::string_view name) const;
};

enum class IkGoal { leftFoot, rightFoot, leftHand, rightHand };

// A limb the IK pass may bend: three transforms by path from the animated object.
struct IkLimb {
  int goal = 0;  // IkGoal
  std::string upper;
  std::string lower;
  std::string end;
};

class Animator : public Component {
 public:
  // Authored.
  std::shared_ptr<AnimatorController> controller;
  float speed = 1.0f;
  std::vector<IkLimb> ikLimbs;

  void setController(std::shared_ptr<AnimatorController> c);

  void setBool(std::string_view name, bool v);
  void setInteger(std::string_view name, int v);
  void setFloat(std::string_view name, float v);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool getBool(std::string_view name) const;
  int getInteger(std::string_view name) const;
  float getFloat(std::string_view name) const;

  // Jumps to the state (normalizedTime into it), or blends into it over a share of its length.
  void play(std::string_view state, float normalizedTime = 0.0f);
  void crossFade(std::string_view state, float normalizedDuration, float normalizedTime = 0.0f);

  std::string currentStateName() const;
  float currentNormalizedTime() const;
  bool isInTransition() const { return next_ >= 0; }
  std::string nextStateName() const;

  // For onIkPass hooks: where a limb's end should go, how much (0..1), and the bend direction.
  void setIkPosition(IkGoal goal, const Vec3& worldPosition);
  void setIkPositionWeight(IkGoal goal, float weight);
  void setIkRotation(IkGoal goal, const Quat& worldRotation);
  void setIkRotationWeight(IkGoal goal, float weight);
  void setIkHintPosition(IkGoal goal, const Vec3& worldPosition);
  void setIkHintPositionWeight(IkGoal goal, float weight);

  void advance(float dt);

  void onEnable() override;
  void onDisable() override;

 private:
  struct Param {
    std::string name;
    AnimatorParamType type;
    float value;
  };
  struct Goal {
    Vec3 position;
    Quat rotation;
    Vec3 hint;
    float positionWeight = 0, rotationWeight = 0, hintWeight = 0;
  };
  Param* param(std::string_view name, AnimatorParamType type, const char* call);
  const Param* param(std::string_view name, AnimatorParamType type, const char* call) const;
  void ensureBound();
  bool conditionsHold(const AnimatorTransition& t);
  void consumeTriggers(const AnimatorTransition& t);
  void beginTransition(int to, float duration, float normalizedTime);
  void checkTransitions();
  float lengthOf(int state) const;
  float sampleTime(int state, float time) const;
  void solveIk();

  std::vector<Param> params_;
  std::vector<PoseMixer::Binding> bindings_;
  PoseMixer mixer_;
  const AnimatorController* bound_ = nullptr;
  int current_ = -1;
  int next_ = -1;
  float time_ = 0.0f;       // seconds into the current state
  float nextTime_ = 0.0f;   // seconds into the next state
  float fade_ = 0.0f;       // seconds into the transition
  float fadeLength_ = 0.0f;
  std::array<Goal, 4> goals_{};
};

// Bends upper and lower so that end reaches target (as near as the limb allows), bending toward hint.
void solveTwoBoneIk(Transform& upper, Transform& lower, Transform& end, const Vec3& target, const Vec3& hint,
                    float weight);

}  // namespace ng
