/*
 * Lets the player skip a level by watching a rewarded video. A press on either button component
 * launches the video, and the ad handler's close event later reaches OnSkipLevel, which completes
 * the level if the reward was given. Both components share this through SkipLevelButton,
 * subscribing on wake and unsubscribing on destroy.
 */
#include "flow/skip.h"

#include "flow/GamePlayUIManager.h"
#include "flow/LevelManager.h"
#include "flow/LevelSelectionUImanager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs.h"
#include "services/AdvoraHandler.h"
#include "services/AlertPopupManager.h"
#include "services/QmBridge.h"
#include "services/SoundManager.h"

NG_COMPONENT(skip) { t.op("SkipLevelReq", &skip::SkipLevelReq); }
NG_COMPONENT(skipLiveButton) { t.op("SkipLevelReq", &skipLiveButton::SkipLevelReq); }

void SkipLevelButton::subscribe() {
  // A second registration would run the close handler twice for one video.
  if (subscribed_) return;
  AdvoraHandler::OnRewardVideoClosed.add(this, &SkipLevelButton::OnSkipLevel);
  subscribed_ = true;
}

void SkipLevelButton::unsubscribe() {
  if (!subscribed_) return;
  AdvoraHandler::OnRewardVideoClosed.removeOwner(this);
  subscribed_ = false;
}

void SkipLevelButton::onEnable() {
  AdvoraHandler* ads = AdvoraHandler::instance.get();
  // With no ad handler or rewarded video, the object keeps the active state it already has.
  if (!ads || !ads->rewardBasedVideo) return;
  object().setActive(GamePlayUIManager::PlrConsqDeadCount() >= GamePlayUIManager::SkipLvlButtonValue);
}

void SkipLevelButton::SkipLevelReq() {
  if (!AdvoraHandler::rewardVideoAvailable()) {
    if (AlertPopupManager* alert = AlertPopupManager::instance.get())
      alert->ActiveAlert(true, "Video not Available\nCheck Your Internet Connection");
    return;
  }
  ng::log("SkipLevel");
  if (SoundManager* s = SoundManager::instance.get()) s->ButtonSound();
  GamePlayUIManager::isMainMenuBtnPressed = true;
  QmBridge::LaunchRewardVideoAd();
}

void SkipLevelButton::completeSkippedLevel() {
  LevelManager* level = LevelManager::live();
  if (!level) return;
  ng::log("OnSkipLevel");
  GamePlayUIManager::SetPlrConsqDeadCount(0);
  // The saved results and WIN_STATUS are set before levelComplete(), so code reached from that
  // call already sees a win.
  ng::Prefs::setInt("isLevelComplete", 1);
  ng::Prefs::setInt("isLevelFailed", 0);
  GamePlayUIManager::WIN_STATUS = Won;
  level->levelComplete();
  if (LevelSelectionUImanager* overlay = LevelSelectionUImanager::instance.get()) overlay->FirstScreen();
}

void SkipLevelButton::OnSkipLevel() {
  // Every handler acts on the outcome of this close, whichever handler ran before it.
  const auto outcome = AdvoraHandler::closeStatus != 0
                           ? static_cast<QmBridge::RewardVideoStatus>(AdvoraHandler::closeStatus)
                           : QmBridge::rewardVideoStatus;
  if (outcome == QmBridge::RewardVideoStatus::giveReward && LevelManager::live()) {
    completeSkippedLevel();
    object().setActive(false);
  }
  // This clears the status that all handlers share, which is why a non-zero closeStatus is
  // preferred above: a handler that runs later in the same close would find only none here.
  QmBridge::rewardVideoStatus = QmBridge::RewardVideoStatus::none;
}

void skip::onWake() {
  subscribe();
  ng::log("Awakeeeeeeeeeeeeeee");
}

void skip::onDestroy() {
  object().setActive(false);
  unsubscribe();
  ng::log("OnDestroyOnDestroy");
}

void skipLiveButton::onWake() {
  if (!instance) subscribe();
  ng::log("Awakeeeeeeeeeeeeeee");
}

void skipLiveButton::onDestroy() {
  object().setActive(false);
  unsubscribe();
  ng::log("OnDestroyOnDestroy");
}
