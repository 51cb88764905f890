/*
 * Holds the bridge's request events and the static calls that raise or record requests. State is
 * static, so it is shared by the whole program and outlives a single component. Score and
 * leaderboard calls only store values, while the ad calls raise events.
 */
#include "services/QmBridge.h"

#include "platform/core/registry.h"

namespace {
ng::Event<> seeded() {
  ng::Event<> e;
  e.add([] {});
  return e;
}
}  // namespace

ng::Event<> QmBridge::OnLaunchAdInterstitial = seeded();
ng::Event<> QmBridge::OnLaunchRewardVideoAd = seeded();
ng::Event<> QmBridge::OnHideBannerAd = seeded();
ng::Event<> QmBridge::OnShowBannerAd = seeded();

NG_COMPONENT(QmBridge) {}

// Clears the shared request state for everyone each time a bridge wakes; rewardVideoStatus,
// isVideoWatched and rewardvideoAdLaunched keep their values.
void QmBridge::onWake() {
  isCrashed = 0;
  lbNumber = 0;
  lbScore = 0;
  rewardFlag = 0;
  lbLaunch = false;
  achLaunch = false;
  interstitialLaunch = false;
}

void QmBridge::LaunchRewardVideoAd() { OnLaunchRewardVideoAd.raise(); }
void QmBridge::ShowBannerAd() { OnShowBannerAd.raise(); }
void QmBridge::HideBannerAd() { OnHideBannerAd.raise(); }

void QmBridge::SubmitScore(int leaderboardNumber, int score) {
  lbNumber = leaderboardNumber;
  lbScore = score;
}

const char* QmBridge::statusName(RewardVideoStatus s) {
  switch (s) {
    case RewardVideoStatus::none: return "none";
    case RewardVideoStatus::completeWatched: return "completeWatched";
    case RewardVideoStatus::inCompleteWatched: return "inCompleteWatched";
    case RewardVideoStatus::giveReward: return "giveReward";
    case RewardVideoStatus::dontGiveReward: return "dontGiveReward";
  }
  // Reached for a number outside the enum.
  return "none";
}
