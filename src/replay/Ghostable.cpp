/*
 * Builds ghost objects from an id and material paths, and supplies the sample, name and copy
 * helpers used around them. InstantiateSavedMesh checks the id, then either assembles a plain
 * ghost with a mesh or joins a model template to its separate bone template. Finished ghosts are
 * inactive, carry a GhostObject marker that enters itself in a shared list, and hang under the
 * Vesperine ghost parent when there is one. A plain ghost is built even without its mesh, whereas
 * a skinned one is all or nothing.
 */
#include "replay/Ghostable.h"

#include <algorithm>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/math/random.h"
#include "replay/Vesperine.h"

NG_COMPONENT(SkinnedMeshRenderer) {
  t.field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
  t.field("sharedMaterials", &SkinnedMeshRenderer::sharedMaterials);
  t.field("rootBone", &SkinnedMeshRenderer::rootBone);
  t.field("bones", &SkinnedMeshRenderer::bones);
}

// GetCopyOf walks the registered fields, so a member left out here would not be copied by it.
NG_COMPONENT(Ghostable) {
  t.field("id", &Ghostable::id);
  t.field("ObjectID", &Ghostable::ObjectID);
  t.field("materialsPath", &Ghostable::materialsPath);
  t.field("alternativeMaterials", &Ghostable::alternativeMaterials);
  t.field("placeHolderMaterials", &Ghostable::placeHolderMaterials);
  t.field("isSkinned", &Ghostable::isSkinned);
  t.field("isBone", &Ghostable::isBone);
  t.field("boneCount", &Ghostable::boneCount);
  t.field("meshRender", &Ghostable::meshRender);
  t.field("skinnedMeshRender", &Ghostable::skinnedMeshRender);
  t.field("bones", &Ghostable::bones);
}

NG_COMPONENT(GhostBone) {
  t.field("position", &GhostBone::position);
  t.field("size", &GhostBone::size);
  t.field("id", &GhostBone::id);
  t.field("ObjectID", &GhostBone::ObjectID);
}

NG_COMPONENT(GhostObject) {
  t.field("objectId", &GhostObject::objectId);
  t.field("ghostId", &GhostObject::ghostId);
}

namespace {

float blend(float a, float b, float t) { return a + (b - a) * t; }

// Material paths loaded as materials; a path that names none leaves an empty slot.
std::vector<std::shared_ptr<ng::Material>> loadMaterials(const std::vector<std::string>& paths) {
  std::vector<std::shared_ptr<ng::Material>> out;
  out.reserve(paths.size());
  for (const auto& p : paths) {
    std::string error;
    // The check comes before the load, so a path such as "../x" never reaches the loader. Slot i
    // of the result belongs to path i.
    out.push_back(ghostnames::isSafeResourcePath(p) ? ng::Assets::tryLoad<ng::Material>(p, error) : nullptr);
  }
  return out;
}

// Null while no ghost parent exists; new ghosts then stay without a parent.
ng::Transform* holder() { return Vesperine::ghostParent.get(); }

// Parents come before their children, and siblings keep their order.
void collect(ng::Transform& t, std::vector<ng::Transform*>& out) {
  out.push_back(&t);
  for (ng::Transform* c : t.children()) collect(*c, out);
}

}  // namespace

GhostTransform::GhostTransform(const GhostTransform& a, const GhostTransform& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  position = {blend(a.position.x, b.position.x, t), blend(a.position.y, b.position.y, t),
              blend(a.position.z, b.position.z, t)};
  scale = {blend(a.scale.x, b.scale.x, t), blend(a.scale.y, b.scale.y, t), blend(a.scale.z, b.scale.z, t)};
  // Angles are blended as plain numbers, not along the shorter arc: halfway from 350 to 10 is 180,
  // not 0.
  rotation = {blend(a.rotation.x, b.rotation.x, t), blend(a.rotation.y, b.rotation.y, t),
              blend(a.rotation.z, b.rotation.z, t)};
  // Taken from b even at t = 0, so the shown flag is not blended.
  isEnabled = b.isEnabled;
}

// An id is one path component, so even a single slash is refused. The ".." test looks for the
// substring, which also refuses "a..b".
bool ghostnames::isSafe(const std::string& name) {
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

// Inner slashes are allowed here, unlike in isSafe. The empty test must come first because front()
// on an empty string is undefined.
bool ghostnames::isSafeResourcePath(const std::string& path) {
  return !path.empty() && path.front() != '/' && path.find('\\') == std::string::npos &&
         path.find("..") == std::string::npos && path.find('\0') == std::string::npos;
}

GhostObject::GhostObject() : objectId(ng::guidText()) {}

// The ghost id is updated even if a marker with this objectId is already listed; the list itself
// gains at most one entry per call.
void GhostObject::Init(const std::string& id) {
  ghostId = id;
  for (const auto& h : GhostObjects)
    if (h && h->objectId == objectId) return;
  // Markers of destroyed ghosts are dropped as new ones come, so the list does not grow without end.
  std::erase_if(GhostObjects, [](const ng::Handle<GhostObject>& h) { return !h; });
  GhostObjects.push_back(ng::Handle<GhostObject>(this));
}

// When a renderer is known its flag alone decides, and the object's active state is not consulted.
bool Ghostable::shownNow() const {
  if (auto* m = meshRender.get()) return m->enabled();
  if (auto* s = skinnedMeshRender.get()) return s->enabled();
  return object().activeInHierarchy();
}

// The two kinds of ghost fail differently: a plain one comes back in every case, with an empty
// mesh at worst, while a skinned one returns nullptr and leaves nothing in the scene.
ng::SceneObject* Ghostable::InstantiateSavedMesh(const std::string& id, const std::vector<std::string>& materialsPath,
                                                 bool isSkinned, std::string* error, const std::string& source,
                                                 bool quiet) {
  const std::string where = source.empty() ? std::string("ghost") : source;
  if (!ghostnames::isSafe(id)) {
    std::string why = "object id \"" + id + "\" cannot name a ghost resource";
    if (isSkinned) {
      if (error) *error = why;
      return nullptr;
    }
    if (!quiet) ng::logf("{}: {}; the ghost is built empty", where, why);
  }
  if (!isSkinned) {
    ng::SceneObject* o = ng::SceneObject::create("Ghost - " + id);
    auto* g = o->addComponent<Ghostable>();
    g->id = id;
    g->materialsPath = materialsPath;
    g->isSkinned = false;
    o->addComponent<GhostObject>()->Init(id);
    auto* r = o->addComponent<ng::MeshRenderer>();
    g->meshRender = r;
    auto mats = loadMaterials(materialsPath);
    // The renderer has one material slot: the first path fills it.
    if (!mats.empty()) r->setSharedMaterial(mats.front());
    // A plain ghost with a refused id gets this far, so the id is tested again before it becomes
    // part of a path.
    if (ghostnames::isSafe(id)) {
      std::string meshError;
      r->mesh = ng::Assets::tryLoad<ng::Mesh>("VesperinePro/" + id + ".obj", meshError);
      if (!r->mesh && !quiet) ng::logf("{}: object id \"{}\" names no ghost mesh ({}); the ghost is built empty", where, id, meshError);
    }
    o->setActive(false);
    if (holder()) o->transform().setParent(holder(), false);
    return o;
  }

  std::string tplError;
  auto model = ng::Assets::tryLoad<ng::Template>("VesperinePro/" + id + ".json", tplError);
  // Tried only after the model has loaded, so tplError still tells why the first of the two
  // failed.
  auto bonesTpl = model ? ng::Assets::tryLoad<ng::Template>("VesperinePro/Bones-" + id + ".json", tplError) : nullptr;
  if (!model || !bonesTpl) {
    if (error) *error = "skinned object id \"" + id + "\" names no model and bone templates (" + tplError + ")";
    return nullptr;
  }
  ng::SceneObject* o = ng::instantiate(model);
  ng::SceneObject* boneRoot = o ? ng::instantiate(bonesTpl) : nullptr;
  auto* skin = o ? o->getComponent<SkinnedMeshRenderer>() : nullptr;
  auto* g = o ? o->getComponent<Ghostable>() : nullptr;
  auto* rootMarker = boneRoot ? boneRoot->getComponent<GhostBone>() : nullptr;
  if (!skin || !g || !rootMarker) {
    // Either half may exist without the other; both are removed so that no partial ghost remains.
    if (o) ng::destroyImmediate(o);
    if (boneRoot) ng::destroyImmediate(boneRoot);
    if (error) *error = "skinned object id \"" + id + "\": its templates lack a skinned renderer, a Ghostable or a root bone marker";
    return nullptr;
  }
  // The bones become a hierarchy of their own beside the model, linked to it only through
  // skin->rootBone and skin->bones.
  if (holder()) boneRoot->transform().setParent(holder(), false);
  o->setName("Ghost - " + id);
  o->addComponent<GhostObject>()->Init(id);
  skin->rootBone = &boneRoot->transform();
  // A negative size would turn into a huge vector length in the cast below.
  int size = std::max(rootMarker->size, 0);
  std::vector<ng::Transform*> all;
  collect(boneRoot->transform(), all);
  std::vector<ng::Handle<ng::Transform>> bones(static_cast<size_t>(size));
  for (ng::Transform* t : all) {
    auto* b = t->object().getComponent<GhostBone>();
    // The marker's position picks the slot, whatever the place in the hierarchy. With size 3 and
    // markers 0 and 2, slot 1 stays empty; of two markers with the same position the later one
    // wins. GhostReplayContainer matches bone tracks to this order.
    if (b && b->position >= 0 && b->position < size) bones[static_cast<size_t>(b->position)] = t;
  }
  skin->bones = bones;
  g->bones.clear();
  // Kept parallel to skin->bones, with null where a bone or its Ghostable is absent.
  for (auto& b : bones) g->bones.push_back(b ? b->object().getComponent<Ghostable>() : nullptr);
  skin->sharedMaterials = loadMaterials(materialsPath);
  o->setActive(false);
  if (holder()) o->transform().setParent(holder(), false);
  return o;
}

// The caller must go on with the returned copy, as the original is given up for destruction.
ng::SceneObject* Ghostable::InstantiateCopy(ng::SceneObject* original) {
  if (!original) return nullptr;
  ng::SceneObject* copy = ng::instantiate(original, holder());
  copy->setName(original->name());
  ng::destroy(original);
  return copy;
}

ng::Component* Ghostable::GetCopyOf(ng::Component* component, const ng::Component* other) {
  // The exact runtime types must match; a base and a class derived from it do not.
  if (!component || !other || typeid(*component) != typeid(*other)) return nullptr;
  const ng::ComponentType* type = ng::Registry::find(std::type_index(typeid(*component)));
  // An unregistered type has no field list, so the component is returned unchanged.
  if (!type) return component;
  ng::CopyContext ctx;
  for (const ng::FieldInfo* f : type->allFields()) {
    if (!f->copy) continue;
    // One field that cannot be copied does not stop the others.
    try {
      f->copy(component, other, ctx);
    } catch (...) {
    }
  }
  return component;
}
