/*
 * Turns JSON scene and template files into object hierarchies, and copies hierarchies that already
 * exist. Reading first checks a whole file for shape, key names, component types and fields, so
 * the building code can look these up without testing again. Building collects new objects in a
 * Build that owns them, fills in their properties and fields, and then runs the fixups left over
 * for references. Only when all of that succeeds are the objects handed to the engine and then
 * woken; on failure they are dropped unwoken. Copying uses the same adopt and wake steps but takes
 * its values from the original instead of from JSON.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"

namespace ng {

// The builder sets what game code may not: flags of objects that have not woken yet.
struct SceneBuildAccess {
  // Needs a non-null type, since the hooks are read from it; callers get it from the Registry or
  // from a component's own type().
  static void attach(SceneObject& o, std::unique_ptr<Component> c, const ComponentType* t) {
    o.attach(std::move(c), t->hooks, t);
  }
  static void setActiveSelf(SceneObject& o, bool a) { o.activeSelf_ = a; }
  static void setSceneId(SceneObject& o, uint32_t id) { o.sceneId_ = id; }
  static uint32_t sceneId(const SceneObject& o) { return o.sceneId_; }
  static void setEnabledSilently(Component& c, bool on) { c.enabled_ = on; }
};
using A = SceneBuildAccess;

// Joins the name without checking it: "cave" gives "scenes/cave.json". Names from outside belong
// through isSceneName first.
std::string sceneAssetPath(const std::string& sceneName) { return "scenes/" + sceneName + ".json"; }

// A slash is not in the allowed set, so "a/b" is refused and a name that passes adds no folder
// level to the path made by sceneAssetPath. The error text is written only on refusal and only
// when a pointer is given.
bool isSceneName(std::string_view name, std::string* error) {
  auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ' ';
  };
  // The empty test is needed because all_of is true for an empty range.
  if (!name.empty() && std::all_of(name.begin(), name.end(), allowed)) return true;
  if (error)
    *error = fmt::format("Scene name \"{}\" is refused: a scene name is letters, digits, '_', '-', '.' and spaces",
                         name);
  return false;
}

namespace {

// Keys an object may carry; another key is an error, so a misspelling such as "postion" stops the
// load instead of being ignored. "comment" is accepted here and never read. A new key must be
// added here as well as to the code that applies it.
const char* const kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                   "scale", "components", "children", "template", "comment"};

// Builds the location shown in error messages, nesting as the checks descend, for example:
// objects[2] "Lamp".children[0] "Bulb". It also runs before an entry has been checked, so it tests
// the types itself and leaves the name out when there is none.
std::string objectPlace(const std::string& base, size_t i, const json& o) {
  std::string p = base + "[" + std::to_string(i) + "]";
  if (o.is_object() && o.contains("name") && o["name"].is_string()) p += " \"" + o["name"].get<std::string>() + "\"";
  return p;
}

bool checkObject(const json& o, const std::string& place, std::string& error, int depth);

bool checkObjects(const json& arr, const std::string& place, std::string& error, int depth) {
  // The comma form used throughout these checks stores the message in error and then returns
  // false.
  if (!arr.is_array()) return error = place + ": expected an array of objects", false;
  for (size_t i = 0; i < arr.size(); ++i)
    if (!checkObject(arr[i], objectPlace(place, i, arr[i]), error, depth + 1)) return false;
  return true;
}

// The first problem found ends the check, so error holds one message. buildObject and its helpers
// rely on what is tested here: they convert values, look up component types and use fields without
// further tests, so a check removed here has to reappear there.
bool checkObject(const json& o, const std::string& place, std::string& error, int depth) {
  // Objects listed in a scene start at depth 1 and a template's root at 0, with one more for each
  // level of children. Depth 64 passes and 65 is refused, which bounds the recursion here and in
  // buildObject within one file.
  if (depth > 64) return error = place + ": objects nested too deeply", false;
  if (!o.is_object()) return error = place + ": expected an object", false;
  for (auto& [k, v] : o.items()) {
    if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) == std::end(kObjectKeys))
      return error = place + ": unknown key \"" + k + "\"", false;
  }
  if (o.contains("name") && !o["name"].is_string()) return error = place + ".name: expected a string", false;
  if (o.contains("tag") && !o["tag"].is_string()) return error = place + ".tag: expected a string", false;
  if (o.contains("active") && !o["active"].is_boolean())
    return error = place + ".active: expected true or false", false;
  if (o.contains("layer")) {
    const json& l = o["layer"];
    if (l.is_string()) {
      if (Layers::nameToLayer(l.get<std::string>()) < 0)
        return error = place + ".layer: no layer named \"" + l.get<std::string>() + "\"", false;
    } else {
      // The range is checked on the file's number itself: narrowed first, 4294967305 would pass as 9.
      int layer = -1;
      if (!l.is_number_integer() || !jsonnum::toInteger(l, layer, nullptr) || layer < 0 || layer > 31)
        return error = place + ".layer: expected a layer name or a number 0..31, got " + l.dump(), false;
    }
  }
  if (o.contains("template")) {
    if (!o["template"].is_string()) return error = place + ".template: expected an asset path", false;
    std::string err;
    // Loading the template now makes a missing or malformed one fail the check of the file that
    // names it, before any object is built.
    if (!Assets::tryLoad<Template>(o["template"].get<std::string>(), err))
      return error = place + ".template: " + err, false;
  }
  if (o.contains("components")) {
    const json& cs = o["components"];
    if (!cs.is_array()) return error = place + ".components: expected an array", false;
    for (size_t i = 0; i < cs.size(); ++i) {
      const json& c = cs[i];
      std::string cp = place + ".components[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        return error = cp + ": expected an object with a \"type\"", false;
      std::string type = c["type"].get<std::string>();
      const ComponentType* t = Registry::find(type);
      if (!t) return error = cp + ": unknown component type \"" + type + "\"", false;
      // buildObject calls create without a test, so a type lacking it must be stopped here.
      if (!t->create) return error = cp + ": component type \"" + type + "\" cannot be created", false;
      for (auto& [k, v] : c.items()) {
        if (k == "type" || k == "enabled" || k == "comment") continue;
        // applyFields uses the result of the same lookup without a null test.
        if (!t->field(k)) return error = cp + " (" + type + "): unknown field \"" + k + "\"", false;
      }
      if (c.contains("enabled") && !c["enabled"].is_boolean())
        return error = cp + ".enabled: expected true or false", false;
    }
  }
  if (o.contains("children")) return checkObjects(o["children"], place + ".children", error, depth);
  return true;
}

// Objects made while a file is built: owned here until the whole file has built, then adopted.
struct Build {
  Engine& engine;
  uint32_t sceneId;
  // An object is pushed before its children are built, so parents precede children. Growth of the
  // vector moves only the pointers, so raw SceneObject pointers held during the build stay valid.
  std::vector<std::unique_ptr<SceneObject>> made;
};

struct FileScope {
  ReadContext ctx;
  std::vector<std::pair<std::string, SceneObject*>> roots;  // authored name -> object

  // The lambda captures this, so a FileScope must stay where it is once its resolver is set; a
  // copied or moved one would still search the old object's roots.
  void setResolver() {
    ctx.resolve = [this](const std::string& path) -> SceneObject* {
      size_t slash = path.find('/');
      // Without a slash, substr(0, npos) takes the whole path. "Robot/Arm/Hand" looks for a root
      // called "Robot" and then for "Arm/Hand" below it.
      std::string first = path.substr(0, slash);
      for (auto& [n, o] : roots) {
        if (n != first) continue;
        if (slash == std::string::npos) return o;
        Transform* t = o->transform().find(path.substr(slash + 1));
        // When a root has the right name but lacks the rest of the path, the search goes on to
        // later roots of the same name. A path without a slash gives the first match.
        if (t) return &t->object();
      }
      return nullptr;
    };
  }
  // Runs the work put off until the file's roots are registered. A fixup reports failure by
  // returning a non-empty text; the first failure stops the run, and an error already recorded in
  // the context is kept over the new one.
  bool runFixups() {
    for (auto& f : ctx.fixups) {
      std::string err = f();
      if (!err.empty()) {
        if (ctx.error.empty()) ctx.error = err;
        return false;
      }
    }
    ctx.fixups.clear();
    return true;
  }
};

// Applies fields in the order the JSON object yields them and stops at the first that fails to
// read, leaving earlier ones set. ctx.place names the field being read and is cleared only on
// success.
bool applyFields(Component& c, const ComponentType& t, const json& desc, ReadContext& ctx, const std::string& place) {
  for (auto& [k, v] : desc.items()) {
    if (k == "type" || k == "comment") continue;
    if (k == "enabled") {
      c.setEnabled(v.get<bool>());
      continue;
    }
    const FieldInfo* f = t.field(k);
    ctx.place = place + " (" + t.name + ")." + k;
    if (!f->read(&c, v, ctx)) return false;
  }
  ctx.place.clear();
  return true;
}

SceneObject* buildObject(Build& b, const json& desc, Transform* parent, FileScope& scope, const std::string& place);

// Touches only what the description mentions, so over a template instance the template's other
// values stand. The pose is local to the parent.
bool applyObjectProps(SceneObject& o, const json& desc, ReadContext& ctx, const std::string& place) {
  if (desc.contains("name")) o.setName(desc["name"].get<std::string>());
  if (desc.contains("tag")) o.setTag(desc["tag"].get<std::string>());
  if (desc.contains("layer")) {
    const json& l = desc["layer"];
    int layer = 0;
    if (l.is_string()) layer = Layers::nameToLayer(l.get<std::string>());
    else jsonnum::toInteger(l, layer, nullptr);  // in 0..31: checked with the file
    o.setLayer(layer);
  }
  // Writes the flag directly, as the object has not been woken yet.
  if (desc.contains("active")) A::setActiveSelf(o, desc["active"].get<bool>());
  Transform& t = o.transform();
  Vec3 v;
  Quat q;
  if (desc.contains("position")) {
    ctx.place = place + ".position";
    if (!Codec<Vec3>::read(desc["position"], v, ctx)) return false;
    t.setLocalPosition(v);
  }
  if (desc.contains("rotation")) {
    ctx.place = place + ".rotation";
    if (!Codec<Quat>::read(desc["rotation"], q, ctx)) return false;
    t.setLocalRotation(q);
  }
  if (desc.contains("scale")) {
    ctx.place = place + ".scale";
    if (!Codec<Vec3>::read(desc["scale"], v, ctx)) return false;
    t.setLocalScale(v);
  }
  ctx.place.clear();
  return true;
}

// Builds the template's content in a scope of its own, so paths inside the template are looked up
// from the template's root and not among the outer file's objects. Errors are passed to the outer
// scope with both places in the text.
SceneObject* buildTemplateInstance(Build& b, const json& desc, Transform* parent, FileScope& outer,
                                   const std::string& place) {
  std::string err;
  auto tpl = Assets::tryLoad<Template>(desc["template"].get<std::string>(), err);
  if (!tpl) {
    outer.ctx.fail(err);
    return nullptr;
  }
  FileScope inner;
  inner.ctx.file = tpl->path;
  inner.setResolver();
  SceneObject* o = buildObject(b, tpl->root, parent, inner, tpl->path + ": root");
  if (!o) {
    outer.ctx.fail(place + ": in template " + tpl->path + ": " + inner.ctx.error);
    return nullptr;
  }
  // The root is registered under the template's own name, before the instance's overrides can
  // rename it, so the template's internal paths keep working whatever the instance is called.
  inner.roots.push_back({tpl->rootName(), o});
  if (!inner.runFixups()) {
    outer.ctx.fail(place + ": in template " + tpl->path + ": " + inner.ctx.error);
    return nullptr;
  }
  return o;
}

// Returns a raw pointer to an object owned by b.made. On null, objects made so far remain there,
// and the caller at the top must discard them.
SceneObject* buildObject(Build& b, const json& desc, Transform* parent, FileScope& scope, const std::string& place) {
  ReadContext& ctx = scope.ctx;
  SceneObject* o = nullptr;
  if (desc.contains("template")) {
    o = buildTemplateInstance(b, desc, parent, scope, place);
    if (!o) return nullptr;
  } else {
    auto made = std::make_unique<SceneObject>(desc.value("name", std::string("Object")));
    o = made.get();
    A::setSceneId(*o, b.sceneId);
    b.made.push_back(std::move(made));
    if (parent) o->transform().setParent(parent, false);
  }
  // From here on the description is applied over a finished template instance just as over a new
  // object, with references resolved in the scope of the file that contains the description.
  if (!applyObjectProps(*o, desc, ctx, place)) return nullptr;
  if (desc.contains("components")) {
    const json& cs = desc["components"];
    for (size_t i = 0; i < cs.size(); ++i) {
      const json& cd = cs[i];
      const ComponentType* t = Registry::find(cd["type"].get<std::string>());
      std::string cp = place + ".components[" + std::to_string(i) + "]";
      // Over a template, an entry edits the component of that type if the object has one, and adds
      // one otherwise. Without a template every entry adds a component, so two entries of one type
      // give two.
      Component* c = desc.contains("template") ? o->getComponent(t->name) : nullptr;
      if (!c) {
        auto made = t->create();
        c = made.get();
        A::attach(*o, std::move(made), t);
      }
      if (!applyFields(*c, *t, cd, ctx, cp)) return nullptr;
    }
  }
  if (desc.contains("children")) {
    const json& ch = desc["children"];
    // Children listed beside "template" are added to those the template brought; they do not
    // replace or edit them.
    for (size_t i = 0; i < ch.size(); ++i)
      if (!buildObject(b, ch[i], &o->transform(), scope, objectPlace(place + ".children", i, ch[i]))) return nullptr;
  }
  return o;
}

// Hands ownership to the engine, in order of creation. The moved-from pointers left in the vector
// are null, and clear removes them.
void adoptAll(Build& b) {
  for (auto& m : b.made) {
    A::setSceneId(*m, b.sceneId);
    b.engine.adopt(std::move(m));
  }
  b.made.clear();
}

// Objects that never woke go without callbacks.
void discard(Build& b) { b.made.clear(); }

}  // namespace

// On failure out.objects is left as it was, but out.path has already been set.
bool SceneFile::parse(const std::string& text, const std::string& fileName, SceneFile& out) {
  out.path = fileName;
  json j;
  std::string error;
  if (!parseContent(text, j, error)) {
    logf("Scene file {}: {}", fileName, error);
    return false;
  }
  if (!j.is_object() || !j.contains("objects")) {
    logf("Scene file {}: expected an object with an \"objects\" array", fileName);
    return false;
  }
  // The checks convert nothing unchecked; this catch only keeps a slip from ending the run.
  try {
    if (!checkObjects(j["objects"], "objects", error, 0)) {
      logf("Scene file {}: {}", fileName, error);
      return false;
    }
  } catch (const json::exception& e) {
    logf("Scene file {}: {}", fileName, e.what());
    return false;
  }
  out.objects = std::move(j["objects"]);
  return true;
}

bool SceneFile::read(const std::string& assetPath, SceneFile& out) {
  std::string why;
  // The resolved file is used only for reading; messages and out.path carry the asset path.
  std::string file = paths::shippedFile(assetPath, &why);
  if (file.empty()) {
    logf("Scene file {}: {}", assetPath, why);
    return false;
  }
  auto text = files::readText(file);
  if (!text) {
    logf("Scene file {}: cannot be read (missing or unreadable)", assetPath);
    return false;
  }
  return parse(*text, assetPath, out);
}

// Either the whole file is built or nothing of it reaches the engine. rootsOut is written only on
// success.
bool SceneBuilder::build(Engine& e, const SceneFile& file, uint32_t sceneId, std::vector<SceneObject*>* rootsOut) {
  Build b{e, sceneId, {}};
  FileScope scope;
  scope.ctx.file = file.path;
  scope.setResolver();
  std::vector<SceneObject*> roots;
  bool ok = true;
  try {
    for (size_t i = 0; i < file.objects.size() && ok; ++i) {
      SceneObject* o = buildObject(b, file.objects[i], nullptr, scope, objectPlace("objects", i, file.objects[i]));
      if (!o) ok = false;
      else {
        roots.push_back(o);
        // Registered under the name it has after building, which may come from a template. Fixups
        // wait until the loop ends, so one in objects[0] can find objects[5].
        scope.roots.push_back({o->name(), o});
      }
    }
    if (ok) ok = scope.runFixups();
  } catch (const json::exception& e) {
    ok = scope.ctx.fail(e.what());
  }
  if (!ok) {
    logf("Scene file {}: {}", file.path, scope.ctx.error);
    discard(b);
    return false;
  }
  adoptAll(b);
  // Waking begins after all objects are adopted. It may run code that destroys a later root, hence
  // the alive test, which needs a destroyed object's memory to last through this loop. rootsOut
  // still lists such a root.
  for (SceneObject* r : roots)
    if (r->alive()) e.wakeHierarchy(*r);
  if (rootsOut) *rootsOut = roots;
  return true;
}

// Builds with scene id 0 and no parent, then sets parent and pose. A null position or rotation
// leaves the template's own in place.
SceneObject* SceneBuilder::instantiate(Engine& e, const Template& tpl, const Vec3* position, const Quat* rotation,
                                       Transform* parent) {
  Build b{e, 0, {}};
  FileScope scope;
  scope.ctx.file = tpl.path;
  scope.setResolver();
  SceneObject* o = nullptr;
  try {
    o = buildObject(b, tpl.root, nullptr, scope, tpl.path + ": root");
    if (o) {
      scope.roots.push_back({tpl.rootName(), o});
      if (!scope.runFixups()) o = nullptr;
    }
  } catch (const json::exception& e) {
    o = nullptr;
    scope.ctx.fail(e.what());
  }
  if (!o) {
    logf("Template {}: {}", tpl.path, scope.ctx.error);
    discard(b);
    return nullptr;
  }
  Transform& t = o->transform();
  // The parent comes first because setPosition and setRotation place the object in the world,
  // which depends on the parent. All of this precedes waking, so callbacks see the final pose.
  if (parent) t.setParent(parent, false);
  if (position) t.setPosition(*position);
  if (rotation) t.setRotation(*rotation);
  adoptAll(b);
  e.wakeHierarchy(*o);
  return o;
}

// Works in two passes: make creates all objects and components and records original to copy in
// ctx.map, then the fields are copied. The map is thus complete before the first field needs it,
// even for a reference to something created later in the walk.
SceneObject* SceneBuilder::copy(Engine& e, SceneObject& original, const Vec3* position, const Quat* rotation,
                                Transform* parent) {
  if (!original.alive()) return nullptr;
  Build b{e, A::sceneId(original), {}};
  CopyContext ctx;
  std::vector<std::pair<Component*, const Component*>> pairs;
  std::function<SceneObject*(SceneObject&, Transform*)> make = [&](SceneObject& src, Transform* p) {
    auto m = std::make_unique<SceneObject>(src.name());
    SceneObject* o = m.get();
    b.made.push_back(std::move(m));
    o->setTag(src.tag());
    o->setLayer(src.layer());
    A::setActiveSelf(*o, src.activeSelf());
    if (p) o->transform().setParent(p, false);
    o->transform().setLocalPose(src.transform().localPosition(), src.transform().localRotation());
    o->transform().setLocalScale(src.transform().localScale());
    ctx.map[&src] = o;
    ctx.map[&src.transform()] = &o->transform();
    for (auto& c : src.components()) {
      // A new object already has its own transform, whose pose was set above, so the original's is
      // skipped here, as are components no longer alive.
      if (c.get() == &src.transform() || !c->alive()) continue;
      const ComponentType* t = c->type();
      if (!t || !t->create) {
        logf("instantiate: component {} of \"{}\" is not registered and is not copied", c->typeName(), src.name());
        continue;
      }
      auto made = t->create();
      Component* nc = made.get();
      A::attach(*o, std::move(made), t);
      // Sets the flag without going through setEnabled, since the copy is not awake yet.
      A::setEnabledSilently(*nc, c->enabled());
      ctx.map[c.get()] = nc;
      pairs.push_back({nc, c.get()});
    }
    for (Transform* ch : src.transform().children()) make(ch->object(), &o->transform());
    return o;
  };
  SceneObject* root = make(original, nullptr);
  for (auto& [dst, src] : pairs)
    for (const FieldInfo* f : dst->type()->allFields()) f->copy(dst, src, ctx);
  Transform& t = root->transform();
  if (parent) t.setParent(parent, false);
  // Without a pose the copy stands where the original does in the world.
  t.setPosition(position ? *position : original.transform().position());
  t.setRotation(rotation ? *rotation : original.transform().rotation());
  // With no new parent, the world scale becomes the local one so the copy keeps its size: local
  // scale 2 under a parent scaled 3 gives 6. With a parent given, the copied local scale of 2
  // stays.
  if (!parent) t.setLocalScale(original.transform().lossyScale());
  adoptAll(b);
  e.wakeHierarchy(*root);
  return root;
}

// The null pose arguments mean that none was given. A null template is logged and returned as
// null, so callers must be ready for a null result.
SceneObject* instantiate(const std::shared_ptr<Template>& tpl, Transform* parent) {
  if (!tpl) {
    log("instantiate: the template is missing (null)");
    return nullptr;
  }
  return engine().instantiate(*tpl, nullptr, nullptr, parent);
}
SceneObject* instantiate(const std::shared_ptr<Template>& tpl, const Vec3& position, const Quat& rotation,
                         Transform* parent) {
  if (!tpl) {
    log("instantiate: the template is missing (null)");
    return nullptr;
  }
  return engine().instantiate(*tpl, &position, &rotation, parent);
}
SceneObject* instantiate(SceneObject* original, Transform* parent) {
  if (!original) {
    log("instantiate: the object to copy is missing (null)");
    return nullptr;
  }
  return engine().instantiate(*original, nullptr, nullptr, parent);
}
SceneObject* instantiate(SceneObject* original, const Vec3& position, const Quat& rotation, Transform* parent) {
  if (!original) {
    log("instantiate: the object to copy is missing (null)");
    return nullptr;
  }
  return engine().instantiate(*original, &position, &rotation, parent);
}

namespace {
// Templates are assets: read and checked once, then shared.
[[maybe_unused]] const bool kTemplateLoader = [] {
  Assets::registerType<Template>([](const std::string& path, std::string& error) -> std::shared_ptr<Template> {
    std::string file = paths::shippedFile(path, &error);
    if (file.empty()) return nullptr;
    auto text = files::readText(file);
    if (!text) {
      error = "template file " + path + " cannot be read (missing or unreadable)";
      return nullptr;
    }
    json j;
    std::string err;
    if (!parseContent(*text, j, err)) {
      error = "template file " + path + ": " + err;
      return nullptr;
    }
    if (!j.is_object() || !j.contains("root")) {
      error = "template file " + path + ": expected an object with a \"root\" object";
      return nullptr;
    }
    try {
      // A template named inside this one is loaded by this check too, through the same loader. The
      // path in the message shows which file the error belongs to.
      if (!checkObject(j["root"], "root", err, 0)) {
        error = "template file " + path + ": " + err;
        return nullptr;
      }
    } catch (const json::exception& e) {
      error = "template file " + path + ": " + e.what();
      return nullptr;
    }
    auto t = std::make_shared<Template>();
    t->path = path;
    t->root = std::move(j["root"]);
    return t;
  });
  return true;
}();
}  // namespace

}  // namespace ng
