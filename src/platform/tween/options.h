#pragma once
// The option table of a tween, as game code writes it:
//   Tween::moveTo(obj, Options{{"position", Vec3{1, 2, 3}}, {"time", 1.0f}, {"easetype", "easeInBack"}});
// Keys are compared without regard to case ("easeType" and "easetype" are the same option).
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/value.h"
#include "platform/math/math.h"

namespace ng {

class SceneObject;
class Transform;

// One option value. Plain numbers, text, vectors, colours, objects, point lists, operation arguments
// and C++ callbacks.
class TweenArg {
 public:
  using FloatFn = std::function<void(float)>;
  using Vec3Fn = std::function<void(Vec3)>;
  using ColorFn = std::function<void(Color)>;
  using VoidFn = std::function<void()>;

  TweenArg() = default;
  // Only a real bool: a pointer or a lambda must not turn into one.
  template <typename B>
    requires std::is_same_v<B, bool>
  TweenArg(B b) : v_(b) {}
  TweenArg(int i) : v_(i) {}
  TweenArg(float f) : v_(f) {}
  TweenArg(double d) : v_(static_cast<float>(d)) {}
  TweenArg(const char* s) : v_(std::string(s ? s : "")) {}
  TweenArg(std::string s) : v_(std::move(s)) {}
  TweenArg(Vec3 p) : v_(p) {}
  TweenArg(Color c) : v_(c) {}
  TweenArg(SceneObject* o) : v_(Handle<SceneObject>(o)) {}
  TweenArg(Handle<SceneObject> o) : v_(o) {}
  TweenArg(Transform* t);
  TweenArg(std::vector<Vec3> path) : v_(std::move(path)) {}
  TweenArg(const Value& v) : v_(Param{v}) {}
  TweenArg(FloatFn f) : v_(std::move(f)) {}
  TweenArg(Vec3Fn f) : v_(std::move(f)) {}
  TweenArg(ColorFn f) : v_(std::move(f)) {}
  TweenArg(VoidFn f) : v_(std::move(f)) {}

  bool isNumber() const { return std::holds_alternative<float>(v_) || std::holds_alternative<int>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  bool isVec3() const { return std::holds_alternative<Vec3>(v_); }
  bool isColor() const { return std::holds_alternative<Color>(v_); }
  bool isObject() const { return std::holds_alternative<Handle<SceneObject>>(v_); }

  // Each returns false (leaving out alone) when the value is of another kind.
  bool get(float& out) const;
  bool get(int& out) const;
  bool get(bool& out) const;
  bool get(std::string& out) const;
  bool get(Vec3& out) const;
  bool get(Color& out) const;
  bool get(Handle<SceneObject>& out) const;
  bool get(std::vector<Vec3>& out) const;
  // An operation argument: a Value as given, or a plain number, text, vector, colour or object.
  bool get(Value& out) const;
  bool get(FloatFn& out) const;
  bool get(Vec3Fn& out) const;
  bool get(ColorFn& out) const;
  bool get(VoidFn& out) const;

  const char* kindName() const;

 private:
  struct Param {
    Value v;
  };
  std::variant<std::monostate, bool, int, float, std::string, Vec3, Color, Handle<SceneObject>, std::vector<Vec3>,
               Param, FloatFn, Vec3Fn, ColorFn, VoidFn>
      v_;
};

class Options {
 public:
  Options() = default;
  Options(std::initializer_list<std::pair<std::string, TweenArg>> items);

  // Sets or replaces.
  Options& set(std::string_view key, TweenArg value);
  const TweenArg* find(std::string_view key) const;
  bool has(std::string_view key) const { return find(key) != nullptr; }
  // Reads the option into out when present and of the right kind. A present option of the wrong kind
  // writes one log line naming context and leaves out alone.
  template <typename T>
  bool read(std::string_view key, T& out, std::string_view context) const {
    const TweenArg* a = find(key);
    if (!a) return false;
    if (a->get(out)) return true;
    reportWrongKind(key, *a, context);
    return false;
  }
  // Keys that none of the given names match, for a log line about misspelt options.
  std::vector<std::string> unknownKeys(const std::vector<std::string_view>& known) const;
  const std::vector<std::pair<std::string, TweenArg>>& items() const { return items_; }

 private:
  static void reportWrongKind(std::string_view key, const TweenArg& a, std::string_view context);
  std::vector<std::pair<std::string, TweenArg>> items_;  // keys lower-cased
};

}  // namespace ng
