/*
 * Turns the variant passed to operations called by name into the type an operation takes, or into
 * text. The conversions are specialisations that try the alternatives they accept and return
 * false, with the output untouched, when none matches. Numbers and bools convert among themselves
 * in part; the other types need an exact match.
 */
#include "platform/core/value.h"

#include <fmt/format.h>

#include "platform/core/object.h"

namespace ng {

template <>
bool convertValue<bool>(const Value& v, bool& out) {
  // The comma makes the result true whatever was copied, so a stored false still counts as
  // converted.
  if (auto* b = std::get_if<bool>(&v)) return out = *b, true;
  if (auto* i = std::get_if<int>(&v)) return out = *i != 0, true;
  return false;
}
template <>
bool convertValue<int>(const Value& v, int& out) {
  if (auto* i = std::get_if<int>(&v)) return out = *i, true;
  // The fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* f = std::get_if<float>(&v)) return out = static_cast<int>(*f), true;
  if (auto* b = std::get_if<bool>(&v)) return out = *b ? 1 : 0, true;
  return false;
}
template <>
bool convertValue<float>(const Value& v, float& out) {
  if (auto* f = std::get_if<float>(&v)) return out = *f, true;
  if (auto* i = std::get_if<int>(&v)) return out = static_cast<float>(*i), true;
  // A bool is refused here, although the int conversion takes one as 0 or 1.
  return false;
}
template <>
bool convertValue<double>(const Value& v, double& out) {
  // A Value has no double alternative, so the float rules apply and the result has float
  // precision.
  float f;
  if (!convertValue<float>(v, f)) return false;
  out = f;
  return true;
}
template <>
bool convertValue<std::string>(const Value& v, std::string& out) {
  if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
  return false;
}
template <>
bool convertValue<Vec3>(const Value& v, Vec3& out) {
  if (auto* p = std::get_if<Vec3>(&v)) return out = *p, true;
  return false;
}
template <>
bool convertValue<Color>(const Value& v, Color& out) {
  if (auto* p = std::get_if<Color>(&v)) return out = *p, true;
  return false;
}
template <>
bool convertValue<Handle<SceneObject>>(const Value& v, Handle<SceneObject>& out) {
  if (auto* p = std::get_if<Handle<SceneObject>>(&v)) return out = *p, true;
  return false;
}
template <>
bool convertValue<Value>(const Value& v, Value& out) {
  out = v;
  return true;
}

const char* valueTypeName(const Value& v) {
  // Indexed by the variant's position, so the order must follow the alternatives of Value; the
  // case numbers in valueToString() depend on it too.
  static const char* names[] = {"none", "bool", "int", "float", "string", "Vec3", "Color", "object"};
  return names[v.index()];
}

std::string valueToString(const Value& v) {
  switch (v.index()) {
    case 0: return "none";
    case 1: return std::get<bool>(v) ? "true" : "false";
    case 2: return std::to_string(std::get<int>(v));
    case 3: return fmt::format("{}", std::get<float>(v));
    case 4: return std::get<std::string>(v);
    case 5: return toString(std::get<Vec3>(v));
    case 6: return toString(std::get<Color>(v));
    // Index 7, the object handle. A new alternative in Value needs its own case, since std::get
    // here would throw for it.
    default: {
      auto* o = std::get<Handle<SceneObject>>(v).get();
      return o ? o->name() : "null";
    }
  }
}

}  // namespace ng
