/*
 * Stores the descriptions of component types and plain records, finds them by name or C++ type,
 * and turns JSON into fields and back. Component types are owned through unique_ptr and the two
 * lookup maps hold plain pointers to them, so a reference from add() stays valid as more types
 * arrive. Lookups of a field or operation walk from the type to its bases through the registry.
 * The read helpers report through ReadContext and stop at the first failure. No lock is taken
 * here, so registration must not overlap with lookups on other threads.
 */
#include "platform/core/registry.h"

#include <map>
#include <unordered_map>

#include "platform/core/log.h"

namespace ng {
namespace {
struct RegistryState {
  std::vector<std::unique_ptr<ComponentType>> types;
  std::unordered_map<std::string, ComponentType*> byName;
  std::unordered_map<std::type_index, ComponentType*> byType;
  std::unordered_map<std::type_index, std::unique_ptr<StructInfo>> structs;
};
RegistryState& state() {
  // Built on first use, because registrations run from static initialisers, whose order across
  // source files C++ leaves open.
  static RegistryState s;
  return s;
}
}  // namespace

ComponentType& Registry::add(ComponentType type) {
  RegistryState& s = state();
  if (auto it = s.byName.find(type.name); it != s.byName.end()) {
    // Two types under one name would make files ambiguous: the first keeps the name.
    logf("Registry: component type \"{}\" is registered twice; the second is ignored", type.name);
    // The caller still gets an object to describe, so its fields land here and not in the first
    // type; assigning anew clears what an earlier duplicate left.
    static ComponentType scratch;
    scratch = std::move(type);
    return scratch;
  }
  auto owned = std::make_unique<ComponentType>(std::move(type));
  ComponentType* raw = owned.get();
  s.types.push_back(std::move(owned));
  s.byName[raw->name] = raw;
  s.byType[raw->type] = raw;
  return *raw;
}

const ComponentType* Registry::find(std::string_view name) {
  auto& m = state().byName;
  auto it = m.find(std::string(name));
  return it == m.end() ? nullptr : it->second;
}
const ComponentType* Registry::find(std::type_index type) {
  auto& m = state().byType;
  auto it = m.find(type);
  return it == m.end() ? nullptr : it->second;
}
std::vector<const ComponentType*> Registry::all() {
  std::vector<const ComponentType*> out;
  for (auto& t : state().types) out.push_back(t.get());
  return out;
}

StructInfo& Registry::addStruct(std::type_index type, std::string name) {
  auto& slot = state().structs[type];
  if (!slot) slot = std::make_unique<StructInfo>();
  slot->name = std::move(name);
  return *slot;
}
const StructInfo* Registry::findStruct(std::type_index type) {
  auto& m = state().structs;
  auto it = m.find(type);
  return it == m.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentType::base() const {
  // A base that was named by inherit() but is not registered also ends the chain, as find() then
  // returns null.
  return baseType == typeid(void) ? nullptr : Registry::find(baseType);
}
const FieldInfo* ComponentType::field(std::string_view n) const {
  // The nearest type wins: a field of the derived type hides a base field of the same name.
  for (const ComponentType* t = this; t; t = t->base())
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}
const OperationInfo* ComponentType::op(std::string_view n) const {
  for (const ComponentType* t = this; t; t = t->base())
    for (auto& o : t->ops)
      if (o.name == n) return &o;
  return nullptr;
}
std::vector<const FieldInfo*> ComponentType::allFields() const {
  std::vector<const FieldInfo*> out;
  std::vector<const ComponentType*> chain;
  for (const ComponentType* t = this; t; t = t->base()) chain.push_back(t);
  // Base fields first, so derived setters see the base state they may depend on.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) out.push_back(&f);
  return out;
}
const FieldInfo* StructInfo::field(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

namespace detail {

bool readFloats(const json& j, float* out, int minCount, int maxCount, const char* keys, ReadContext& ctx) {
  if (j.is_array()) {
    int n = static_cast<int>(j.size());
    if (n < minCount || n > maxCount)
      return ctx.fail("expected " + std::to_string(minCount) + " numbers, got " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
      const json& e = j[static_cast<size_t>(i)];
      if (!e.is_number()) return ctx.fail("expected numbers in the array");
      std::string why;
      if (!jsonnum::toFloating(e, out[i], &why)) return ctx.fail("[" + std::to_string(i) + "]: " + why);
    }
    return true;
  }
  if (j.is_object()) {
    // Keys and slots run in step: with "rgba", 3 and 4, the keys r, g and b must be present, while
    // a missing a leaves out[3] as the caller set it.
    for (int i = 0; keys[i] && i < maxCount; ++i) {
      std::string k(1, keys[i]);
      if (!j.contains(k)) {
        if (i < minCount) return ctx.fail("missing \"" + k + "\"");
        continue;
      }
      if (!j[k].is_number()) return ctx.fail("\"" + k + "\" must be a number");
      std::string why;
      if (!jsonnum::toFloating(j[k], out[i], &why)) return ctx.fail("\"" + k + "\": " + why);
    }
    return true;
  }
  return ctx.fail(std::string("expected an array of numbers, got ") + j.type_name());
}

bool readStruct(const StructInfo& info, void* self, const json& j, ReadContext& ctx) {
  if (!j.is_object()) return ctx.fail(std::string("expected an object (") + info.name + ")");
  std::string base = ctx.place;
  for (auto& [k, v] : j.items()) {
    const FieldInfo* f = info.field(k);
    if (!f) return ctx.fail("unknown field \"" + k + "\" of " + info.name);
    // Rebuilt from base for each key, so siblings do not pile up: "Bike.pos", then "Bike.size".
    // Keys absent from the JSON leave their fields as they were.
    ctx.place = base + "." + k;
    if (!f->read(self, v, ctx)) return false;
  }
  ctx.place = base;
  return true;
}
json writeStruct(const StructInfo& info, const void* self) {
  json o = json::object();
  for (auto& f : info.fields) o[f.name] = f.write(self);
  return o;
}
void copyStruct(const StructInfo& info, void* dst, const void* src, CopyContext& ctx) {
  for (auto& f : info.fields) f.copy(dst, src, ctx);
}

}  // namespace detail

bool Codec<Color>::read(const json& j, Color& v, ReadContext& c) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) return c.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    // Alpha starts at 255 for the six-digit form: "#ff8000" fills in 255, 128, 0 and keeps 255,
    // giving about 1, 0.5, 0, 1.
    unsigned parts[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
      char* end = nullptr;
      std::string byte = s.substr(i * 2, 2);
      unsigned long val = std::strtoul(byte.c_str(), &end, 16);
      if (*end) return c.fail("bad hex digits in colour \"" + j.get<std::string>() + "\"");
      parts[i] = static_cast<unsigned>(val);
    }
    v = {parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f};
    return true;
  }
  // Set first because readFloats() leaves a untouched when the array has three numbers or the
  // object has no "a".
  v.a = 1;
  return detail::readFloats(j, &v.r, 3, 4, "rgba", c);
}

// An empty body still registers the name and type, so Transform can be looked up although it
// offers no fields or operations.
NG_COMPONENT(Transform) {}

}  // namespace ng
