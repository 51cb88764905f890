#pragma once
// Rider unlock alerts. LaunchNotification is the kept overlay: on every entry to the launch scene it
// opens the riders of the consecutive-day kind, queues every rider opened by play (state 1) and offers
// the daily reward when nothing is queued; each queued rider's alert card slides up from below the
// screen and waits for its close button, one after another. NotificationHandler checks once a second,
// during play, whether a rider's counter has reached its value, opens it and queues its alert. The
// in-play banner is prepared but never brought on screen.
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace ng {
class Camera;
class Canvas;
class RawImage;
class RectTransform;
class Text;
struct SceneInfo;
}  // namespace ng
class PlayerData;
class PlayerList;

class LaunchNotification : public ng::Component {
 public:
  bool deletePrefs = false;
  ng::Handle<ng::RectTransform> notificationRectTransform;
  ng::Vec3 acutalPos;
  ng::Vec3 outOfScreenPos;
  float alertLauchDur = 1;
  float stayDuration = 1;
  ng::Handle<ng::Text> notificationDisText, notificationDayText, unlockAlertDisText, name_unlockAler_Text;
  ng::Handle<ng::Transform> notificationspawnPoint, unlockSpawnPoint;
  ng::Handle<ng::RectTransform> unlockAlert;
  ng::Vec3 unlockAlertActualPos;
  ng::Handle<PlayerList> playerlist;
  static inline ng::Handle<LaunchNotification> instance;
  ng::Handle<ng::Canvas> canvas;
  static inline ng::Event<> OnCompleteNotification;
  static inline ng::Event<> OnLaunchUnlockAlert;
  static inline ng::Event<> LaunchRewardAlert;
  ng::Handle<ng::SceneObject> plr;
  ng::Handle<ng::SceneObject> plrUnlockAlert;
  std::vector<int> unlockPlayerIndex;
  std::vector<int> lockedPlayersList;
  static inline int displayCount = 0;
  std::string launchNotificationSceneName;
  ng::Handle<ng::Camera> notificationCamera;
  // The overlay is a screen canvas; these keep the plane distance the scene asked for and its pause value.
  float actualPlaneDistance = 0;
  float planeDistance = 0;
  static inline bool dontLauncAlert = false;
  static inline int countMainScreenEntry = 0;
  int isUnlockAlertInProgess = 0;
  ng::Handle<ng::RawImage> notificationRefImg, alertRefImg;
  bool playerDataAdded = false;
  // Never raised; the selected-rider picture listens.
  static inline ng::Event<> OnPlayerChanged;

  void onWake() override;
  void onFirstFrame() override;
  void onDestroy() override;

  void OnSceneLoaded(const ng::SceneInfo& scene);
  void OnconsecutiveDayEvent(int count);
  void OnShowGamePlayNotification(PlayerData* rider, int index);
  void ResetCounter() { countMainScreenEntry = 0; }
  void checkRewardAlert();
  void CheckOnConsecutiveDay();
  void LaunchUnlockAlert();
  // Bound in the scene.
  void DeactiveUnlockAlert();
  void DisableUnlockAlert();
  void OnBgAnimationCompleted();
  void RetunBack();
  void OnReturnBack();
  void OnGamePaused() { planeDistance = 0; }
  void ShowDialogue(const std::string&) {}
  ng::Routine LaunchUnlockAlertAfterDelay();

  // Puts the statics back to their class defaults (a second run of the application in one process).
  static void resetStatics();

 private:
  bool isLaunchScene() const;
  PlayerList* catalogue() const;
  bool owner_ = false;
  bool rewardClosedSubscribed_ = false;
};

// The hub's opening: when its background animation has played (`completedAfter` seconds after entry,
// before the level map can load a level), the kept overlay shows the queued alerts and offers the
// daily reward.
class HubOpening : public ng::Component {
 public:
  float completedAfter = 1.5f;
  void onFirstFrame() override { invoke("OnBgAnimationCompleted", completedAfter); }
  void OnBgAnimationCompleted();
};

class NotificationHandler : public ng::Component {
 public:
  int current_X_Value = 0;
  static inline ng::Event<PlayerData*, int> ShowGamePlayNotification;
  // 0 free; 1 a rider opened in play waits for its announcement; -1 blocked for the rest of the run.
  int isNotificationInProgress = 0;
  static inline bool stopCheckingNotification = false;
  static inline ng::Handle<NotificationHandler> instance;
  bool trackingInProgress = false;

  void onWake() override;
  void onFirstFrame() override;
  void onDestroy() override;
  void OnSceneLoaded(const ng::SceneInfo& scene);
  void TrackStatus();
  void ImediateTrackStatus();
  void CheckPlayerStats(int i);
  void UnlockNewPlayer(int i);
  void OnCompleteNotificationEvent();

  static void resetStatics();

 private:
  ng::Routine freeAfterNotification();
  bool sceneSubscribed_ = false;
  bool completeSubscribed_ = false;
};
