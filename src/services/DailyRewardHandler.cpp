/*
 * Builds a row of reward-day cells, opens the popup when today's reward is unclaimed, and pays the
 * coins. The first frame builds the cells from the consecutive-day count and stores today's cell,
 * tomorrow's cell and today's coins, which ClaimReward relies on. A claim then starts two
 * timelines: the coin text flies for one second and pays through OnRewardRecieved when it lands,
 * while closing() waits, folds the popup and raises OnRewardClosed after about two seconds.
 */
#include "services/DailyRewardHandler.h"

#include <string>

#include "flow/PlayerPresfManager.h"
#include "flow/PrefsTable.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "services/LaunchNotification.h"
#include "services/UiEffects.h"

NG_COMPONENT(DailyReward) {
  t.field("text_day", &DailyReward::text_day);
  t.field("text_reward", &DailyReward::text_reward);
  t.field("star", &DailyReward::star);
  t.field("done", &DailyReward::done);
  t.field("claim", &DailyReward::claim);
}

NG_COMPONENT(DailyRewardHandler) {
  t.field("reward", &DailyRewardHandler::reward);
  t.field("bg", &DailyRewardHandler::bg);
  t.field("heading", &DailyRewardHandler::heading);
  t.field("rewardText", &DailyRewardHandler::rewardText);
  t.op("ClaimReward", &DailyRewardHandler::ClaimReward);
  t.op("DeactiveSelf", &DailyRewardHandler::DeactiveSelf);
  t.op("LaunchDailyReward", &DailyRewardHandler::LaunchDailyReward);
}

namespace {
// The badge is the first child of the done image, found by position. A missing step gives null,
// and setBadge then does nothing.
ng::Text* badgeOf(DailyReward* cell) {
  ng::RawImage* done = cell ? cell->done.get() : nullptr;
  if (!done || done->transform().childCount() == 0) return nullptr;
  return done->transform().child(0)->object().getComponent<ng::Text>();
}
void setBadge(DailyReward* cell, const char* text) {
  if (ng::Text* t = badgeOf(cell)) t->setText(text);
}
void setShown(ng::Component* c, bool on) {
  if (c) c->object().setActive(on);
}
}  // namespace

// The part that opens and folds is the parent of bg, so whatever else sits under that parent
// scales with it.
ng::RectTransform* DailyRewardHandler::body() const {
  ng::RectTransform* panel = bg.get();
  ng::Transform* parent = panel ? panel->transform().parent() : nullptr;
  return parent ? parent->object().getComponent<ng::RectTransform>() : nullptr;
}

void DailyRewardHandler::onWake() {
  totalRewardDays = 7;
  _rawImage = object().getComponent<ng::RawImage>();
  SetActiveDailyReward(false);
  LaunchNotification::LaunchRewardAlert.add(this, &DailyRewardHandler::LaunchDailyReward);
  // The handler pays through its own event, so other listeners hear the same amount that is added
  // to the money.
  OnRewardRecieved.add(this, &DailyRewardHandler::AddRewardCoins);
  subscribed_ = true;
  dullValue = 0.6f;
  // Day d pays the entry at d - 1: day 1 pays 10, day 3 pays 50 and day 7 pays 130. The list
  // should keep up with totalRewardDays, because a day without an entry pays 0.
  rewardValues = {10, 30, 50, 70, 90, 110, 130};
}

void DailyRewardHandler::onDestroy() {
  if (!subscribed_) return;
  LaunchNotification::LaunchRewardAlert.remove(this, &DailyRewardHandler::LaunchDailyReward);
  OnRewardRecieved.remove(this, &DailyRewardHandler::AddRewardCoins);
  subscribed_ = false;
}

void DailyRewardHandler::SetActiveDailyReward(bool show) {
  ng::RectTransform* b = body();
  setShown(b, show);
  setShown(heading.get(), show);
  if (ng::RawImage* img = _rawImage.get()) img->setEnabled(show);
  if (show && b) {
    const ng::Vec3 s = b->transform().localScale();
    // Starts at zero width so the popup opens sideways.
    b->transform().setLocalScale({0, s.y, s.z});
    ng::Tween::scaleTo(&b->object(), {{"scale", ng::Vec3{1, 1, 1}}, {"time", 0.5f}, {"easetype", "easeOutBack"}});
  }
}

void DailyRewardHandler::onFirstFrame() {
  if (ng::Text* t = rewardText.get()) {
    t->setText("");
    t->object().setActive(false);
  }
  const int c = PlayerPresfManager::consecutiveDay;
  // Past the last reward day there is nothing to claim, so no cells are built. The count must be
  // settled before this frame, since the cells are not rebuilt later.
  if (c > totalRewardDays) return;
  ng::Transform* cellTemplate = reward.get();
  ng::RectTransform* panel = bg.get();
  if (!cellTemplate || !panel) {
    ng::log("DailyRewardHandler: the day cell or its panel is not set; no cells are built");
    return;
  }
  for (int d = 1; d <= totalRewardDays; ++d) {
    ng::SceneObject* copy = ng::instantiate(&cellTemplate->object(), cellTemplate->position(),
                                            cellTemplate->rotation());
    DailyReward* cell = copy->getComponent<DailyReward>();
    dailyReward = cell;
    // The copy was made at the template's world place; the local position and scale are then reset
    // so that neither carries over into the panel.
    copy->transform().setParent(&panel->transform(), false);
    copy->transform().setLocalPosition({0, 0, 0});
    copy->transform().setLocalScale({1, 1, 1});
    copy->setName("Day" + std::to_string(d));
    copy->setActive(true);
    if (!cell) continue;
    const int coins = d - 1 < static_cast<int>(rewardValues.size()) ? rewardValues[static_cast<size_t>(d - 1)] : 0;
    if (ng::Text* t = cell->text_day.get()) t->setText("Day\n" + std::to_string(d));
    if (ng::Text* t = cell->text_reward.get()) t->setText("+" + std::to_string(coins));
    ng::RawImage* done = cell->done.get();
    // With c = 3, days 1 and 2 show as done, day 3 can be claimed, day 4 is dimmed and marked
    // Tomorrow, and days 5 to 7 are dimmed without a badge. With c = 0, day 1 is Tomorrow and
    // nothing can be claimed.
    if (d > c) {
      if (auto* group = copy->getComponent<ng::CanvasGroup>()) group->alpha = dullValue;
      // Switches off the image and not its object, because the badge is a child of that object and
      // would vanish with it.
      if (done) done->setEnabled(false);
      setShown(cell->claim.get(), false);
      if (d == c + 1) {
        setBadge(cell, "Tomorrow");
        claimTomorrowReward = cell;
      } else {
        setBadge(cell, "");
      }
    } else if (d == c) {
      if (done) done->setEnabled(true);
      claimTodayReward = cell;
      rewardCoins = coins;
      if (ng::RectTransform* claim = cell->claim.get()) {
        if (auto* button = claim->object().getComponent<ng::Button>())
          button->clicked.add(this, &DailyRewardHandler::ClaimReward);
      }
      isClaimButtonPressed = false;
      setBadge(cell, "Today");
      // Here the whole object is hidden, the Today badge included, until ClaimReward shows it.
      setShown(done, false);
      if (ng::RectTransform* claim = cell->claim.get()) {
        auto* wobble = claim->object().addComponent<WobbleEffect>();
        wobble->dur = 0.5f;
        wobble->wobbleAmount = 0.85f;
      }
    } else {
      if (done) done->setEnabled(true);
      setShown(done, true);
      setShown(cell->claim.get(), false);
      setBadge(cell, "");
    }
  }
  // The text's resting place is where the coin flight ends, so it is read before coinFlight moves
  // the text.
  if (ng::Text* t = rewardText.get()) totalCoinsPos = t->transform().localPosition();
}

void DailyRewardHandler::LaunchDailyReward() {
  const int c = PlayerPresfManager::consecutiveDay;
  // The claimed day is compared with the current count: count 4 with day 3 claimed opens the
  // popup, count 4 with day 4 claimed only logs.
  const int claimed = PlayerPresfManager::receivedRewardDayNum;
  // A count below 1 has no cell to claim, so a popup shown for it could never close.
  if (c >= 1 && c <= totalRewardDays && c != claimed) {
    ng::log("Reward");
    SetActiveDailyReward(true);
  } else {
    ng::logf("alereadyRewarded {}d {}", claimed, c);
  }
}

void DailyRewardHandler::ClaimReward() {
  // Stops a second tap during the flight and the closing wait from paying the coins again.
  if (isClaimButtonPressed) return;
  if (DailyReward* today = claimTodayReward.get()) {
    isClaimButtonPressed = true;
    coinFlight();
    setShown(today->done.get(), true);
    setShown(today->claim.get(), false);
    setBadge(today, "Today");
    // The day is marked as claimed at once, so LaunchDailyReward refuses to open again while the
    // coins are still in flight.
    PlayerPresfManager::receivedRewardDayNum = PlayerPresfManager::consecutiveDay;
    PlayerPresfManager::Prefs_ReceivedRewardDayNum(PlayerPresfManager::consecutiveDay);
  }
  if (DailyReward* tomorrow = claimTomorrowReward.get()) {
    setShown(tomorrow->done.get(), true);
    if (ng::RawImage* done = tomorrow->done.get()) done->setEnabled(false);
    setBadge(tomorrow, "Tomorrow");
  }
  startRoutine(closing());
}

void DailyRewardHandler::coinFlight() {
  ng::Text* t = rewardText.get();
  // With no text to fly, no tween would call DeactiveSelf at its end, so it is called directly and
  // the coins are still paid.
  if (!t) {
    DeactiveSelf();
    return;
  }
  t->object().setActive(true);
  t->setText("+" + std::to_string(rewardCoins));
  if (DailyReward* today = claimTodayReward.get())
    if (ng::Text* from = today->text_reward.get()) t->transform().setPosition(from->transform().position());
  // The text starts at the day's reward label in world space and ends at a stored local position,
  // hence islocal. The tween calls DeactiveSelf by name, so the operation must stay registered
  // under that name.
  ng::Tween::moveTo(&t->object(), {{"position", totalCoinsPos}, {"time", 1.0f}, {"islocal", true},
                                   {"easetype", "easeInBack"}, {"oncomplete", "DeactiveSelf"},
                                   {"oncompletetarget", &object()}});
}

// This is the step that pays: each call raises the event with rewardCoins, so a claim must reach
// it once. It hides the flying text, not the popup.
void DailyRewardHandler::DeactiveSelf() {
  OnRewardRecieved.raise(rewardCoins);
  if (ng::Text* t = rewardText.get()) t->object().setActive(false);
}

void DailyRewardHandler::AddRewardCoins(int coins) {
  const int money = PrefsTable::money.getInt();
  PrefsTable::money.setInt(money + coins);
  ng::logf("DailyRewardHandler: +{} coins, money {}", coins, money + coins);
}

ng::Routine DailyRewardHandler::closing() {
  // Outlasts the one-second flight, so the coins are paid before the popup folds. The later half
  // second matches the fold tween, so OnRewardClosed comes when the popup has no width left.
  co_await ng::wait::seconds(1.5);
  if (ng::RectTransform* b = body()) {
    const ng::Vec3 s = b->transform().localScale();
    ng::Tween::scaleTo(&b->object(), {{"scale", ng::Vec3{0, s.y, s.z}}, {"time", 0.5f}, {"easetype", "easeInBack"}});
  }
  co_await ng::wait::seconds(0.5);
  if (ng::RawImage* img = _rawImage.get()) img->setEnabled(false);
  OnRewardClosed.raise();
}
