#pragma once
// The static bridge through which game code asks for a rewarded video and reads its outcome. The
// interstitial and banner requests do nothing (the game shows neither); the leaderboard and achievement
// request flags are kept for the buttons that set them and read by nobody.
#include "platform/core/event.h"
#include "platform/core/object.h"

using ContinueAdRewarded = ng::Event<>;

class QmBridge : public ng::Component {
 public:
  enum class RewardVideoStatus : int {
    none = 0,
    completeWatched = 1,
    inCompleteWatched = 2,
    giveReward = 3,
    dontGiveReward = 4,
  };

  static inline int lbNumber = 0;
  static inline int lbScore = 0;
  static inline bool lbLaunch = false;
  static inline bool achLaunch = false;
  static inline bool interstitialLaunch = false;
  static inline bool rewardvideoAdLaunched = false;
  static inline int isVideoWatched = 0;
  static inline int rewardFlag = 0;
  static inline int isCrashed = 0;
  static inline RewardVideoStatus rewardVideoStatus = RewardVideoStatus::none;

  static inline ContinueAdRewarded OnContinueAdRewarded;
  // Seeded with one empty handler each.
  static ng::Event<> OnLaunchAdInterstitial;
  static ng::Event<> OnLaunchRewardVideoAd;
  static ng::Event<> OnHideBannerAd;
  static ng::Event<> OnShowBannerAd;

  static void LaunchRewardVideoAd();
  static void LaunchAdInterstitial() {}
  static void ShowBannerAd();
  static void HideBannerAd();
  static void SubmitScore(int leaderboardNumber, int score);
  static void LaunchLeaderboards() { lbLaunch = true; }
  static void LaunchAchievements() { achLaunch = true; }
  static const char* statusName(RewardVideoStatus s);

  void onWake() override;
};
