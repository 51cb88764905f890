/*
 * Plays animation clips on an object and drives the animating components frame by frame. Each clip
 * gets a state with its own time, weight and fade; a frame advances the enabled states, sends
 * their events, mixes their poses by layer into the transforms and then stops finished states.
 * States are built by the first call that needs them. Components join the AnimationSystem when
 * enabled and leave when disabled, and the system advances both Animation and Animator members.
 */
#include "platform/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace ng {

// ---------------------------------------------------------------------------------------------------------
// Registration

namespace {
// Runs during static initialisation, so the clip loader is registered before main. A path that
// cannot be resolved gives an empty pointer, with the reason left in error.
[[maybe_unused]] const bool kClipAssets = [] {
  Assets::registerType<AnimationClip>([](const std::string& path, std::string& error) {
    std::string file = Assets::fullPath(path, &error);
    if (file.empty()) return std::shared_ptr<AnimationClip>();
    return AnimationClip::loadFile(file, error);
  });
  return true;
}();
[[maybe_unused]] const bool kSystem = systems::registerFactory(
    "animation", [](Engine&, const EngineOptions&) { return std::unique_ptr<System>(new AnimationSystem()); }, 10);
}  // namespace

NG_COMPONENT(Animation) {
  t.field("clip", &Animation::clip);
  t.field("clips", &Animation::clips);
  t.field("playAutomatically", &Animation::playAutomatically);
  t.field("wrapMode", &Animation::wrapMode);
  t.op("Play", static_cast<bool (Animation::*)()>(&Animation::play));
  t.op("Stop", static_cast<void (Animation::*)()>(&Animation::stop));
}

// ---------------------------------------------------------------------------------------------------------
// States

void Animation::ensureStates() {
  if (statesBuilt_) return;
  // Set before any clip is added, because addClip() and state() both call back into this method
  // and would otherwise recurse without end.
  statesBuilt_ = true;
  mixer_.reset(&transform());
  // The default clip goes in first, so a clip in the list with the same name is skipped instead of
  // replacing it.
  if (clip) addClip(clip, clip->name);
  for (auto& c : clips)
    if (c && !state(c->name)) addClip(c, c->name);
}

void Animation::addClip(std::shared_ptr<AnimationClip> c, const std::string& name) {
  if (!c) {
    logf("Animation.addClip on \"{}\": no clip", object().name());
    return;
  }
  ensureStates();
  std::string n = name.empty() ? c->name : name;
  // Adding under a name already in use swaps the clip inside the existing state. Its time, weight
  // and fade carry on, and pointers handed out by state() remain valid.
  for (auto& s : states_) {
    if (s->name_ == n) {
      s->clip_ = c;
      s->binding_ = mixer_.bind(*c);
      return;
    }
  }
  // States are held by unique_ptr so that their addresses survive growth of the vector.
  auto s = std::make_unique<AnimationState>();
  s->name_ = n;
  s->clip_ = c;
  s->binding_ = mixer_.bind(*c);
  s->bound_ = true;
  states_.push_back(std::move(s));
}

const std::vector<std::unique_ptr<AnimationState>>& Animation::states() {
  ensureStates();
  return states_;
}

AnimationState* Animation::state(std::string_view name) {
  ensureStates();
  for (auto& s : states_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

bool Animation::has(std::string_view name) { return state(name) != nullptr; }

// The logging form of state(), for calls where an unknown name is the caller's mistake; call is
// the method name shown in the message.
AnimationState* Animation::find(std::string_view name, const char* call) {
  AnimationState* s = state(name);
  if (!s) logf("Animation.{} on \"{}\": no clip named \"{}\"", call, object().name(), name);
  return s;
}

// The state's own mode wins, then the component's, then the clip's; defaultMode means "ask the
// next one".
WrapMode Animation::wrapOf(const AnimationState& s) const {
  if (s.wrapMode != WrapMode::defaultMode) return s.wrapMode;
  if (wrapMode != WrapMode::defaultMode) return wrapMode;
  return s.clip_ ? s.clip_->wrapMode : WrapMode::once;
}

// ---------------------------------------------------------------------------------------------------------
// Control

bool Animation::play() {
  ensureStates();
  if (!clip) {
    logf("Animation.play on \"{}\": no default clip", object().name());
    return false;
  }
  return play(clip->name);
}

// Switches at once to the named state and rewinds the others on its layer; other layers keep
// playing. A state that is already enabled is not rewound, so calling this every frame does not
// restart the clip.
bool Animation::play(std::string_view name) {
  AnimationState* s = find(name, "play");
  if (!s) return false;
  for (auto& o : states_) {
    if (o.get() == s || o->layer != s->layer) continue;
    o->enabled = false;
    o->weight = 0.0f;
    o->fading_ = false;
    o->time = 0.0f;
  }
  // A clip played backwards has to start from its end.
  if (!s->enabled) s->time = s->speed < 0.0f ? s->length() : 0.0f;
  s->enabled = true;
  s->weight = 1.0f;
  s->fading_ = false;
  return true;
}

// Fades the named state in while the enabled states on its layer fade out and stop. The rate is
// for a full 0 to 1 change: with fadeLength 0.25 it is 4 per second, so a state at weight 0.5 is
// gone after 0.125 seconds.
void Animation::crossFade(std::string_view name, float fadeLength) {
  AnimationState* s = find(name, "crossFade");
  if (!s) return;
  if (fadeLength <= 0.0f) {
    play(name);
    return;
  }
  for (auto& o : states_) {
    if (o.get() == s || o->layer != s->layer || !o->enabled) continue;
    o->fading_ = true;
    o->fadeTarget_ = 0.0f;
    o->fadeRate_ = 1.0f / fadeLength;
    o->stopWhenFaded_ = true;
  }
  // A state that is already enabled, perhaps halfway through fading out, continues from its
  // present time and weight, which avoids a jump.
  if (!s->enabled) {
    s->time = s->speed < 0.0f ? s->length() : 0.0f;
    s->weight = 0.0f;
  }
  s->enabled = true;
  s->fading_ = true;
  s->fadeTarget_ = 1.0f;
  s->fadeRate_ = 1.0f / fadeLength;
  s->stopWhenFaded_ = false;
}

// Moves one state's weight to a target and leaves the other states alone.
void Animation::blend(std::string_view name, float targetWeight, float fadeLength) {
  AnimationState* s = find(name, "blend");
  if (!s) return;
  if (!s->enabled) {
    s->enabled = true;
    s->weight = 0.0f;
    s->time = 0.0f;
  }
  if (fadeLength <= 0.0f) {
    s->weight = targetWeight;
    s->fading_ = false;
    return;
  }
  s->fading_ = true;
  s->fadeTarget_ = targetWeight;
  // Unlike crossFade(), the rate is scaled so the change takes the whole fadeLength: from 0.2 to
  // 0.8 in 0.5 seconds gives 1.2 per second.
  s->fadeRate_ = std::fabs(targetWeight - s->weight) / fadeLength;
  // A state blended down to 0 stays enabled and its time keeps running.
  s->stopWhenFaded_ = false;
}

// Writes no pose, so the transforms stay as they were last set.
void Animation::stop() {
  ensureStates();
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0.0f;
    s->fading_ = false;
  }
}

void Animation::stop(std::string_view name) {
  if (AnimationState* s = find(name, "stop")) {
    s->enabled = false;
    s->time = 0.0f;
    s->fading_ = false;
  }
}

bool Animation::isPlaying() {
  ensureStates();
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::isPlaying(std::string_view name) {
  AnimationState* s = state(name);
  return s && s->enabled;
}

// ---------------------------------------------------------------------------------------------------------
// The frame

void Animation::onEnable() {
  if (auto* sys = AnimationSystem::get()) sys->add(this);
}
void Animation::onDisable() {
  // Looks the system up directly instead of through AnimationSystem::get(), so that disabling a
  // component cannot create one.
  if (Engine* e = currentEngine())
    if (auto* sys = e->system<AnimationSystem>()) sys->remove(this);
}
void Animation::onFirstFrame() {
  ensureStates();
  // If a state was already started before the first frame, the default clip must not replace it.
  if (playAutomatically && clip && !isPlaying()) play();
}

void Animation::fireEvents(AnimationState& s, float before, float after) {
  const AnimationClip& c = *s.clip_;
  // Only forward movement fires events; a state playing backwards or standing still sends none.
  if (c.events.empty() || after <= before || c.length <= 0.0f) return;
  // Events fire as the running time passes them, once per pass through the clip.
  float len = c.length;
  // Start of the pass that contains before. With length 2, an event at 0.5 and a step from 4.4 to
  // 4.6, base is 4, and the event falls at 4.5 and fires.
  float base = std::floor(before / len) * len;
  for (float lap = base; lap < after; lap += len) {
    for (const ClipEvent& e : c.events) {
      float at = lap + e.time;
      if (at > before && at <= after) {
        Value arg;
        if (e.kind == ClipEvent::Kind::number) arg = e.number;
        else if (e.kind == ClipEvent::Kind::text) arg = e.text;
        // The message runs game code, so sample sharing is suspended until it returns.
        PoseMixer::SharedSamplesSuspended suspended;
        object().sendMessage(e.function, arg);
      }
    }
    if (wrapOf(s) != WrapMode::loop) break;
  }
}

void Animation::advance(float dt) {
  ensureStates();
  for (auto& sp : states_) {
    AnimationState& s = *sp;
    if (!s.enabled) continue;
    if (s.fading_) {
      // The min and max stop the step at the target, which makes the exact comparison below
      // reliable: weight 0.9 at rate 4 with dt 0.05 would reach 1.1 but ends at 1.
      float d = s.fadeRate_ * dt;
      if (s.weight < s.fadeTarget_) s.weight = std::min(s.fadeTarget_, s.weight + d);
      else s.weight = std::max(s.fadeTarget_, s.weight - d);
      if (s.weight == s.fadeTarget_) {
        s.fading_ = false;
        if (s.stopWhenFaded_ && s.weight <= 0.0f) {
          s.enabled = false;
          s.time = 0.0f;
          // A state that has just faded out neither moves on nor fires events in this frame.
          continue;
        }
      }
    }
    // The time is left to run on past the clip's length; wrapping happens only when the pose is
    // sampled. fireEvents() needs the unwrapped time to tell one pass from the next.
    float before = s.time;
    s.time += dt * s.speed;
    fireEvents(s, before, s.time);
  }
  writePose();
  // Once-states stop after showing their last pose.
  for (auto& sp : states_) {
    AnimationState& s = *sp;
    if (!s.enabled || wrapOf(s) != WrapMode::once) continue;
    if ((s.speed >= 0.0f && s.time >= s.length()) || (s.speed < 0.0f && s.time <= 0.0f)) {
      s.enabled = false;
      s.time = 0.0f;
    }
  }
}

// Poses the object from the states as they stand, without advancing time or firing events.
void Animation::sample() { writePose(); }

void Animation::writePose() {
  // Most objects play one clip at full weight: that pose goes straight into the transforms.
  AnimationState* only = nullptr;
  // Counting stops at two, since all that matters is whether exactly one state has weight.
  int weightedCount = 0;
  for (auto& sp : states_)
    if (sp->enabled && sp->clip_ && sp->weight > 0.0f) {
      only = sp.get();
      if (++weightedCount > 1) break;
    }
  // If writeOne() returns false, the general mixing below handles the single state as well.
  if (weightedCount == 1 && only->blendMode == AnimationBlendMode::blend && only->weight == 1.0f &&
      mixer_.writeOne(*only->clip_, only->binding_, wrapClipTime(wrapOf(*only), only->time, only->length())))
    return;
  mixer_.begin();
  // Grouped by layer, highest first, for the blend weights; states of one layer keep their order.
  weighted_.clear();
  for (auto& sp : states_)
    if (sp->enabled && sp->clip_ && sp->weight > 0.0f) weighted_.push_back(sp.get());
  // A handful of states: an insertion sort, stable and without the merge sort's buffer.
  for (size_t i = 1; i < weighted_.size(); ++i)
    for (size_t j = i; j > 0 && weighted_[j - 1]->layer < weighted_[j]->layer; --j)
      std::swap(weighted_[j - 1], weighted_[j]);
  // The share of the pose not yet taken by higher layers. If layer 1 blends at 0.25 and layer 0 at
  // 1, layer 1 gets 0.25, remaining drops to 0.75, and layer 0 gets 0.75.
  float remaining = 1.0f;
  for (size_t first = 0; first < weighted_.size();) {
    size_t last = first;
    while (last < weighted_.size() && weighted_[last]->layer == weighted_[first]->layer) ++last;
    float blendSum = 0.0f, addSum = 0.0f;
    for (size_t i = first; i < last; ++i) {
      const AnimationState* s = weighted_[i];
      (s->blendMode == AnimationBlendMode::blend ? blendSum : addSum) += s->weight;
    }
    // Weights are scaled only when their sum in the layer exceeds 1: two states at weight 1 get
    // 0.5 each, while a single one at 0.4 keeps 0.4 and leaves the rest to lower layers.
    float blendScale = blendSum > 1.0f ? 1.0f / blendSum : 1.0f;
    float addScale = addSum > 1.0f ? 1.0f / addSum : 1.0f;
    for (size_t i = first; i < last; ++i) {
      AnimationState* s = weighted_[i];
      float t = wrapClipTime(wrapOf(*s), s->time, s->length());
      if (s->blendMode == AnimationBlendMode::blend) {
        if (remaining > 0.0f) mixer_.addBlend(*s->clip_, s->binding_, t, s->weight * blendScale * remaining);
      } else {
        // Additive states ignore remaining and take nothing from it, so they apply in full even
        // beneath a layer that covers the pose.
        mixer_.addAdditive(*s->clip_, s->binding_, t, s->weight * addScale);
      }
    }
    remaining -= std::min(blendSum, 1.0f) * remaining;
    first = last;
  }
  mixer_.apply();
}

// ---------------------------------------------------------------------------------------------------------
// AnimationSystem

AnimationSystem* AnimationSystem::get() {
  // Finds the system or creates it on demand. Callers must handle null, which is returned without
  // an engine or when creation would fall in one of the phases excluded below.
  Engine* e = currentEngine();
  if (!e) return nullptr;
  if (auto* s = e->system<AnimationSystem>()) return s;
  int phase = e->phase();
  if (phase == 3 || phase == 7 || phase == 10 || phase == 11) return nullptr;
  return static_cast<AnimationSystem*>(e->addSystem(std::make_unique<AnimationSystem>()));
}

void AnimationSystem::add(Component* c) {
  for (auto& m : members_)
    if (m.component.get() == c) return;
  Member m;
  m.component = Handle<Component>(c);
  // The casts are done once here, so advance() need not repeat them each frame.
  m.animation = dynamic_cast<Animation*>(c);
  if (!m.animation) m.animator = dynamic_cast<Animator*>(c);
  members_.push_back(m);
}

// Clears the handle and leaves the entry in place, because this can be called while advance() is
// walking the list by index.
void AnimationSystem::remove(Component* c) {
  for (auto& m : members_)
    if (m.component.get() == c) m.component.reset();
}

void AnimationSystem::animate() { advance(Time::deltaTime()); }

void AnimationSystem::advance(float dt) {
  // Components added during the pass (by animation events) wait for the next frame.
  size_t n = members_.size();
  bool gone = false;
  PoseMixer::SharedSamplesPass sharing;
  for (size_t i = 0; i < n; ++i) {
    // A copy, because an event handler may enable another component, and the resulting push_back
    // could move the entries.
    const Member m = members_[i];
    Component* c = m.component.get();
    if (!c) {
      gone = true;
      continue;
    }
    if (!c->isActiveAndEnabled()) continue;
    if (m.animation) m.animation->advance(dt);
    else if (m.animator) {
      // An animator's states may call into game code.
      PoseMixer::SharedSamplesSuspended suspended;
      m.animator->advance(dt);
    }
  }
  // Empty entries are erased only after the loop, when the indexes no longer matter. An entry
  // cleared after its turn is normally found empty on the next pass.
  if (gone || n != members_.size())
    members_.erase(std::remove_if(members_.begin(), members_.end(), [](const Member& m) { return !m.component; }),
                   members_.end());
}

}  // namespace ng
