#pragma once
// The argument of operations called by name (button bindings, delayed calls, tween callbacks, messages).
#include <string>
#include <variant>

#include "platform/core/handle.h"
#include "platform/math/math.h"

namespace ng {

class SceneObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, Vec3, Color, Handle<SceneObject>>;

// Converts a value to the parameter type an operation takes; false when it cannot.
template <typename T>
bool convertValue(const Value& v, T& out);

const char* valueTypeName(const Value& v);
std::string valueToString(const Value& v);

}  // namespace ng
