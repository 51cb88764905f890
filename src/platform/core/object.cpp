/*
 * Implements scene objects, their components and the transform tree that links them. A transform
 * stores only its local pose; world values are worked out through the parent chain, and a cached
 * world matrix is rebuilt on demand after a change marks the subtree dirty. Objects own their
 * components and carry the active flag down the tree, while hook calls, timed routines, delayed
 * calls and destruction are handed to the engine. An object's flags, parent and components can be
 * set before the engine has registered it; activation and wake calls are made from here only once
 * it is registered.
 */
#include "platform/core/object.h"

#include "platform/core/slab.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace ng {

// ==== Component

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }
bool Component::compareTag(std::string_view t) const { return object_->compareTag(t); }

void* Component::operator new(std::size_t size) { return detail::slabAllocate(size); }
// Component's destructor is virtual, so the size passed here is that of the object's real type and
// matches the one given to slabAllocate.
void Component::operator delete(void* p, std::size_t size) noexcept { detail::slabFree(p, size); }

// Returns a reference, so the fallback text has to be a static that outlives the call.
const std::string& Component::typeName() const {
  static const std::string unregistered = "(component)";
  const ComponentType* t = type();
  return t ? t->name : unregistered;
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  // Stored before the engine is told, so code run by the notification already reads the new state.
  // With no current engine only the flag changes.
  enabled_ = on;
  if (Engine* e = currentEngine()) e->onComponentEnabledChanged(*this);
}

// object_ is null until the component is attached, hence the check before asking the object.
bool Component::isActiveAndEnabled() const { return enabled_ && !dead_ && object_ && object_->activeInHierarchy(); }

RoutineHandle Component::startRoutine(Routine routine) { return engine().startRoutine(*this, std::move(routine), ""); }
RoutineHandle Component::startRoutine(std::string name, Routine routine) {
  return engine().startRoutine(*this, std::move(routine), std::move(name));
}
void Component::stopRoutine(RoutineHandle h) { engine().stopRoutine(h); }
void Component::stopRoutine(std::string_view name) { engine().stopRoutines(*this, name); }
void Component::stopAllRoutines() { engine().stopAllRoutines(*this); }

void Component::invoke(const std::string& op, float delay) { engine().invoke(*this, op, delay, 0, false); }
void Component::invokeRepeating(const std::string& op, float delay, float rate) {
  engine().invoke(*this, op, delay, rate, true);
}
void Component::cancelInvoke(const std::string& op) { engine().cancelInvoke(*this, op); }
bool Component::isInvoking(const std::string& op) const { return engine().isInvoking(*this, op); }

bool Component::callOperation(std::string_view op, const Value& arg) {
  // type() is null while the component has no call table or its type's slot is unfilled; the
  // registry is then asked by the exact runtime type.
  const ComponentType* t = type() ? type() : Registry::find(typeid(*this));
  if (!t) return false;
  const OperationInfo* info = t->op(op);
  if (!info) return false;
  info->call(*this, arg);
  return true;
}

// ==== Transform

void Transform::markDirty() {
  dirty_ = true;
  ++version_;
  for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = q.normalized();
  markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markDirty();
}
void Transform::setLocalPose(const Vec3& p, const Quat& q) {
  localPosition_ = p;
  localRotation_ = q.normalized();
  markDirty();
}

// Rebuilds lazily: asking the parent first refreshes any dirty ancestors on the way up. The
// returned reference is to the cache, so its contents change with a later rebuild.
const Mat4& Transform::localToWorld() const {
  if (dirty_) {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    world_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

// Needs only the parent's matrix, so reading a position does not rebuild this transform's own.
Vec3 Transform::position() const {
  return parent_ ? parent_->localToWorld().multiplyPoint3x4(localPosition_) : localPosition_;
}
void Transform::setPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->worldToLocal().multiplyPoint3x4(p) : p;
  markDirty();
}
Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
void Transform::setRotation(const Quat& q) {
  localRotation_ = (parent_ ? inverse(parent_->rotation()) * q : q).normalized();
  markDirty();
}
void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  if (parent_) {
    localPosition_ = parent_->worldToLocal().multiplyPoint3x4(p);
    localRotation_ = (inverse(parent_->rotation()) * q).normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q.normalized();
  }
  markDirty();
}
// Multiplies scales axis by axis up the chain and ignores rotation: a local scale of 2 under a
// parent of 3 gives 6.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = scale(s, t->localScale_);
  return s;
}

void Transform::translate(const Vec3& v, bool world) {
  if (world) setPosition(position() + v);
  else setPosition(position() + transformDirection(v));
}
void Transform::rotate(const Vec3& e, bool world) {
  Quat q = Quat::euler(e);
  // Order decides the axes: q on the left turns about world axes, q on the right about the
  // transform's own.
  if (world) setRotation(q * rotation());
  else setLocalRotation(localRotation_ * q);
}
void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = Quat::angleAxis(degrees, axis);
  Vec3 p = point + q * (position() - point);
  setPositionAndRotation(p, q * rotation());
}
void Transform::lookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // The limit is on squared length, so a target closer than about 1e-6 leaves the rotation as it
  // is; there is no direction to face.
  if (d.sqrLength() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, up));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // A cycle would make the parent walks and markDirty run without end, so it is refused before
  // anything changes.
  if (parent && (parent == this || parent->isChildOf(this))) {
    logf("Transform.setParent: \"{}\" cannot become a child of its own descendant \"{}\"", name(),
         parent->name());
    return;
  }
  // The world pose is read before relinking, as these calls go through the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    if (parent_) {
      localPosition_ = parent_->worldToLocal().multiplyPoint3x4(wp);
      localRotation_ = (inverse(parent_->rotation()) * wr).normalized();
      Vec3 ps = parent_->lossyScale();
      // Divides the old world scale by the new parent's per axis: 6 under 3 becomes 2. A parent
      // axis of 0 yields 0 instead of a division by zero.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  // Needed even when the local pose was kept, because the world matrix now depends on another
  // parent.
  markDirty();
  SceneObject& o = object();
  bool parentActive = parent_ ? parent_->object().activeInHierarchy() : true;
  // Comes last, since activation can run callbacks and these should find the links and pose
  // already settled.
  if (o.registered_) o.refreshActive(parentActive);
}

Transform* Transform::child(int i) const {
  if (i < 0 || i >= childCount()) return nullptr;
  return children_[static_cast<size_t>(i)];
}

// Walks one name per step, taking the first match in sibling order, inactive children included.
// For "Body/FrontWheel" the slash is at 4, so "Body" is matched first, then "FrontWheel" among its
// children. An empty path returns this transform.
Transform* Transform::find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(t);
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& v = parent_->children_;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}
void Transform::setSiblingIndex(int i) {
  if (!parent_) return;
  auto& v = parent_->children_;
  std::erase(v, this);
  // Clamped after the removal, so the index counts the other siblings only: in A, B, C, moving A
  // to 5 clamps to 2 and gives B, C, A.
  i = std::clamp(i, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + i, this);
}
// Starts at this transform, so it counts as a child of itself; a null argument gives false.
bool Transform::isChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}
void Transform::detachChildren() {
  // setParent erases from children_, so the loop needs its own copy.
  auto kids = children_;
  for (Transform* c : kids) c->setParent(nullptr, true);
}

// ==== SceneObject

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->object_ = this;
  // A transform is made here, not added: it takes no hook calls but keeps its registered type.
  static const ComponentType* transformType = nullptr;
  static constexpr detail::ComponentCalls kTransformCalls{0, {}, &transformType};
  // Looked up again for each new object while still null, so a Transform type registered after the
  // first object was made is picked up.
  if (!transformType) transformType = Registry::find<Transform>();
  t->calls_ = &kTransformCalls;
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
  // Retires all components before components_ frees the first of them.
  for (auto& c : components_) c->retire();
  retire();
}

SceneObject* SceneObject::create(const std::string& name) { return engine().createObject(name); }

SceneObject* SceneObject::find(std::string_view name) {
  // Inactive objects are skipped, and so are those the engine has not woken yet, as their flag is
  // still false.
  for (SceneObject* o : detail::liveObjects())
    if (o->activeInHierarchy() && o->name() == name) return o;
  return nullptr;
}
SceneObject* SceneObject::findWithTag(std::string_view tag) {
  for (SceneObject* o : detail::liveObjects())
    if (o->activeInHierarchy() && o->tag() == tag) return o;
  return nullptr;
}
std::vector<SceneObject*> SceneObject::findAllWithTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  for (SceneObject* o : detail::liveObjects())
    if (o->activeInHierarchy() && o->tag() == tag) out.push_back(o);
  return out;
}

void SceneObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    logf("SceneObject.setLayer: layer {} of \"{}\" is outside 0..31", layer, name_);
    return;
  }
  layer_ = layer;
}
void SceneObject::setLayerRecursive(int layer) {
  setLayer(layer);
  for (Transform* c : transform_->children()) c->object().setLayerRecursive(layer);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Before registration only the flag is kept. Under an inactive parent refreshActive finds no
  // change and makes no calls.
  if (!registered_) return;
  Transform* p = transform_->parent();
  refreshActive(p ? p->object().activeInHierarchy() : true);
}

void SceneObject::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !dead_;
  // An unchanged result ends the walk here, leaving the subtree alone. Otherwise the flag is
  // stored before the callbacks, which may read it.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Engine& e = engine();
  if (now) e.onActivated(*this);
  else e.onDeactivated(*this);
  // Children follow; a callback above may have changed the tree, so take a copy.
  auto kids = transform_->children();
  for (Transform* c : kids)
    if (c->alive()) c->object().refreshActive(activeInHierarchy_);
}

Component* SceneObject::addComponent(std::string_view typeName) {
  const ComponentType* t = Registry::find(typeName);
  if (!t || !t->create) {
    logf("SceneObject.addComponent: \"{}\" has no component type \"{}\"", name_, typeName);
    return nullptr;
  }
  auto c = t->create();
  Component* raw = c.get();
  attach(std::move(c), t->calls, t);
  return raw;
}

Component* SceneObject::getComponent(std::string_view typeName) const {
  for (auto& c : components_) {
    if (c->dead_) continue;
    // Climbs the base types, so asking for a base name also finds a component of a derived type.
    for (const ComponentType* t = c->type(); t; t = t->base())
      if (t->name == typeName) return c.get();
  }
  return nullptr;
}

void SceneObject::attach(std::unique_ptr<Component> c, const detail::ComponentCalls* calls,
                         const ComponentType* type) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->calls_ = calls;
  // The slot belongs to the C++ type, so filling it once serves every component sharing this call
  // table. A type that is not registered leaves it untouched.
  if (const ComponentType* t = type ? type : Registry::find(typeid(*raw))) *calls->type = t;
  components_.push_back(std::move(c));
  // The component is linked and stored by now, so its hooks can reach the object and find it
  // there. On an inactive or unregistered object no wake call is made here.
  if (registered_ && activeInHierarchy_) {
    Engine& e = engine();
    e.wakeComponent(*raw);
  }
}

int SceneObject::sendMessage(std::string_view op, const Value& arg) {
  int n = 0;
  // Operations may add components; walk by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->dead_) continue;
    if (c->callOperation(op, arg)) ++n;
  }
  if (n == 0) logf("SendMessage {} has no receiver on \"{}\"", op, name_);
  return n;
}

// ==== Free functions

void destroy(SceneObject* object, float delay) {
  if (object) engine().destroy(object, delay);
}
void destroy(Component* component, float delay) {
  if (component) engine().destroy(component, delay);
}
void destroyImmediate(SceneObject* object) {
  if (object) engine().destroyImmediate(object);
}
void destroyImmediate(Component* component) {
  if (component) engine().destroyImmediate(component);
}
void keepAcrossLoads(SceneObject* object) {
  if (object) engine().keepAcrossLoads(object);
}

namespace detail {
std::vector<SceneObject*> liveObjects() {
  Engine* e = currentEngine();
  // With no engine the list is empty, so the searches built on it find nothing.
  return e ? e->liveObjects() : std::vector<SceneObject*>{};
}
}  // namespace detail

}  // namespace ng
