#pragma once
// The older level grid ("AreaScene"): 40 level buttons on three pages 1024 apart, each showing its
// saved state "level" + n (-1 locked, 0 open, 1 to 3 stars); a tap on an open level remembers it and
// opens the bike carousel. Its class-wide values are also read and written by the race flow, the bike
// carousel and the touch buttons.
#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace ng {
class Material;
class RawImage;
class RectTransform;
class Texture;
class UiImage;
}  // namespace ng

class ScrollLevel : public ng::Component {
 public:
  ng::Handle<ng::Transform> textLeveNum;
  ng::Handle<ng::UiImage> rightButton, leftButton;
  ng::Handle<ng::RawImage> loadingImage;
  ng::Handle<ng::RawImage> alertLevelLocked;
  std::vector<ng::Handle<ng::UiImage>> levelsImage;
  std::vector<std::shared_ptr<ng::Texture>> levelImgTexture;
  ng::Vec3 currentPos, prevPos, deltaPos;
  bool isPressed = false;
  float speed = 0;
  ng::Handle<ng::RectTransform> rectTransform;
  int X_MIN_VAL = 0, X_MAX_VAL = 0;
  std::vector<int> valOfLevelsSet;
  bool isSetArranged = false;
  int rightButtontargetColor = 0, leftButtontargetColor = 0;
  bool isButtonPressed = false;
  ng::Rect setsRect;
  int MAX_LEVEL = 40;
  static inline bool isSetScrollable = true;
  ng::Vec2 LEVELSETSIZE;
  bool mobile = true;
  bool stars = false;
  static inline bool isStars = false;
  // The level chosen on the grid; the race HUD overwrites it with the level being raced.
  static inline int selectedLevel = 1;
  static inline ng::Handle<ScrollLevel> instance;
  static inline bool isComingFromAreaScene = false;
  std::shared_ptr<ng::Material> bgMaterial;
  // The picture that shows the background material's colour on the interface.
  ng::Handle<ng::UiImage> bgImage;
  std::vector<ng::Color> _colors;
  float BgValue = 0;
  int targetColor = 0;
  int lerpColor = 0, count = 0;
  float curr = 0;
  int dir = 0;
  float value = 0;
  float prev = 0;

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;

  void rightButtonPressed();
  void leftButtonPressed();
  void setLevel(int levelNum);
  void setLevelDirectly(int levelNum);
  void loadBikeSelectionScence();
  void showLevelLockedAlert();
  void canceLevelLockedAlert();
  void SetLevelImages();
  bool getIsSetArranged() const { return isSetArranged; }
  // Not reached from the authored grid: a slide to a page position, and the arrow upkeep.
  void arrageLevelSet(int targetPos);
  void handleTouchButtons();

  // The page colour index for a grid x, kept within _colors.
  int colorIndexFor(float x) const;

 private:
  ng::Routine pageStepDone();
  ng::Routine chooseLevel(int levelNum);
  ng::Routine SetTheLevelPosition(float dur);
  void showLoading(bool on);
  float gridX() const;
};
