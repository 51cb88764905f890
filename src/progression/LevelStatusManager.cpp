/*
 * Keeps mission progress in one static table and turns it into button pictures, scene loads and a
 * saved string. fillLevelUnlockStatusArray has to run before the screen's first frame, because the
 * buttons are painted from the table and not from the save, and an unfilled table is all zeros.
 * The chosen mission is held in selectedLevelIndex; the win and loss updates change that entry and
 * write the whole table back.
 */
#include "progression/LevelStatusManager.h"

#include <charconv>
#include <string>

#include "flow/PrefsTable.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/render/texture.h"
#include "platform/ui/graphic.h"

NG_COMPONENT(LevelStatusManager) {
  t.field("levelButtons", &LevelStatusManager::levelButtons);
  t.field("LockedButton", &LevelStatusManager::LockedButton);
  t.field("PlaneButton", &LevelStatusManager::PlaneButton);
  t.field("NewButton", &LevelStatusManager::NewButton);
  t.field("CompletedButton", &LevelStatusManager::CompletedButton);
  t.field("mission_Total_Stars", &LevelStatusManager::mission_Total_Stars);
  t.op("selected_Levels", &LevelStatusManager::selected_Levels);
  t.op("GoToMainMenu", &LevelStatusManager::GoToMainMenu);
}

namespace {
// Does no bounds check: callers test inTable first, since a negative index would become a huge
// size_t.
int& entry(int i) { return LevelStatusManager::levelUnlockStatus[static_cast<size_t>(i)]; }
bool inTable(int i) { return i >= 0 && i < LevelStatusManager::kMissionCount; }
}  // namespace

std::string LevelStatusManager::getLevelStatusString() {
  std::string out;
  for (int v : levelUnlockStatus) out += std::to_string(v) + ":";
  return out;
}

void LevelStatusManager::increment_completedMission_Count() {
  const int s = selectedLevelIndex;
  // A mission already completed returns before the table or the save is touched, so a replay opens
  // nothing again.
  if (!inTable(s) || entry(s) == 2) return;
  entry(s) = 2;
  if (s < 29) entry(s + 1) = 1;
  // Indices 0, 3, 6 and so on up to 24 pass both tests: completing index 0 opens 1 and 3. Index 27
  // fails the second, as 30 lies past the table.
  if ((s + 1) % 3 == 1 && s + 3 < 29) entry(s + 3) = 1;
  PrefsTable::levelUnlockStatus.setString(getLevelStatusString());
}

void LevelStatusManager::updateMissionStatus_Fail() {
  const int s = selectedLevelIndex;
  // Only a new mission can become failed; a completed one keeps its 2 when it is replayed and
  // lost.
  if (!inTable(s) || entry(s) != 1) return;
  entry(s) = 3;
  PrefsTable::levelUnlockStatus.setString(getLevelStatusString());
}

void LevelStatusManager::SetLevelAfterHelpScenes() {
  // Indices count from 0 and scenes from 1, so index 4 loads Drift_Mission_5.
  if (inTable(selectedLevelIndex) && entry(selectedLevelIndex) != 0)
    ng::engine().loadScene("Drift_Mission_" + std::to_string(selectedLevelIndex + 1));
}

void LevelStatusManager::onFirstFrame() {
  for (size_t i = 0; i < levelButtons.size() && i < levelUnlockStatus.size(); ++i) {
    ng::RawImage* button = levelButtons[i].get();
    if (!button) continue;
    // A state outside 0 to 3 leaves the button with the texture it already has.
    switch (levelUnlockStatus[i]) {
      case 0: button->texture = LockedButton; break;
      case 1: button->texture = NewButton; break;
      case 2: button->texture = CompletedButton; break;
      case 3: button->texture = PlaneButton; break;
      default: break;
    }
  }
}

void LevelStatusManager::selected_Levels(int levelIndex) {
  // Stored before the checks, so it can hold an index outside the table; the methods that use it
  // later test it again.
  selectedLevelIndex = levelIndex;
  if (!inTable(levelIndex)) return;
  if (entry(levelIndex) != 0) {
    ng::log("Loaded from Here");
    ng::engine().loadScene("Drift_Mission_" + std::to_string(levelIndex + 1));
  }
}

void LevelStatusManager::GoToMainMenu() {
  ng::log("Loaded from Here");
  ng::engine().loadScene("MainScreen");
}

int LevelStatusManager::parseStatus(std::string_view part) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!part.empty() && isSpace(part.front())) part.remove_prefix(1);
  while (!part.empty() && isSpace(part.back())) part.remove_suffix(1);
  // from_chars accepts no plus sign, so one is dropped: "+2" gives 2, while "+-2" keeps its plus
  // and ends as 0.
  if (part.size() > 1 && part.front() == '+' && part[1] != '-') part.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // Trailing characters and overflow give 0 too, but the range is not checked: "7" comes back as
  // 7.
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
    // Without a colon substr takes all that is left, so a last part with no colon still counts.
    // "2:1:" gives 2, 1 and an empty part read as 0; later entries keep the zeros filled in above.
    levelUnlockStatus[static_cast<size_t>(i)] = parseStatus(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
}
