/*
 * Mixes sampled clips into the local poses of a transform tree and into numeric component fields.
 * bind turns a clip's curves into indexes of targets_ and fields_; after that a pass runs begin,
 * any number of addBlend and addAdditive calls, then apply, which fills missing weight from the
 * rest values and writes the result. writeOne is a short cut for a single clip at full weight when
 * no fields are bound. Sampled values and the last Euler conversion are kept in globals, so mixers
 * playing the same clip at the same time can share the work.
 */
#include "platform/anim/pose_mixer.h"

#include <array>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace ng {

namespace {
// The curves of a few clips sampled at a few times, for the mixers of one pass (see SharedSamplesPass).
struct SharedSamples {
  // A null clip marks the entry as unused; values holds one number per curve of the clip.
  struct Entry {
    const AnimationClip* clip = nullptr;
    float time = 0.0f;
    std::vector<float> values;
  };
  // Counters, not flags, so that passes and suspensions can nest.
  int open = 0;
  int suspended = 0;
  std::array<Entry, 4> entries;
  size_t next = 0;
  bool active() const { return open > 0 && suspended == 0; }
  // Clears just the clip pointers. The value buffers keep their memory for the next samples.
  void forget() {
    for (Entry& e : entries) e.clip = nullptr;
  }
};
// Shared by all mixers without a lock, so they have to run on one thread.
SharedSamples g_shared;

// The last rotation made from Euler angles: objects posed alike make the same one, so it is made once.
// Keyed by the exact bits of the angles, so the result is the very one Quat::euler gives.
struct EulerMemo {
  // in and out start as a matching pair, so a first request for zero angles is answered correctly.
  Vec3 in{};
  Quat out = Quat::euler(Vec3{});
  Quat get(const Vec3& e) {
    // Compares bits, not values: 0 and -0 count as different and are converted anew.
    if (std::memcmp(&e, &in, sizeof(Vec3)) != 0) {
      in = e;
      out = Quat::euler(e);
    }
    return out;
  }
};
EulerMemo g_euler;
}  // namespace

PoseMixer::SharedSamplesPass::SharedSamplesPass() {
  // The outermost pass starts empty; a nested one keeps what has been sampled so far. Entries must
  // not outlive the pass, since a clip's curves may change or its address be reused afterwards.
  if (g_shared.open++ == 0) g_shared.forget();
}
PoseMixer::SharedSamplesPass::~SharedSamplesPass() {
  if (--g_shared.open == 0) g_shared.forget();
}
PoseMixer::SharedSamplesSuspended::SharedSamplesSuspended() {
  ++g_shared.suspended;
  g_shared.forget();
}
PoseMixer::SharedSamplesSuspended::~SharedSamplesSuspended() {
  // What game code did while suspended may have changed any curve: start afresh.
  g_shared.forget();
  --g_shared.suspended;
}

// Reads through the field's JSON form. A negative part expects a plain number, otherwise an array
// with a number at that index; on a mismatch out stays unchanged.
bool readFieldNumber(Component& c, const FieldInfo& f, int part, float& out) {
  json j = f.write(&c);
  if (part < 0) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
  }
  if (!j.is_array() || static_cast<int>(j.size()) <= part || !j[static_cast<size_t>(part)].is_number()) return false;
  out = j[static_cast<size_t>(part)].get<float>();
  return true;
}

void writeFieldNumber(Component& c, const FieldInfo& f, int part, float value) {
  // The current value is fetched first so that the other parts survive: writing 0.5 to part 3 of
  // [1, 1, 1, 1] hands back [1, 1, 1, 0.5].
  json j = f.write(&c);
  if (part < 0) {
    j = value;
  } else {
    if (!j.is_array() || static_cast<int>(j.size()) <= part) return;
    j[static_cast<size_t>(part)] = value;
  }
  ReadContext ctx;
  f.read(&c, j, ctx);
}

// Bindings hold indexes into these lists, so those made earlier are void after this and the clips
// must be bound again.
void PoseMixer::reset(Transform* root) {
  root_ = Handle<Transform>(root);
  targets_.clear();
  targetPaths_.clear();
  fields_.clear();
}

int PoseMixer::targetFor(const std::string& path) {
  for (size_t i = 0; i < targetPaths_.size(); ++i)
    if (targetPaths_[i] == path) return targets_[i].tf ? static_cast<int>(i) : -1;
  Transform* r = root_.get();
  Transform* tf = !r ? nullptr : path.empty() ? r : r->find(path);
  Target t;
  if (tf) {
    t.tf = Handle<Transform>(tf);
    // The rest pose is read when a path is first met. Bind before the object is posed, or that
    // pose becomes the one which partial weights fall back to.
    t.restPos = tf->localPosition();
    t.restRot = tf->localRotation();
    t.restEuler = tf->localEulerAngles();
    t.restScale = tf->localScale();
  } else if (r) {
    logf("Animation on \"{}\": no child at path \"{}\"; its curves are skipped", r->object().name(), path);
  }
  // Added even when nothing was found, which keeps targets_ and targetPaths_ parallel.
  targets_.push_back(t);
  targetPaths_.push_back(path);
  return tf ? static_cast<int>(targets_.size() - 1) : -1;
}

int PoseMixer::fieldFor(const ClipCurve& c) {
  int ti = targetFor(c.path);
  if (ti < 0) return -1;
  SceneObject& o = targets_[static_cast<size_t>(ti)].tf->object();
  Component* comp = o.getComponent(c.component);
  const FieldInfo* f = comp && comp->type() ? comp->type()->field(c.field) : nullptr;
  // Clips that drive the same part of the same field share one entry, so their weights are summed
  // together.
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].component.get() == comp && fields_[i].info == f && fields_[i].part == c.part) return static_cast<int>(i);
  FieldTarget ft;
  // The read is both a check that the field has such a number and the source of its rest value.
  if (!f || !readFieldNumber(*comp, *f, c.part, ft.rest)) {
    logf("Animation on \"{}\": no number field \"{}\" on a {} at \"{}\"; the curve is skipped",
         root_ ? root_->object().name() : "?", c.field, c.component, c.path);
    return -1;
  }
  ft.component = Handle<Component>(comp);
  ft.info = f;
  ft.part = c.part;
  fields_.push_back(ft);
  return static_cast<int>(fields_.size() - 1);
}

// The lists run parallel to clip.curves, with -1 where a curve has no transform target or no
// field. Curves must not be added, removed or reordered while the binding is in use.
PoseMixer::Binding PoseMixer::bind(const AnimationClip& clip) {
  Binding b;
  b.clip = &clip;
  for (const ClipCurve& c : clip.curves) {
    if (c.channel == ClipChannel::field) {
      b.target.push_back(-1);
      b.field.push_back(fieldFor(c));
    } else {
      b.target.push_back(targetFor(c.path));
      b.field.push_back(-1);
    }
    // addAdditive subtracts this value at time 0.
    b.startValue.push_back(c.curve.evaluate(0.0f));
  }
  return b;
}

void PoseMixer::begin() {
  for (Target& t : targets_) {
    t.pos = t.scale = Vec3{};
    t.rot = Vec4{};
    t.posW = t.rotW = t.scaleW = 0.0f;
    t.addPos = t.addScale = Vec3{};
    t.addRot = Quat::identity();
    t.touched = false;
  }
  for (FieldTarget& f : fields_) {
    f.sum = f.w = f.add = 0.0f;
    f.touched = false;
  }
  // Sized to the targets known now, so a clip bound after begin has to wait for the next begin
  // before it is blended.
  scratch_.resize(targets_.size());
  fieldScratch_.resize(fields_.size());
}

// The result points into a shared entry or into values_, and a later call may overwrite either, so
// use it before sampling again.
const float* PoseMixer::curveValues(const AnimationClip& clip, float time) {
  size_t n = clip.curves.size();
  if (g_shared.active()) {
    for (SharedSamples::Entry& e : g_shared.entries)
      if (e.clip == &clip && e.time == time && e.values.size() == n) return e.values.data();
    SharedSamples::Entry& e = g_shared.entries[g_shared.next];
    // Entries are replaced in turn, 0 to 3 and round again, however recently one was used.
    g_shared.next = (g_shared.next + 1) % g_shared.entries.size();
    e.clip = &clip;
    e.time = time;
    e.values.resize(n);
    for (size_t i = 0; i < n; ++i) e.values[i] = clip.curves[i].curve.evaluate(time);
    return e.values.data();
  }
  values_.resize(n);
  for (size_t i = 0; i < n; ++i) values_[i] = clip.curves[i].curve.evaluate(time);
  return values_.data();
}

// Spreads the values over the scratch slot of each target and lists the targets met. A zero mask
// means "not listed yet", so the caller must clear each mask when done; a leftover one would keep
// that target out of the next list.
void PoseMixer::gather(const AnimationClip& clip, const float* values, const Binding& b) {
  touchedList_.clear();
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    int ti = b.target[i];
    if (ti < 0) continue;
    Scratch& s = scratch_[static_cast<size_t>(ti)];
    if (s.mask == 0) touchedList_.push_back(ti);
    int ch = static_cast<int>(clip.curves[i].channel);
    s.v[ch] = values[i];
    s.mask |= 1u << ch;
  }
}

namespace {
// Takes v where the bit is set and rest elsewhere: with first 3 and mask 0x20, the third component
// comes from v[5] and the other two from rest.
Vec3 channelsOr(const float* v, unsigned mask, int first, Vec3 rest) {
  Vec3 r = rest;
  for (int i = 0; i < 3; ++i)
    if (mask & (1u << (first + i))) r[i] = v[first + i];
  return r;
}
}  // namespace

void PoseMixer::addBlend(const AnimationClip& clip, const Binding& b, float time, float weight) {
  // Negative and NaN weights are dropped too.
  if (!(weight > 0.0f)) return;
  const float* values = curveValues(clip, time);
  gather(clip, values, b);
  for (int ti : touchedList_) {
    Scratch& s = scratch_[static_cast<size_t>(ti)];
    Target& t = targets_[static_cast<size_t>(ti)];
    t.touched = true;
    // 0x7, 0x38 and 0x1C0 are the position, rotation and scale bits. Each group has its own
    // weight, so a clip without rotation curves does not dilute another clip's rotation. Within a
    // group, channels without a curve count as the rest value: a clip moving y alone still pulls x
    // and z towards rest.
    if (s.mask & 0x7u) {
      t.pos += channelsOr(s.v, s.mask, 0, t.restPos) * weight;
      t.posW += weight;
    }
    if (s.mask & 0x38u) {
      Quat q = g_euler.get(channelsOr(s.v, s.mask, 3, t.restEuler));
      // Keep every rotation in the hemisphere of the rest pose so the weighted sum does not cancel.
      if (dot(q, t.restRot) < 0.0f) q = Quat{-q.x, -q.y, -q.z, -q.w};
      t.rot = t.rot + Vec4{q.x, q.y, q.z, q.w} * weight;
      t.rotW += weight;
    }
    if (s.mask & 0x1C0u) {
      t.scale += channelsOr(s.v, s.mask, 6, t.restScale) * weight;
      t.scaleW += weight;
    }
    s.mask = 0;
  }
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    int fi = b.field[i];
    if (fi < 0) continue;
    FieldTarget& f = fields_[static_cast<size_t>(fi)];
    f.sum += values[i] * weight;
    f.w += weight;
    f.touched = true;
  }
}

bool PoseMixer::writeOne(const AnimationClip& clip, const Binding& b, float time) {
  // Nothing has been written at this point, so on false the caller can still take the full route.
  if (!fields_.empty()) return false;
  const float* values = curveValues(clip, time);
  // begin may not have run since the last bind, so the scratch is sized here as well.
  scratch_.resize(targets_.size());
  gather(clip, values, b);
  // Each step below is the one begin/addBlend/apply make with every sum starting at zero and a weight of
  // 1, written the same way (the additions of zero included: they turn -0 into +0 there too), so the pose
  // is the same to the bit.
  constexpr float w = 1.0f;
  for (int ti : touchedList_) {
    Scratch& s = scratch_[static_cast<size_t>(ti)];
    const unsigned mask = s.mask;
    // Cleared before the skip below, so a target whose transform is gone leaves no stale mask
    // behind.
    s.mask = 0;
    Target& t = targets_[static_cast<size_t>(ti)];
    Transform* tf = t.tf.get();
    if (!tf) continue;
    Vec3 pos = mask & 0x7u ? Vec3{} + channelsOr(s.v, mask, 0, t.restPos) * w : Vec3{} + t.restPos * (1.0f - 0.0f);
    Vec4 r;
    if (mask & 0x38u) {
      Quat q = g_euler.get(channelsOr(s.v, mask, 3, t.restEuler));
      if (dot(q, t.restRot) < 0.0f) q = Quat{-q.x, -q.y, -q.z, -q.w};
      r = Vec4{} + Vec4{q.x, q.y, q.z, q.w} * w;
    } else {
      r = Vec4{} + Vec4{t.restRot.x, t.restRot.y, t.restRot.z, t.restRot.w} * (1.0f - 0.0f);
    }
    Vec3 scl =
        mask & 0x1C0u ? Vec3{} + channelsOr(s.v, mask, 6, t.restScale) * w : Vec3{} + t.restScale * (1.0f - 0.0f);
    Quat rot = Quat{r.x, r.y, r.z, r.w}.normalized();
    tf->setLocalPose(pos + Vec3{}, rot * Quat::identity());
    tf->setLocalScale(scl + Vec3{});
  }
  return true;
}

void PoseMixer::addAdditive(const AnimationClip& clip, const Binding& b, float time, float weight) {
  // Negative weights pass, unlike in addBlend, and subtract the motion.
  if (weight == 0.0f) return;
  const float* values = curveValues(clip, time);
  gather(clip, values, b);
  for (int ti : touchedList_) {
    Scratch& s = scratch_[static_cast<size_t>(ti)];
    Target& t = targets_[static_cast<size_t>(ti)];
    t.touched = true;
    // The difference from the clip's own first frame is what gets added.
    float start[9];
    for (int k = 0; k < 9; ++k) start[k] = s.v[k];
    // Swaps in the time 0 values for this target's channels. With y at 2 on the first frame and 5
    // now, weight 0.5 adds 1.5.
    for (size_t i = 0; i < clip.curves.size(); ++i)
      if (b.target[i] == ti) start[static_cast<int>(clip.curves[i].channel)] = b.startValue[i];
    if (s.mask & 0x7u) t.addPos += (channelsOr(s.v, s.mask, 0, Vec3{}) - channelsOr(start, s.mask, 0, Vec3{})) * weight;
    if (s.mask & 0x38u) {
      Quat now = Quat::euler(channelsOr(s.v, s.mask, 3, Vec3{}));
      Quat ref = Quat::euler(channelsOr(start, s.mask, 3, Vec3{}));
      // The turn that leads from ref to now, as ref * delta = now. Its weighted part is multiplied
      // on, so with several additive clips the order of the calls matters.
      Quat delta = inverse(ref) * now;
      t.addRot = t.addRot * slerpUnclamped(Quat::identity(), delta, weight);
    }
    if (s.mask & 0x1C0u)
      t.addScale += (channelsOr(s.v, s.mask, 6, Vec3{}) - channelsOr(start, s.mask, 6, Vec3{})) * weight;
    s.mask = 0;
  }
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    int fi = b.field[i];
    if (fi < 0) continue;
    FieldTarget& f = fields_[static_cast<size_t>(fi)];
    f.add += (values[i] - b.startValue[i]) * weight;
    f.touched = true;
  }
}

void PoseMixer::apply() {
  for (Target& t : targets_) {
    if (!t.touched) continue;
    Transform* tf = t.tf.get();
    if (!tf) continue;
    // Weight short of 1 goes to the rest pose; more than 1 is shared out.
    // A weight of exactly 1 (one clip at full weight, the common case) divides by 1: the sum as it stands.
    Vec3 pos = t.posW == 1.0f ? t.pos : t.posW > 1.0f ? t.pos / t.posW : t.pos + t.restPos * (1.0f - t.posW);
    Vec3 scl = t.scaleW == 1.0f  ? t.scale
               : t.scaleW > 1.0f ? t.scale / t.scaleW
                                 : t.scale + t.restScale * (1.0f - t.scaleW);
    Vec4 r = t.rot;
    // No division for rotW above 1: normalizing below removes the scale of the sum.
    if (t.rotW < 1.0f) r = r + Vec4{t.restRot.x, t.restRot.y, t.restRot.z, t.restRot.w} * (1.0f - t.rotW);
    Quat rot = Quat{r.x, r.y, r.z, r.w}.normalized();
    tf->setLocalPose(pos + t.addPos, rot * t.addRot);
    tf->setLocalScale(scl + t.addScale);
  }
  // Returning here also skips the suspension, so a mixer without fields leaves the shared samples
  // for the next one.
  if (fields_.empty()) return;
  // A field write goes through the field's reader: no sharing across it.
  SharedSamplesSuspended suspended;
  for (FieldTarget& f : fields_) {
    if (!f.touched) continue;
    Component* c = f.component.get();
    if (!c) continue;
    // Same rule as for the pose: rest 1 with a clip value of 0 at weight 0.5 gives 0 + 1 * 0.5 =
    // 0.5. The additive part goes on top, unaffected by f.w.
    float v = f.w >= 1.0f ? f.sum / f.w : f.sum + f.rest * (1.0f - f.w);
    writeFieldNumber(*c, *f.info, f.part, v + f.add);
  }
}

}  // namespace ng
