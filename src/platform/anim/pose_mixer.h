#pragma once
// Mixes sampled clips into the transforms (and named fields) of an object and its children: weighted
// blending toward a rest pose, then additive layers on top. Shared by Animation and Animator.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/core/object.h"

namespace ng {

struct FieldInfo;

class PoseMixer {
 public:
  // Forgets every binding; the next bind() reads rest poses afresh.
  void reset(Transform* root);
  Transform* root() const { return root_.get(); }

  // Resolves a clip's curves to targets under the root once; the result indexes this mixer's targets.
  struct Binding {
    const AnimationClip* clip = nullptr;
    std::vector<int> target;     // per curve: transform target, or -1
    std::vector<int> field;      // per curve: field target, or -1
    std::vector<float> startValue;  // per curve: the value at time 0, the base of additive use
  };
  Binding bind(const AnimationClip& clip);

  // One frame: begin, add every weighted sample, apply.
  void begin();
  void addBlend(const AnimationClip& clip, const Binding& b, float time, float weight);
  void addAdditive(const AnimationClip& clip, const Binding& b, float time, float weight);
  void apply();
  // The common frame of one blend clip at a weight of exactly 1 and no field targets, written straight
  // into the transforms: the very arithmetic of begin, addBlend at weight 1 and apply, without the sums in
  // between. False (nothing written) when the mixer drives fields; use begin/addBlend/apply then.
  bool writeOne(const AnimationClip& clip, const Binding& b, float time);

  size_t targetCount() const { return targets_.size(); }

  // While a pass is open, mixers of different objects playing one clip at one time share its sampled
  // curves (computed once). The share holds only between two pieces of game code: anything that may run
  // game code (a message, a field write, an animator's pass) suspends it and forgets what it held, so a
  // curve edited there is sampled afresh.
  struct SharedSamplesPass {
    SharedSamplesPass();
    ~SharedSamplesPass();
    SharedSamplesPass(const SharedSamplesPass&) = delete;
    SharedSamplesPass& operator=(const SharedSamplesPass&) = delete;
  };
  struct SharedSamplesSuspended {
    SharedSamplesSuspended();
    ~SharedSamplesSuspended();
    SharedSamplesSuspended(const SharedSamplesSuspended&) = delete;
    SharedSamplesSuspended& operator=(const SharedSamplesSuspended&) = delete;
  };

 private:
  struct Target {
    Handle<Transform> tf;
    Vec3 restPos, restScale;
    Quat restRot;
    Vec3 restEuler;
    // This frame's sums.
    Vec3 pos, scale;
    Vec4 rot;
    float posW = 0, rotW = 0, scaleW = 0;
    Vec3 addPos, addScale;
    Quat addRot;
    bool touched = false;
  };
  struct FieldTarget {
    Handle<Component> component;
    const FieldInfo* info = nullptr;
    int part = -1;
    float rest = 0.0f;
    float sum = 0.0f, w = 0.0f, add = 0.0f;
    bool touched = false;
  };
  struct Scratch {
    float v[9];
    unsigned mask = 0;
  };
  int targetFor(const std::string& path);
  int fieldFor(const ClipCurve& c);
  // Every curve of the clip at this time, in curve order (shared while a pass is open).
  const float* curveValues(const AnimationClip& clip, float time);
  void gather(const AnimationClip& clip, const float* values, const Binding& b);

  Handle<Transform> root_;
  std::vector<Target> targets_;
  std::vector<std::string> targetPaths_;
  std::vector<FieldTarget> fields_;
  std::vector<Scratch> scratch_;
  std::vector<int> touchedList_;
  std::vector<float> fieldScratch_;
  std::vector<float> values_;
};

// Reads and writes one number of a registered field (a plain number or a part of a vector or colour).
bool readFieldNumber(Component& c, const FieldInfo& f, int part, float& out);
void writeFieldNumber(Component& c, const FieldInfo& f, int part, float value);

}  // namespace ng
