/*
 * Turns binding arguments from scene JSON into a Value and back, and carries out an event's
 * bindings. Reading picks the Value alternative from the JSON type, while a "ref" argument is
 * filled in later by a fixup. At event time invokeBindings resolves a target, picks the fixed or
 * the event's value, then sends a message or calls one component. A missing target or component is
 * logged and the next binding still runs.
 */
#include "platform/ui/binding.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace ng {

template <>
struct Codec<BindingArg> {
  static const char* name() { return "argument"; }
  static bool read(const json& j, BindingArg& out, ReadContext& ctx) {
    if (j.is_null()) return out.value = std::monostate{}, true;
    if (j.is_boolean()) return out.value = j.get<bool>(), true;
    // Integers come before is_number(), which is true for them too: 3 becomes an int, 3.0 a float.
    if (j.is_number_integer() || j.is_number_unsigned()) return out.value = static_cast<int>(j.get<long long>()), true;
    if (j.is_number()) return out.value = j.get<float>(), true;
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      // Only a full hex code reads as a colour, so that ordinary strings starting with '#' stay strings.
      if (s.size() == 7 || s.size() == 9) {
        if (s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
          Color c;
          if (Codec<Color>::read(j, c, ctx)) return out.value = c, true;
        }
      }
      return out.value = std::move(s), true;
    }
    if (j.is_array()) {
      Vec3 v;
      if (!Codec<Vec3>::read(j, v, ctx)) return false;
      return out.value = v, true;
    }
    if (j.is_object() && j.contains("ref")) {
      // Resolved after the whole file is built, like every other reference.
      auto holder = std::make_shared<Handle<SceneObject>>();
      if (!Codec<Handle<SceneObject>>::read(j, *holder, ctx)) return false;
      // The fixup writes through this pointer, so the BindingArg has to stay at the same address
      // until the fixups have run.
      BindingArg* slot = &out;
      ctx.fixups.push_back([slot, holder] {
        slot->value = *holder;
        return std::string();
      });
      return true;
    }
    return ctx.fail("expected null, a bool, a number, a string, [x, y, z] or {\"ref\": path}");
  }
  static json write(const BindingArg& a) {
    // The case numbers follow the order of alternatives in Value. std::get throws when index and
    // type disagree, so reordering Value means renumbering here.
    switch (a.value.index()) {
      case 0: return nullptr;
      case 1: return std::get<bool>(a.value);
      case 2: return std::get<int>(a.value);
      case 3: return std::get<float>(a.value);
      case 4: return std::get<std::string>(a.value);
      case 5: return Codec<Vec3>::write(std::get<Vec3>(a.value));
      case 6: return Codec<Color>::write(std::get<Color>(a.value));
      default: return Codec<Handle<SceneObject>>::write(std::get<Handle<SceneObject>>(a.value));
    }
  }
  static void copy(BindingArg& d, const BindingArg& s, CopyContext& ctx) {
    d = s;
    if (auto* h = std::get_if<Handle<SceneObject>>(&s.value)) {
      Handle<SceneObject> copied;
      Codec<Handle<SceneObject>>::copy(copied, *h, ctx);
      d.value = copied;
    }
  }
};

NG_STRUCT(UiBinding) {
  s.field("target", &UiBinding::target);
  s.field("component", &UiBinding::component);
  s.field("op", &UiBinding::op);
  s.field("arg", &UiBinding::arg);
}

void invokeBindings(const std::vector<UiBinding>& bindings, const Value& dynamic, const char* where) {
  // A binding may destroy or change the list's owner; work on a copy.
  std::vector<UiBinding> calls = bindings;
  for (const UiBinding& b : calls) {
    // Looked up on each pass, because an earlier call in the list may have destroyed this target.
    SceneObject* target = b.target.get();
    if (!target) {
      logf("{}: binding of \"{}\" has no target (missing or destroyed)", where, b.op);
      continue;
    }
    // Index 0 is the empty alternative, so "arg": null acts like a missing arg and lets the
    // event's value through.
    const Value& arg = b.arg.value.index() == 0 ? dynamic : b.arg.value;
    if (b.component.empty()) {
      target->sendMessage(b.op, arg);
      continue;
    }
    Component* c = target->getComponent(b.component);
    if (!c) {
      logf("{}: binding target \"{}\" has no {} for \"{}\"", where, target->name(), b.component, b.op);
      continue;
    }
    if (!c->callOperation(b.op, arg)) logf("{}: {} on \"{}\" has no operation \"{}\"", where, b.component, target->name(), b.op);
  }
}

}  // namespace ng
