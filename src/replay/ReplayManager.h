#pragma once
// The opponent set-up of a level: creates the three opponent vehicles when the level wakes (numbered
// 1..3 in template order, each with its gun list) and their floating icons on its first frame, and seeds
// the standings' name list. The ghost engine binds each vehicle and icon to its ghost when that replay
// starts.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "replay/GhostLinks.h"

namespace ng {
class Template;
}
class OpponentVehicle;
class FollowOpponentPosition;
class PlayerVehicle;

class ReplayManager : public ng::Component, public ReplayManagerLink {
 public:
  static inline ng::Handle<ReplayManager> instance;
  std::vector<std::shared_ptr<ng::Template>> _opponentVehiclesPrefab;
  std::vector<std::shared_ptr<ng::Template>> _playersVehiclesPrefab;
  std::vector<std::shared_ptr<ng::Template>> opponentIconPrefab;
  std::vector<ng::Handle<PlayerVehicle>> playerVehicles;
  std::vector<ng::Handle<OpponentVehicle>> opponentVehicles;
  std::vector<ng::Handle<FollowOpponentPosition>> opponentIcon;
  int TOTAL_OPPONENTS = 3;

  OpponentVehicleLink* opponentVehicle(int k) override;
  void setOpponentIconTarget(int k, ng::Transform* ghost) override;
  void OnPlayerReplayStarted() {}

  void onWake() override;
  void onFirstFrame() override;
  void onDestroy() override;

 private:
  ng::Routine firstFrameRoutine();
  ng::Handle<ng::Component> recording_;
};
