/*
 * Connects the advertising service to the bridge. The first controller to wake becomes the shared
 * instance; on its first frame it initializes the service, asks for a video and subscribes to the
 * service's callbacks and the bridge's two launch events. After that a timer asks again whenever
 * no video is loaded. The outcome travels through QmBridge::rewardVideoStatus: opening resets it,
 * a reward marks it as watched, and closing turns that mark into a decision before the close event
 * goes out.
 */
#include "services/AdvoraHandler.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "services/QmBridge.h"

namespace {
ng::Event<> seeded() {
  ng::Event<> e;
  e.add([] {});
  return e;
}
}  // namespace

ng::Event<> AdvoraHandler::OnRewardVideoClosed = seeded();
ng::Event<> AdvoraHandler::OnInterstatialAdClosed = seeded();

NG_COMPONENT(AdvoraHandler) {
  t.field("adId", &AdvoraHandler::adId);
  t.field("rewardVideoId", &AdvoraHandler::rewardVideoId);
  t.op("LoadRewardVideoAd", &AdvoraHandler::LoadRewardVideoAd);
  t.op("ShowRewardVideoAd", &AdvoraHandler::ShowRewardVideoAd);
}

bool AdvoraHandler::rewardVideoAvailable() {
  AdvoraHandler* h = instance.get();
  return h && h->videoLoaded();
}

void AdvoraHandler::onWake() {
  // A later copy leaves with kept_ still false, so even if it gets a frame before it is gone, it
  // neither sets up the service nor runs the timer.
  if (instance) {
    ng::destroy(&object());
    return;
  }
  instance = this;
  kept_ = true;
  ng::keepAcrossLoads(&object());
}

void AdvoraHandler::onFirstFrame() {
  if (!kept_) return;
  ng::RewardedVideo* service = ng::RewardedVideo::current();
  if (!service) {
    ng::log("AdvoraHandler: no advertising service in this build; videos never load");
    return;
  }
  service->initialize(adId);
  // Must be set before LoadRewardVideoAd, which returns at once without a service.
  rewardBasedVideo = service;
  LoadRewardVideoAd();
  service->loaded.add(this, &AdvoraHandler::HandleRewardBasedVideoLoaded);
  service->failedToLoad.add(this, &AdvoraHandler::HandleRewardBasedVideoFailedToLoad);
  service->opened.add(this, &AdvoraHandler::HandleRewardBasedVideoOpened);
  service->started.add(this, &AdvoraHandler::HandleRewardBasedVideoStarted);
  service->rewarded.add(this, &AdvoraHandler::onRewarded);
  service->closed.add(this, &AdvoraHandler::HandleRewardBasedVideoClosed);
  service->leftApplication.add(this, &AdvoraHandler::HandleRewardBasedVideoLeftApplication);
  QmBridge::OnLaunchAdInterstitial.add(this, &AdvoraHandler::ShowInstertialAd);
  QmBridge::OnLaunchRewardVideoAd.add(this, &AdvoraHandler::ShowRewardVideoAd);
}

// A duplicate comes through here too; its rewardBasedVideo is still null, so the service part is
// skipped.
void AdvoraHandler::onDestroy() {
  // The handle reads empty once this copy is gone; its subscriptions go with it so nothing calls into it.
  if (ng::RewardedVideo* s = rewardBasedVideo) {
    s->loaded.removeOwner(this);
    s->failedToLoad.removeOwner(this);
    s->opened.removeOwner(this);
    s->started.removeOwner(this);
    s->rewarded.removeOwner(this);
    s->closed.removeOwner(this);
    s->leftApplication.removeOwner(this);
  }
  QmBridge::OnLaunchAdInterstitial.removeOwner(this);
  QmBridge::OnLaunchRewardVideoAd.removeOwner(this);
}

void AdvoraHandler::onFrame() {
  if (!kept_) return;
  _time += ng::Time::deltaTime();
  // With the default of 5, this asks about every five seconds. It is also the retry after a failed
  // load, since the failure handler only logs.
  if (_time > static_cast<float>(INVOKE_REWARD_AD_TIME)) {
    _time = 0.0f;
    LoadRewardVideoAd();
  }
}

void AdvoraHandler::LoadRewardVideoAd() {
  // A loaded video is kept until it is used, so the timer, the first frame and a button can all
  // call this.
  if (!rewardBasedVideo || rewardBasedVideo->isLoaded()) return;
  rewardBasedVideo->load(rewardVideoId);
}

void AdvoraHandler::ShowRewardVideoAd() {
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) rewardBasedVideo->show();
}

// No interstitial is shown; the closed event goes out at once, so listeners waiting for it can
// carry on.
void AdvoraHandler::ShowInstertialAd() { OnInterstatialAdClosed.raise(); }

void AdvoraHandler::HandleRewardBasedVideoLoaded() { ng::log("HandleRewardBasedVideoLoaded event received"); }

void AdvoraHandler::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  ng::log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdvoraHandler::HandleRewardBasedVideoOpened() {
  // Clears the previous outcome. A completeWatched left from an earlier video would otherwise earn
  // a reward for one that was closed early.
  QmBridge::rewardVideoStatus = QmBridge::RewardVideoStatus::none;
  ng::log("HandleRewardBasedVideoOpened event received");
}

void AdvoraHandler::HandleRewardBasedVideoStarted() { ng::log("HandleRewardBasedVideoStarted event received"); }

void AdvoraHandler::HandleRewardBasedVideoRewarded(double amount, const std::string& type) {
  ng::logf("HandleRewardBasedVideoRewarded event received for {} {}", amount, type);
  QmBridge::rewardVideoStatus = QmBridge::RewardVideoStatus::completeWatched;
}

void AdvoraHandler::onRewarded(const ng::AdReward& r) { HandleRewardBasedVideoRewarded(r.amount, r.type); }

void AdvoraHandler::HandleRewardBasedVideoClosed() {
  // Only completeWatched becomes giveReward; none, as after an early close, becomes
  // dontGiveReward. This relies on the reward callback arriving before the close.
  QmBridge::rewardVideoStatus = QmBridge::rewardVideoStatus == QmBridge::RewardVideoStatus::completeWatched
                                    ? QmBridge::RewardVideoStatus::giveReward
                                    : QmBridge::RewardVideoStatus::dontGiveReward;
  closeStatus = static_cast<int>(QmBridge::rewardVideoStatus);
  OnRewardVideoClosed.raise();
  // Back to 0 once the handlers have run, so closeStatus means something only inside a close
  // handler.
  closeStatus = 0;
  ng::log(std::string("HandleRewardBasedVideoClosed event received ") + QmBridge::statusName(QmBridge::rewardVideoStatus));
}
