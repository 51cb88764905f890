// The daily reward popup of the hub (its shipped template): when it is offered, its cells, the claim.
#include <gtest/gtest.h>

#include <string>

#include "flow/PrefsTable.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "riders_fixture.h"
#include "services/DailyRewardHandler.h"
#include "services/UiEffects.h"

namespace {

class RewardPopup : public riderstest::RidersTest {
 protected:
  // The popup built on a hub entry with this day count and claimed day.
  DailyRewardHandler* open(int count, int claimed) {
    PrefsTable::consecutiveDay.setInt(count);
    PrefsTable::receivedRewardDayNum.setInt(claimed);
    PlayerPresfManager::Init(6);
    auto roots = build(R"({"objects": [{"name": "DailyRewardPopup", "template": "templates/DailyRewardPopup.json"}]})");
    step();
    popup = roots[0]->getComponent<DailyRewardHandler>();
    return popup;
  }
  // Visibility is that of the object above the background, read from its own active flag.
  bool shown() const { return popup->bg->transform().parent()->object().activeSelf(); }
  // Finds a cell by its object name, such as "Day3", and gives null when there is none. The
  // callers below use the result unchecked, so they may only ask for days that were built.
  ng::SceneObject* cell(int day) const {
    for (ng::Transform* t : popup->bg->transform().children())
      if (t->object().name() == "Day" + std::to_string(day)) return &t->object();
    return nullptr;
  }
  // The badge text is on the first child of the done mark.
  std::string badge(int day) const {
    return cell(day)->getComponent<DailyReward>()->done->transform().child(0)->object().getComponent<ng::Text>()->text;
  }
  DailyRewardHandler* popup = nullptr;
};

TEST_F(RewardPopup, OfferedForADayUpToSevenThatIsNotClaimedYet) {
  struct Row {
    int count, claimed;
    bool offered;
  };
  // Offered for counts 1 to 7 when the day differs from the claimed one. Count 8 is refused
  // although only 7 was claimed, and so are zero and negative counts.
  for (const Row r : {Row{1, 0, true}, Row{3, 2, true}, Row{7, 6, true}, Row{3, 3, false}, Row{8, 7, false},
                      Row{0, 0, false}, Row{-2, 0, false}}) {
    SCOPED_TRACE(std::to_string(r.count) + " claimed " + std::to_string(r.claimed));
    ng::LogCapture log;
    open(r.count, r.claimed);
    EXPECT_FALSE(shown()) << "hidden until asked";
    LaunchNotification::LaunchRewardAlert.raise();
    EXPECT_EQ(shown(), r.offered);
    // A refusal is logged with both numbers, for instance "alereadyRewarded 3d 3", and an offer
    // must not write that line.
    EXPECT_EQ(log.contains("alereadyRewarded " + std::to_string(r.claimed) + "d " + std::to_string(r.count)), !r.offered);
    // The popup goes before the next row, so that a later alert is answered by that row's popup
    // alone.
    ng::destroy(&popup->object());
    step();
  }
}

TEST_F(RewardPopup, CellsForDayThreeAndNoneAfterTheSeventh) {
  open(3, 0);
  ASSERT_EQ(popup->bg->transform().childCount(), 7);
  for (int d = 1; d <= 7; ++d) {
    SCOPED_TRACE(d);
    DailyReward* c = cell(d)->getComponent<DailyReward>();
    EXPECT_EQ(c->text_day->text, "Day\n" + std::to_string(d));
    // The reward grows by 20 a day from 10: day 3 pays 10 + 2 * 20 = 50, which is the sum the
    // claim test expects.
    const int coins[] = {10, 30, 50, 70, 90, 110, 130};
    EXPECT_EQ(c->text_reward->text, "+" + std::to_string(coins[d - 1]));
    EXPECT_EQ(c->claim->object().activeSelf(), d == 3) << "only today's cell can be claimed";
    // Past days and today are fully opaque; days to come are faded to 0.6.
    EXPECT_FLOAT_EQ(cell(d)->getComponent<ng::CanvasGroup>()->alpha, d > 3 ? 0.6f : 1.0f);
    // The done mark of a day to come stays for its badge text, without its image.
    EXPECT_EQ(c->done->object().activeSelf(), d != 3);
    EXPECT_EQ(c->done->enabled(), d <= 3);
  }
  // Only today and tomorrow carry words; the badge of day 5 is empty.
  EXPECT_EQ(badge(3), "Today");
  EXPECT_EQ(badge(4), "Tomorrow");
  EXPECT_EQ(badge(5), "");
  EXPECT_NE(cell(3)->getComponent<DailyReward>()->claim->object().getComponent<WobbleEffect>(), nullptr);
  ng::destroy(&popup->object());
  step();
  // Past the seventh day the popup still builds, but without cells.
  open(8, 0);
  EXPECT_EQ(popup->bg->transform().childCount(), 0);
}

TEST_F(RewardPopup, OneClaimPaysTheCoinsOnceRecordsTheDayAndCloses) {
  PrefsTable::money.setInt(100);
  int closed = 0;
  // The handler counts into a local variable, so it is removed at the end of the test.
  const auto id = DailyRewardHandler::OnRewardClosed.add([&] { ++closed; });
  open(3, 2);
  LaunchNotification::LaunchRewardAlert.raise();
  ng::Button* claim = cell(3)->getComponent<DailyReward>()->claim->object().getComponent<ng::Button>();
  claim->press();
  // The second press comes while the coins are still in flight, the moment when a double payment
  // could happen.
  claim->press();
  // The day is recorded on the press itself, ahead of the coins.
  EXPECT_EQ(PrefsTable::receivedRewardDayNum.getInt(), 3);
  EXPECT_EQ(PrefsTable::money.getInt(), 100) << "paid when the coin flight ends";
  stepSeconds(1.2f);
  // 100 plus the 50 coins of day 3, paid once despite two presses.
  EXPECT_EQ(PrefsTable::money.getInt(), 150);
  EXPECT_EQ(GameStatistics::Earn_Money_X_Times, -1) << "no statistics counter moves";
  stepSeconds(1.5f);
  // Closing comes after the payment and is announced once.
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(popup->_rawImage->enabled());
  // Pressed again after closing, with time enough for another flight to end.
  claim->press();
  stepSeconds(3.0f);
  EXPECT_EQ(PrefsTable::money.getInt(), 150) << "a second press does nothing";
  EXPECT_EQ(closed, 1);
  DailyRewardHandler::OnRewardClosed.remove(id);
}

}  // namespace
