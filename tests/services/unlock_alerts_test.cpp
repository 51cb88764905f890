// Rider unlock alerts: the queue of cards on the hub, the day announcement, riders opened in play.
#include <gtest/gtest.h>

#include <string>

#include "flow/GameStatistics.h"
#include "flow/PrefsTable.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "riders_fixture.h"
#include "services/DailyRewardHandler.h"

namespace {

// A hub overlay with four riders: 1 open, 2 and 3 open after 2 and 3 days in a row, 4 after 5 jumps.
const char* kOverlay = R"({"objects": [
 {"name": "Alerts", "components": [
   {"type": "PlayerList", "players": [{"ref": "Alerts/Riders/R1"}, {"ref": "Alerts/Riders/R2"}, {"ref": "Alerts/Riders/R3"}, {"ref": "Alerts/Riders/R4"}]},
   {"type": "LaunchNotification", "unlockAlert": {"ref": "Alerts/Card"}, "name_unlockAler_Text": {"ref": "Alerts/Card/Slide/Name"},
    "unlockAlertDisText": {"ref": "Alerts/Card/Slide/Mission"}, "unlockSpawnPoint": {"ref": "Alerts/Card/Slide/Point"},
    "notificationspawnPoint": {"ref": "Alerts/Point"}, "playerlist": {"ref": "Alerts"}, "alertRefImg": {"ref": "Alerts/Card/Slide/Portrait"}},
   {"type": "NotificationHandler"}],
  "children": [
   {"name": "Riders", "active": false, "children": [
     {"name": "R1", "components": [{"type": "PlayerData", "_unlockType": 0, "playerName": "One", "valueToUnlock": 1}]},
     {"name": "R2", "components": [{"type": "PlayerData", "_unlockType": 10, "playerName": "Two", "valueToUnlock": 2}]},
     {"name": "R3", "components": [{"type": "PlayerData", "_unlockType": 10, "playerName": "Three", "valueToUnlock": 3}]},
     {"name": "R4", "components": [{"type": "PlayerData", "_unlockType": 0, "playerName": "Four", "valueToUnlock": 5}]}]},
   {"name": "Point"},
   {"name": "Card", "components": [{"type": "RectTransform"}], "children": [
     {"name": "Slide", "components": [{"type": "RectTransform"}], "children": [
       {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
       {"name": "Mission", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
       {"name": "Portrait", "components": [{"type": "RectTransform"}, {"type": "RawImage"}]},
       {"name": "Point"}]}]}]}]})";

class UnlockAlerts : public riderstest::RidersTest {
 protected:
  void SetUp() override {
    RidersTest::SetUp();
    // Rider 4 opens at 5 jumps, so the count is set to 0 after the common reset and a test alone
    // decides when that goal is met.
    GameStatistics::Jump_X_times = 0;
  }
  // Each test calls this itself instead of SetUp, so that it can store values such as the day
  // count before the overlay wakes and reads them.
  void makeOverlay() {
    build(kOverlay);
    overlay = LaunchNotification::instance.get();
    ASSERT_NE(overlay, nullptr);
    rewardOffers = 0;
    offerId = LaunchNotification::LaunchRewardAlert.add([this] { ++rewardOffers; });
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to leave the static event before the fixture
    // is gone. The id kept by makeOverlay() removes just this one.
    LaunchNotification::LaunchRewardAlert.remove(offerId);
    RidersTest::TearDown();
  }
  // An entry to the hub, as the overlay sees it.
  void enterHub() { overlay->OnSceneLoaded({engine().activeScene().name}); }
  bool cardShown() const { return overlay->unlockAlert->object().activeSelf(); }
  std::string cardName() const { return overlay->name_unlockAler_Text->text; }
  // The table is indexed by rider number, so rider 4 is at 4, while the overlay's
  // unlockPlayerIndex counts from 0 and holds 3 for the same rider. In these tests -1 is a closed
  // rider and 1 one that has opened and still awaits its card.
  int state(int rider) const { return PlayerPresfManager::playersStatsValue[static_cast<size_t>(rider)]; }
  // The wait covers the slide-out. The next card in the queue appears only when that has finished,
  // so a check made straight after DeactiveUnlockAlert() would still see the old one.
  void close() {
    overlay->DeactiveUnlockAlert();
    stepSeconds(0.3f);
  }
  LaunchNotification* overlay = nullptr;
  int rewardOffers = 0;
  ng::Event<>::Id offerId = 0;
};

TEST_F(UnlockAlerts, ADayOpeningTwoRidersShowsTwoCardsOneAfterTheOther) {
  PrefsTable::consecutiveDay.setInt(3);
  makeOverlay();
  // Day 3 meets the goals of both rider 2 and rider 3, so a single event opens the two and queues
  // them in rider order.
  overlay->OnconsecutiveDayEvent(3);
  EXPECT_EQ(state(2), 1);
  EXPECT_EQ(state(3), 1);
  // The saved value is checked beside the table in memory, since the unlock has to outlast the
  // run.
  EXPECT_EQ(PrefsTable::PlayerStats_.at(3).getInt(), 1);
  ASSERT_TRUE(cardShown());
  EXPECT_EQ(cardName(), "Two");
  EXPECT_EQ(overlay->unlockAlertDisText->text, "Play 2 Consecutive days");
  stepSeconds(0.3f);
  EXPECT_NEAR(overlay->unlockAlert->transform().child(0)->localPosition().y, 0.0f, 0.01f) << "slid in";
  EXPECT_TRUE(overlay->plrUnlockAlert) << "the rider's model is on the card";
  overlay->DeactiveUnlockAlert();
  step();
  EXPECT_EQ(cardName(), "Two") << "the second waits until the first has slid out";
  stepSeconds(0.3f);
  ASSERT_TRUE(cardShown());
  EXPECT_EQ(cardName(), "Three");
  close();
  EXPECT_FALSE(cardShown());
  EXPECT_TRUE(overlay->unlockPlayerIndex.empty());
  EXPECT_EQ(LaunchNotification::displayCount, 0);
}

TEST_F(UnlockAlerts, ARiderOpenedInPlayWaitsForTheNextHubEntryAndHoldsBackTheReward) {
  makeOverlay();
  enterHub();
  EXPECT_EQ(rewardOffers, 0) << "never on a run's first hub entry";
  NotificationHandler* checker = NotificationHandler::instance.get();
  ASSERT_NE(checker, nullptr);
  // The handler is called directly with a scene name, so the check for riders starts as in a level
  // without one being loaded.
  checker->OnSceneLoaded({"Level1"});
  GameStatistics::Jump_X_times = 5;
  // Five jumps are exactly rider 4's goal, so reaching it is enough. The wait of just over a
  // second gives the periodic check time to notice.
  stepSeconds(1.1f);
  EXPECT_EQ(state(4), 1);
  EXPECT_EQ(checker->isNotificationInProgress, 1);
  EXPECT_FALSE(cardShown()) << "the banner of play is never brought on screen";
  // The second entry must give the same single index and not {3, 3}: the queue does not grow while
  // its rider is still waiting to be shown.
  for (int entry = 0; entry < 2; ++entry) {
    enterHub();
    EXPECT_EQ(overlay->unlockPlayerIndex, std::vector<int>{3}) << "queued at every entry while in state 1";
    EXPECT_EQ(rewardOffers, 0);
  }
  // Entering the hub only fills the queue. The card comes up when the background animation reports
  // that it has finished.
  overlay->OnBgAnimationCompleted();
  EXPECT_EQ(cardName(), "Four");
  close();
  // Moving the rider out of state 1 keeps the next entry from queueing it again, and the empty
  // queue lets the reward be offered.
  PlayerPresfManager::Prefs_SetPlayerStats(4, 3);
  enterHub();
  EXPECT_EQ(rewardOffers, 1) << "offered once nothing is queued";
  DailyRewardHandler::OnRewardClosed.raise();
  // This entry counts as a first one again, so it makes no offer, and the one after it does.
  enterHub();
  EXPECT_EQ(rewardOffers, 1) << "closing the popup resets the entry count";
  enterHub();
  EXPECT_EQ(rewardOffers, 2);
}

TEST_F(UnlockAlerts, AfterADayAnnouncementNoRiderOpensInPlayForTheRestOfTheRun) {
  makeOverlay();
  NotificationHandler* checker = NotificationHandler::instance.get();
  enterHub();
  checker->OnSceneLoaded({"FirstScene"});
  // Day 1 meets no rider's goal, yet the announcement still sets the progress value to -1, which
  // blocks the check made in play.
  overlay->OnconsecutiveDayEvent(1);
  EXPECT_EQ(checker->isNotificationInProgress, -1);
  // Fifty jumps are ten times rider 4's goal, so only the block can keep that rider closed through
  // both level loads.
  GameStatistics::Jump_X_times = 50;
  for (int load = 0; load < 2; ++load) {
    checker->OnSceneLoaded({"Level1"});
    stepSeconds(1.5f);
  }
  EXPECT_EQ(state(4), -1);
  // The event that ends a notification does not lift the block either, so the value stays at -1
  // after another wait.
  LaunchNotification::OnCompleteNotification.raise();
  stepSeconds(1.5f);
  EXPECT_EQ(checker->isNotificationInProgress, -1);
}

TEST_F(UnlockAlerts, OneRiderOpensByPlayPerSceneAndRiderOneIsNeverTested) {
  makeOverlay();
  NotificationHandler* checker = NotificationHandler::instance.get();
  PlayerPresfManager::Prefs_SetPlayerStats(1, -1);
  // Nine days satisfy riders 2 and 3 at once, so only the limit of one rider per scene can hold
  // rider 3 back.
  PrefsTable::consecutiveDay.setInt(9);
  checker->OnSceneLoaded({"Level1"});
  stepSeconds(1.1f);
  EXPECT_EQ(state(1), -1) << "rider 1 is never tested";
  EXPECT_EQ(state(2), 1);
  EXPECT_EQ(state(3), -1) << "one rider per scene";
  // A new scene allows one more unlock. Rider 2 is already open, so the check goes on to rider 3.
  checker->OnSceneLoaded({"Level1"});
  stepSeconds(1.1f);
  EXPECT_EQ(state(3), 1);
}

}  // namespace
