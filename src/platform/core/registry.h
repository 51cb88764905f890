/*
 * Turns C++ types into descriptions through which generic code can read, write and copy their
 * values. NG_COMPONENT and NG_STRUCT run a describing function during static initialisation; its
 * builder wraps members, accessor pairs and methods in type-erased functions kept in FieldInfo and
 * OperationInfo. The field functions call the Codec chosen for the value's type, and codecs of
 * arrays and records call further codecs for their parts. Reading carries a ReadContext, which
 * keeps the first error and the reference fixups to be run afterwards; copying carries a
 * CopyContext, which leads references from source objects to their copies.
 */
#pragma once
// The component registry: every component type registers its name, its authored fields (with types and
// defaults) and the operations that may be called by name. Scene files, templates, copies of live objects
// and the developer inspector all go through it.
//
//   NG_COMPONENT(Rigidbody) {
//     t.field("mass", &Rigidbody::mass);
//     t.property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic);
//     t.op("WakeUp", &Rigidbody::wakeUp);
//   }
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/json_read.h"
#include "platform/core/object.h"

namespace ng {

using json = nlohmann::json;

// State while values are read from a scene or template file.
struct ReadContext {
  std::string file;
  std::string place;  // where in the file, for messages
  std::string error;  // the first error, with its place
  // Resolves a path inside the file ("Bike/FrontWheel") to an object; set by the scene builder.
  std::function<SceneObject*(const std::string& path)> resolve;
  // Reference fixups that run once every object of the file exists; each returns an error or "".
  std::vector<std::function<std::string()>> fixups;

  // Later errors do not replace the first one. With place "Bike.mass" the stored text starts
  // "Bike.mass: ". The result is false in each case, so a codec can record and leave with return
  // ctx.fail(...).
  bool fail(const std::string& message) {
    if (error.empty()) error = place.empty() ? message : place + ": " + message;
    return false;
  }
};

// State while a live hierarchy is copied: objects and components of the source map to the copy.
struct CopyContext {
  std::unordered_map<const Object*, Object*> map;
  // An object missing from the map comes back unchanged, so a reference to something outside the
  // copied hierarchy keeps its target. The copies must be in the map before fields are copied, or
  // references inside the hierarchy would stay on the source.
  Object* remap(Object* o) const {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  }
};

// self, dst and src are untyped: each must hold the address of an object of the type that
// registered the field, since the cast back from void* is unchecked and adjusts nothing.
struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<bool(void* self, const json& value, ReadContext& ctx)> read;
  std::function<json(const void* self)> write;
  std::function<void(void* dst, const void* src, CopyContext& ctx)> copy;
};

struct OperationInfo {
  std::string name;
  std::function<void(Component& self, const Value& arg)> call;
  bool takesArgument = false;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  uint32_t hooks = 0;
  // Null for an abstract type, so it has to be tested before the call.
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> ops;
  // typeid(void) means no base. Only the type_index is kept and base() looks it up when asked, so
  // a base may register after the types that inherit from it.
  std::type_index baseType = typeid(void);

  // Looks through this type and the types it inherits from.
  const FieldInfo* field(std::string_view name) const;
  const OperationInfo* op(std::string_view name) const;
  const ComponentType* base() const;
  std::vector<const FieldInfo*> allFields() const;
};

struct StructInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  const FieldInfo* field(std::string_view name) const;
};

class Registry {
 public:
  static ComponentType& add(ComponentType type);
  static const ComponentType* find(std::string_view name);
  static const ComponentType* find(std::type_index type);
  template <typename T>
  static const ComponentType* find() {
    return find(std::type_index(typeid(T)));
  }
  static std::vector<const ComponentType*> all();

  static StructInfo& addStruct(std::type_index type, std::string name);
  static const StructInfo* findStruct(std::type_index type);
};

// ---- Value codecs: read from files, write for dumps, copy with references remapped.

namespace detail {
bool readStruct(const StructInfo& info, void* self, const json& j, ReadContext& ctx);
json writeStruct(const StructInfo& info, const void* self);
void copyStruct(const StructInfo& info, void* dst, const void* src, CopyContext& ctx);
}  // namespace detail

// The general case: a plain record described with NG_STRUCT. Specialisations below take every other type.
template <typename T, typename Enable = void>
struct Codec {
  static const char* name() { return "struct"; }
  static const StructInfo& info() {
    // Looked up on each call and not cached, so a record described later is still found. Without a
    // description the empty one is used: {} reads well and any key fails as an unknown field.
    const StructInfo* s = Registry::findStruct(typeid(T));
    static const StructInfo empty{"(undescribed struct)", {}};
    return s ? *s : empty;
  }
  static bool read(const json& j, T& out, ReadContext& ctx) { return detail::readStruct(info(), &out, j, ctx); }
  static json write(const T& v) { return detail::writeStruct(info(), &v); }
  static void copy(T& d, const T& s, CopyContext& ctx) { detail::copyStruct(info(), &d, &s, ctx); }
};

// Number types other than bool: double also reports as "float", and each integer width as "int".
// JSON true and false are accepted as 1 and 0. A failed conversion falls through || to ctx.fail(),
// which records why and yields false.
template <typename T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static const char* name() { return std::is_floating_point_v<T> ? "float" : "int"; }
  static bool read(const json& j, T& out, ReadContext& ctx) {
    if (j.is_boolean()) {
      out = j.get<bool>() ? T(1) : T(0);
      return true;
    }
    std::string why;
    return jsonnum::toNumber(j, out, &why) || ctx.fail(why);
  }
  static json write(const T& v) { return v; }
  static void copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <>
struct Codec<bool> {
  static const char* name() { return "bool"; }
  // The comma expressions assign first and then return true. Whole numbers count as well as
  // booleans: 0 gives false, 1 or -1 gives true, while 1.0 is a floating value in JSON and is
  // refused.
  static bool read(const json& j, bool& out, ReadContext& ctx) {
    if (j.is_boolean()) return out = j.get<bool>(), true;
    // Any whole number: its sign alone decides, so no width is involved.
    if (j.is_number_unsigned()) return out = j.get<uint64_t>() != 0, true;
    if (j.is_number_integer()) return out = j.get<int64_t>() != 0, true;
    return ctx.fail(std::string("expected true or false, got ") + j.type_name());
  }
  static json write(const bool& v) { return v; }
  static void copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

template <typename T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static const char* name() { return "enum"; }
  static bool read(const json& j, T& out, ReadContext& ctx) {
    if (!j.is_number_integer()) return ctx.fail(std::string("expected an enum number, got ") + j.type_name());
    // The number lands in the underlying type first, so out changes only after the conversion has
    // succeeded. Names of enumerators are not accepted.
    std::underlying_type_t<T> n{};
    std::string why;
    if (!jsonnum::toInteger(j, n, &why)) return ctx.fail(why);
    out = static_cast<T>(n);
    return true;
  }
  static json write(const T& v) { return static_cast<long long>(v); }
  static void copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <>
struct Codec<std::string> {
  static const char* name() { return "string"; }
  static bool read(const json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) return ctx.fail(std::string("expected a string, got ") + j.type_name());
    out = j.get<std::string>();
    return true;
  }
  static json write(const std::string& v) { return v; }
  static void copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

namespace detail {
bool readFloats(const json& j, float* out, int minCount, int maxCount, const char* keys, ReadContext& ctx);
}

template <>
struct Codec<Vec2> {
  static const char* name() { return "Vec2"; }
  // readFloats() writes through &v.x as if it were an array, so the members must be floats lying
  // in the order of the key letters. The same holds for Vec3, Vec4, Color and Rect.
  static bool read(const json& j, Vec2& v, ReadContext& c) { return detail::readFloats(j, &v.x, 2, 2, "xy", c); }
  static json write(const Vec2& v) { return json::array({v.x, v.y}); }
  static void copy(Vec2& d, const Vec2& s, CopyContext&) { d = s; }
};
template <>
struct Codec<Vec3> {
  static const char* name() { return "Vec3"; }
  static bool read(const json& j, Vec3& v, ReadContext& c) { return detail::readFloats(j, &v.x, 3, 3, "xyz", c); }
  static json write(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
  static void copy(Vec3& d, const Vec3& s, CopyContext&) { d = s; }
};
template <>
struct Codec<Vec4> {
  static const char* name() { return "Vec4"; }
  static bool read(const json& j, Vec4& v, ReadContext& c) { return detail::readFloats(j, &v.x, 4, 4, "xyzw", c); }
  static json write(const Vec4& v) { return json::array({v.x, v.y, v.z, v.w}); }
  static void copy(Vec4& d, const Vec4& s, CopyContext&) { d = s; }
};
// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
  static const char* name() { return "Quat"; }
  static bool read(const json& j, Quat& q, ReadContext& c) {
    Vec3 e;
    if (!detail::readFloats(j, &e.x, 3, 3, "xyz", c)) return false;
    q = Quat::euler(e);
    return true;
  }
  static json write(const Quat& q) { return Codec<Vec3>::write(q.eulerAngles()); }
  static void copy(Quat& d, const Quat& s, CopyContext&) { d = s; }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
  static const char* name() { return "Color"; }
  static bool read(const json& j, Color& v, ReadContext& c);
  static json write(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
  static void copy(Color& d, const Color& s, CopyContext&) { d = s; }
};
template <>
struct Codec<Rect> {
  static const char* name() { return "Rect"; }
  // The object form uses "w" and "h" for width and height, as in {"x": 0, "y": 0, "w": 10, "h":
  // 5}, and needs all four keys.
  static bool read(const json& j, Rect& v, ReadContext& c) { return detail::readFloats(j, &v.x, 4, 4, "xywh", c); }
  static json write(const Rect& v) { return json::array({v.x, v.y, v.width, v.height}); }
  static void copy(Rect& d, const Rect& s, CopyContext&) { d = s; }
};

namespace detail {
// Resolves an object path to a handle target of type T (the object, its transform or a component).
template <typename T>
T* targetOf(SceneObject* o) {
  if (!o) return nullptr;
  if constexpr (std::is_same_v<T, SceneObject>) return o;
  else if constexpr (std::is_same_v<T, Transform>) return &o->transform();
  else return o->getComponent<T>();
}
}  // namespace detail

// References: null, or {"ref": "Root/Child"} naming an object of the same file.
template <typename T>
struct Codec<Handle<T>> {
  static const char* name() { return "reference"; }
  // Only the path is noted while reading, as the target may not exist yet; a non-null handle gets
  // its value when the fixup runs.
  static bool read(const json& j, Handle<T>& out, ReadContext& ctx) {
    if (j.is_null()) return out = {}, true;
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
      return ctx.fail("expected null or {\"ref\": \"path\"}");
    std::string path = j["ref"].get<std::string>();
    std::string place = ctx.place;
    // The fixup keeps raw pointers to the handle and to the context, so both must stay alive and
    // in place until the fixups have run; growing a vector that holds the handle would leave slot
    // dangling. path and place are copied, because ctx.place has moved on by then.
    Handle<T>* slot = &out;
    ReadContext* c = &ctx;
    ctx.fixups.push_back([slot, path, place, c]() -> std::string {
      SceneObject* o = c->resolve ? c->resolve(path) : nullptr;
      if (!o) return place + ": no object at path \"" + path + "\"";
      T* t = detail::targetOf<T>(o);
      if (!t) return place + ": object \"" + path + "\" has no component of the referenced type";
      *slot = Handle<T>(t);
      return "";
    });
    return true;
  }
  static json write(const Handle<T>& h);
  static void copy(Handle<T>& d, const Handle<T>& s, CopyContext& ctx) {
    // A handle whose get() gives null is copied as an empty one. The static_cast relies on the map
    // pairing an object with a copy of the same type.
    T* src = s.get();
    d = src ? Handle<T>(static_cast<T*>(ctx.remap(src))) : Handle<T>();
  }
};

// Assets by path relative to the shipped-files folder; null for none.
template <typename T>
struct Codec<std::shared_ptr<T>> {
  static const char* name() { return "asset"; }
  static bool read(const json& j, std::shared_ptr<T>& out, ReadContext& ctx) {
    if (j.is_null()) return out = nullptr, true;
    if (!j.is_string()) return ctx.fail("expected an asset path or null");
    std::string err;
    out = Assets::tryLoad<T>(j.get<std::string>(), err);
    if (!out) return ctx.fail(err);
    return true;
  }
  static json write(const std::shared_ptr<T>& p) {
    if (!p) return nullptr;
    return Assets::pathOf(p.get());
  }
  static void copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, CopyContext&) { d = s; }
};

template <typename T>
struct Codec<std::vector<T>> {
  static const char* name() { return "array"; }
  static bool read(const json& j, std::vector<T>& out, ReadContext& ctx) {
    if (!j.is_array()) return ctx.fail(std::string("expected an array, got ") + j.type_name());
    // Sized first: reference fixups keep pointers to the elements.
    out.clear();
    // After the clear, resize() builds each element afresh, so a key left out of a record shows
    // the type's default and not an older value.
    out.resize(j.size());
    std::string base = ctx.place;
    for (size_t i = 0; i < j.size(); ++i) {
      // Nested codecs extend this further: for a record element, "wheels[2]" becomes
      // "wheels[2].radius" while that field is read.
      ctx.place = base + "[" + std::to_string(i) + "]";
      if (!Codec<T>::read(j[i], out[i], ctx)) return false;
    }
    ctx.place = base;
    return true;
  }
  static json write(const std::vector<T>& v) {
    json a = json::array();
    for (auto& e : v) a.push_back(Codec<T>::write(e));
    return a;
  }
  static void copy(std::vector<T>& d, const std::vector<T>& s, CopyContext& ctx) {
    d.resize(s.size());
    // Going through the codec for each element remaps the handles inside the vector; a plain
    // assignment would leave them on the source objects.
    for (size_t i = 0; i < s.size(); ++i) Codec<T>::copy(d[i], s[i], ctx);
  }
};

template <typename T, size_t N>
struct Codec<std::array<T, N>> {
  static const char* name() { return "array"; }
  static bool read(const json& j, std::array<T, N>& out, ReadContext& ctx) {
    if (!j.is_array() || j.size() > N) return ctx.fail("expected an array of at most " + std::to_string(N));
    std::string base = ctx.place;
    // Fewer elements than N are accepted and leave the rest unchanged: [1, 2] read into four
    // floats sets the first two.
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.place = base + "[" + std::to_string(i) + "]";
      if (!Codec<T>::read(j[i], out[i], ctx)) return false;
    }
    ctx.place = base;
    return true;
  }
  static json write(const std::array<T, N>& v) {
    json a = json::array();
    for (auto& e : v) a.push_back(Codec<T>::write(e));
    return a;
  }
  static void copy(std::array<T, N>& d, const std::array<T, N>& s, CopyContext& ctx) {
    for (size_t i = 0; i < N; ++i) Codec<T>::copy(d[i], s[i], ctx);
  }
};

template <typename T>
json Codec<Handle<T>>::write(const Handle<T>& h) {
  T* t = h.get();
  if (!t) return nullptr;
  // A braced pair inside braces makes a JSON object, so the result is {"ref": "name"}. A component
  // is written under the name of the object that its object() returns.
  if constexpr (std::is_same_v<T, SceneObject>) return json{{"ref", t->name()}};
  else return json{{"ref", t->object().name()}};
}

// ---- Builders used by NG_COMPONENT and NG_STRUCT.

namespace detail {
// C is the class that declares the member and may be a base of Owner. self is cast to Owner first
// and the member pointer applied after that, so inherited members resolve correctly.
template <typename Owner, typename F, typename C>
FieldInfo memberField(const char* name, F C::*member) {
  FieldInfo f;
  f.name = name;
  f.typeName = Codec<F>::name();
  f.read = [member](void* self, const json& j, ReadContext& ctx) {
    return Codec<F>::read(j, static_cast<Owner*>(self)->*member, ctx);
  };
  f.write = [member](const void* self) { return Codec<F>::write(static_cast<const Owner*>(self)->*member); };
  f.copy = [member](void* d, const void* s, CopyContext& ctx) {
    Codec<F>::copy(static_cast<Owner*>(d)->*member, static_cast<const Owner*>(s)->*member, ctx);
  };
  return f;
}

// F is the getter's return type without const and reference, so a getter returning const Color&
// gives a plain Color to read into. The getter must be callable on a const Owner, and the setter
// must accept an F.
template <typename Owner, typename G, typename S>
FieldInfo propertyField(const char* name, G getter, S setter) {
  using F = std::remove_cvref_t<decltype((std::declval<const Owner&>().*getter)())>;
  FieldInfo f;
  f.name = name;
  f.typeName = Codec<F>::name();
  f.read = [setter](void* self, const json& j, ReadContext& ctx) {
    // The setter runs only on a completely read value, so a bad one leaves the object alone.
    F v{};
    if (!Codec<F>::read(j, v, ctx)) return false;
    (static_cast<Owner*>(self)->*setter)(v);
    return true;
  };
  f.write = [getter](const void* self) { return Codec<F>::write((static_cast<const Owner*>(self)->*getter)()); };
  // Copying goes through the getter and setter, so whatever else the setter does also happens on
  // the copy. The codec in between remaps references.
  f.copy = [getter, setter](void* d, const void* s, CopyContext& ctx) {
    F v{};
    Codec<F>::copy(v, (static_cast<const Owner*>(s)->*getter)(), ctx);
    (static_cast<Owner*>(d)->*setter)(v);
  };
  return f;
}

template <typename T>
struct IsRoutine : std::is_same<std::remove_cvref_t<T>, Routine> {};

void startRoutineOn(Component& c, Routine r, const std::string& name);
void logBadArgument(const Component& c, std::string_view op, const Value& arg);
}  // namespace detail

template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  template <typename F, typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& field(const char* name, F C::*member) {
    type_.fields.push_back(detail::memberField<T>(name, member));
    return *this;
  }
  template <typename G, typename S>
  TypeBuilder& property(const char* name, G getter, S setter) {
    type_.fields.push_back(detail::propertyField<T>(name, getter, setter));
    return *this;
  }
  // An operation callable by name: a member function with no argument or one; a routine member starts
  // as a routine hosted by the component.
  template <typename R, typename C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& op(const char* name, R (C::*method)()) {
    OperationInfo o;
    o.name = name;
    std::string n = name;
    // n is a string owned by the closure, so the call does not depend on the name pointer staying
    // valid. The cast to T is unchecked: self must be a T, which holds when the operation was
    // found through the component's own type.
    o.call = [method, n](Component& self, const Value&) {
      if constexpr (detail::IsRoutine<R>::value)
        detail::startRoutineOn(self, (static_cast<T&>(self).*method)(), n);
      else
        (static_cast<T&>(self).*method)();
    };
    type_.ops.push_back(std::move(o));
    return *this;
  }
  template <typename R, typename C, typename A>
    requires std::is_base_of_v<C, T>
  TypeBuilder& op(const char* name, R (C::*method)(A)) {
    using Arg = std::remove_cvref_t<A>;
    OperationInfo o;
    o.name = name;
    o.takesArgument = true;
    std::string n = name;
    o.call = [method, n](Component& self, const Value& v) {
      // Arg drops const and references, so a const std::string& parameter is converted into a
      // plain std::string. A value that cannot be converted is logged and the method is not
      // called.
      Arg a{};
      if (!convertValue<Arg>(v, a)) {
        detail::logBadArgument(self, n, v);
        return;
      }
      if constexpr (detail::IsRoutine<R>::value)
        detail::startRoutineOn(self, (static_cast<T&>(self).*method)(a), n);
      else
        (static_cast<T&>(self).*method)(a);
    };
    type_.ops.push_back(std::move(o));
    return *this;
  }
  // Fields and operations of a registered base component type apply to this type too.
  template <typename B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& inherit() {
    // There is one base slot, so a second inherit() would replace the first. Deeper ancestors are
    // reached through the base's own entry.
    type_.baseType = typeid(B);
    return *this;
  }

 private:
  ComponentType& type_;
};

template <typename T>
class StructBuilder {
 public:
  explicit StructBuilder(StructInfo& info) : info_(info) {}
  template <typename F, typename C>
    requires std::is_base_of_v<C, T>
  StructBuilder& field(const char* name, F C::*member) {
    info_.fields.push_back(detail::memberField<T>(name, member));
    return *this;
  }

 private:
  StructInfo& info_;
};

namespace detail {
template <typename T>
bool registerComponent(const char* name, void (*describe)(TypeBuilder<T>&)) {
  ComponentType type;
  type.name = name;
  type.type = typeid(T);
  type.hooks = hookMaskOf<T>();
  // new T() would not compile for an abstract type, so if constexpr drops that branch; such a type
  // can still serve as a base for others.
  if constexpr (std::is_abstract_v<T>) type.create = nullptr;
  else type.create = [] { return std::unique_ptr<Component>(new T()); };
  // The local type is moved away here, so the description has to go to the stored entry; fields
  // added to the local would be lost.
  ComponentType& stored = Registry::add(std::move(type));
  TypeBuilder<T> b(stored);
  describe(b);
  return true;
}
template <typename T>
bool registerStruct(const char* name, void (*describe)(StructBuilder<T>&)) {
  StructInfo& info = Registry::addStruct(typeid(T), name);
  StructBuilder<T> b(info);
  describe(b);
  return true;
}
}  // namespace detail

}  // namespace ng

// The second layer lets arguments that are themselves macros expand before ## joins them:
// ngDescribe_ and Rigidbody become ngDescribe_Rigidbody.
#define NG_DETAIL_CAT2(a, b) a##b
#define NG_DETAIL_CAT(a, b) NG_DETAIL_CAT2(a, b)

// Registers component type T (an identifier in the current namespace) under its own name.
#define NG_COMPONENT(T) NG_COMPONENT_NAMED(T, #T)
// The initialiser of the static flag runs the registration, so the describing function must be
// declared before it; the last line opens the definition, and the braces written after the macro
// become its body. T is pasted into names and must be a plain identifier, so a qualified
// ng::Rigidbody would not compile.
#define NG_COMPONENT_NAMED(T, NAME)                                                          \
  static void NG_DETAIL_CAT(ngDescribe_, T)(::ng::TypeBuilder<T> & t);                       \
  [[maybe_unused]] static const bool NG_DETAIL_CAT(ngRegistered_, T) =                       \
      ::ng::detail::registerComponent<T>(NAME, &NG_DETAIL_CAT(ngDescribe_, T));              \
  static void NG_DETAIL_CAT(ngDescribe_, T)([[maybe_unused]] ::ng::TypeBuilder<T> & t)

// Describes a plain record type so it can be a field (or an array element) in files.
#define NG_STRUCT(T)                                                                         \
  static void NG_DETAIL_CAT(ngDescribeStruct_, T)(::ng::StructBuilder<T> & s);               \
  [[maybe_unused]] static const bool NG_DETAIL_CAT(ngRegisteredStruct_, T) =                 \
      ::ng::detail::registerStruct<T>(#T, &NG_DETAIL_CAT(ngDescribeStruct_, T));             \
  static void NG_DETAIL_CAT(ngDescribeStruct_, T)([[maybe_unused]] ::ng::StructBuilder<T> & s)
