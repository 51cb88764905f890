#pragma once
// The end-of-race podium: each participant's figure moves 40 units along the track at 3 units above the
// finish marker, a column grows beside it by place (2, 1.5, 1, 1) and the place's badge sits on it.
#include <array>
#include <vector>

#include "platform/core/object.h"

namespace ng {
class Animation;
class Rigidbody;
}  // namespace ng

class DummyVehicle : public ng::Component {
 public:
  // Figures that have started lining up, the last line-up x, and the x shared by opponent 3's figure and
  // the player's (0 = not yet set). The opponents reset count and firstDummyXValue when they wake.
  static inline int count = 0;
  static inline float prevXValue = 0.0f;
  static inline float firstDummyXValue = 0.0f;

  ng::Handle<ng::SceneObject> rotateY, rotateX, body, progressCube;
  int serialNum = 0;
  std::vector<ng::Handle<ng::Animation>> anims;
  int layerMask = -513;
  float dvYValueWRTFP = 3.0f;
  int totalVehicles = 4;

  // The column height a place reaches: 2 for first, 1.5 for second, 1 for third and fourth.
  static float columnHeight(int place);
  bool isPlayers() const { return serialNum == totalVehicles; }

  void PlayAnimation(int place);
  ng::Routine Skid(int place);

  void onEnable() override;
  void onFirstFrame() override;

 private:
  void disableAnims();
};

class DummyOpponent : public DummyVehicle {};
class DummyPlayer : public DummyVehicle {};

class RankPosHandler : public ng::Component {
 public:
  static inline ng::Handle<RankPosHandler> instance;
  std::vector<ng::Handle<ng::SceneObject>> ranks;
  ng::Vec3 spawnPos{};
  std::vector<float> yPos{0, 0, 0, 0};
  void onWake() override;
  void onDestroy() override;
};

class DummyDrag : public ng::Component {
 public:
  ng::Handle<ng::Rigidbody> dummyRig;
  bool hit = false;
  void onFirstFrame() override;
  void onCollisionEnter(const ng::Collision& c) override;

 private:
  ng::Routine kick();
};

// The level's end-of-race binding: once the player has finished in a place, each participant's figure is
// shown and told its place as the result table gives it. A figure starts on the level's spot for its row
// (entry r for place r + 1), so the line-up happens where the race camera ends up looking; with no spot
// for the row it starts where its participant is.
class PodiumLineUp : public ng::Component {
 public:
  ng::Handle<ng::SceneObject> playerFigure;
  std::vector<ng::Handle<ng::SceneObject>> spots;
  float delay = 0.3f;
  void onFrame() override;

 private:
  ng::Routine lineUp(int place);
  bool started_ = false;
};
