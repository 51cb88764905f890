/*
 * Stores tween options as typed values under lower-cased keys and converts them when they are
 * read. Options::read, in the header, looks a key up with find and hands the result to the
 * TweenArg::get overload chosen by the type of the output variable. A get that refuses the stored
 * kind leads to reportWrongKind, which names that kind in the log. Only a few conversions are
 * made: between int and float, from int to bool, and from plain kinds to Value.
 */
#include "platform/tween/options.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace ng {
namespace {
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

// Keeps a handle to the transform's object, not the transform; a null pointer becomes an empty
// handle.
TweenArg::TweenArg(Transform* t) : v_(Handle<SceneObject>(t ? &t->object() : nullptr)) {}

bool TweenArg::get(float& out) const {
  if (auto* f = std::get_if<float>(&v_)) return out = *f, true;
  if (auto* i = std::get_if<int>(&v_)) return out = static_cast<float>(*i), true;
  return false;
}
bool TweenArg::get(int& out) const {
  if (auto* i = std::get_if<int>(&v_)) return out = *i, true;
  // Drops the fraction, so 2.9 reads as 2.
  if (auto* f = std::get_if<float>(&v_)) return out = static_cast<int>(*f), true;
  return false;
}
bool TweenArg::get(bool& out) const {
  if (auto* b = std::get_if<bool>(&v_)) return out = *b, true;
  // Integers count as flags, 0 being false; a float is refused.
  if (auto* i = std::get_if<int>(&v_)) return out = *i != 0, true;
  return false;
}
bool TweenArg::get(std::string& out) const {
  if (auto* s = std::get_if<std::string>(&v_)) return out = *s, true;
  return false;
}
bool TweenArg::get(Vec3& out) const {
  if (auto* p = std::get_if<Vec3>(&v_)) return out = *p, true;
  return false;
}
bool TweenArg::get(Color& out) const {
  if (auto* c = std::get_if<Color>(&v_)) return out = *c, true;
  return false;
}
bool TweenArg::get(Handle<SceneObject>& out) const {
  if (auto* h = std::get_if<Handle<SceneObject>>(&v_)) return out = *h, true;
  return false;
}
bool TweenArg::get(std::vector<Vec3>& out) const {
  if (auto* p = std::get_if<std::vector<Vec3>>(&v_)) return out = *p, true;
  return false;
}
// Accepts an option without a value as an empty Value. Point lists and callbacks have no Value
// form here and are refused.
bool TweenArg::get(Value& out) const {
  if (auto* p = std::get_if<Param>(&v_)) return out = p->v, true;
  if (auto* b = std::get_if<bool>(&v_)) return out = *b, true;
  if (auto* i = std::get_if<int>(&v_)) return out = *i, true;
  if (auto* f = std::get_if<float>(&v_)) return out = *f, true;
  if (auto* s = std::get_if<std::string>(&v_)) return out = *s, true;
  if (auto* p = std::get_if<Vec3>(&v_)) return out = *p, true;
  if (auto* c = std::get_if<Color>(&v_)) return out = *c, true;
  if (auto* h = std::get_if<Handle<SceneObject>>(&v_)) return out = *h, true;
  if (std::holds_alternative<std::monostate>(v_)) return out = Value{}, true;
  return false;
}
bool TweenArg::get(FloatFn& out) const {
  if (auto* f = std::get_if<FloatFn>(&v_)) return out = *f, true;
  return false;
}
bool TweenArg::get(Vec3Fn& out) const {
  if (auto* f = std::get_if<Vec3Fn>(&v_)) return out = *f, true;
  return false;
}
bool TweenArg::get(ColorFn& out) const {
  if (auto* f = std::get_if<ColorFn>(&v_)) return out = *f, true;
  return false;
}
bool TweenArg::get(VoidFn& out) const {
  if (auto* f = std::get_if<VoidFn>(&v_)) return out = *f, true;
  return false;
}

const char* TweenArg::kindName() const {
  // Indexed by the position of the held alternative, so the order must match the variant in the
  // header.
  static const char* kNames[] = {"nothing", "bool",   "int",    "float",    "text",           "Vec3",     "Color",
                                 "object",  "points", "value",  "callback(float)", "callback(Vec3)",
                                 "callback(Color)", "callback()"};
  return kNames[v_.index()];
}

Options::Options(std::initializer_list<std::pair<std::string, TweenArg>> items) {
  // Going through set means a key listed twice, even in different case, ends as one entry holding
  // the later value.
  for (const auto& [k, v] : items) set(k, v);
}

Options& Options::set(std::string_view key, TweenArg value) {
  std::string k = lower(key);
  for (auto& item : items_) {
    if (item.first == k) {
      item.second = std::move(value);
      return *this;
    }
  }
  items_.emplace_back(std::move(k), std::move(value));
  return *this;
}

// The pointer refers into items_, so a later set that adds an entry can leave it dangling.
const TweenArg* Options::find(std::string_view key) const {
  std::string k = lower(key);
  for (const auto& item : items_)
    if (item.first == k) return &item.second;
  return nullptr;
}

std::vector<std::string> Options::unknownKeys(const std::vector<std::string_view>& known) const {
  std::vector<std::string> out;
  for (const auto& item : items_) {
    // Stored keys are already lower-cased, so only the known names need converting.
    bool found = std::any_of(known.begin(), known.end(), [&](std::string_view k) { return lower(k) == item.first; });
    if (!found) out.push_back(item.first);
  }
  return out;
}

void Options::reportWrongKind(std::string_view key, const TweenArg& a, std::string_view context) {
  logf("{}: option \"{}\" has the wrong kind of value ({}), ignored", context, key, a.kindName());
}

}  // namespace ng
