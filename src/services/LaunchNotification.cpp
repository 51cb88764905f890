/*
 * Detects newly earned riders during play, presents them, and queues their unlock alerts for the
 * launch scene. NotificationHandler compares the play counters with each locked rider's target,
 * raises an event that LaunchNotification answers by preparing the banner's rider, and then stores
 * the new state. When the launch scene loads, LaunchNotification rebuilds its queue from the
 * stored states, and the end of the opening animation starts the alerts, shown one after another.
 * displayCount is the position in that queue, and isNotificationInProgress lets one banner through
 * at a time. Catalogue and queue indices start at 0, while stored rider states are numbered from
 * 1.
 */
#include "services/LaunchNotification.h"

#include "flow/GameStatistics.h"
#include "flow/PlayerPresfManager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/project.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progression/PlayerData.h"
#include "progression/PlayerStatsEnum.h"
#include "services/DailyRewardHandler.h"
#include "services/TimeManager.h"

NG_COMPONENT(LaunchNotification) {
  t.field("deletePrefs", &LaunchNotification::deletePrefs);
  t.field("notificationRectTransform", &LaunchNotification::notificationRectTransform);
  t.field("alertLauchDur", &LaunchNotification::alertLauchDur);
  t.field("stayDuration", &LaunchNotification::stayDuration);
  t.field("notificationDisText", &LaunchNotification::notificationDisText);
  t.field("notificationDayText", &LaunchNotification::notificationDayText);
  t.field("unlockAlertDisText", &LaunchNotification::unlockAlertDisText);
  t.field("name_unlockAler_Text", &LaunchNotification::name_unlockAler_Text);
  t.field("notificationspawnPoint", &LaunchNotification::notificationspawnPoint);
  t.field("unlockSpawnPoint", &LaunchNotification::unlockSpawnPoint);
  t.field("unlockAlert", &LaunchNotification::unlockAlert);
  t.field("playerlist", &LaunchNotification::playerlist);
  t.field("canvas", &LaunchNotification::canvas);
  t.field("planeDistance", &LaunchNotification::planeDistance);
  t.field("notificationRefImg", &LaunchNotification::notificationRefImg);
  t.field("alertRefImg", &LaunchNotification::alertRefImg);
  // The tweens below name their completion step as a string, so DisableUnlockAlert and
  // OnReturnBack must stay registered under exactly these names.
  t.op("DeactiveUnlockAlert", &LaunchNotification::DeactiveUnlockAlert);
  t.op("DisableUnlockAlert", &LaunchNotification::DisableUnlockAlert);
  t.op("OnBgAnimationCompleted", &LaunchNotification::OnBgAnimationCompleted);
  t.op("RetunBack", &LaunchNotification::RetunBack);
  t.op("OnReturnBack", &LaunchNotification::OnReturnBack);
  t.op("OnGamePaused", &LaunchNotification::OnGamePaused);
  t.op("ShowDialogue", &LaunchNotification::ShowDialogue);
}

NG_COMPONENT(HubOpening) {
  t.field("completedAfter", &HubOpening::completedAfter);
  t.op("OnBgAnimationCompleted", &HubOpening::OnBgAnimationCompleted);
}

// Passes the end of the opening animation on to the overlay, which is kept across loads and is
// therefore found through its shared instance. Without an overlay nothing happens.
void HubOpening::OnBgAnimationCompleted() {
  if (LaunchNotification* overlay = LaunchNotification::instance.get()) overlay->OnBgAnimationCompleted();
}

NG_COMPONENT(NotificationHandler) {
  // The repeating timer started in OnSceneLoaded calls this operation by its name, so the two
  // strings must match.
  t.op("TrackStatus", &NotificationHandler::TrackStatus);
  t.op("ImediateTrackStatus", &NotificationHandler::ImediateTrackStatus);
}

namespace {
void setShown(ng::Component* c, bool on) {
  if (c) c->object().setActive(on);
}
ng::SceneObject* firstChild(ng::RectTransform* rt) {
  if (!rt || rt->transform().childCount() == 0) return nullptr;
  return &rt->transform().child(0)->object();
}
// Far enough to clear the screen: a height of 1920 gives 2304. It is computed on each use, so a
// changed screen height is taken into account.
float offScreenY() { return 1.2f * static_cast<float>(ng::Screen::height()); }
// Takes the rider number, not the catalogue index. Zero, negative numbers and riders beyond the
// stored list read as locked.
int cachedState(int rider) {
  const auto& s = PlayerPresfManager::playersStatsValue;
  return rider >= 1 && rider < static_cast<int>(s.size()) ? s[static_cast<size_t>(rider)] : PlayerStatsEnum::locked;
}
// A copy of a rider's template object placed at a spawn point: under the point's parent, with its local
// position and scale. The catalogue's riders are kept inactive, so the copy is switched on.
ng::SceneObject* placeRider(PlayerData* rider, ng::Transform* point) {
  // Without a rider or a spawn point the result is null, and the handle that receives it stays
  // empty.
  if (!rider || !point) return nullptr;
  ng::SceneObject* copy = ng::instantiate(&rider->object(), point->parent());
  copy->transform().setLocalPosition(point->localPosition());
  copy->transform().setLocalScale(point->localScale());
  copy->setActive(true);
  return copy;
}
void destroyIfAny(ng::Handle<ng::SceneObject>& h) {
  if (ng::SceneObject* o = h.get()) ng::destroy(o);
  h = {};
}
bool isOverlayCameraLayer(const std::string& layer) { return layer == "Notification" || layer == "MainScreen"; }
}  // namespace

// Prefers the list assigned to this component and falls back to the shared one when that handle is
// empty.
PlayerList* LaunchNotification::catalogue() const {
  if (PlayerList* l = playerlist.get()) return l;
  return PlayerList::instance.get();
}

bool LaunchNotification::isLaunchScene() const {
  // The launch scene is whichever scene the overlay first woke in, as recorded in onWake, and not
  // a fixed name.
  return ng::engine().activeScene().name == launchNotificationSceneName;
}

void LaunchNotification::onWake() {
  // A duplicate leaves before it subscribes to anything. Its owner_ stays false, so onDestroy does
  // not remove handlers it never added.
  if (instance) {
    ng::destroy(&object());
    return;
  }
  if (deletePrefs) ng::log("Deleted Prefs");
  instance = this;
  owner_ = true;
  PlayerList* list = catalogue();
  // The preferences are set up with the rider count before the handlers below are subscribed,
  // because those handlers read rider states. A missing catalogue counts as 0 riders.
  PlayerPresfManager::Init(list ? list->count() : 0);
  actualPlaneDistance = planeDistance;
  ng::keepAcrossLoads(&object());

  unlockPlayerIndex.clear();
  lockedPlayersList.clear();
  setShown(unlockAlert.get(), false);
  setShown(notificationspawnPoint.get(), false);
  setShown(unlockSpawnPoint.get(), false);
  setShown(notificationRectTransform.get(), false);
  launchNotificationSceneName = ng::engine().activeScene().name;
  if (unlockAlert) unlockAlertActualPos = unlockAlert->transform().localPosition();
  outOfScreenPos = {0, offScreenY(), 0};

  ng::engine().sceneLoaded.add(this, &LaunchNotification::OnSceneLoaded);
  NotificationHandler::ShowGamePlayNotification.add(this, &LaunchNotification::OnShowGamePlayNotification);
  TimeManager::OnconsecutiveDay.add(this, &LaunchNotification::OnconsecutiveDayEvent);
}

void LaunchNotification::onFirstFrame() {
  if (ng::RectTransform* banner = notificationRectTransform.get()) {
    // The banner's resting place has to be read before it is parked above the screen, since later
    // parking reuses its x and z.
    acutalPos = banner->transform().localPosition();
    banner->transform().setLocalPosition({acutalPos.x, offScreenY(), acutalPos.z});
  }
  outOfScreenPos = {0, offScreenY(), 0};
  playerDataAdded = false;
  DailyRewardHandler::OnRewardClosed.add(this, &LaunchNotification::ResetCounter);
  // Tracked apart from owner_ because this subscription is made on the first frame, which an
  // object destroyed earlier never reaches.
  rewardClosedSubscribed_ = true;
}

void LaunchNotification::onDestroy() {
  if (rewardClosedSubscribed_) DailyRewardHandler::OnRewardClosed.remove(this, &LaunchNotification::ResetCounter);
  rewardClosedSubscribed_ = false;
  if (!owner_) return;
  owner_ = false;
  // The engine may already be gone at shutdown, hence the check. The static events outlive this
  // object, so its handlers must be removed or a later raise would call into a destroyed
  // component.
  if (ng::Engine* e = ng::currentEngine()) e->sceneLoaded.remove(this, &LaunchNotification::OnSceneLoaded);
  NotificationHandler::ShowGamePlayNotification.remove(this, &LaunchNotification::OnShowGamePlayNotification);
  TimeManager::OnconsecutiveDay.remove(this, &LaunchNotification::OnconsecutiveDayEvent);
}

void LaunchNotification::OnSceneLoaded(const ng::SceneInfo&) {
  planeDistance = actualPlaneDistance;
  // The alert position restarts with each scene, matching the queue that is rebuilt from its
  // beginning for the launch scene.
  displayCount = 0;
  // The overlay's camera is the one on its own layers; only the hub's main-screen camera stays on.
  for (ng::Camera* cam : ng::Camera::allCameras()) {
    const std::string layer = ng::Layers::layerToName(cam->object().layer());
    if (!isOverlayCameraLayer(layer)) continue;
    notificationCamera = cam;
    if (layer != "MainScreen") cam->object().setActive(false);
  }
  // A rider copy still present means the scene changed while a banner was up. The tween is stopped
  // before the banner is parked, so it cannot go on moving it. The checker releases its own busy
  // flag when the scene loads.
  if (plr) {
    if (ng::RectTransform* banner = notificationRectTransform.get()) {
      ng::Tween::stop(&banner->object());
      banner->transform().setLocalPosition({acutalPos.x, offScreenY(), acutalPos.z});
      banner->object().setActive(false);
    }
    destroyIfAny(plr);
  }
  if (!isLaunchScene()) return;

  ++countMainScreenEntry;
  unlockPlayerIndex.clear();
  lockedPlayersList.clear();
  if (PlayerList* list = catalogue()) {
    for (int i = 0; i < list->count(); ++i) {
      PlayerData* p = list->at(i);
      if (!p) continue;
      const int n = i + 1;
      // Day-based riders are unlocked on arrival: with a target of 3, a stored count of 3 or more
      // is enough. Riders that are already unlocked are left alone, so their state is not written
      // back to an earlier stage.
      if (p->_unlockType == PlayerData::Unlock_with_X_consecutive_days && cachedState(n) < 1 &&
          PlayerPresfManager::Prefs_ConsecutiveDay() >= p->valueToUnlock)
        PlayerPresfManager::Prefs_SetPlayerStats(n, PlayerStatsEnum::unlockedFromGamePlay);
      // Read after the possible unlock above, so that a rider earned just now joins the alert
      // queue in the same pass. States other than these two enter neither list.
      const int state = cachedState(n);
      if (state == PlayerStatsEnum::unlockedFromGamePlay) unlockPlayerIndex.push_back(i);
      else if (state == PlayerStatsEnum::locked) lockedPlayersList.push_back(i);
    }
  }
  checkRewardAlert();
}

// Unlock alerts take precedence: the reward alert is held back while any rider is queued. The
// first counted entry is skipped too, so it can be raised from the second one on.
void LaunchNotification::checkRewardAlert() {
  if (!unlockPlayerIndex.empty()) return;
  if (countMainScreenEntry > 1) LaunchRewardAlert.raise();
}

void LaunchNotification::OnconsecutiveDayEvent(int count) {
  if (ng::Text* day = notificationDayText.get()) {
    day->object().setActive(true);
    day->setText(std::to_string(count));
  }
  CheckOnConsecutiveDay();
  if (NotificationHandler* h = NotificationHandler::instance.get()) {
    // Only an idle checker is blocked, and a banner already running keeps its 1. CheckPlayerStats
    // proceeds only at 0, so -1 stops further play banners.
    if (h->isNotificationInProgress == 0) {
      h->isNotificationInProgress = -1;
      if (ng::RawImage* img = notificationRefImg.get()) img->setEnabled(false);
    }
  }
}

void LaunchNotification::CheckOnConsecutiveDay() {
  if (!isLaunchScene()) return;
  if (PlayerList* list = catalogue()) {
    const int days = PlayerPresfManager::Prefs_ConsecutiveDay();
    for (int i = 0; i < list->count(); ++i) {
      PlayerData* p = list->at(i);
      if (!p || p->_unlockType != PlayerData::Unlock_with_X_consecutive_days) continue;
      // The state test also prevents duplicates, because a rider already queued when the scene
      // loaded is no longer locked.
      if (cachedState(i + 1) < 1 && p->valueToUnlock <= days) {
        PlayerPresfManager::Prefs_SetPlayerStats(i + 1, PlayerStatsEnum::unlockedFromGamePlay);
        unlockPlayerIndex.push_back(i);
      }
    }
  }
  // Runs even when no rider was added, so riders queued earlier get their alert as well.
  LaunchUnlockAlert();
}

void LaunchNotification::LaunchUnlockAlert() {
  // Riders added during a running alert are not lost: they stay in the queue, and
  // DisableUnlockAlert picks them up when the current card closes.
  if (isUnlockAlertInProgess) return;
  // Raised before the queue is examined, so listeners also hear it when there turns out to be no
  // rider to show.
  OnLaunchUnlockAlert.raise();
  destroyIfAny(plrUnlockAlert);
  ng::logf("displayCount {}", displayCount);
  ng::logf("unlockPlayerIndex {}", unlockPlayerIndex.size());
  PlayerList* list = catalogue();
  PlayerData* rider = nullptr;
  // An index the catalogue does not hold (a changed catalogue) is passed over.
  while (displayCount < static_cast<int>(unlockPlayerIndex.size())) {
    rider = list ? list->at(unlockPlayerIndex[static_cast<size_t>(displayCount)]) : nullptr;
    if (rider) break;
    ng::logf("LaunchNotification: rider index {} is not in the catalogue",
             unlockPlayerIndex[static_cast<size_t>(displayCount)]);
    ++displayCount;
  }
  if (!rider) return;
  isUnlockAlertInProgess = 1;
  ng::logf("alert portrait {}", alertRefImg ? alertRefImg->object().name() : std::string("(none)"));

  ng::logf("LaunchNotification: unlock alert for rider {} ({})", unlockPlayerIndex[static_cast<size_t>(displayCount)] + 1,
           rider->playerName);
  if (ng::Text* name = name_unlockAler_Text.get()) name->setText(rider->playerName);
  if (ng::RectTransform* card = unlockAlert.get()) {
    card->object().setActive(true);
    if (ng::SceneObject* slide = firstChild(card)) {
      ng::Tween::stop(slide);
      // The card's first child starts below the screen and slides up into place.
      // DeactiveUnlockAlert later sends it out over the top.
      slide->transform().setLocalPosition({0, -offScreenY(), 0});
      ng::Tween::moveTo(slide, {{"position", unlockAlertActualPos}, {"time", 0.2f}, {"islocal", true},
                                {"easetype", "linear"}});
    }
  }
  const std::string mission = UnlockDiscription::GetUnlockDis(false, rider->_unlockType, rider->valueToUnlock);
  if (ng::Text* dis = unlockAlertDisText.get()) dis->setText(mission);
  plrUnlockAlert = placeRider(rider, unlockSpawnPoint.get());
  // Advances once the rider is placed, so the next call shows the next one.
  ++displayCount;
  if (ng::RawImage* img = alertRefImg.get()) img->texture = rider->characterTexture;
}

void LaunchNotification::DeactiveUnlockAlert() {
  ng::SceneObject* slide = firstChild(unlockAlert.get());
  // With nothing to slide out there would be no tween to report completion, so the closing step is
  // called directly and the queue keeps moving.
  if (!slide) {
    DisableUnlockAlert();
    return;
  }
  ng::Tween::stop(slide);
  ng::Tween::moveTo(slide, {{"position", outOfScreenPos}, {"time", 0.2f}, {"islocal", true}, {"easetype", "linear"},
                            {"oncomplete", "DisableUnlockAlert"}, {"oncompletetarget", &object()}});
}

void LaunchNotification::DisableUnlockAlert() {
  // Must be cleared before the next launch, because LaunchUnlockAlert returns at once while it is
  // set.
  isUnlockAlertInProgess = 0;
  setShown(unlockAlert.get(), false);
  // With two riders queued, the first card leaves displayCount at 1, and 1 < 2 opens the second.
  // That one leaves it at 2, so the cleanup below runs.
  if (displayCount < static_cast<int>(unlockPlayerIndex.size())) {
    LaunchUnlockAlert();
    return;
  }
  if (ng::Camera* cam = notificationCamera.get())
    if (ng::Layers::layerToName(cam->object().layer()) != "MainScreen") cam->object().setActive(false);
  // The queue and its position are reset together. Clearing only the queue would leave
  // displayCount past the start and skip riders added later.
  unlockPlayerIndex.clear();
  displayCount = 0;
  NotificationHandler::stopCheckingNotification = false;
  destroyIfAny(plrUnlockAlert);
  ng::log("ad.....");
}

// Prepares the banner for one rider and replaces the copy left by a previous one. A null rider
// clears the portrait and leaves no copy.
void LaunchNotification::OnShowGamePlayNotification(PlayerData* rider, int index) {
  if (ng::RawImage* img = notificationRefImg.get()) img->texture = rider ? rider->characterTexture : nullptr;
  destroyIfAny(plr);
  plr = placeRider(rider, notificationspawnPoint.get());
  // A day announcement may have switched the portrait off, so it is switched on again and the day
  // text is hidden in its place.
  if (ng::RawImage* img = notificationRefImg.get()) img->setEnabled(true);
  setShown(notificationDayText.get(), false);
  unlockPlayerIndex.push_back(index);
}

void LaunchNotification::OnBgAnimationCompleted() {
  // Starting an alert does not empty the queue, so the reward check that follows stays silent
  // while riders are waiting to be shown.
  LaunchUnlockAlert();
  checkRewardAlert();
}

void LaunchNotification::RetunBack() {
  ng::RectTransform* banner = notificationRectTransform.get();
  if (!banner) return;
  // Waits stayDuration, then slides the banner up over alertLauchDur. OnReturnBack is called by
  // name on this object when the slide ends.
  ng::Tween::moveTo(&banner->object(), {{"position", outOfScreenPos}, {"time", alertLauchDur}, {"delay", stayDuration},
                                         {"islocal", true}, {"easetype", "linear"}, {"oncomplete", "OnReturnBack"},
                                         {"oncompletetarget", &object()}});
}

void LaunchNotification::OnReturnBack() {
  setShown(notificationRectTransform.get(), false);
  if (ng::Camera* cam = notificationCamera.get())
    if (!NotificationHandler::stopCheckingNotification && ng::Layers::layerToName(cam->object().layer()) != "MainScreen")
      cam->object().setActive(false);
  // Tells the checker that the banner is gone, which starts its one-second wait before another may
  // appear.
  OnCompleteNotification.raise();
  destroyIfAny(plr);
}

ng::Routine LaunchNotification::LaunchUnlockAlertAfterDelay() { co_await ng::wait::seconds(1.0); }

void LaunchNotification::resetStatics() {
  // Static values outlive the component, so they are put back by hand. Event subscriptions are not
  // touched here.
  instance = {};
  displayCount = 0;
  dontLauncAlert = false;
  countMainScreenEntry = 0;
}

// ---- The in-play checker.

void NotificationHandler::onWake() {
  // A second handler does not subscribe to scene loads, so it does not start a checking timer of
  // its own. Its flag stays false and onDestroy skips the removal.
  if (instance) return;
  instance = this;
  ng::engine().sceneLoaded.add(this, &NotificationHandler::OnSceneLoaded);
  sceneSubscribed_ = true;
}

void NotificationHandler::onFirstFrame() {
  LaunchNotification::OnCompleteNotification.add(this, &NotificationHandler::OnCompleteNotificationEvent);
  completeSubscribed_ = true;
}

void NotificationHandler::onDestroy() {
  if (completeSubscribed_)
    LaunchNotification::OnCompleteNotification.remove(this, &NotificationHandler::OnCompleteNotificationEvent);
  completeSubscribed_ = false;
  if (sceneSubscribed_)
    if (ng::Engine* e = ng::currentEngine()) e->sceneLoaded.remove(this, &NotificationHandler::OnSceneLoaded);
  sceneSubscribed_ = false;
}

void NotificationHandler::OnSceneLoaded(const ng::SceneInfo&) {
  // The timer is started once, at the first scene load this handler hears, and then repeats every
  // second. Without the flag each load would add another timer.
  if (!trackingInProgress) {
    invokeRepeating("TrackStatus", 1.0f, 1.0f);
    trackingInProgress = true;
  }
  stopCheckingNotification = false;
  // Frees a checker whose banner was cut off by the scene change, but keeps the -1 left by a day
  // announcement.
  if (isNotificationInProgress != -1) isNotificationInProgress = 0;
}

void NotificationHandler::TrackStatus() {
  PlayerList* list = PlayerList::instance.get();
  if (!list) return;
  // Starts at 1, so the first rider of the catalogue is never checked. Index 1 is rider number 2
  // in the stored states.
  for (int i = 1; i < list->count(); ++i) {
    // Tested for each rider rather than once, so a stop set by a listener during this pass takes
    // effect for the riders that remain.
    if (stopCheckingNotification) continue;
    PlayerData* p = list->at(i);
    if (!p) continue;
    // current_X_Value is shared with CheckPlayerStats, so it has to be filled for this very rider
    // right before that call.
    if (!PlayerData::counterOf(p->_unlockType, cachedState(i + 1), p->valueToUnlock, current_X_Value)) continue;
    CheckPlayerStats(i);
  }
}

// Checks money and hit targets at once instead of waiting for the next tick. Other unlock types
// are left to TrackStatus, and stopCheckingNotification is not consulted here.
void NotificationHandler::ImediateTrackStatus() {
  PlayerList* list = PlayerList::instance.get();
  if (!list) return;
  for (int i = 1; i < list->count(); ++i) {
    PlayerData* p = list->at(i);
    if (!p) continue;
    if (p->_unlockType == PlayerData::Earn_Money_X_Times) current_X_Value = GameStatistics::Earn_Money_X_Times;
    else if (p->_unlockType == PlayerData::Hit_Opponents_X_Times) current_X_Value = GameStatistics::Hit_Opponents_X_Times;
    else continue;
    CheckPlayerStats(i);
  }
}

void NotificationHandler::CheckPlayerStats(int i) {
  PlayerList* list = PlayerList::instance.get();
  PlayerData* p = list ? list->at(i) : nullptr;
  if (!p) return;
  // One banner at a time: if two riders reach their targets in the same pass, the second stays
  // locked and is tried again on a later check.
  if (cachedState(i + 1) > 0 || isNotificationInProgress != 0) return;
  // Reaching the target is enough: with a target of 10, a counter of 10 unlocks and 9 does not.
  if (current_X_Value < p->valueToUnlock) return;
  // Set before the event is raised, so a check triggered from a listener cannot start a second
  // banner.
  isNotificationInProgress = 1;
  ng::logf("current_X_Value  {}  i {}", current_X_Value, i);
  UnlockNewPlayer(i);
}

void NotificationHandler::UnlockNewPlayer(int i) {
  ng::logf("UnlockNewPlayer {}", i);
  PlayerList* list = PlayerList::instance.get();
  // Listeners run before the new state is stored, so they still see the rider as locked. They
  // receive the catalogue index, while the store uses the rider number: index 3 is saved as rider
  // 4.
  ShowGamePlayNotification.raise(list ? list->at(i) : nullptr, i);
  PlayerPresfManager::Prefs_SetPlayerStats(i + 1, PlayerStatsEnum::unlockedFromGamePlay);
}

void NotificationHandler::OnCompleteNotificationEvent() { startRoutine(freeAfterNotification()); }

// Leaves a one-second gap between the end of a banner and the moment another rider can be
// announced.
ng::Routine NotificationHandler::freeAfterNotification() {
  co_await ng::wait::seconds(1.0);
  // A checker blocked by a day announcement stays blocked for the rest of the run.
  if (isNotificationInProgress != -1) isNotificationInProgress = 0;
}

void NotificationHandler::resetStatics() {
  instance = {};
  stopCheckingNotification = false;
}
