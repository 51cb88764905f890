#pragma once
// The engine: owns the scene objects, runs the frame loop and the systems that plug into it.
//
// One frame, in order:
//   1. a pending scene load completes        7. tweens and animations (systems' animate)
//   2. first-frame calls                     8. after-frame calls
//   3. input (systems' readInput)            9. deferred destroys
//   4. physics steps                        10. drawing (systems' draw, then GUI calls)
//   5. first-frame calls again, every-frame 11. end-of-frame routines
//   6. routines, delayed calls              then systems' endFrame and the saved-settings commit
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/project.h"
#include "platform/core/routine.h"

namespace ng {

struct RoutineState;
class Template;

// The seed of ng::random() when an engine starts in fixed-frame mode. Without it the source starts from
// the system's entropy, and anything that draws (bursting boxes, ramp picks, scenery) differs per run.
constexpr std::uint64_t kFixedFrameSeed = 1;

struct EngineOptions {
  bool headless = true;     // null drawing and sound backends, fixed frames
  // Every frame advances exactly 1 / target frame rate of real time, and the process-wide random source
  // starts from kFixedFrameSeed, so a run repeats bit for bit.
  bool fixedFrame = true;
  bool createSystems = true;  // create the standard systems (physics, drawing, sound, ...) from their factories
  int windowWidth = 1280;
  int windowHeight = 720;
  std::string dataDir;      // persistent data folder ("" keeps the default)
  bool openPrefs = true;    // open saved settings in the data folder
};

// A part of the engine that plugs into the frame loop.
class System {
 public:
  virtual ~System() = default;
  virtual void readInput() {}
  virtual void physicsStep(float /*dt*/) {}
  virtual void deliverContacts() {}
  virtual void animate() {}
  virtual void draw() {}
  virtual void endFrame() {}
  virtual void onSceneUnloading() {}
  virtual void onQuit() {}
  // Lower numbers run first within each phase.
  virtual int order() const { return 0; }
};

namespace systems {
using Factory = std::function<std::unique_ptr<System>(Engine&, const EngineOptions&)>;
// Registers how to make a standard system; the engine makes them all when it starts.
bool registerFactory(const std::string& name, Factory factory, int order = 0);
}  // namespace systems

enum class LoadMode { Single, Additive };

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  LoadMode mode = LoadMode::Single;
};

class Engine {
 public:
  explicit Engine(const EngineOptions& options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineOptions& options() const { return options_; }
  Project& project() { return project_; }

  // ---- The frame loop.
  void step();
  void stepFrames(int n) {
    for (int i = 0; i < n && !quitRequested_; ++i) step();
  }
  // Steps until the game clock has advanced by at least this many scaled seconds.
  void stepSeconds(float seconds);
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Calls the quit hooks once and commits saved settings.
  void shutdown();
  int phase() const { return phase_; }
  // The immediate-mode GUI calls of every enabled component, in wake order; the drawing system runs them
  // inside its developer-interface pass (only when there is a window).
  void runGuiCalls();

  // ---- Systems.
  System* addSystem(std::unique_ptr<System> system);
  template <typename T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // ---- Scenes. Loads take effect at the start of the next frame.
  bool loadScene(const std::string& name, LoadMode mode = LoadMode::Single);
  bool loadScene(int buildIndex, LoadMode mode = LoadMode::Single);
  // Loads now, outside the frame loop (tests and start-up); false when the file is bad.
  bool loadSceneNow(const std::string& name, LoadMode mode = LoadMode::Single);
  const SceneInfo& activeScene() const { return activeScene_; }
  Event<const SceneInfo&> sceneLoaded;

  // Builds objects from a scene file's JSON as a scene would (used by tests and tools).
  bool buildFromJson(const std::string& text, const std::string& fileName, std::vector<SceneObject*>* roots = nullptr);

  // ---- Objects.
  SceneObject* createObject(const std::string& name);
  SceneObject* instantiate(const Template& tpl, const Vec3* position = nullptr, const Quat* rotation = nullptr,
                           Transform* parent = nullptr);
  SceneObject* instantiate(SceneObject& original, const Vec3* position = nullptr, const Quat* rotation = nullptr,
                           Transform* parent = nullptr);
  void destroy(SceneObject* object, float delay);
  void destroy(Component* component, float delay);
  void destroyImmediate(SceneObject* object);
  void destroyImmediate(Component* component);
  void keepAcrossLoads(SceneObject* object);
  std::vector<SceneObject*> liveObjects() const;
  size_t objectCount() const { return objects_.size(); }

  // Every live object with name, tag, layer, active flag, world position and rotation.
  std::string dumpScene() const;

  // ---- Routines.
  RoutineHandle startRoutine(Component& host, Routine routine, std::string name);
  void stopRoutine(RoutineHandle h);
  void stopRoutines(const Component& host, std::string_view name);
  void stopAllRoutines(const Component& host);
  bool routineRunning(uint64_t id) const;
  size_t routineCount() const;

  // ---- Delayed calls.
  void invoke(Component& c, const std::string& op, float delay, float rate, bool repeating);
  void cancelInvoke(const Component& c, const std::string& op);
  bool isInvoking(const Component& c, const std::string& op) const;

  // ---- Time (read through ng::Time).
  struct Clock {
    double time = 0;          // scaled game time
    double fixedTime = 0;     // physics clock
    double unscaledTime = 0;  // real time of the frame start
    double realtime = 0;      // real time now (fixed clock in fixed-frame mode)
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float smoothDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    int targetFrameRate = 60;
    uint64_t frameCount = 0;
    uint64_t physicsStepCount = 0;
    bool inPhysicsStep = false;
    double accumulator = 0;
    int maxStepsPerFrame = 8;
  };
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }

  // ---- Internal: used by SceneObject, Component and the scene builder.
  void wakeHierarchy(SceneObject& root);
  void onActivated(SceneObject& object);
  void onDeactivated(SceneObject& object);
  void onComponentEnabledChanged(Component& c);
  void adopt(std::unique_ptr<SceneObject> object);
  void wakeComponent(Component& c);
  void registerHooks(Component& c);
  void resumeRoutine(RoutineState& r);
  void waitForRoutine(RoutineState& r);
  // Every change of a routine's wait kind goes through here, so the live count per kind stays true.
  void setRoutineKind(RoutineState& r, WaitKind kind);
  uint64_t endOfFramePass() const { return endOfFramePass_; }

 private:
  void processSceneLoads();
  bool performLoad(const std::string& name, int index, LoadMode mode);
  void runFirstFrames();
  void runPhysicsSteps();
  void resumeRoutines(WaitKind kind);
  void runInvokes();
  void runDeferredDestroys();
  void destroyNow(SceneObject& object);
  void destroyComponentNow(Component& c);
  void killRoutinesOf(const Component& c);
  void freeDead();
  template <void (Component::*Fn)()>
  void callHook(size_t list);
  void setEnabledCalled(Component& c, bool on);
  void markStarted(Component& c);
  void syncHookEntries(Component& c);
  void endRoutine(RoutineState& r);
  void pace();

  EngineOptions options_;
  Project project_;
  Clock clock_;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<std::unique_ptr<SceneObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  uint64_t nextWakeOrder_ = 1;

  // Per-hook call lists in wake order: each entry is the component's pointer with its "to be called now"
  // bit (enabled on an active object and, for the per-frame hooks, past its first-frame call), so a pass
  // reads one array front to back and touches only the components it calls. Entries of destroyed
  // components are compacted at frame end.
  static constexpr size_t kHookListCount = 8;
  std::array<detail::HookList, kHookListCount> hookLists_;
  std::vector<Component*> pendingFirstFrame_;
  // What freeDead has to compact: objects and components, ended routines, spent delayed calls.
  bool listsDirty_ = false;
  bool routinesDirty_ = false;
  bool invokesDirty_ = false;

  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::unordered_map<uint64_t, RoutineState*> routineById_;
  uint64_t nextRoutineId_ = 1;
  uint64_t endOfFramePass_ = 0;
  // Routines not ended, by the kind of their wait: a physics-step or end-of-frame pass with none of its
  // kind and no routine waiting on another has nothing due and is skipped.
  std::array<uint32_t, 8> routinesWaiting_{};

  struct InvokeEntry {
    Handle<Component> target;
    std::string op;
    double due;
    float rate;
    bool repeating;
    uint64_t seq;
    bool cancelled = false;
  };
  std::vector<InvokeEntry> invokes_;
  uint64_t nextInvokeSeq_ = 1;

  struct PendingDestroy {
    Handle<SceneObject> object;
    Handle<Component> component;
    double due;
  };
  std::vector<PendingDestroy> pendingDestroys_;

  struct PendingLoad {
    std::string name;
    int index;
    LoadMode mode;
  };
  std::vector<PendingLoad> pendingLoads_;
  SceneInfo activeScene_;
  uint32_t nextSceneId_ = 1;

  int phase_ = 0;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  std::chrono::steady_clock::time_point startWall_;
  std::chrono::steady_clock::time_point lastFrameWall_;
};

// The running engine (the most recently constructed one that is still alive).
Engine& engine();
Engine* currentEngine();

}  // namespace ng
