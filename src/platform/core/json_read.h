#pragma once
// Reading content files (scenes, templates, materials, animator controllers, clips, the project table).
//
// parseContent() never throws: malformed text, and a number beyond the range of a double, come back as
// one message with the line and column. Numbers are converted to fields by the functions below; a JSON
// number is converted to a field only once it is known to fit it:
// a whole number within the integer type, a finite number within the range of a float. Casting first
// and checking after would wrap 4294967305 to 9, or turn 1e39 into an infinity.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace ng {

// Parses JSON text; false with "malformed JSON at line L, column C: ..." in `error`.
bool parseContent(const std::string& text, nlohmann::json& out, std::string& error);

}  // namespace ng

namespace ng::jsonnum {

// The number as the file wrote it, for messages.
inline std::string text(const nlohmann::json& j) { return j.dump(); }

// A finite number that fits T (float or double). `why` says what is wrong otherwise.
template <typename T>
  requires std::is_floating_point_v<T>
bool toFloating(const nlohmann::json& j, T& out, std::string* why) {
  if (!j.is_number()) {
    if (why) *why = std::string("expected a number, got ") + j.type_name();
    return false;
  }
  // Integers convert to double exactly or to the nearest double: never out of range.
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
    if (why) *why = "the number " + text(j) + " is out of range for a " + (sizeof(T) == 4 ? "float" : "double");
    return false;
  }
  out = static_cast<T>(d);
  return true;
}

// A whole number within T's range (any integer type but bool). A float with no fraction counts.
template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
bool toInteger(const nlohmann::json& j, T& out, std::string* why) {
  using L = std::numeric_limits<T>;
  auto outOfRange = [&] {
    if (why)
      *why = "the number " + text(j) + " is out of range (" + std::to_string(L::min()) + ".." +
             std::to_string(L::max()) + ")";
    return false;
  };
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(L::max())) return outOfRange();
    out = static_cast<T>(u);
    return true;
  }
  if (j.is_number_integer()) {
    const int64_t i = j.get<int64_t>();
    if constexpr (std::is_signed_v<T>) {
      if (i < static_cast<int64_t>(L::min()) || i > static_cast<int64_t>(L::max())) return outOfRange();
    } else {
      if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())) return outOfRange();
    }
    out = static_cast<T>(i);
    return true;
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) {
      if (why) *why = "expected a whole number, got " + text(j);
      return false;
    }
    // Both bounds are powers of two (or zero), so they are exact as doubles: [-2^digits, 2^digits).
    const double hi = std::ldexp(1.0, L::digits);
    const double lo = std::is_signed_v<T> ? -hi : 0.0;
    if (d < lo || d >= hi) return outOfRange();
    out = static_cast<T>(d);
    return true;
  }
  if (why) *why = std::string("expected a number, got ") + j.type_name();
  return false;
}

// Either kind, by T.
template <typename T>
bool toNumber(const nlohmann::json& j, T& out, std::string* why) {
  if constexpr (std::is_floating_point_v<T>) return toFloating(j, out, why);
  else return toInteger(j, out, why);
}

}  // namespace ng::jsonnum

namespace ng {

// An optional member of a content object: when `key` is absent, `out` keeps its value; when present, it
// must be of the field's kind and fit it, or `error` says "\"key\": why".
inline bool readOptional(const nlohmann::json& obj, const char* key, bool& out, std::string& error) {
  if (!obj.is_object() || !obj.contains(key)) return true;
  const nlohmann::json& v = obj[key];
  if (!v.is_boolean()) {
    error = std::string("\"") + key + "\": expected true or false, got " + v.type_name();
    return false;
  }
  out = v.get<bool>();
  return true;
}
inline bool readOptional(const nlohmann::json& obj, const char* key, std::string& out, std::string& error) {
  if (!obj.is_object() || !obj.contains(key)) return true;
  const nlohmann::json& v = obj[key];
  if (!v.is_string()) {
    error = std::string("\"") + key + "\": expected a string, got " + v.type_name();
    return false;
  }
  out = v.get<std::string>();
  return true;
}
template <typename T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
bool readOptional(const nlohmann::json& obj, const char* key, T& out, std::string& error) {
  if (!obj.is_object() || !obj.contains(key)) return true;
  std::string why;
  if (jsonnum::toNumber(obj[key], out, &why)) return true;
  error = std::string("\"") + key + "\": " + why;
  return false;
}

}  // namespace ng
