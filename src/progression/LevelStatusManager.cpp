#include "progression/LevelStatusManager.h"

#include <charconv>
#include <string>

#include "flow/PrefsTable.h"
#include "platform/core/registry.h"

NG_COMPONENT(LevelStatusManager) {}

int LevelStatusManager::parseStatus(std::string_view part) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!part.empty() && isSpace(part.front())) part.remove_prefix(1);
  while (!part.empty() && isSpace(part.back())) part.remove_suffix(1);
  if (part.size() > 1 && part.front() == '+' && part[1] != '-') part.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return 0;
  return value;
}

void LevelStatusManager::fillLevelUnlockStatusArray() {
  const std::string saved = PrefsTable::levelUnlockStatus.getString();
  if (saved.empty()) {
    levelUnlockStatus.fill(0);
    levelUnlockStatus[0] = 1;
    return;
  }
  levelUnlockStatus.fill(0);
  std::string_view rest = saved;
  for (int i = 0; i < kMissionCount; ++i) {
    const size_t colon = rest.find(':');
    levelUnlockStatus[static_cast<size_t>(i)] = parseStatus(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
}
