#pragma once
// The runner level's switch between its home screen and play: the home screen lets the autopilot ride
// the looping road pieces; play carries the rider to the level's start, does a wheelie and pulls it to the
// flash point. Whether a load opens on the home screen is the saved setting "home" (default 1). Its first
// frame also takes down the persistent overlay's splash, which nothing else in a runner level hides.
#include <vector>

#include "platform/core/object.h"

class SceneViewManager : public ng::Component {
 public:
  static inline ng::Handle<SceneViewManager> instance;
  static inline bool isplayerReachedFlashPoint = false;
  ng::Handle<ng::Transform> dummyInitialPoint;
  ng::Handle<ng::Transform> bikeStartPoint;
  ng::Handle<ng::SceneObject> Manager;
  ng::Handle<ng::Transform> FlashPoint;
  int showMainScreen = 1;
  bool spinnerStartFlag = false;
  ng::Handle<ng::SceneObject> tempPlayer;
  ng::Vec3 tempPlayerPos{};
  bool flagCheck = false;
  ng::Vec3 tempBikeStPt{};
  bool boostFlag = false;
  float startTime = 0;
  float boostEndTime = 1.8f;
  bool wheelieDone = false;
  bool pitchLerpFlag = false;

  void switchToGameplay();
  void switchToHome();

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDestroy() override;
};

// The home screen's road chain: pieces 668 apart from z = `startPointOnZ`; each "roadSpawn" contact moves
// the piece behind to the front, "firstRoadSpawn" also sets the whole chain back to where it began.
class SartingRoadsLooper : public ng::Component {
 public:
  static inline ng::Handle<SartingRoadsLooper> instance;
  static constexpr float kPieceLength = 668.0f;
  std::vector<ng::Handle<ng::Transform>> startingRoads;
  float startPointOnZ = 4000;
  ng::Handle<ng::SceneObject> player;
  ng::Vec3 tempPlayerPos{};
  std::vector<ng::Vec3> initialPos;
  int currentRoadIndex = 0;
  int nextRoadIndex = 1;
  int lastRoadIndex = 0;
  bool transpositioning = false;
  bool gameOn = false;

  // Lays the chain out from `startPointOnZ`; safe to call again when the initializer hands a new list.
  void layOut();
  // Moves the current and the next piece to the play start z0 and returns the rider's offset on them.
  float jumpToGameplay(float bikeStartPointZ);

  void onWake() override;
  void onFirstFrame() override;
  void onDestroy() override;
  void onTriggerEnter(ng::Collider& other) override;

 private:
  ng::Routine endTranspositioning();
  ng::Routine hideRoadsLater();
  bool laidOut_ = false;
};

// Hands the road chain to the looper and hides the level's real road until play starts.
class StartingRoadsInitializer : public ng::Component {
 public:
  static inline ng::Handle<StartingRoadsInitializer> instance;
  std::vector<ng::Handle<ng::Transform>> startingRoads;
  float startPointOnZ = 4000;
  ng::Handle<ng::SceneObject> actualRoadSet;

  void onWake() override { instance = this; }
  void onFirstFrame() override;
  void onDestroy() override {
    if (instance.get() == this) instance.reset();
  }
};

// A road piece's trigger; a "Player" entry has no effect.
class StartingRoadsTrigger : public ng::Component {
 public:
  bool transpositioning = false;
  std::vector<ng::Handle<ng::Transform>> startingRoads;
  void onFirstFrame() override;
};
