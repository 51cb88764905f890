/*
 * Gives the names that a loaded track's name is compared with: from the linked controller while
 * there is one, otherwise a fixed player name or one built from the active scene's level number.
 */
#include "replay/GhostLinks.h"

#include <cctype>

#include "platform/core/engine.h"

namespace ghostlinks {

int levelOfScene(const std::string& sceneName) {
  // "Level" followed by the number, as the level scenes are named.
  const std::string prefix = "Level";
  if (sceneName.rfind(prefix, 0) != 0) return 0;
  int level = 0;
  size_t i = prefix.size();
  if (i >= sceneName.size()) return 0;
  for (; i < sceneName.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(sceneName[i]))) return 0;
    // Tested before multiplying, so level peaks at 1000009 and cannot overflow an int.
    if (level > 100000) return 0;
    level = level * 10 + (sceneName[i] - '0');
  }
  return level;
}

std::string playerFileName() {
  if (auto* r = recording()) return r->playerFileName();
  return "playerFile";
}

std::string opponentFileName(int k) {
  if (auto* r = recording()) return r->opponentFileName(k);
  ng::Engine* e = ng::currentEngine();
  int level = e ? levelOfScene(e->activeScene().name) : 0;
  return "Level_" + std::to_string(level) + "_" + std::to_string(k);
}

}  // namespace ghostlinks
