#pragma once
// The mission list's status table: 30 missions, each 0 locked, 1 new, 2 completed or 3 failed, saved as
// one string "levelUnlockStatus" of the states each followed by ":". The component is the mission list
// screen: one button per mission showing its state, loading "Drift_Mission_" + the mission number.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace ng {
class RawImage;
class Text;
class Texture;
}  // namespace ng

class LevelStatusManager : public ng::Component {
 public:
  static constexpr int kMissionCount = 30;

  std::vector<ng::Handle<ng::RawImage>> levelButtons;
  std::shared_ptr<ng::Texture> LockedButton, PlaneButton, NewButton, CompletedButton;
  ng::Handle<ng::Text> mission_Total_Stars;

  static inline int selectedLevelIndex = 0;
  static inline std::array<int, kMissionCount> levelUnlockStatus{};

  // Loads the table from the saved string; with nothing saved, mission 1 is new and the rest locked,
  // and nothing is written. Entries without a part in the string, or whose part is not a whole number,
  // become 0 (locked).
  static void fillLevelUnlockStatusArray();

  // One part of the saved string as a state; 0 when it is not a whole number.
  static int parseStatus(std::string_view part);

  // Every entry in order, each in decimal followed by ":".
  static std::string getLevelStatusString();
  // The chosen mission is completed: it becomes 2 and opens the next, and every third mission also
  // opens the one three on; the table is saved.
  static void increment_completedMission_Count();
  // A new mission that was lost becomes failed (3) and the table is saved.
  static void updateMissionStatus_Fail();
  static void SetLevelAfterHelpScenes();

  void onFirstFrame() override;
  void selected_Levels(int levelIndex);
  void GoToMainMenu();
};
