#pragma once
// The race standings on the HUD: a progress bar with one marker per participant, a four-row leaderboard
// re-sorted every 0.25 s, the crown on the leader, kill and cross markers for destroyed opponents, and
// the player's distance label at the end. Participant index 0..2 are opponents 1..3, index 3 the player.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/color.h"
#include "replay/GhostLinks.h"
#include "rider/CameraEffects.h"

namespace ng {
class RectTransform;
class UiImage;
class RawImage;
class Text;
class Texture;
}  // namespace ng


class TrackTarget : public ng::Component, public TrackTargetLink {
 public:
  static inline ng::Handle<TrackTarget> instance;
  // Display names and crown carriers by participant index; one slot each (an empty crown slot hides it).
  static inline std::vector<std::string> names;
  static inline std::vector<ng::Handle<ng::Transform>> crowns;
  static inline float percentage = 0;
  static inline std::string plrName;
  static float Percentage() { return percentage; }
  // A crown slot for participant i (0..2 opponents, 3 the player); the lists are sized on demand.
  static void setCrown(int i, ng::Transform* t);
  static void setName(int i, const std::string& n);

  ng::Handle<ng::RectTransform> playerPathLength, opponentPathLength;
  ng::Handle<ng::UiImage> playerTrackerFG;
  ng::Handle<ng::RectTransform> playerPathIndicator;
  std::vector<ng::Handle<ng::RectTransform>> opponentPathIndicator;
  std::vector<ng::Handle<ng::RawImage>> opponentIcons;
  std::vector<ng::Handle<ng::RectTransform>> opponentKillMarker, opponentCrossMarker;
  ng::Handle<ng::Text> currentLevelNo, nextLevelNo;
  float length = 0;
  float plrDistanceRatio = 0, oppDistanceRatio = 0;
  float targetDistance = 0;
  std::vector<float> posX;
  float plrPosX = 0, plrX = 0;
  ng::Handle<ng::Transform> targetPlayer;
  std::array<ng::Handle<ng::Transform>, 3> targetOpponent{};
  std::array<float, 3> opponentXPos{};
  float playerXPos = 0;
  int playerReached = 1;
  std::array<int, 3> opponentReached{1, 1, 1};
  bool oppo1 = false, oppo2 = false, oppo3 = false, delayTime = false;
  std::vector<ng::Handle<ng::Text>> namesText;
  ng::Color plrColor = ng::Color::white(), normalColor = ng::Color::white();
  std::shared_ptr<ng::Texture> plrTexture, normalTexture;
  std::vector<ng::Handle<ng::RawImage>> namesImg;
  ng::Handle<ng::SceneObject> leaderBoardParent;
  int stepBackValue = 100;
  int countReachedOpp = 0;
  bool finalSortFlag = false;
  bool followDummyTarget = false;
  std::vector<ng::Handle<ng::Text>> rankList;
  ng::Color plrRankColor = ng::Color::white(), normalRankColor = ng::Color::white();
  float totalVehicles = 4;
  // The leaderboard repeats (RepeatSortOder is scheduled).
  bool leaderboardScheduled = false;

  void SetPlayer(ng::Transform* target, bool isReplaying);
  void SetOpponent(ng::Transform* target, int isReplaying, int opponentNum) override;
  void RepeatSortOder();
  void SortOrder();
  // The leaderboard order for four keys: indices by key descending, equal keys the higher index first.
  static std::array<int, 4> sortedIndices(const std::vector<float>& keys);
  void EnableGamePlayUi(bool on);
  void DisableUi() { EnableGamePlayUi(false); }
  static std::string milesText(float bodyX, float controllerX);

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDestroy() override;

 private:
  ng::Routine setUpRoutine();
  ng::Routine releaseRoutine();
  void OnHelpScreenDeactived();
  void OnLevelCompleted();
  void On_PlayerReplay_Started();
  void TrackPlayer();
  void TrackOpponents();
  float markerX(const ng::Handle<ng::RectTransform>& m) const;
  void setMarkerX(const ng::Handle<ng::RectTransform>& m, float x);
  ng::Handle<ng::Component> hud_;
};

class FollowTargetCrown : public ng::Component {
 public:
  static inline ng::Handle<FollowTargetCrown> instance;
  ng::Handle<ng::Transform> target;
  ng::Vec3 pos{0, 2.5f, 0};
  void onWake() override { instance = this; }
  void onFrame() override;
};
