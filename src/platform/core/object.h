#pragma once
// Scene objects, their transforms and components.
//
//   SceneObject  name, tag, layer, active flags, one Transform, ordered components
//   Component    base of every behaviour; only the hooks a type overrides are ever called
//   Transform    parent and ordered children, local and world pose
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/value.h"
#include "platform/math/math.h"

namespace ng {

class Collider;
struct Collision;
class Component;
class Engine;
class SceneObject;
class Transform;
struct ComponentType;

// Which hooks a component type overrides: the engine calls only those.
enum HookBits : uint32_t {
  kHookWake = 1u << 0,
  kHookEnable = 1u << 1,
  kHookDisable = 1u << 2,
  kHookFirstFrame = 1u << 3,
  kHookFrame = 1u << 4,
  kHookPhysicsStep = 1u << 5,
  kHookAfterFrame = 1u << 6,
  kHookTrigger = 1u << 7,
  kHookCollision = 1u << 8,
  kHookDestroy = 1u << 9,
  kHookAppPause = 1u << 10,
  kHookAppFocus = 1u << 11,
  kHookAppQuit = 1u << 12,
  kHookSceneLoaded = 1u << 13,
  kHookGui = 1u << 14,
  kHookIk = 1u << 15,
};

namespace detail {
// A call list: one entry per component, its pointer with the low bit set while the hook is to be called.
using HookList = std::vector<std::uintptr_t>;
constexpr std::uintptr_t kHookReady = 1;
// What the engine knows of one exact component type: the hooks it overrides and, for every-frame,
// physics-step and after-frame calls, a loop over consecutive list entries of that type that calls the
// hook without a virtual dispatch. It returns where the next type's entries begin.
using HookRun = size_t (*)(HookList& list, size_t i, size_t n);
struct ComponentCalls {
  uint32_t hooks = 0;
  HookRun run[3] = {};
  // The registered type of the exact C++ type (nullptr for types added from code only), set when one is
  // added; kept here rather than in every component.
  const ComponentType** type = nullptr;
};
template <typename T>
const ComponentCalls* componentCallsOf();
}  // namespace detail

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // Components of one size come from shared slabs, in the order they are made, so the components a
  // frame pass calls lie close together in memory. Over-aligned types use the global allocator.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    ::operator delete(p, size, align);
  }

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool compareTag(std::string_view t) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  Handle<Component> handle() { return Handle<Component>(this); }
  // The registered type, or nullptr for unregistered types added from code.
  const ComponentType* type() const { return calls_ ? *calls_->type : nullptr; }
  const std::string& typeName() const;

  template <typename T>
  T* getComponent() const;
  template <typename T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  T* getComponentInParent() const;
  template <typename T>
  std::vector<T*> getComponents() const;
  template <typename T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

  // Timed routines hosted by this component. They end when they return, when stopped, when this
  // component is destroyed or when its object is deactivated; disabling the component does not stop them.
  RoutineHandle startRoutine(Routine routine);
  RoutineHandle startRoutine(std::string name, Routine routine);
  void stopRoutine(RoutineHandle h);
  void stopRoutine(std::string_view name);
  void stopAllRoutines();

  // Delayed and repeating calls of this component's registered operations, in scaled time.
  void invoke(const std::string& op, float delay);
  void invokeRepeating(const std::string& op, float delay, float rate);
  void cancelInvoke(const std::string& op = "");
  bool isInvoking(const std::string& op = "") const;

  // Calls a registered operation of this component by name; false when it has none of that name.
  bool callOperation(std::string_view op, const Value& arg = {});

  // ---- Hooks: override only what is needed.
  virtual void onWake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onFirstFrame() {}
  virtual void onFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onAfterFrame() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool) {}
  virtual void onApplicationFocus(bool) {}
  virtual void onApplicationQuit() {}
  virtual void onSceneLoaded() {}
  virtual void onGui() {}
  virtual void onIkPass(int) {}

  uint32_t hooks() const { return calls_ ? calls_->hooks : 0; }
  bool woken() const { return woken_; }
  bool started() const { return started_; }
  // The call table of this component's exact type (nullptr for a component that was never added).
  const detail::ComponentCalls* hookCalls() const { return calls_; }

 private:
  friend class SceneObject;
  friend class Engine;
  friend struct SceneBuildAccess;
  // Kept small: every-frame passes walk components one after another.
  SceneObject* object_ = nullptr;
  const detail::ComponentCalls* calls_ = nullptr;
  uint64_t wakeOrder_ = 0;
  bool enabled_ : 1 = true;
  bool woken_ : 1 = false;
  bool started_ : 1 = false;
  bool enabledCalled_ : 1 = false;  // onEnable ran and onDisable has not
  bool dead_ : 1 = false;
};

// Works out at compile time which hooks T overrides: a hook T does not declare is Component's own.
template <typename T>
constexpr uint32_t hookMaskOf() {
  uint32_t m = 0;
#define NG_HOOK_BIT(fn, bit) \
  if constexpr (!std::is_same_v<decltype(&T::fn), decltype(&Component::fn)>) m |= bit;
  NG_HOOK_BIT(onWake, kHookWake)
  NG_HOOK_BIT(onEnable, kHookEnable)
  NG_HOOK_BIT(onDisable, kHookDisable)
  NG_HOOK_BIT(onFirstFrame, kHookFirstFrame)
  NG_HOOK_BIT(onFrame, kHookFrame)
  NG_HOOK_BIT(onPhysicsStep, kHookPhysicsStep)
  NG_HOOK_BIT(onAfterFrame, kHookAfterFrame)
  NG_HOOK_BIT(onTriggerEnter, kHookTrigger)
  NG_HOOK_BIT(onTriggerStay, kHookTrigger)
  NG_HOOK_BIT(onTriggerExit, kHookTrigger)
  NG_HOOK_BIT(onCollisionEnter, kHookCollision)
  NG_HOOK_BIT(onCollisionStay, kHookCollision)
  NG_HOOK_BIT(onCollisionExit, kHookCollision)
  NG_HOOK_BIT(onDestroy, kHookDestroy)
  NG_HOOK_BIT(onApplicationPause, kHookAppPause)
  NG_HOOK_BIT(onApplicationFocus, kHookAppFocus)
  NG_HOOK_BIT(onApplicationQuit, kHookAppQuit)
  NG_HOOK_BIT(onSceneLoaded, kHookSceneLoaded)
  NG_HOOK_BIT(onGui, kHookGui)
  NG_HOOK_BIT(onIkPass, kHookIk)
#undef NG_HOOK_BIT
  return m;
}

namespace detail {
// Calls hook K (0 every frame, 1 physics step, 2 after frame) on entries of exact type T from i on.
template <typename T, int K>
size_t runHooksOf(HookList& list, size_t i, size_t n) {
  const ComponentCalls* mine = componentCallsOf<T>();
  for (; i < n; ++i) {
    // A call may add to the list (and move it), so the entry is read afresh each time.
    const std::uintptr_t e = list[i];
    if (!(e & kHookReady)) continue;
    Component* c = reinterpret_cast<Component*>(e & ~kHookReady);
    if (c->hookCalls() != mine) return i;
    // The component's exact type is T (it was made as a T), so the call needs no virtual dispatch.
    T* t = static_cast<T*>(c);
    if constexpr (K == 0) t->T::onFrame();
    else if constexpr (K == 1) t->T::onPhysicsStep();
    else t->T::onAfterFrame();
  }
  return i;
}

template <typename T>
inline const ComponentType* registeredTypeOf = nullptr;
template <typename T>
constexpr ComponentCalls makeComponentCalls() {
  ComponentCalls c;
  c.hooks = hookMaskOf<T>();
  c.type = &registeredTypeOf<T>;
  if (c.hooks & kHookFrame) c.run[0] = &runHooksOf<T, 0>;
  if (c.hooks & kHookPhysicsStep) c.run[1] = &runHooksOf<T, 1>;
  if (c.hooks & kHookAfterFrame) c.run[2] = &runHooksOf<T, 2>;
  return c;
}
template <typename T>
inline constexpr ComponentCalls kComponentCalls = makeComponentCalls<T>();
template <typename T>
const ComponentCalls* componentCallsOf() {
  return &kComponentCalls<T>;
}
}  // namespace detail

class Transform final : public Component {
 public:
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q);
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Quat::euler(e)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);
  void setLocalPose(const Vec3& p, const Quat& q);

  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(const Vec3& e) { setRotation(Quat::euler(e)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().inverse(); }
  Vec3 transformPoint(const Vec3& p) const { return localToWorld().multiplyPoint3x4(p); }
  Vec3 inverseTransformPoint(const Vec3& p) const { return worldToLocal().multiplyPoint3x4(p); }
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(const Vec3& d) const { return inverse(rotation()) * d; }
  Vec3 transformVector(const Vec3& v) const { return localToWorld().multiplyVector(v); }

  void translate(const Vec3& v, bool world = false);
  void rotate(const Vec3& eulerDegrees, bool world = false);
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void lookAt(const Vec3& target, const Vec3& up = Vec3::up());

  Transform* parent() const { return parent_; }
  Transform* root();
  // Keeps the world pose by default; false keeps the local pose.
  void setParent(Transform* parent, bool keepWorldPose = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int i) const;
  // A child path such as "Body/FrontWheel"; nullptr when absent.
  Transform* find(std::string_view path) const;
  int siblingIndex() const;
  void setSiblingIndex(int i);
  void setAsLastSibling() { setSiblingIndex(childCount() > 0 ? 1 << 30 : 0); }
  void setAsFirstSibling() { setSiblingIndex(0); }
  bool isChildOf(const Transform* other) const;
  void detachChildren();
  const std::vector<Transform*>& children() const { return children_; }

  // Increases whenever the world pose may have changed (own or a parent's), for caches.
  uint64_t version() const { return version_; }

 private:
  friend class SceneObject;
  friend class Engine;
  void markDirty();
  Vec3 localPosition_{};
  Quat localRotation_ = Quat::identity();
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 world_ = Mat4::identity();
  mutable bool dirty_ = true;
  uint64_t version_ = 1;
};

class SceneObject final : public Object {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject() override;

  // A new empty active root object, woken at once.
  static SceneObject* create(const std::string& name = "Object");
  static SceneObject* find(std::string_view name);
  static SceneObject* findWithTag(std::string_view tag);
  static std::vector<SceneObject*> findAllWithTag(std::string_view tag);

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);
  void setLayerRecursive(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  Handle<SceneObject> handle() { return Handle<SceneObject>(this); }
  bool destroyPending() const { return destroyPending_; }

  template <typename T>
  T* addComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    attach(std::move(c), detail::componentCallsOf<T>(), nullptr);
    return raw;
  }
  // Adds a registered component type by name; nullptr (and a log line) when unknown.
  Component* addComponent(std::string_view typeName);

  template <typename T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->dead_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->dead_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <typename T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* getComponentInParent() const;
  Component* getComponent(std::string_view typeName) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named operation on every component of this object that has it. Returns how many did;
  // logs when none had it.
  int sendMessage(std::string_view op, const Value& arg = {});

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend struct SceneBuildAccess;
  void attach(std::unique_ptr<Component> c, const detail::ComponentCalls* calls, const ComponentType* type);
  void refreshActive(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when the engine wakes it
  bool destroyPending_ = false;
  bool dead_ = false;
  bool kept_ = false;
  bool registered_ = false;  // known to the engine (woken or waiting to be)
  uint32_t sceneId_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- Free functions over the current engine.

// Destroys at the end of this frame's updates, or after delay scaled seconds.
void destroy(SceneObject* object, float delay = 0.0f);
void destroy(Component* component, float delay = 0.0f);
// Destroys now: callbacks run and handles read empty at once; memory is freed at the next safe point.
void destroyImmediate(SceneObject* object);
void destroyImmediate(Component* component);
// Keeps a root object (and its children) across single scene loads.
void keepAcrossLoads(SceneObject* object);

template <typename T>
std::vector<T*> findObjectsOfType(bool includeInactive = false);
template <typename T>
T* findObjectOfType(bool includeInactive = false);

// ---- Template bodies.

namespace detail {
std::vector<SceneObject*> liveObjects();
}

template <typename T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_)
    if (T* t = getComponent<T>()) return t;
  for (Transform* ch : transform_->children()) {
    SceneObject& o = ch->object();
    if (!includeInactive && !o.activeInHierarchy()) continue;
    if (T* t = o.getComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (includeInactive || activeInHierarchy_) out = getComponents<T>();
  for (Transform* ch : transform_->children()) {
    SceneObject& o = ch->object();
    if (!includeInactive && !o.activeInHierarchy()) continue;
    auto sub = o.getComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

template <typename T>
T* SceneObject::getComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (T* c = t->object().getComponent<T>()) return c;
  return nullptr;
}

template <typename T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}
template <typename T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return object_->getComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::getComponentInParent() const {
  return object_->getComponentInParent<T>();
}
template <typename T>
std::vector<T*> Component::getComponents() const {
  return object_->getComponents<T>();
}
template <typename T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
  return object_->getComponentsInChildren<T>(includeInactive);
}

template <typename T>
std::vector<T*> findObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (SceneObject* o : detail::liveObjects()) {
    if (!includeInactive && !o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}
template <typename T>
T* findObjectOfType(bool includeInactive) {
  for (SceneObject* o : detail::liveObjects()) {
    if (!includeInactive && !o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

}  // namespace ng
