#pragma once
// The older 2D level map: a strip of numbered level buttons on three background panels with a marker that
// moves from the previous button to the current one, then the level scene of the configured slot loads.
// The player makes no choice here; the shown level and the slot to play are set in the scene.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/vec.h"

namespace ng {
class RawImage;
class RectTransform;
class Text;
class Texture;
}  // namespace ng

class LevelsMap : public ng::Component {
 public:
  ng::Handle<ng::RectTransform> target;
  std::vector<ng::Handle<ng::RawImage>> levels;
  ng::Handle<ng::RectTransform> _rectTransform;
  std::vector<ng::Handle<ng::RectTransform>> bgs;
  std::vector<ng::Vec3> initialPos;
  float lastPosX = 0;
  float myActualPos = 0;
  int indexSelectedLevel = 0;
  int targetShift = 0;
  std::vector<ng::Handle<ng::Text>> numbers;
  int levelNumMult = 0;
  int numOfbuttonsOnScreen = 0;
  std::shared_ptr<ng::Texture> completedLevel, normalTexture;
  int lvlCompleted = 0;
  ng::Handle<ng::RawImage> leftDoor, rightDoor;
  int selectedLevel = 1;
  std::vector<ng::Handle<ng::RectTransform>> _stars;
  bool levelChanged = false;
  bool deletePres = false;
  static inline int PreviousLevel = 0;
  bool testing = false;
  ng::Handle<ng::Transform> effect, unlockEffect;
  ng::Vec3 backUpPos;
  ng::Handle<ng::RectTransform> backUpRect;
  int levelToPlay = 0;

  void onWake() override;
  void onFirstFrame() override;

  int buttonCount() const { return static_cast<int>(levels.size()); }
  // True once the final step has asked for the level scene (or, with `testing`, has skipped it).
  bool loadReached() const { return loadReached_; }

 private:
  // Button k (1-based); nullptr past either end.
  ng::RawImage* button(int k) const;
  ng::SceneObject* buttonObject(int k) const;
  void setTexture(int k, const std::shared_ptr<ng::Texture>& tex);
  void showStar(int k, bool on);
  void setNumber(int k, int value);
  void movePanel(int index);
  bool wraps() const { return indexSelectedLevel == buttonCount() + 1; }
  int currentButton() const { return wraps() ? 1 : indexSelectedLevel; }
  int previousButton() const { return wraps() ? buttonCount() : indexSelectedLevel - 1; }
  ng::Vec3 lowered(ng::Vec3 p) const { return {p.x, p.y - 10.0f, p.z}; }
  float screenYOf(int k) const;
  float screenHeight() const;
  void placeEffect(const ng::Handle<ng::Transform>& fx, int k, float depth);
  float depthFactor(int k) const;
  ng::Routine markerRoutine();
  ng::Routine newLevelAnimation();
  ng::Routine moveToCurrent(bool newLevel);
  ng::Routine load();
  bool loadReached_ = false;
};
