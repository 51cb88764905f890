/*
 * Runs the overlay that outlives scene changes: it shows the result panel, covers the screen with
 * the splash and takes the player back to the hub. A leave goes through FirstScreen, which raises
 * the splash and starts one transition routine, hosted by the level manager if there is one and by
 * the overlay otherwise. The shared routine handle blocks a second leave while the first is
 * running. When the hub has loaded, the overlay hides its splash and panels. Closed rewarded
 * videos arrive as events and may complete the level before leaving.
 */
#include "flow/LevelSelectionUImanager.h"

#include "flow/GameManager.h"
#include "flow/GameOver.h"
#include "flow/GamePlayUIManager.h"
#include "flow/LevelManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/platform.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/tween/tween.h"
#include "platform/ui/selectable.h"
#include "progression/LevelProgressionManager.h"
#include "replay/OpponentVehicle.h"
#include "services/AdvoraHandler.h"
#include "services/AlertPopupManager.h"
#include "services/QmBridge.h"
#include "services/SoundManager.h"
#include "services/TimeManager.h"

// OnSkipLevel and OnShowAd are not registered as operations, since they are reached through the ad
// events subscribed to below.
NG_COMPONENT(LevelSelectionUImanager) {
  t.field("splashScreen", &LevelSelectionUImanager::splashScreen);
  t.field("gameWin", &LevelSelectionUImanager::gameWin);
  t.field("gameWinning", &LevelSelectionUImanager::gameWinning);
  t.field("gameLoose", &LevelSelectionUImanager::gameLoose);
  t.field("rewardButton", &LevelSelectionUImanager::rewardButton);
  t.field("collectEffect", &LevelSelectionUImanager::collectEffect);
  t.op("LevelComplete", &LevelSelectionUImanager::LevelComplete);
  t.op("CheckForInterstitialAd", &LevelSelectionUImanager::CheckForInterstitialAd);
  t.op("FirstScreen", &LevelSelectionUImanager::FirstScreen);
  t.op("SkipLevelReq", &LevelSelectionUImanager::SkipLevelReq);
  t.op("shutterDown", &LevelSelectionUImanager::shutterDown);
  t.op("fadeOut", &LevelSelectionUImanager::fadeOut);
  t.op("SetDeactiveHelpScreen", &LevelSelectionUImanager::SetDeactiveHelpScreen);
  t.op("loadCurrentLevel", &LevelSelectionUImanager::loadCurrentLevel);
  t.op("CheckNetConnection", &LevelSelectionUImanager::CheckNetConnection);
  t.op("OnRewarded", &LevelSelectionUImanager::OnRewarded);
  t.op("collectBlast", &LevelSelectionUImanager::collectBlast);
  t.op("LerpSplashScreen", &LevelSelectionUImanager::LerpSplashScreen);
  t.op("SplashScreenFadeOut", &LevelSelectionUImanager::SplashScreenFadeOut);
  t.op("FadeInBgInDur", &LevelSelectionUImanager::FadeInBgInDur);
  t.op("FadeImage_Text", &LevelSelectionUImanager::FadeImage_Text);
  t.op("FadeInAlertImages", &LevelSelectionUImanager::FadeInAlertImages);
  t.op("OnFadeImage_Text", &LevelSelectionUImanager::OnFadeImage_Text);
  t.op("FadeInBg", &LevelSelectionUImanager::FadeInBg);
  t.op("resetShutterPos", &LevelSelectionUImanager::resetShutterPos);
  t.op("shutterUp", &LevelSelectionUImanager::shutterUp);
  t.op("setLevelCompleteUI", &LevelSelectionUImanager::setLevelCompleteUI);
  t.op("setLevelFailUI", &LevelSelectionUImanager::setLevelFailUI);
  t.op("resetLevelLoadFlag", &LevelSelectionUImanager::resetLevelLoadFlag);
  t.op("OnInterstitialClosed", &LevelSelectionUImanager::OnInterstitialClosed);
  t.op("rejectOfflineEarnings", &LevelSelectionUImanager::rejectOfflineEarnings);
}

namespace {
// The outcome of the rewarded video that has just closed.
QmBridge::RewardVideoStatus closedVideoOutcome() {
  // A non-zero close status takes precedence over the bridge's own status. It is cast directly, so
  // its numbers must match the RewardVideoStatus values.
  return AdvoraHandler::closeStatus != 0 ? static_cast<QmBridge::RewardVideoStatus>(AdvoraHandler::closeStatus)
                                         : QmBridge::rewardVideoStatus;
}
}  // namespace

GameOver* LevelSelectionUImanager::panel() const {
  ng::CanvasGroup* g = gameWin.get();
  return g ? g->object().getComponent<GameOver>() : nullptr;
}

// The text is kept even when there is no panel. A row outside 0 to 3 is not stored, but is still
// passed to the panel.
void LevelSelectionUImanager::SetMilesAtWin(int row, const std::string& text) {
  if (row >= 0 && row < 4) milesAtWin[row] = text;
  if (GameOver* p = panel()) p->SetMilesAtWin(row, text);
}

// The splash is activated at any alpha, even 0, so a fade-out has to deactivate it separately once
// the last update has run. A splash without a Graphic is still shown.
void LevelSelectionUImanager::setSplashAlpha(float a) {
  ng::SceneObject* s = splashScreen.get();
  if (!s) return;
  if (ng::Graphic* g = s->getComponent<ng::Graphic>()) g->color.a = a;
  s->setActive(true);
}

void LevelSelectionUImanager::onWake() {
  // Alpha 0 hides the panel while leaving its object's active state alone; LevelComplete sets it
  // back to 1.
  if (ng::CanvasGroup* g = gameWin.get()) g->alpha = 0.0f;
  if (ng::SceneObject* s = splashScreen.get()) s->setActive(true);
  if (instance && instance.get() != this) {
    // The mark makes onFirstFrame and onSceneLoaded return early, so a second overlay neither
    // subscribes to events nor touches its panels while it awaits destruction.
    duplicate_ = true;
    ng::destroy(&object());
    return;
  }
  instance = this;
  ng::keepAcrossLoads(&object());
  AdvoraHandler::OnInterstatialAdClosed.add(this, &LevelSelectionUImanager::OnShowAd);
  // onDestroy unsubscribes only when this is set, which a duplicate never reaches.
  subscribed_ = true;
}

void LevelSelectionUImanager::onFirstFrame() {
  if (duplicate_) return;
  AdvoraHandler::OnRewardVideoClosed.add(this, &LevelSelectionUImanager::OnSkipLevel);
  earnedAmt = 0;
  rewardedVideoCallerID = 0;
  // Written only when it is non-zero, which saves a needless store write.
  if (ng::Prefs::getInt("calledByPs", 0) != 0) ng::Prefs::setInt("calledByPs", 0);
  startRoutine("loadLevelFirstTime", loadLevelFirstTime());
}

// The overlay persists, so this also runs for scenes loaded later, but only the hub clears the
// screen. It takes down the splash that FirstScreen raised before the load.
void LevelSelectionUImanager::onSceneLoaded() {
  if (duplicate_ || ng::engine().activeScene().name != "FirstScene") return;
  if (ng::SceneObject* s = splashScreen.get()) s->setActive(false);
  if (ng::CanvasGroup* g = gameWin.get()) g->object().setActive(false);
  if (ng::SceneObject* l = gameLoose.get()) l->setActive(false);
}

void LevelSelectionUImanager::onDestroy() {
  if (subscribed_) {
    AdvoraHandler::OnRewardVideoClosed.removeOwner(this);
    AdvoraHandler::OnInterstatialAdClosed.removeOwner(this);
  }
  // A duplicate being destroyed must not clear the handle to the overlay that is kept.
  if (instance.get() == this) instance.reset();
}

// Shows the panel, then picks the variant: the lose object when the GameManager has gameOverFlag
// set, otherwise the win object. Opponent icons are filled in only for a win.
void LevelSelectionUImanager::LevelComplete() {
  ng::log("LevelComplete_LSUIMgr");
  if (ng::CanvasGroup* g = gameWin.get()) {
    g->alpha = 1.0f;
    g->object().setActive(true);
  }
  GameOver* result = panel();
  if (result) result->setString("", "");
  else ng::log("LevelSelectionUImanager: the result panel has no GameOver");
  GameManager* gm = GameManager::instance.get();
  if (!gm) ng::log("LevelSelectionUImanager: no GameManager, the result shows as a win");
  if (gm && gm->gameOverFlag) {
    if (ng::SceneObject* w = gameWinning.get()) w->setActive(false);
    if (ng::SceneObject* l = gameLoose.get()) l->setActive(true);
    return;
  }
  if (ng::SceneObject* w = gameWinning.get()) w->setActive(true);
  if (ng::SceneObject* l = gameLoose.get()) l->setActive(false);
  if (!result) return;
  IconPositions* icons = IconPositions::instance.get();
  if (!icons) {
    ng::log("LevelSelectionUImanager: no IconPositions, the rows keep their icons");
    return;
  }
  // Entry 0 of rankImages is skipped, so icon i goes to image i + 1: four images and three icons
  // fill images 1 to 3. Writing the test as i + 1 < size also copes with an empty list, where size
  // - 1 would wrap around.
  for (size_t i = 0; i + 1 < result->rankImages.size() && i < icons->oppIconImages.size(); ++i)
    if (ng::RawImage* img = result->rankImages[i + 1].get()) img->texture = icons->oppIconImages[i];
}

// Requests no ad itself: it marks the menu press, plays the click and leaves at once.
void LevelSelectionUImanager::CheckForInterstitialAd() {
  GamePlayUIManager::isMainMenuBtnPressed = true;
  if (SoundManager* s = SoundManager::instance.get()) s->ButtonSound();
  FirstScreen();
}

// Order matters: the pending check comes first, the splash goes up before the scene can change,
// and the HUD is told only after a win. Both ways of leaving store their handle in leaveRoutine,
// which is what the check tests on the next call.
void LevelSelectionUImanager::FirstScreen() {
  // One close of a video reaches the overlay and the skip buttons alike: the first leave wins.
  if (leavePending()) {
    ng::log("FirstScreen: a leave is already on its way");
    return;
  }
  setSplashAlpha(1.0f);
  if (GamePlayUIManager::WIN_STATUS == Won) {
    if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->LoadedFirstScene();
    else ng::log("FirstScreen: no race HUD to tell of the leave");
  }
  // This path also clears the final score, which the overlay's own path does not.
  if (LevelManager* lm = LevelManager::instance.get()) {
    lm->moveToFirstScene(false);
  } else {
    ng::log("FirstScreen: no LevelManager, the overlay leaves by itself");
    leaveRoutine = startRoutine("transitionToFirstScene", transitionToFirstScene(0, 0, false));
  }
}

// Static, so that a level manager can host it even when no overlay exists. The one-frame wait lets
// the splash raised by the caller appear before the load begins.
ng::Routine LevelSelectionUImanager::transitionToFirstScene(int, float, bool) {
  co_await ng::wait::frame();
  ng::Time::setTimeScale(1.0f);
  // The handle is resolved after the wait, because the overlay may have gone in the meantime.
  if (LevelSelectionUImanager* o = instance.get()) o->isFaded = true;
  ng::engine().loadScene("FirstScene");
}

// Does nothing unless the platform is mobile, a video is available and the button is interactable.
// It only launches the video; the level is skipped later, in OnSkipLevel, once the video closes
// with its reward.
void LevelSelectionUImanager::SkipLevelReq() {
  if (!ng::Platform::isMobile()) return;
  ng::Button* b = rewardButton.get();
  if (!AdvoraHandler::rewardVideoAvailable() || !b || !b->interactable) return;
  GamePlayUIManager::isMainMenuBtnPressed = true;
  QmBridge::LaunchRewardVideoAd();
}

// Turns a rewarded close into a won level. The status must be Won before FirstScreen, which tells
// the HUD only in that case. If the level was already complete, levelComplete returns without
// counting it again, and the leave still goes ahead.
void LevelSelectionUImanager::OnSkipLevel() {
  const auto outcome = closedVideoOutcome();
  if (outcome != QmBridge::RewardVideoStatus::giveReward) return;
  // A video closed outside a race (the bike screen's offer) has no level to skip.
  LevelManager* level = LevelManager::live();
  if (!level) return;
  GamePlayUIManager::SetPlrConsqDeadCount(0);
  ng::Prefs::setInt("isLevelComplete", 1);
  ng::Prefs::setInt("isLevelFailed", 0);
  GamePlayUIManager::WIN_STATUS = Won;
  level->levelComplete();
  FirstScreen();
}

// Covers the screen at once, with no animation.
void LevelSelectionUImanager::shutterDown() { setSplashAlpha(1.0f); }

// Only waits a second; the splash is not changed here.
ng::Routine LevelSelectionUImanager::fadeOut() { co_await ng::wait::seconds(1.0); }

void LevelSelectionUImanager::SetDeactiveHelpScreen() {
  if (ng::SceneObject* s = splashScreen.get()) s->setActive(false);
}

ng::Routine LevelSelectionUImanager::loadLevelFirstTime() {
  // The flag starts out true, so the rest runs only if something has cleared it. It is set before
  // the wait, so a second start during those two seconds ends here.
  if (firstTimeCalled) co_return;
  firstTimeCalled = true;
  co_await ng::wait::seconds(2.0);
  // The map's first-visit move belongs to the map controller; without one there is nothing to start.
  if (LevelProgressionManager* map = LevelProgressionManager::instance.get()) map->firstLevelLoad();
  else ng::log("loadLevelFirstTime: no level map");
  ng::log("Called for first");
}

ng::Routine LevelSelectionUImanager::loadCurrentLevel() {
  co_await ng::wait::seconds(3.0);
  // The map is looked up after the wait, so a map that appeared or went away during the three
  // seconds is handled.
  if (LevelProgressionManager* map = LevelProgressionManager::instance.get()) map->advanceToNextLevel();
  else ng::log("loadCurrentLevel: no level map");
}

ng::Routine LevelSelectionUImanager::resetLevelLoadFlag() {
  co_await ng::wait::seconds(2.0);
  levelLoaded = false;
}

// SkipLevelReq relies on the state set here: the button is usable only with a connection and an
// available video. Without an AlertPopupManager the connection is unknown, and the button keeps
// its previous state.
void LevelSelectionUImanager::CheckNetConnection() {
  ng::Button* b = rewardButton.get();
  AlertPopupManager* alert = AlertPopupManager::instance.get();
  if (!alert) {
    ng::log("CheckNetConnection: no AlertPopupManager");
    return;
  }
  const bool online = alert->HasConnection();
  if (b) b->interactable = online && AdvoraHandler::rewardVideoAvailable();
}

// Clears both the amount and the minutes counted, so neither is left over from the rejected offer.
void LevelSelectionUImanager::rejectOfflineEarnings() {
  earnedAmt = 0;
  if (OffTimeCalculator* days = OffTimeCalculator::instance.get()) days->offlineMinutes = 0;
}

void LevelSelectionUImanager::OnRewarded() {
  const auto outcome = closedVideoOutcome();
  // Caller 3 is the offline-earnings offer: a video closed without its reward gives them up.
  if (outcome != QmBridge::RewardVideoStatus::giveReward && rewardedVideoCallerID == 3) rejectOfflineEarnings();
}

void LevelSelectionUImanager::collectBlast() {
  LevelProgressionManager* map = LevelProgressionManager::instance.get();
  ng::Transform* cam = map ? map->mainCam.get() : nullptr;
  if (!cam) {
    ng::log("collectBlast: no level map camera");
    return;
  }
  if (!collectEffect) {
    ng::log("collectBlast: the overlay has no collect effect");
    return;
  }
  ng::SceneObject* fx = ng::instantiate(collectEffect, cam);
  if (!fx) return;
  // Position, scale and angles are local to the camera, so the burst keeps its place in view
  // wherever the camera stands. They are set after parenting for that reason.
  fx->transform().setLocalPosition({132, 206, 1285});
  fx->transform().setLocalScale({126, 126, 126});
  fx->transform().setLocalEulerAngles({-40, 0, 0});
  // The copy is removed after three seconds; the template stays for the next collect.
  ng::destroy(fx, 3.0f);
}

// Time scale goes back to 1 first, so a pause or slow motion left by the race does not carry into
// the fade.
ng::Routine LevelSelectionUImanager::LerpSplashScreen() {
  ng::Time::setTimeScale(1.0f);
  co_await ng::wait::seconds(0.2);
  ng::Tween::valueTo(&object(), {{"from", 1.0f},
                                 {"to", 0.0f},
                                 {"time", 2.0f},
                                 {"easetype", "linear"},
                                 {"onupdate", ng::TweenArg::FloatFn([this](float a) { SplashScreenFadeOut(a); })}});
  // The tween runs beside this routine, and the two waits total 2.2 s against its 2 s. The margin
  // matters because each update reactivates the splash, so a late one would undo the hiding below.
  co_await ng::wait::seconds(0.2);
  co_await ng::wait::seconds(2.0);
  if (ng::SceneObject* s = splashScreen.get()) s->setActive(false);
}

void LevelSelectionUImanager::SplashScreenFadeOut(float alpha) { setSplashAlpha(alpha); }

// The alpha goes to FadeInAlertImages, whose body is empty, so the tween changes nothing on
// screen.
void LevelSelectionUImanager::FadeInBgInDur(float dur) {
  ng::Tween::valueTo(&object(), {{"from", 0.0f},
                                 {"to", 1.0f},
                                 {"time", dur},
                                 {"easetype", "linear"},
                                 {"onupdate", ng::TweenArg::FloatFn([this](float a) { FadeInAlertImages(a); })}});
}

// The counterpart runs from 1 to 0 over one second, and its callback is likewise empty.
void LevelSelectionUImanager::FadeImage_Text() {
  ng::Tween::valueTo(&object(), {{"from", 1.0f},
                                 {"to", 0.0f},
                                 {"time", 1.0f},
                                 {"easetype", "linear"},
                                 {"onupdate", ng::TweenArg::FloatFn([this](float a) { OnFadeImage_Text(a); })}});
}

// Gives callers a delay of 1.25 s and moves nothing.
ng::Routine LevelSelectionUImanager::resetShutterPos() { co_await ng::wait::seconds(1.25); }

// Yields a single frame and leaves the splash as it is.
ng::Routine LevelSelectionUImanager::shutterUp() { co_await ng::wait::frame(); }
