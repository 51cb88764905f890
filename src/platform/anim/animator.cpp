/*
 * Parses state-machine controllers from JSON and plays them on an object, one clip per state.
 * Parsing resolves clips and checks state names up front; at run time the controller is bound on
 * first use, which copies its parameters and binds a clip for each state. Each frame, advance
 * moves the clock of the current state and of a fading-in state, tests transitions against the
 * parameters, writes the mixed pose, and only then runs the IK hooks and bends the limbs. The
 * order matters because IK starts from the pose just written. States are addressed by index
 * throughout, with -1 for none.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/anim/animation.h"
#include "platform/core/assets.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace ng {

// ---------------------------------------------------------------------------------------------------------
// Controller files

namespace {

// Reads one transition into t and returns false with a reason in error at the first bad value. The
// target is kept as a name here, because the state it points to may not have been read yet.
bool readTransition(const json& j, AnimatorTransition& t, std::string& error) {
  if (!j.is_object() || !j.contains("to") || !j["to"].is_string()) {
    error = "a transition needs a \"to\" state name";
    return false;
  }
  t.to = j["to"].get<std::string>();
  // Defaults go in before the optional reads, so a transition that gives only "to" has no exit
  // time and fades over a quarter of the source state's length.
  t.hasExitTime = false;
  t.exitTime = 1.0f;
  t.duration = 0.25f;
  if (!readOptional(j, "hasExitTime", t.hasExitTime, error) || !readOptional(j, "exitTime", t.exitTime, error) ||
      !readOptional(j, "duration", t.duration, error))
    return false;
  if (j.contains("conditions")) {
    if (!j["conditions"].is_array()) {
      error = "\"conditions\" must be an array";
      return false;
    }
    for (const json& jc : j["conditions"]) {
      AnimatorCondition c;
      if (!jc.is_object() || !jc.contains("parameter") || !jc["parameter"].is_string()) {
        error = "a condition needs a \"parameter\"";
        return false;
      }
      c.parameter = jc["parameter"].get<std::string>();
      // A condition without a mode tests that its parameter is nonzero, which suits bools and
      // triggers. The threshold read below plays no part in "if" and "ifNot".
      std::string mode = "if";
      if (!readOptional(jc, "mode", mode, error)) return false;
      static const std::pair<const char*, AnimatorCondition::Mode> kModes[] = {
          {"if", AnimatorCondition::Mode::ifTrue},      {"ifNot", AnimatorCondition::Mode::ifFalse},
          {"greater", AnimatorCondition::Mode::greater}, {"less", AnimatorCondition::Mode::less},
          {"equals", AnimatorCondition::Mode::equals},  {"notEqual", AnimatorCondition::Mode::notEqual}};
      bool found = false;
      for (auto& [n, m] : kModes)
        if (mode == n) c.mode = m, found = true;
      if (!found) {
        error = "unknown condition mode \"" + mode + "\"";
        return false;
      }
      c.threshold = 0.0f;
      if (!readOptional(jc, "threshold", c.threshold, error)) return false;
      t.conditions.push_back(c);
    }
  }
  return true;
}

}  // namespace

namespace {
std::shared_ptr<AnimatorController> parseController(const std::string& text, const std::string& source,
                                                    std::string& error);
}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& text, const std::string& source,
                                                              std::string& error) {
  // Every value is checked before it is converted; the catch only keeps a slip from ending the run.
  try {
    return parseController(text, source, error);
  } catch (const json::exception& e) {
    error = source + ": " + e.what();
    return nullptr;
  }
}

namespace {
std::shared_ptr<AnimatorController> parseController(const std::string& text, const std::string& source,
                                                    std::string& error) {
  json j;
  std::string why;
  // Prefixes the reason with the source name and yields a null pointer, so each failed check can
  // report and leave in one statement.
  auto fail = [&](const std::string& why) {
    error = source + ": " + why;
    return nullptr;
  };
  if (!parseContent(text, j, why)) return fail(why);
  if (!j.is_object()) return fail("not a JSON object");
  auto c = std::make_shared<AnimatorController>();
  if (j.contains("parameters")) {
    if (!j["parameters"].is_array()) return fail("\"parameters\" must be an array");
    for (const json& jp : j["parameters"]) {
      AnimatorParamDef p;
      if (!jp.is_object() || !jp.contains("name") || !jp["name"].is_string()) return fail("a parameter needs a name");
      p.name = jp["name"].get<std::string>();
      std::string type = "float";
      if (!readOptional(jp, "type", type, why)) return fail("parameter \"" + p.name + "\": " + why);
      if (type == "bool") p.type = AnimatorParamType::boolean;
      else if (type == "int") p.type = AnimatorParamType::integer;
      else if (type == "float") p.type = AnimatorParamType::number;
      else if (type == "trigger") p.type = AnimatorParamType::trigger;
      else return fail("parameter \"" + p.name + "\" has unknown type \"" + type + "\"");
      // All parameter types share one float, so a boolean default becomes 1 or 0 whatever the
      // declared type. A trigger with a default of true therefore starts out set.
      if (jp.contains("default")) {
        const json& d = jp["default"];
        if (d.is_boolean()) p.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
        else if (!jsonnum::toFloating(d, p.defaultValue, &why))
          return fail("parameter \"" + p.name + "\": \"default\": " + why);
      }
      c->parameters.push_back(p);
    }
  }
  // At least one state is required, which is what lets the first one serve as the default state
  // further down.
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) return fail("needs a \"states\" array");
  for (const json& js : j["states"]) {
    AnimatorStateDef s;
    if (!js.is_object() || !js.contains("name") || !js["name"].is_string()) return fail("a state needs a name");
    s.name = js["name"].get<std::string>();
    // A state may go without a clip: it keeps a null pointer and counts as having length 0. A clip
    // that is named but cannot be loaded fails the whole controller.
    if (js.contains("clip") && js["clip"].is_string()) {
      std::string why;
      s.clip = Assets::tryLoad<AnimationClip>(js["clip"].get<std::string>(), why);
      if (!s.clip) return fail("state \"" + s.name + "\": " + why);
    }
    s.speed = 1.0f;
    s.loop = true;
    if (!readOptional(js, "speed", s.speed, why) || !readOptional(js, "loop", s.loop, why))
      return fail("state \"" + s.name + "\": " + why);
    if (js.contains("transitions")) {
      if (!js["transitions"].is_array()) return fail("state \"" + s.name + "\": \"transitions\" must be an array");
      for (const json& jt : js["transitions"]) {
        AnimatorTransition t;
        std::string why;
        if (!readTransition(jt, t, why)) return fail("state \"" + s.name + "\": " + why);
        s.transitions.push_back(t);
      }
    }
    c->states.push_back(std::move(s));
  }
  if (j.contains("anyState") && j["anyState"].is_array()) {
    for (const json& jt : j["anyState"]) {
      AnimatorTransition t;
      std::string why;
      if (!readTransition(jt, t, why)) return fail("anyState: " + why);
      c->anyState.push_back(t);
    }
  }
  // The first listed state is the default unless the file names another, and that name must match
  // a state.
  c->defaultState = c->states.front().name;
  if (!readOptional(j, "defaultState", c->defaultState, why)) return fail(why);
  if (c->stateIndex(c->defaultState) < 0) return fail("no state named \"" + c->defaultState + "\"");
  // Targets are looked up only after all states are in, so a transition may point forward to a
  // state listed later in the file.
  auto checkTargets = [&](const std::vector<AnimatorTransition>& ts) {
    for (const auto& t : ts)
      if (c->stateIndex(t.to) < 0) return t.to;
    return std::string();
  };
  for (const auto& s : c->states)
    if (auto bad = checkTargets(s.transitions); !bad.empty()) return fail("transition to unknown state \"" + bad + "\"");
  if (auto bad = checkTargets(c->anyState); !bad.empty()) return fail("transition to unknown state \"" + bad + "\"");
  return c;
}
}  // namespace

// Linear search that returns the first match, so with duplicate names the earlier state wins.
// Returns -1 for an unknown name, and callers must test for that before indexing.
int AnimatorController::stateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {
// The initializer of this constant does the work: it registers the controller loader with the
// asset cache during static initialization. A path that does not resolve or open gives a null
// pointer, with the reason in error.
[[maybe_unused]] const bool kControllerAssets = [] {
  Assets::registerType<AnimatorController>([](const std::string& path, std::string& error) {
    std::string file = Assets::fullPath(path, &error);
    if (file.empty()) return std::shared_ptr<AnimatorController>();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = path + ": cannot be opened";
      return std::shared_ptr<AnimatorController>();
    }
    std::ostringstream text;
    text << in.rdbuf();
    return AnimatorController::parse(text.str(), path, error);
  });
  return true;
}();
}  // namespace

NG_STRUCT(IkLimb) {
  s.field("goal", &IkLimb::goal);
  s.field("upper", &IkLimb::upper);
  s.field("lower", &IkLimb::lower);
  s.field("end", &IkLimb::end);
}

// Only the authored members are listed. Parameter values, clocks and IK goals are run-time state,
// and the first two are rebuilt from the controller when it is bound.
NG_COMPONENT(Animator) {
  t.field("controller", &Animator::controller);
  t.field("speed", &Animator::speed);
  t.field("ikLimbs", &Animator::ikLimbs);
}

// ---------------------------------------------------------------------------------------------------------
// Parameters

void Animator::setController(std::shared_ptr<AnimatorController> c) {
  controller = std::move(c);
  // Forgetting the old binding forces a rebuild even when the same controller is assigned again,
  // so its parameters return to their defaults and its default state starts over.
  bound_ = nullptr;
  ensureBound();
}

// Brings the run-time state in line with the controller member, comparing by pointer. It is called
// on the way into parameter access, play, crossFade and advance, so assigning the member directly
// also takes effect at the next of these. Edits made inside an already bound controller are not
// noticed.
void Animator::ensureBound() {
  if (bound_ == controller.get()) return;
  bound_ = controller.get();
  params_.clear();
  bindings_.clear();
  current_ = next_ = -1;
  time_ = nextTime_ = fade_ = 0.0f;
  // The mixer is pointed at this object before any clip is bound, since the bindings made below
  // belong to it.
  mixer_.reset(&transform());
  if (!bound_) return;
  for (const auto& p : bound_->parameters) params_.push_back({p.name, p.type, p.defaultValue});
  // One entry is pushed per state, even for those without a clip, so that bindings_ and the
  // controller's states share the same index.
  for (const auto& s : bound_->states) bindings_.push_back(s.clip ? mixer_.bind(*s.clip) : PoseMixer::Binding{});
  current_ = bound_->stateIndex(bound_->defaultState);
}

// Finds a parameter by name and checks its type. An unknown name or a wrong type is logged under
// the caller's name and gives nullptr; setters then do nothing and getters return false or 0.
Animator::Param* Animator::param(std::string_view name, AnimatorParamType type, const char* call) {
  ensureBound();
  for (auto& p : params_) {
    if (p.name != name) continue;
    if (p.type != type) {
      logf("Animator.{} on \"{}\": parameter \"{}\" is of another type", call, object().name(), name);
      return nullptr;
    }
    return &p;
  }
  logf("Animator.{} on \"{}\": no parameter \"{}\"", call, object().name(), name);
  return nullptr;
}

const Animator::Param* Animator::param(std::string_view name, AnimatorParamType type, const char* call) const {
  // The lookup may have to bind the controller first, which changes members, yet the getters stay
  // const for their callers.
  return const_cast<Animator*>(this)->param(name, type, call);
}

void Animator::setBool(std::string_view n, bool v) {
  if (Param* p = param(n, AnimatorParamType::boolean, "setBool")) p->value = v ? 1.0f : 0.0f;
}
void Animator::setInteger(std::string_view n, int v) {
  // Integers are stored as float, which is exact for whole numbers up to 16777216 in size.
  if (Param* p = param(n, AnimatorParamType::integer, "setInteger")) p->value = static_cast<float>(v);
}
void Animator::setFloat(std::string_view n, float v) {
  if (Param* p = param(n, AnimatorParamType::number, "setFloat")) p->value = v;
}
void Animator::setTrigger(std::string_view n) {
  if (Param* p = param(n, AnimatorParamType::trigger, "setTrigger")) p->value = 1.0f;
}
void Animator::resetTrigger(std::string_view n) {
  if (Param* p = param(n, AnimatorParamType::trigger, "resetTrigger")) p->value = 0.0f;
}
bool Animator::getBool(std::string_view n) const {
  const Param* p = param(n, AnimatorParamType::boolean, "getBool");
  return p && p->value != 0.0f;
}
int Animator::getInteger(std::string_view n) const {
  const Param* p = param(n, AnimatorParamType::integer, "getInteger");
  return p ? static_cast<int>(p->value) : 0;
}
float Animator::getFloat(std::string_view n) const {
  const Param* p = param(n, AnimatorParamType::number, "getFloat");
  return p ? p->value : 0.0f;
}

// ---------------------------------------------------------------------------------------------------------
// States and transitions

float Animator::lengthOf(int state) const {
  // Needs a bound controller and a valid state index; neither is checked here.
  const auto& s = bound_->states[static_cast<size_t>(state)];
  return s.clip ? s.clip->length : 0.0f;
}

// The clocks run on past the clip's length and are wrapped only here, for sampling. With a 2
// second clip and a time of 5, a looping state shows second 1 and a non-looping one holds the end
// at 2.
float Animator::sampleTime(int state, float time) const {
  const auto& s = bound_->states[static_cast<size_t>(state)];
  return wrapClipTime(s.loop ? WrapMode::loop : WrapMode::clampForever, time, lengthOf(state));
}

// Cuts to the state at once and drops any fade in progress, leaving parameters alone. With a 2
// second clip, a normalizedTime of 0.5 starts at second 1. An unknown name is logged and changes
// nothing.
void Animator::play(std::string_view state, float normalizedTime) {
  ensureBound();
  int i = bound_ ? bound_->stateIndex(state) : -1;
  if (i < 0) {
    logf("Animator.play on \"{}\": no state \"{}\"", object().name(), state);
    return;
  }
  current_ = i;
  next_ = -1;
  time_ = normalizedTime * lengthOf(i);
}

void Animator::crossFade(std::string_view state, float normalizedDuration, float normalizedTime) {
  ensureBound();
  int i = bound_ ? bound_->stateIndex(state) : -1;
  if (i < 0) {
    logf("Animator.crossFade on \"{}\": no state \"{}\"", object().name(), state);
    return;
  }
  beginTransition(i, normalizedDuration, normalizedTime);
}

void Animator::beginTransition(int to, float duration, float normalizedTime) {
  float seconds = duration * (current_ >= 0 ? lengthOf(current_) : 0.0f);
  if (current_ < 0 || seconds <= 0.0f) {
    current_ = to;
    next_ = -1;
    time_ = normalizedTime * lengthOf(to);
    return;
  }
  next_ = to;
  nextTime_ = normalizedTime * lengthOf(to);
  fade_ = 0.0f;
  fadeLength_ = seconds;
}

std::string Animator::currentStateName() const {
  return bound_ && current_ >= 0 ? bound_->states[static_cast<size_t>(current_)].name : std::string();
}
std::string Animator::nextStateName() const {
  return bound_ && next_ >= 0 ? bound_->states[static_cast<size_t>(next_)].name : std::string();
}
// Not wrapped, so it counts loops: 5 seconds into a 2 second clip gives 2.5. A state of zero
// length reports 0.
float Animator::currentNormalizedTime() const {
  if (!bound_ || current_ < 0) return 0.0f;
  float len = lengthOf(current_);
  return len > 0.0f ? time_ / len : 0.0f;
}

// All conditions must hold, and an empty list holds. A condition naming a parameter that does not
// exist counts as not met.
bool Animator::conditionsHold(const AnimatorTransition& t) {
  for (const auto& c : t.conditions) {
    const Param* p = nullptr;
    for (auto& q : params_)
      if (q.name == c.parameter) p = &q;
    if (!p) return false;
    bool ok = false;
    switch (c.mode) {
      case AnimatorCondition::Mode::ifTrue: ok = p->value != 0.0f; break;
      case AnimatorCondition::Mode::ifFalse: ok = p->value == 0.0f; break;
      case AnimatorCondition::Mode::greater: ok = p->value > c.threshold; break;
      case AnimatorCondition::Mode::less: ok = p->value < c.threshold; break;
      case AnimatorCondition::Mode::equals: ok = p->value == c.threshold; break;
      case AnimatorCondition::Mode::notEqual: ok = p->value != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Called only once a transition is certain to start, so a trigger is not used up when another
// condition of the same transition fails.
void Animator::consumeTriggers(const AnimatorTransition& t) {
  for (const auto& c : t.conditions)
    for (auto& p : params_)
      if (p.name == c.parameter && p.type == AnimatorParamType::trigger) p.value = 0.0f;
}

void Animator::checkTransitions() {
  // Nothing is tested during a fade, so a trigger set meanwhile stays set until the fade is over.
  if (next_ >= 0 || current_ < 0) return;
  auto tryList = [&](const std::vector<AnimatorTransition>& list, bool fromAny) {
    for (const auto& t : list) {
      int to = bound_->stateIndex(t.to);
      // Without this, an any-state transition whose condition stays true would keep restarting the
      // state it leads to.
      if (fromAny && to == current_) continue;
      // The time compared is unwrapped, so an exit time of 1.5 on a looping state means one and a
      // half passes.
      if (t.hasExitTime && currentNormalizedTime() < t.exitTime) continue;
      // A transition with neither an exit time nor conditions has nothing to set it off and is
      // passed over, rather than firing at once.
      if (!t.hasExitTime && t.conditions.empty()) continue;
      if (!conditionsHold(t)) continue;
      consumeTriggers(t);
      beginTransition(to, t.duration, 0.0f);
      return true;
    }
    return false;
  };
  // Any-state transitions go first, and within a list the first that qualifies wins, so the order
  // in the controller file is the priority. At most one transition starts per call.
  if (!tryList(bound_->anyState, true)) tryList(bound_->states[static_cast<size_t>(current_)].transitions, false);
}

// ---------------------------------------------------------------------------------------------------------
// The frame

void Animator::onEnable() {
  if (auto* sys = AnimationSystem::get()) sys->add(this);
}
void Animator::onDisable() {
  // With no current engine or no animation system there is no list to leave, and nothing is done.
  if (Engine* e = currentEngine())
    if (auto* sys = e->system<AnimationSystem>()) sys->remove(this);
}

void Animator::advance(float dt) {
  ensureBound();
  if (!bound_ || current_ < 0) return;
  // The Animator's speed scales both clocks and the fade, while a state's own speed scales only
  // its clock. With dt 0.1 and speed 2 the step is 0.2, so a fade of 0.5 seconds ends on the third
  // frame, at 0.6.
  float step = dt * speed;
  time_ += step * bound_->states[static_cast<size_t>(current_)].speed;
  if (next_ >= 0) {
    nextTime_ += step * bound_->states[static_cast<size_t>(next_)].speed;
    fade_ += step;
    if (fade_ >= fadeLength_) {
      // The target becomes the current state and keeps the time it gathered while fading in, so
      // its motion carries on without a jump.
      current_ = next_;
      time_ = nextTime_;
      next_ = -1;
    }
  }
  // Runs after the clocks have moved, so exit times see this frame's time, and after a finished
  // fade has been closed, so a new transition can start in the same frame. It may change current_,
  // which is why the state is looked up again below.
  checkTransitions();

  float f = next_ >= 0 && fadeLength_ > 0.0f ? std::clamp(fade_ / fadeLength_, 0.0f, 1.0f) : 0.0f;
  const auto& cur = bound_->states[static_cast<size_t>(current_)];
  // Outside a fade (or at its very start) only the current state shows, at full weight.
  bool written = f == 0.0f && cur.clip &&
                 mixer_.writeOne(*cur.clip, bindings_[static_cast<size_t>(current_)], sampleTime(current_, time_));
  // Taken during a fade, for a state without a clip, or when the single-clip write reports false.
  // The weights complement each other: at f = 0.4 the current state gets 0.6 and the next one 0.4.
  if (!written) {
    mixer_.begin();
    if (cur.clip)
      mixer_.addBlend(*cur.clip, bindings_[static_cast<size_t>(current_)], sampleTime(current_, time_), 1.0f - f);
    if (next_ >= 0) {
      const auto& nx = bound_->states[static_cast<size_t>(next_)];
      if (nx.clip) mixer_.addBlend(*nx.clip, bindings_[static_cast<size_t>(next_)], sampleTime(next_, nextTime_), f);
    }
    mixer_.apply();
  }

  // The IK pass: components of this object set goals, then the limbs are bent toward them.
  for (auto& g : goals_) g.positionWeight = g.rotationWeight = g.hintWeight = 0.0f;
  const auto& comps = object().components();
  // Goes by index and reads the size anew at each step, so a component appended by a hook is
  // reached in the same pass.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->alive() && (c->hooks() & kHookIk) && c->isActiveAndEnabled()) c->onIkPass(0);
  }
  solveIk();
}

void Animator::setIkPosition(IkGoal g, const Vec3& p) { goals_[static_cast<size_t>(g)].position = p; }
// Weights are cleared before every IK pass while positions, rotations and hints persist, so a hook
// must set its weights each frame for a limb to stay bent.
void Animator::setIkPositionWeight(IkGoal g, float w) { goals_[static_cast<size_t>(g)].positionWeight = mathf::clamp01(w); }
void Animator::setIkRotation(IkGoal g, const Quat& q) { goals_[static_cast<size_t>(g)].rotation = q; }
void Animator::setIkRotationWeight(IkGoal g, float w) { goals_[static_cast<size_t>(g)].rotationWeight = mathf::clamp01(w); }
void Animator::setIkHintPosition(IkGoal g, const Vec3& p) { goals_[static_cast<size_t>(g)].hint = p; }
void Animator::setIkHintPositionWeight(IkGoal g, float w) { goals_[static_cast<size_t>(g)].hintWeight = mathf::clamp01(w); }

void Animator::solveIk() {
  for (const IkLimb& limb : ikLimbs) {
    // The goal is an authored integer used as an index into the four goals, so values outside 0 to
    // 3 are skipped.
    if (limb.goal < 0 || limb.goal > 3) continue;
    const Goal& g = goals_[static_cast<size_t>(limb.goal)];
    if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
    Transform* a = transform().find(limb.upper);
    Transform* b = transform().find(limb.lower);
    Transform* c = transform().find(limb.end);
    if (!a || !b || !c) {
      logf("Animator IK on \"{}\": limb paths \"{}\", \"{}\", \"{}\" do not all exist", object().name(), limb.upper,
           limb.lower, limb.end);
      continue;
    }
    if (g.positionWeight > 0.0f) {
      // With no hint weight the middle joint's animated position serves as the hint, which keeps
      // the bend on the side where the clip put it.
      Vec3 hint = g.hintWeight > 0.0f ? lerp(b->position(), g.hint, g.hintWeight) : b->position();
      solveTwoBoneIk(*a, *b, *c, g.position, hint, g.positionWeight);
    }
    // Comes after the bend, because turning the upper bones also turns the end. Set earlier, this
    // rotation would be carried off by them.
    if (g.rotationWeight > 0.0f) c->setRotation(slerp(c->rotation(), g.rotation, g.rotationWeight));
  }
}

// Works in world space and takes the bone lengths from the current pose. It finds where the middle
// joint must go, then turns upper and lower to match; the end gets no rotation of its own.
void solveTwoBoneIk(Transform& upper, Transform& lower, Transform& end, const Vec3& goal, const Vec3& hint,
                    float weight) {
  Vec3 a = upper.position();
  Vec3 b = lower.position();
  Vec3 c = end.position();
  // The weight moves the target, not the joint angles: at 0.5 the end aims for the point halfway
  // between its animated position and the goal.
  Vec3 target = lerp(c, goal, weight);
  float l1 = distance(a, b);
  float l2 = distance(b, c);
  // A bone of almost no length has no direction to turn, so the pose is left as it is.
  if (l1 <= 1e-6f || l2 <= 1e-6f) return;
  Vec3 toTarget = target - a;
  // Keeps the reach within what the two bones can form, just short of fully folded or straight.
  // With both lengths 1, a goal 5 away is treated as 1.99999 away, so the limb points at it nearly
  // straight. It also keeps the divisor below above zero.
  float d = std::clamp(toTarget.length(), std::fabs(l1 - l2) + 1e-5f, l1 + l2 - 1e-5f);
  // A target on top of the upper joint gives no direction, so the limb's present one is used.
  Vec3 dir = toTarget.sqrLength() > 1e-12f ? toTarget.normalized() : (c - a).normalized();
  // The bend plane holds the target direction and the hint; a hint on the line falls back to the
  // current bend.
  Vec3 pole = hint - a;
  // Removes the part of the pole that runs along dir, leaving the sideways direction to bend
  // toward. For dir (1, 0, 0) and pole (1, 2, 0) this gives (0, 2, 0).
  Vec3 side = pole - dir * dot(pole, dir);
  if (side.sqrLength() < 1e-10f) {
    Vec3 cur = b - a;
    side = cur - dir * dot(cur, dir);
  }
  // Last resort for a limb that is straight and on the target line: any perpendicular will do.
  // Near the vertical it crosses with right, because the cross product with up would shrink toward
  // zero there.
  if (side.sqrLength() < 1e-10f) side = std::fabs(dir.y) < 0.9f ? cross(dir, Vec3::up()) : cross(dir, Vec3::right());
  side = side.normalized();
  // Law of cosines for the angle at the upper joint. With both lengths 1 and d = 1.414 the cosine
  // is about 0.707, a 45 degree angle, which puts the middle joint 0.707 along dir and 0.707 to
  // the side.
  float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
  float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
  Vec3 newB = a + dir * (l1 * cosA) + side * (l1 * sinA);
  Vec3 newC = a + dir * d;
  // The turn from the old bone direction to the new one is multiplied on the left, so it applies
  // in world space on top of the existing rotation and keeps the bone's twist.
  upper.setRotation(Quat::fromToRotation(b - a, newB - a) * upper.rotation());
  // Both positions are read again because turning upper has just moved the joints below it; the
  // values taken at the top are out of date.
  Vec3 b2 = lower.position();
  Vec3 c2 = end.position();
  lower.setRotation(Quat::fromToRotation(c2 - b2, newC - b2) * lower.rotation());
}

}  // namespace ng
