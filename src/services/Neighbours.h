#pragma once
// Calls into neighbours that come with the scene flow (the level interface's button handler, the scene
// loaders). They are reached by their registered names, so a build or a scene without them skips the
// step instead of failing, and their own classes stay theirs.
#include <string_view>

namespace neighbours {

// Runs `op` on the most recently woken live component registered as `typeName`; false when none exists
// (or it has no such operation).
bool callOnLast(std::string_view typeName, std::string_view op);

// The level interface's click: ButtonHandler.playButtonSound() when a handler is live.
void playButtonSound();

}  // namespace neighbours
