/*
 * Runs the main loop: each step advances the clock and then takes scene loads, first-frame calls,
 * input, physics, frame calls, routines, delayed calls, destruction and drawing in a fixed order.
 * Components enter per-hook call lists when they wake, and a ready bit in each list entry decides
 * whether a pass calls them. Destruction happens in two stages: hooks run and things are marked
 * dead first, and freeDead later drops them from the lists and releases the memory. Routines and
 * delayed calls are kept in lists of their own, tested against the clock's counters and times. One
 * engine at a time is the current one, reached through a global pointer.
 */
#include "platform/core/engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/routine_state.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"
#include "platform/io/shipped_request.h"
#include "platform/math/random.h"
#include "platform/prefs/prefs.h"

namespace ng {

// ==== Current engine

namespace {
// Set by the constructor and cleared by the destructor of the engine it points to. Routine waits
// read it directly, so it has to be set whenever a routine runs.
Engine* g_current = nullptr;

// A system registered by name. A lower order is created earlier; equal orders keep their
// registration order.
struct FactoryEntry {
  std::string name;
  systems::Factory factory;
  int order;
};
// A static inside the function is built on first use, so registrations made during static
// initialisation of other source files find a constructed list whatever order those files start
// in.
std::vector<FactoryEntry>& factories() {
  static std::vector<FactoryEntry> f;
  return f;
}

// The hooks with call lists, in the order of Engine::hookLists_.
constexpr uint32_t kListedHooks[] = {kHookFrame,   kHookPhysicsStep, kHookAfterFrame, kHookGui,
                                     kHookSceneLoaded, kHookAppPause, kHookAppFocus,  kHookAppQuit};
// Positions in kListedHooks and so in hookLists_; both must change together. The first three have
// to stay the lowest, because waitsForFirstFrame compares with kListAfterFrame.
constexpr size_t kListFrame = 0, kListPhysicsStep = 1, kListAfterFrame = 2, kListGui = 3, kListSceneLoaded = 4,
                 kListAppQuit = 7;
// Catches a hook added or removed without a look at the indexes above. It checks the count alone,
// not the order.
static_assert(std::size(kListedHooks) == 8);
// Every-frame, physics-step and after-frame calls wait for the component's first-frame call.
constexpr bool waitsForFirstFrame(size_t list) { return list <= kListAfterFrame; }
// A list entry is a component's address with the kHookReady bit mixed in, so the bit has to be
// masked off before the address is used. This relies on alignment leaving that bit zero in a
// component's address.
Component* entryComponent(std::uintptr_t e) { return reinterpret_cast<Component*>(e & ~detail::kHookReady); }
}  // namespace

// For callers that cannot go on without an engine: it aborts instead of returning null. Use
// currentEngine where having none is a normal case.
Engine& engine() {
  if (!g_current) {
    log("No engine is running: create an ng::Engine first");
    std::abort();
  }
  return *g_current;
}
Engine* currentEngine() { return g_current; }

// The constructor copies this list, so a factory registered later has no effect on an engine that
// already exists. The result is true every time, which lets a call initialise a variable.
bool systems::registerFactory(const std::string& name, Factory factory, int order) {
  factories().push_back({name, std::move(factory), order});
  return true;
}

// ==== Construction

Engine::Engine(const EngineOptions& options) : options_(options) {
  if (g_current) log("Engine: a second engine replaces the running one as current");
  g_current = this;
  detail::g_frameCount = &clock_.frameCount;
  // Headless runs are forced to fixed frames, so their clock advances by 1/target per step and
  // does not depend on how fast the machine is.
  if (options_.headless) options_.fixedFrame = true;
  // Before any object exists, so the first draw of the run is already the seeded one.
  if (options_.fixedFrame) random().setSeed(kFixedFrameSeed);
  // Has to come before Prefs::open below, which builds its file path from this folder.
  if (!options_.dataDir.empty()) paths::setPersistentDataPath(options_.dataDir);
  project_.load(Assets::fullPath("project.json"));
  clock_.fixedDeltaTime = project_.fixedTimestep;
  startWall_ = lastFrameWall_ = std::chrono::steady_clock::now();
  if (options_.openPrefs) Prefs::open(paths::join(paths::persistentDataPath(), "prefs.db"));
  if (options_.createSystems) {
    // Sorting a copy leaves the registration list as it was for a later engine. A factory may
    // return null to leave its system out of this run.
    auto list = factories();
    std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.order < b.order; });
    for (auto& f : list)
      if (auto s = f.factory(*this, options_)) addSystem(std::move(s));
  }
}

Engine::~Engine() {
  // Quit calls come first, while every object and system still exists. If shutdown was already
  // called, this does nothing.
  shutdown();
  // Objects go first (their destroy calls may still talk to systems), then routines and systems.
  std::vector<SceneObject*> roots;
  // The roots are collected before any is destroyed, because destroy hooks may change objects_
  // while it would be walked.
  for (auto& o : objects_)
    if (!o->dead_ && !o->transform().parent()) roots.push_back(o.get());
  // The hooks of an earlier root may already have destroyed this one, hence the second check.
  for (SceneObject* r : roots)
    if (r->alive()) destroyNow(*r);
  freeDead();
  // What is left here are routines that did not end with their host. Destroying a coroutine handle
  // runs the destructors of its locals, so it is done while the systems still exist.
  for (auto& r : routines_)
    if (r->h) {
      r->h.destroy();
      r->h = {};
    }
  routines_.clear();
  routineById_.clear();
  while (!systems_.empty()) systems_.pop_back();
  // If a newer engine has taken over as current, its pointers must be left alone.
  if (g_current == this) {
    g_current = nullptr;
    detail::g_frameCount = nullptr;
  }
}

// Runs once; later calls return at once. Preferences close last, so quit handlers of components
// and systems can still write settings.
void Engine::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  auto& list = hookLists_[kListAppQuit];
  // The ready bit is not tested here, so disabled components get the quit call too. The size is
  // read again each turn because a handler may wake components, which appends to this list.
  for (size_t i = 0; i < list.size(); ++i)
    if (Component* c = entryComponent(list[i]); c && !c->dead_) c->onApplicationQuit();
  for (auto& s : systems_) s->onQuit();
  Prefs::close();
}

System* Engine::addSystem(std::unique_ptr<System> system) {
  System* raw = system.get();
  // Keeps systems_ sorted by order, with a newcomer after its equals: adding order 10 to 0, 10, 20
  // gives 0, 10, new 10, 20. Each phase of the frame walks the systems in this order.
  auto it = std::upper_bound(systems_.begin(), systems_.end(), raw->order(),
                             [](int o, const std::unique_ptr<System>& s) { return o < s->order(); });
  systems_.insert(it, std::move(system));
  return raw;
}

// ==== The frame

void Engine::step() {
  using namespace std::chrono;
  Clock& c = clock_;
  // A target of zero or less means unpaced frames in real-time mode, but a fixed frame still needs
  // a length, so 60 is used and realDt becomes 1/60.
  int target = c.targetFrameRate > 0 ? c.targetFrameRate : 60;
  double realDt;
  if (options_.fixedFrame) {
    realDt = 1.0 / target;
    c.realtime += realDt;
  } else {
    pace();
    auto now = steady_clock::now();
    realDt = duration<double>(now - lastFrameWall_).count();
    lastFrameWall_ = now;
    c.realtime = duration<double>(now - startWall_).count();
  }
  c.unscaledDeltaTime = static_cast<float>(realDt);
  c.unscaledTime = c.realtime;
  // The cap applies to game time alone: after a long stall unscaledDeltaTime shows the whole gap
  // while deltaTime stays bounded. A timeScale of 0 stops time while realtime goes on.
  c.deltaTime = static_cast<float>(std::min(realDt, double(Time::kMaximumDeltaTime)) * c.timeScale);
  // A running average that takes a fifth of the new frame: from 0.010, one frame of 0.020 gives
  // 0.012. The first frame seeds it, so it does not climb up from zero.
  c.smoothDeltaTime = c.frameCount == 0 ? c.deltaTime : c.smoothDeltaTime * 0.8f + c.deltaTime * 0.2f;
  c.time += c.deltaTime;
  // Counted before any hook runs, so code in the first frame sees frameCount 1.
  ++c.frameCount;

  // Queued loads run before any other pass, so a scene asked for by a hook in one frame is swapped
  // in here and not in the middle of a walk over the old objects.
  phase_ = 1;
  processSceneLoads();
  phase_ = 2;
  // Components of a scene just loaded get their first-frame call here, which makes them ready for
  // this frame's physics steps.
  runFirstFrames();
  phase_ = 3;
  for (auto& s : systems_) s->readInput();
  phase_ = 4;
  runPhysicsSteps();
  phase_ = 5;
  // The second point picks up components woken or activated since the first, for example during a
  // physics step, so they can join the frame calls right below.
  runFirstFrames();
  callHook<&Component::onFrame>(kListFrame);
  phase_ = 6;
  io::pumpRequests();
  resumeRoutines(WaitKind::Frame);
  runInvokes();
  phase_ = 7;
  for (auto& s : systems_) s->animate();
  phase_ = 8;
  callHook<&Component::onAfterFrame>(kListAfterFrame);
  phase_ = 9;
  // Runs after the frame and after-frame calls and before drawing: an object destroyed without
  // delay in onFrame still gets through those passes but is gone when the systems draw.
  runDeferredDestroys();
  phase_ = 10;
  for (auto& s : systems_) s->draw();
  phase_ = 11;
  // Raised before the pass, so a wait begun earlier in this frame is due now, while one begun
  // inside the pass records the new number and waits for the next frame.
  ++endOfFramePass_;
  resumeRoutines(WaitKind::EndOfFrame);
  for (auto& s : systems_) s->endFrame();
  phase_ = 0;
  // Comes after the last walk over lists and systems in this frame, since it erases entries and
  // releases the memory behind them.
  freeDead();
  Prefs::commitFrame();
}

// Counts scaled game time, so a timeScale of 0 never reaches the end; the guard then stops the
// loop after ten million frames. The tiny margin avoids an extra frame when rounding leaves time
// just short of the end.
void Engine::stepSeconds(float seconds) {
  double end = clock_.time + seconds - 1e-9;
  int guard = 0;
  while (clock_.time < end && !quitRequested_ && guard++ < 10000000) step();
}

// Sleeps until one period after the last frame began. At a target of 50 the period is 20 ms, so 12
// ms of work leaves 8 ms of sleep; a late frame goes on at once.
void Engine::pace() {
  using namespace std::chrono;
  if (clock_.targetFrameRate <= 0) return;
  auto period = duration<double>(1.0 / clock_.targetFrameRate);
  auto due = lastFrameWall_ + duration_cast<steady_clock::duration>(period);
  auto now = steady_clock::now();
  if (due > now) std::this_thread::sleep_for(due - now);
}

// Calls one hook on the ready entries of a list, in wake order. The entries are not removed during
// the walk, since components that switch off just lose their ready bit.
template <void (Component::*Fn)()>
void Engine::callHook(size_t index) {
  auto& list = hookLists_[index];
  // Components woken during the pass are appended past n: they wait for their first-frame call anyway.
  const size_t n = list.size();
  if (waitsForFirstFrame(index)) {
    // Runs of one component type go through that type's own loop, which calls without virtual dispatch.
    for (size_t i = 0; i < n;) {
      const std::uintptr_t e = list[i];
      if (!(e & detail::kHookReady)) {
        ++i;
        continue;
      }
      // The loop of that type is given the start and the end of the pass and returns the index
      // from which this one goes on.
      i = entryComponent(e)->hookCalls()->run[index](list, i, n);
    }
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    // A call may append to the list (and move it), so the entry is read afresh each time.
    const std::uintptr_t e = list[i];
    if (e & detail::kHookReady) (entryComponent(e)->*Fn)();
  }
}

// This list does not wait for the first-frame call, so an enabled component can get onGui before
// its onFirstFrame.
void Engine::runGuiCalls() { callHook<&Component::onGui>(kListGui); }

// Flag and list entries change together here. Callers do this before they call onEnable or
// onDisable, so a hook that changes the state again sees the new value and is not called twice for
// one change.
void Engine::setEnabledCalled(Component& c, bool on) {
  c.enabledCalled_ = on;
  syncHookEntries(c);
}

void Engine::markStarted(Component& c) {
  c.started_ = true;
  syncHookEntries(c);
}

// Brings the component's entries in its call lists in line with its state. Lists are in wake order, so
// each entry is found by a binary search.
void Engine::syncHookEntries(Component& c) {
  // Before waking, a component has no entries; registerHooks computes the ready bit when it adds
  // them.
  if (!c.woken_) return;
  const uint64_t order = c.wakeOrder_;
  const uint32_t hooks = c.hooks();
  for (size_t k = 0; k < kHookListCount; ++k) {
    if (!(hooks & kListedHooks[k])) continue;
    auto& list = hookLists_[k];
    // The search reads wakeOrder_ through each entry it probes, so a component must stay allocated
    // as long as a list names it. freeDead keeps to this by pruning the lists before it frees
    // anything.
    auto it = std::lower_bound(list.begin(), list.end(), order,
                               [](std::uintptr_t e, uint64_t o) { return entryComponent(e)->wakeOrder_ < o; });
    if (it == list.end() || entryComponent(*it) != &c) continue;
    // An enabled component that has not started is ready in the GUI list but not in the frame
    // list; markStarted brings the second one in line.
    const bool ready = c.enabledCalled_ && (!waitsForFirstFrame(k) || c.started_);
    *it = reinterpret_cast<std::uintptr_t>(&c) | (ready ? detail::kHookReady : 0);
  }
}

void Engine::runFirstFrames() {
  if (pendingFirstFrame_.empty()) return;
  std::vector<Component*> batch;
  // Taking the list away first lets onFirstFrame wake other components, which append to the now
  // empty member without disturbing this walk.
  batch.swap(pendingFirstFrame_);
  std::vector<Component*> waiting;
  for (Component* c : batch) {
    if (c->dead_) continue;
    if (!c->isActiveAndEnabled()) {
      // An inactive or disabled component keeps its place and is tried again at each later point
      // until it is active.
      waiting.push_back(c);
      continue;
    }
    // Set before the hook, so started() is already true inside onFirstFrame and the component is
    // ready for the frame calls that follow.
    markStarted(*c);
    if (c->hooks() & kHookFirstFrame) c->onFirstFrame();
  }
  // Components woken during this pass were appended to pendingFirstFrame_; they wait for the next point.
  waiting.insert(waiting.end(), pendingFirstFrame_.begin(), pendingFirstFrame_.end());
  // Those that waited longer stay in front of the newly woken, so first-frame calls keep to wake
  // order.
  pendingFirstFrame_.swap(waiting);
}

// Turns frame time into whole steps and carries the rest over. With a step of 0.02 and a frame of
// 0.05, two steps run and 0.01 stays in the accumulator for the next frame.
void Engine::runPhysicsSteps() {
  Clock& c = clock_;
  const double step = c.fixedDeltaTime;
  if (step <= 0) return;
  c.accumulator += c.deltaTime;
  int steps = 0;
  // The small allowance lets a step run when rounding leaves the accumulator a hair under a full
  // step. That can take it slightly below zero, which the last line of this function evens out.
  while (c.accumulator + 1e-7 >= step && steps < c.maxStepsPerFrame) {
    c.inPhysicsStep = true;
    ++c.physicsStepCount;
    c.fixedTime += step;
    callHook<&Component::onPhysicsStep>(kListPhysicsStep);
    resumeRoutines(WaitKind::PhysicsStep);
    for (auto& s : systems_) s->physicsStep(static_cast<float>(step));
    // A loop of its own, so contacts are delivered after every system has finished the step.
    for (auto& s : systems_) s->deliverContacts();
    c.inPhysicsStep = false;
    c.accumulator -= step;
    ++steps;
  }
  // Past the cap the rest of the backlog is dropped rather than carried into later frames.
  if (c.accumulator >= step) c.accumulator = std::fmod(c.accumulator, step);
  if (c.accumulator < 0) c.accumulator = 0;
}

// ==== Activation

void Engine::adopt(std::unique_ptr<SceneObject> object) {
  object->registered_ = true;
  objects_.push_back(std::move(object));
}

// Brings a newly built tree to life. The flags are set by hand here, without hooks, and
// refreshActive then makes the real change.
void Engine::wakeHierarchy(SceneObject& root) {
  Transform* p = root.transform().parent();
  root.activeInHierarchy_ = false;
  // Mark the whole tree inactive first so refreshActive sees the change everywhere.
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->activeInHierarchy_ = false;
    for (Transform* ch : o->transform().children()) stack.push_back(&ch->object());
  }
  // A root without a parent counts as standing under an active one.
  root.refreshActive(p ? p->object().activeInHierarchy() : true);
}

// Wakes a component once in its life; later activations go through the other branch of
// onActivated.
void Engine::wakeComponent(Component& c) {
  if (c.woken_ || c.dead_) return;
  c.woken_ = true;
  // Numbers only grow and entries are only appended, which keeps the lists sorted for the binary
  // search in syncHookEntries.
  c.wakeOrder_ = nextWakeOrder_++;
  registerHooks(c);
  pendingFirstFrame_.push_back(&c);
  if (c.hooks() & kHookWake) c.onWake();
  // onWake may have destroyed or disabled the component, deactivated its object or already caused
  // the enable call, so everything is tested again after it.
  if (!c.dead_ && c.enabled_ && c.object_->activeInHierarchy() && !c.enabledCalled_) {
    setEnabledCalled(c, true);
    if (c.hooks() & kHookEnable) c.onEnable();
  }
}

// Adds an entry for each listed hook even when the component is not ready. From then on only its
// bit changes, so switching on and off does not alter the call order.
void Engine::registerHooks(Component& c) {
  const uint32_t hooks = c.hooks();
  for (size_t k = 0; k < kHookListCount; ++k)
    if (hooks & kListedHooks[k]) {
      const bool ready = c.enabledCalled_ && (!waitsForFirstFrame(k) || c.started_);
      hookLists_[k].push_back(reinterpret_cast<std::uintptr_t>(&c) | (ready ? detail::kHookReady : 0));
    }
}

void Engine::onActivated(SceneObject& o) {
  // Walks by index and reads the size each time, because a hook may add components to this object.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    // A hook of an earlier component may have deactivated the object; the remaining ones are then
    // left for the next activation.
    if (c->dead_ || !o.activeInHierarchy_) continue;
    if (!c->woken_) {
      wakeComponent(*c);
    } else if (c->enabled_ && !c->enabledCalled_) {
      setEnabledCalled(*c, true);
      if (c->hooks() & kHookEnable) c->onEnable();
    }
  }
}

void Engine::onDeactivated(SceneObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (c->dead_) continue;
    // Routines end with the deactivation even when the component itself was disabled and gets no
    // onDisable.
    killRoutinesOf(*c);
    if (c->enabledCalled_) {
      setEnabledCalled(*c, false);
      if (c->hooks() & kHookDisable) c->onDisable();
    }
  }
}

// Switching a component off here does not end its routines, unlike deactivating its object. One
// that has not woken is skipped: wakeComponent reads enabled_ when its time comes.
void Engine::onComponentEnabledChanged(Component& c) {
  if (!c.woken_ || c.dead_) return;
  if (c.enabled_ && c.object_->activeInHierarchy() && !c.enabledCalled_) {
    setEnabledCalled(c, true);
    if (c.hooks() & kHookEnable) c.onEnable();
  } else if (!c.enabled_ && c.enabledCalled_) {
    setEnabledCalled(c, false);
    if (c.hooks() & kHookDisable) c.onDisable();
  }
}

// ==== Objects

SceneObject* Engine::createObject(const std::string& name) {
  auto o = std::make_unique<SceneObject>(name);
  SceneObject* raw = o.get();
  raw->sceneId_ = nextSceneId_;
  adopt(std::move(o));
  wakeHierarchy(*raw);
  return raw;
}

std::vector<SceneObject*> Engine::liveObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_)
    if (!o->dead_) out.push_back(o.get());
  return out;
}

void Engine::keepAcrossLoads(SceneObject* object) {
  Transform* root = object->transform().root();
  if (root != &object->transform()) {
    logf("keepAcrossLoads: \"{}\" is not a root object; its root \"{}\" is kept instead", object->name(),
         root->name());
  }
  // The mark is set on the whole tree, so a child that is later detached and becomes a root also
  // survives a single load. Children added afterwards are not marked.
  std::vector<SceneObject*> stack{&root->object()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->kept_ = true;
    for (Transform* ch : o->transform().children()) stack.push_back(&ch->object());
  }
}

// Queues the object for runDeferredDestroys; a negative delay counts as zero. With time at 10, a
// delay of 2 is due at 12 and destroyPending_ stays unset until then.
void Engine::destroy(SceneObject* object, float delay) {
  if (!object->alive()) return;
  if (delay <= 0) object->destroyPending_ = true;
  pendingDestroys_.push_back({object->handle(), {}, clock_.time + std::max(0.0f, delay)});
}

void Engine::destroy(Component* component, float delay) {
  if (!component->alive()) return;
  if (dynamic_cast<Transform*>(component)) {
    logf("destroy: the Transform of \"{}\" cannot be destroyed; destroy the object instead", component->name());
    return;
  }
  pendingDestroys_.push_back({{}, component->handle(), clock_.time + std::max(0.0f, delay)});
}

// The hooks run inside this call, but the memory stays until freeDead.
void Engine::destroyImmediate(SceneObject* object) {
  if (object->alive()) destroyNow(*object);
}
void Engine::destroyImmediate(Component* component) {
  if (!component->alive()) return;
  if (dynamic_cast<Transform*>(component)) {
    logf("destroyImmediate: the Transform of \"{}\" cannot be destroyed; destroy the object instead",
         component->name());
    return;
  }
  destroyComponentNow(*component);
}

void Engine::runDeferredDestroys() {
  if (pendingDestroys_.empty()) return;
  std::vector<PendingDestroy> due, later;
  for (auto& p : pendingDestroys_) (p.due <= clock_.time + 1e-9 ? due : later).push_back(p);
  // The queue is replaced before anything is destroyed, so requests made by the hooks wait for the
  // next pass.
  pendingDestroys_.swap(later);
  for (auto& p : due) {
    // An entry holds either an object or a component. One whose handle no longer resolves is
    // skipped.
    if (SceneObject* o = p.object.get()) destroyNow(*o);
    else if (Component* c = p.component.get()) destroyComponentNow(*c);
  }
}

// Destroys a whole tree in rounds: mark all objects, disable all components, end routines and call
// onDestroy, then retire. Each round covers the full tree before the next, so no onDestroy runs
// while another component of the tree still awaits its onDisable.
void Engine::destroyNow(SceneObject& root) {
  std::vector<SceneObject*> all;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->dead_) continue;
    all.push_back(o);
    auto& kids = o->transform().children();
    // Pushing the children in reverse makes the stack give them back in order: for children A and
    // B, A and everything under it comes before B.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
  }
  // Marked before any hook, so a nested destroyNow that reaches these objects collects none of
  // them again.
  for (SceneObject* o : all) o->dead_ = true;
  for (SceneObject* o : all)
    for (auto& c : o->components_)
      if (c->enabledCalled_) {
        setEnabledCalled(*c, false);
        if (c->hooks() & kHookDisable) c->onDisable();
      }
  for (SceneObject* o : all)
    for (auto& c : o->components_) {
      killRoutinesOf(*c);
      // A component that never woke gets no onDestroy, so wake and destroy calls stay paired.
      if (c->woken_ && (c->hooks() & kHookDestroy)) c->onDestroy();
    }
  for (SceneObject* o : all) {
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) {
      c->dead_ = true;
      c->retire();
    }
    o->retire();
  }
  // Only the link to the outer parent is cut. Links inside the tree can stay, as both ends are
  // dead.
  if (Transform* p = root.transform().parent()) {
    std::erase(p->children_, &root.transform());
    root.transform().parent_ = nullptr;
  }
  listsDirty_ = true;
}

// The dead mark comes first, so a hook that destroys the same component again returns at the
// check.
void Engine::destroyComponentNow(Component& c) {
  if (c.dead_) return;
  c.dead_ = true;
  if (c.enabledCalled_) {
    setEnabledCalled(c, false);
    if (c.hooks() & kHookDisable) c.onDisable();
  }
  killRoutinesOf(c);
  if (c.woken_ && (c.hooks() & kHookDestroy)) c.onDestroy();
  c.retire();
  SceneObject& o = *c.object_;
  for (auto it = o.components_.begin(); it != o.components_.end(); ++it)
    if (it->get() == &c) {
      // The component may be running one of its own methods right now, and the call lists still
      // name it, so ownership is parked here until freeDead.
      deadComponents_.push_back(std::move(*it));
      o.components_.erase(it);
      break;
    }
  listsDirty_ = true;
}

// Erases what the dirty flags announce; without any of them set it does no walk at all.
void Engine::freeDead() {
  // Delayed calls of destroyed components go with them, so a destroy compacts them too.
  if (invokesDirty_ || listsDirty_) {
    invokesDirty_ = false;
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.target || e.cancelled; });
  }
  if (routinesDirty_) {
    routinesDirty_ = false;
    std::erase_if(routines_, [this](const std::unique_ptr<RoutineState>& r) {
      if (!r->ended) return false;
      // The id map holds plain pointers to the routine states, so the id must go along with the
      // state.
      routineById_.erase(r->id);
      return true;
    });
  }
  if (!listsDirty_) return;
  listsDirty_ = false;
  // The lists and the pending calls are pruned first, as the test reads dead_ from components that
  // are freed a few lines below.
  for (auto& list : hookLists_) std::erase_if(list, [](std::uintptr_t e) { return entryComponent(e)->dead_; });
  std::erase_if(pendingFirstFrame_, [](Component* c) { return c->dead_; });
  for (auto& o : objects_)
    if (o->dead_) deadObjects_.push_back(std::move(o));
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o; });
  // Destruction happens here, after objects_ has been compacted, so destructors do not see a list
  // with gaps.
  deadObjects_.clear();
  deadComponents_.clear();
}

// ==== Routines

void Routine::promise_type::unhandled_exception() {
  // Rethrows to learn the type of the error. Swallowing it takes the coroutine to its final
  // suspend, where the code that resumed it sees it as done and ends it; the frame goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    logf("Routine \"{}\" stopped by an error: {}", state ? state->info->name : "", e.what());
  } catch (...) {
    logf("Routine \"{}\" stopped by an unknown error", state ? state->info->name : "");
  }
}

namespace detail {
// Records what the routine waits for and the moment the wait began. resumeRoutines later compares
// those with the clock.
void setWait(Routine::Handle h, WaitKind kind, double amount, std::function<bool()> cond, uint64_t routine) {
  // A coroutine that no engine has started has no state, so there is nothing to record.
  RoutineState* r = h.promise().state;
  if (!r) return;
  // A routine with a scheduler state runs under the current engine.
  Engine& e = *g_current;
  const Engine::Clock& c = e.clock();
  e.setRoutineKind(*r, kind);
  r->amount = amount;
  // Most waits carry no condition: leave the empty one alone.
  if (cond || r->hasCond) {
    r->info->cond = std::move(cond);
    r->hasCond = static_cast<bool>(r->info->cond);
  }
  r->waitFor = routine;
  r->start = kind == WaitKind::RealSeconds ? c.realtime : c.time;
  // Each kind is measured by the counter of its own pass. A frame wait begun in frame 7 stores 7
  // and is due when the count is 8.
  r->startCount = kind == WaitKind::PhysicsStep ? c.physicsStepCount
                  : kind == WaitKind::EndOfFrame ? e.endOfFramePass()
                                                 : c.frameCount;
}
// The short form for waits without a condition. It does not touch waitFor, so waits on another
// routine use the form above.
void setWait(Routine::Handle h, WaitKind kind, double amount) {
  RoutineState* r = h.promise().state;
  if (!r) return;
  Engine& e = *g_current;
  const Engine::Clock& c = e.clock();
  e.setRoutineKind(*r, kind);
  if (r->hasCond) {
    r->info->cond = nullptr;
    r->hasCond = false;
  }
  // Only what this kind of wait is tested by: the routine waited for is read for routine waits alone,
  // the amount and start time for timed waits alone.
  if (kind == WaitKind::Seconds || kind == WaitKind::RealSeconds) {
    r->amount = amount;
    r->start = kind == WaitKind::RealSeconds ? c.realtime : c.time;
  }
  r->startCount = kind == WaitKind::PhysicsStep ? c.physicsStepCount
                  : kind == WaitKind::EndOfFrame ? e.endOfFramePass()
                                                 : c.frameCount;
}
void startRoutineOn(Component& c, Routine r, const std::string& name) { c.startRoutine(name, std::move(r)); }
void logBadArgument(const Component& c, std::string_view op, const Value& arg) {
  logf("Operation {} of \"{}\" cannot take a {} argument", op, c.name(), valueTypeName(arg));
}
}  // namespace detail

// False for an empty handle, whose id is 0, and when no engine is left.
bool RoutineHandle::running() const {
  Engine* e = currentEngine();
  return e && id_ != 0 && e->routineRunning(id_);
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
  detail::setWait(h, WaitKind::Routine, 0, nullptr, id_);
}

// Ended routines stay in the map until freeDead, so both an absent id and the ended flag mean it
// is over.
bool Engine::routineRunning(uint64_t id) const {
  auto it = routineById_.find(id);
  return it != routineById_.end() && !it->second->ended;
}

size_t Engine::routineCount() const {
  size_t n = 0;
  for (auto& r : routines_) n += r->ended ? 0 : 1;
  return n;
}

// Runs the routine up to its first wait before returning, so the handle may already name one that
// has finished.
RoutineHandle Engine::startRoutine(Component& host, Routine routine, std::string name) {
  if (!routine.valid()) return {};
  if (!host.alive() || !host.object().activeInHierarchy()) {
    logf("Routine \"{}\" not started: \"{}\" is inactive or destroyed", name, host.alive() ? host.name() : "");
    return {};
  }
  auto state = std::make_unique<RoutineState>();
  RoutineState* r = state.get();
  r->id = nextRoutineId_++;
  r->info->host = Handle<Component>(&host);
  r->info->hostRaw = &host;
  r->info->name = std::move(name);
  // The state owns the coroutine from here on; endRoutine or the engine's destructor destroys it.
  r->h = routine.release();
  // Has to be set before the first resume, since setWait finds the state through the promise.
  r->h.promise().state = r;
  r->h.promise().wait = r;
  routineById_[r->id] = r;
  routines_.push_back(std::move(state));
  uint64_t id = r->id;
  resumeRoutine(*r);
  return RoutineHandle(id);
}

namespace {
// The kinds a physics-step or end-of-frame pass can find due.
constexpr bool countedKind(WaitKind k) {
  return k == WaitKind::PhysicsStep || k == WaitKind::EndOfFrame || k == WaitKind::Routine;
}
}  // namespace

// Keeps routinesWaiting_ equal to the number of live routines per counted kind, which is what lets
// resumeRoutines skip a pass. Ended routines are left out because endRoutine has already taken
// them off.
void Engine::setRoutineKind(RoutineState& r, WaitKind kind) {
  if (!r.ended) {
    if (countedKind(r.kind)) --routinesWaiting_[static_cast<size_t>(r.kind)];
    if (countedKind(kind)) ++routinesWaiting_[static_cast<size_t>(kind)];
  }
  r.kind = kind;
}

// Clears the kind first, so that what is found there afterwards is the wait the routine has just
// begun. The running flag keeps endRoutine from destroying a coroutine that is still executing.
void Engine::resumeRoutine(RoutineState& r) {
  if (r.ended || !r.h) return;
  setRoutineKind(r, WaitKind::None);
  r.running = true;
  r.h.resume();
  r.running = false;
  if (r.ended || r.h.done()) endRoutine(r);
  else if (r.kind == WaitKind::Routine) waitForRoutine(r);
}

// If the other routine is already over, this one goes on at once. Otherwise it is listed as a
// waiter, and endRoutine resumes it directly.
void Engine::waitForRoutine(RoutineState& r) {
  auto it = routineById_.find(r.waitFor);
  if (it == routineById_.end() || it->second->ended) resumeRoutine(r);
  else it->second->info->waiters.push_back(r.id);
}

void Engine::endRoutine(RoutineState& r) {
  // A routine that stops itself comes here twice: once while running and again after it suspends.
  // The ended test keeps its wait from being taken off the count a second time.
  if (!r.ended && countedKind(r.kind)) --routinesWaiting_[static_cast<size_t>(r.kind)];
  r.ended = true;
  routinesDirty_ = true;
  if (r.running) return;  // it stopped itself: finished when it next suspends
  if (r.h) {
    // The member is cleared before the destroy, so code run by destructors of the routine's locals
    // finds no handle to resume or destroy again.
    auto h = r.h;
    r.h = {};
    h.destroy();
  }
  // Moved out first, because resuming waiters runs arbitrary routine code that may come back to
  // this state.
  auto waiters = std::move(r.info->waiters);
  for (uint64_t w : waiters) {
    auto it = routineById_.find(w);
    if (it == routineById_.end()) continue;
    RoutineState& wr = *it->second;
    // The waiter may have ended or moved on to another wait since it was listed, so it is resumed
    // only if it still waits for this very routine.
    if (!wr.ended && wr.kind == WaitKind::Routine && wr.waitFor == r.id) {
      if (wr.info->host) resumeRoutine(wr);
      else endRoutine(wr);
    }
  }
}

void Engine::stopRoutine(RoutineHandle h) {
  auto it = routineById_.find(h.id());
  if (it != routineById_.end() && !it->second->ended) endRoutine(*it->second);
}

void Engine::stopRoutines(const Component& host, std::string_view name) {
  // Goes by index because ending a routine can resume its waiters, and those may start new
  // routines that append to the list. Every routine of that name on this host is ended.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineState& r = *routines_[i];
    if (!r.ended && r.info->hostRaw == &host && r.info->name == name) endRoutine(r);
  }
}

void Engine::stopAllRoutines(const Component& host) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineState& r = *routines_[i];
    if (!r.ended && r.info->hostRaw == &host) endRoutine(r);
  }
}

void Engine::killRoutinesOf(const Component& c) { stopAllRoutines(c); }

void Engine::resumeRoutines(WaitKind pass) {
  // Only waits of the pass's own kind and waits on another routine's end can be due outside the frame
  // pass; with none of them nothing is resumed, so nothing could become due during the walk either.
  if (pass != WaitKind::Frame && routinesWaiting_[static_cast<size_t>(pass)] == 0 &&
      routinesWaiting_[static_cast<size_t>(WaitKind::Routine)] == 0)
    return;
  const Clock& c = clock_;
  // Routines of a destroyed or deactivated host are ended there (killRoutinesOf), so a live entry always
  // has its host and the pass needs no lookup.
  for (size_t i = 0; i < routines_.size(); ++i) {
    // The reference stays good when the vector grows during a resume, because the states are held
    // by pointer. Routines added meanwhile are visited too, but a counted wait they have just
    // begun is not yet due.
    RoutineState& r = *routines_[i];
    // A running routine is further up the call stack, and a coroutine must not be resumed while it
    // executes.
    if (r.ended || r.running) continue;
    bool due = false;
    // The commonest wait first, without the jump through the switch.
    if (r.kind == WaitKind::Frame) due = pass == WaitKind::Frame && c.frameCount > r.startCount;
    else switch (r.kind) {
      case WaitKind::PhysicsStep:
        due = pass == WaitKind::PhysicsStep && c.physicsStepCount > r.startCount;
        break;
      case WaitKind::EndOfFrame:
        due = pass == WaitKind::EndOfFrame && endOfFramePass_ > r.startCount;
        break;
      case WaitKind::Frame:
        due = pass == WaitKind::Frame && c.frameCount > r.startCount;
        break;
      case WaitKind::Seconds:
        // The frame test makes even a wait of zero seconds last until the next frame. A wait of
        // 0.25 begun at time 10 with frames of 0.1 is due at 10.3, the third frame.
        due = pass == WaitKind::Frame && c.frameCount > r.startCount && c.time - r.start >= r.amount - 1e-9;
        break;
      case WaitKind::RealSeconds:
        // Measured on realtime, so it still ends while timeScale is 0.
        due = pass == WaitKind::Frame && c.frameCount > r.startCount && c.realtime - r.start >= r.amount - 1e-9;
        break;
      case WaitKind::Until:
        // The condition is tested once a frame, starting with the frame after the wait began.
        due = pass == WaitKind::Frame && c.frameCount > r.startCount && r.hasCond && r.info->cond();
        break;
      case WaitKind::Routine:
        // Tested in every pass. endRoutine normally resumes waiters itself, so this covers a wait
        // whose routine is over by other ways.
        due = !routineRunning(r.waitFor);
        break;
      case WaitKind::None:
        break;
    }
    if (!due) continue;
    // resumeRoutine, with its common case (the routine waits again or returns) written out here.
    setRoutineKind(r, WaitKind::None);
    r.running = true;
    r.h.resume();
    r.running = false;
    if (r.ended || r.h.done()) endRoutine(r);
    else if (r.kind == WaitKind::Routine) waitForRoutine(r);
  }
}

// ==== Delayed calls

void Engine::invoke(Component& c, const std::string& op, float delay, float rate, bool repeating) {
  // A component without a type set is looked up by its C++ type, so an operation name can still be
  // checked now and not when the call is due.
  const ComponentType* t = c.type() ? c.type() : Registry::find(typeid(c));
  if (!t || !t->op(op)) {
    logf("Trying to Invoke method: {}.{} couldn't be called.", c.typeName(), op);
    return;
  }
  invokes_.push_back({Handle<Component>(&c), op, clock_.time + std::max(0.0f, delay), rate, repeating,
                      nextInvokeSeq_++});
}

void Engine::cancelInvoke(const Component& c, const std::string& op) {
  // Entries are only marked, not erased, since this may be called from inside runInvokes. An empty
  // op matches all delayed calls of the component.
  for (auto& e : invokes_)
    if (e.target.get() == &c && (op.empty() || e.op == op)) e.cancelled = true;
  invokesDirty_ = true;
}

bool Engine::isInvoking(const Component& c, const std::string& op) const {
  for (auto& e : invokes_)
    if (!e.cancelled && e.target.get() == &c && (op.empty() || e.op == op)) return true;
  return false;
}

void Engine::runInvokes() {
  if (invokes_.empty()) return;
  // Due calls in order of due time, then of scheduling.
  std::vector<size_t> due;
  for (size_t i = 0; i < invokes_.size(); ++i)
    if (!invokes_[i].cancelled && invokes_[i].target && invokes_[i].due <= clock_.time + 1e-9) due.push_back(i);
  std::sort(due.begin(), due.end(), [this](size_t a, size_t b) {
    if (invokes_[a].due != invokes_[b].due) return invokes_[a].due < invokes_[b].due;
    return invokes_[a].seq < invokes_[b].seq;
  });
  // Sequence numbers stand in for indexes from here on, because a call may add entries to the list
  // or remove some.
  std::vector<uint64_t> seqs;
  for (size_t i : due) seqs.push_back(invokes_[i].seq);
  for (uint64_t seq : seqs) {
    // Calls may schedule or cancel others: find the entry again each time.
    auto it = std::find_if(invokes_.begin(), invokes_.end(), [seq](const InvokeEntry& e) { return e.seq == seq; });
    if (it == invokes_.end() || it->cancelled) continue;
    Component* target = it->target.get();
    if (!target) continue;
    // Copied, because the operation may schedule more calls and move the entry it came from.
    std::string op = it->op;
    // Repeats count from the due time, not from now, so lateness does not add up: due 2.0 with
    // rate 0.5 gives 2.5 even if the frame came at 2.1. One pass makes at most one call per entry.
    if (it->repeating) it->due += it->rate > 0 ? it->rate : clock_.deltaTime;
    else it->cancelled = true;
    target->callOperation(op);
  }
  invokesDirty_ = true;
}

// ==== Scenes

bool Engine::loadScene(const std::string& name, LoadMode mode) {
  if (std::string why; !isSceneName(name, &why)) {
    log(why);
    return false;
  }
  int index = project_.sceneIndex(name);
  // A scene outside the build list is accepted with index -1 as long as its file exists.
  if (index < 0 && !files::exists(Assets::fullPath(sceneAssetPath(name)))) {
    logf("Scene '{}' couldn't be loaded because it has not been added to the build settings", name);
    return false;
  }
  // True means the load is queued; the file is read when the next step begins, and reading or
  // building can still fail there.
  pendingLoads_.push_back({name, index, mode});
  return true;
}

bool Engine::loadScene(int buildIndex, LoadMode mode) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(project_.scenes.size())) {
    logf("Scene with build index {} couldn't be loaded: the build has {} scenes", buildIndex,
         project_.scenes.size());
    return false;
  }
  pendingLoads_.push_back({project_.scenes[static_cast<size_t>(buildIndex)], buildIndex, mode});
  return true;
}

// Skips the queue: the old scene is gone and the new one awake when this returns true.
bool Engine::loadSceneNow(const std::string& name, LoadMode mode) {
  return performLoad(name, project_.sceneIndex(name), mode);
}

void Engine::processSceneLoads() {
  if (pendingLoads_.empty()) return;
  // Taken out first, so a load requested by the new scene's hooks waits for the next frame instead
  // of changing the list being walked.
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (auto& l : loads) performLoad(l.name, l.index, l.mode);
}

bool Engine::performLoad(const std::string& name, int index, LoadMode mode) {
  if (std::string why; !isSceneName(name, &why)) {
    log(why);
    return false;
  }
  SceneFile file;
  if (!SceneFile::read(sceneAssetPath(name), file)) return false;
  SceneInfo info{name, index, mode};
  // Runs once the new scene has built, before its objects join the engine and wake. The old scene goes
  // only then, so a file that fails while building (a value that does not fit its field, a template
  // that cannot be read) leaves it as it was; a single load's objects already see their own scene as
  // the active one when they wake.
  auto replaceOld = [&] {
    // Any other mode adds the new scene beside the old one and leaves activeScene_ as it is.
    if (mode != LoadMode::Single) return;
    for (auto& s : systems_) s->onSceneUnloading();
    std::vector<SceneObject*> old;
    // Only the roots are tested for the keep mark, since destroying a root takes its whole tree
    // along.
    for (auto& o : objects_)
      if (!o->dead_ && !o->kept_ && !o->transform().parent()) old.push_back(o.get());
    for (SceneObject* r : old)
      if (r->alive()) destroyNow(*r);
    // Clears queued destroys of objects that freeDead is about to release, so the queue keeps no
    // reference to them.
    for (auto& p : pendingDestroys_)
      if (p.object && p.object->dead_) p.object.reset();
    freeDead();
    activeScene_ = info;
  };
  uint32_t sceneId = nextSceneId_++;
  std::vector<SceneObject*> roots;
  if (!SceneBuilder::build(*this, file, sceneId, &roots, replaceOld)) return false;
  // Listeners hear of the scene before components get onSceneLoaded, and both after the build has
  // succeeded.
  sceneLoaded.raise(info);
  callHook<&Component::onSceneLoaded>(kListSceneLoaded);
  return true;
}

// Adds the objects to what is there: no old scene is unloaded, activeScene_ does not change and no
// scene-loaded call goes out.
bool Engine::buildFromJson(const std::string& text, const std::string& fileName, std::vector<SceneObject*>* roots) {
  SceneFile file;
  if (!SceneFile::parse(text, fileName, file)) return false;
  return SceneBuilder::build(*this, file, nextSceneId_++, roots);
}

SceneObject* Engine::instantiate(const Template& tpl, const Vec3* position, const Quat* rotation,
                                 Transform* parent) {
  return SceneBuilder::instantiate(*this, tpl, position, rotation, parent);
}

SceneObject* Engine::instantiate(SceneObject& original, const Vec3* position, const Quat* rotation,
                                 Transform* parent) {
  return SceneBuilder::copy(*this, original, position, rotation, parent);
}

// ==== Dump

std::string Engine::dumpScene() const {
  json out;
  out["scene"] = activeScene_.name;
  out["frame"] = clock_.frameCount;
  out["time"] = clock_.time;
  json objs = json::array();
  // Joins the names from the root down, such as "Car/Wheel" for Wheel under Car. It is a
  // std::function because the lambda has to call itself.
  std::function<std::string(const Transform&)> pathOf = [&](const Transform& t) -> std::string {
    return t.parent() ? pathOf(*t.parent()) + "/" + t.object().name() : t.object().name();
  };
  for (auto& o : objects_) {
    if (o->dead_) continue;
    const Transform& t = o->transform();
    Vec3 p = t.position();
    Vec3 e = t.eulerAngles();
    Quat q = t.rotation();
    json comps = json::array();
    // The Transform is left out of the list, as every object has one and its values are written
    // below.
    for (auto& c : o->components_)
      if (!c->dead_ && c.get() != o->transform_) comps.push_back(c->typeName());
    objs.push_back({{"name", o->name()},
                    {"path", pathOf(t)},
                    {"tag", o->tag()},
                    {"layer", o->layer()},
                    {"active", o->activeSelf()},
                    {"activeInHierarchy", o->activeInHierarchy()},
                    {"position", {p.x, p.y, p.z}},
                    {"rotation", {e.x, e.y, e.z}},
                    {"quaternion", {q.x, q.y, q.z, q.w}},
                    {"components", comps}});
  }
  out["objects"] = objs;
  return out.dump(1);
}

}  // namespace ng
