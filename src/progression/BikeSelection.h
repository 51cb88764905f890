#pragma once
// The bike carousel ("BikeSelection"): the player steps through the bike models with two arrows, opens a
// locked one with a rewarded video, and starts the level chosen on the grid with an open one. Each
// bike's state is saved as "BikeStatus_" + its number (1 open, 0 locked; any non-zero value is open).
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace ng {
class RawImage;
}

class BikeSelection : public ng::Component {
 public:
  ng::Handle<ng::Transform> selectBike;
  ng::Handle<ng::Transform> watchAdButton;
  ng::Handle<ng::RawImage> loading;
  int count = 0;
  bool isButtonPressed = false;
  std::vector<ng::Handle<ng::Transform>> bikeModels;
  ng::Handle<ng::RawImage> rightButton, leftButton;
  ng::Handle<ng::Transform> currentImgRT, targetImgRT;
  float leftXPos = 0, rightXPos = 0;
  ng::Vec3 actualPosition;
  // The bike on show, kept across visits for the whole run.
  static inline int selectedItem = 0;
  static inline ng::Handle<BikeSelection> instance;
  ng::Handle<ng::Transform> nextLevelLoading;
  static inline std::string TOTAL_BIKES_UNLCOKED;
  static inline int MAX_BIKES_TO_UNLOCK = 0;
  static inline bool _allowRewardVideoToLoad = true;
  static bool AllowRewardVideoToLoad() { return _allowRewardVideoToLoad; }

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;

  void rightButtonClicked();
  void leftButtonClicked();
  void onSelectedBike();
  void onBack();
  void OnWatchRewardAd();
  void OnAdRewarded();
  void Destroy() {}

  static bool isBikeOpen(int bikeNumber);

 private:
  void showSelectButton(bool toggle);
  void CountBikesUnlock();
  void showButtonsFor(int index, bool logActive);
  ng::Routine moveTowardsRight();
  ng::Routine moveTowardsLeft();
  ng::Routine slide(int oldIndex, float startX, float outX);
};
