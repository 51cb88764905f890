#pragma once
// Bindings from interface events to operations, authored in scene files so that menus are data:
//
//   "onClick": [ {"target": {"ref": "Menu/Manager"}, "op": "OnPlayClicked"},
//                {"target": {"ref": "Hud"}, "component": "GamePlayUIManager", "op": "Accelerate", "arg": true} ]
//
// Without "component" the operation goes to every component of the target that has it (as a message);
// with it, to that component only. Without "arg", events that carry a value (a toggle's state, a
// slider's value, an input field's text) pass it; with "arg", that fixed value goes instead.
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/value.h"

namespace ng {

class SceneObject;

// A fixed argument as written in a file: null, true/false, a number (whole numbers stay int), a string,
// [x, y, z], a colour "#rrggbb", or {"ref": "Path"}.
struct BindingArg {
  Value value;
};

struct UiBinding {
  Handle<SceneObject> target;
  std::string component;
  std::string op;
  BindingArg arg;
};

// Calls every binding in order; `dynamic` is the event's own value.
void invokeBindings(const std::vector<UiBinding>& bindings, const Value& dynamic, const char* where);

}  // namespace ng
