/*
 * Searches the live objects by component name and runs one operation on the last match.
 */
#include "services/Neighbours.h"

#include "platform/core/object.h"

namespace neighbours {

bool callOnLast(std::string_view typeName, std::string_view op) {
  ng::Component* found = nullptr;
  for (ng::SceneObject* o : ng::detail::liveObjects()) {
    if (o->destroyPending()) continue;
    // No early exit, so a later match replaces an earlier one.
    if (ng::Component* c = o->getComponent(typeName)) found = c;
  }
  return found && found->callOperation(op);
}

void playButtonSound() { callOnLast("ButtonHandler", "playButtonSound"); }

}  // namespace neighbours
