#pragma once
// The rewarded-video controller: keeps one video of the advertising service loaded, shows it when the
// bridge asks and turns the service's callbacks into QmBridge::rewardVideoStatus and one close event.
// The first controller survives scene loads; later copies destroy themselves when they wake.
#include <string>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/services/rewarded_video.h"

class AdvoraHandler : public ng::Component {
 public:
  static inline ng::Handle<AdvoraHandler> instance;
  // Raised once each time a rewarded video closes; QmBridge::rewardVideoStatus then holds the outcome.
  // Seeded with one empty handler each.
  static ng::Event<> OnRewardVideoClosed;
  static ng::Event<> OnInterstatialAdClosed;
  // The outcome of the close being delivered, fixed before OnRewardVideoClosed is raised: a handler
  // that resets QmBridge::rewardVideoStatus does not hide the outcome from the handlers after it.
  static inline int closeStatus = 0;

  // The advertising account's identifiers: settings of the scene that holds the controller.
  std::string adId = "nitroghost-local-app";
  std::string rewardVideoId = "nitroghost-local-rewarded";
  int INVOKE_REWARD_AD_TIME = 5;
  // The service's one rewarded-video slot, taken before the first frame.
  ng::RewardedVideo* rewardBasedVideo = nullptr;
  float _time = 0.0f;

  // The slot holds a video that can be shown.
  bool videoLoaded() const { return rewardBasedVideo && rewardBasedVideo->isLoaded(); }
  // Whether the controller in charge has a video to offer (false without a controller).
  static bool rewardVideoAvailable();

  void LoadRewardVideoAd();
  void ShowRewardVideoAd();
  void ShowInstertialAd();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(double amount, const std::string& type);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication() {}

  void onWake() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDestroy() override;

 private:
  void onRewarded(const ng::AdReward& r);
  bool kept_ = false;
};
