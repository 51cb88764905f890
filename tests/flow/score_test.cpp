// The level's score keeper, money, the pick-up multiplier and its window, the coin balance label, the
// main screen's name, and the runner mode's small score pieces.
#include <gtest/gtest.h>

#include "flow/FirstScreenManager.h"
#include "flow/GameStatistics.h"
#include "flow/RunnerScore.h"
#include "outcome_fixture.h"
#include "platform/physics/collider.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"

namespace {

using flowtest::OutcomeTest;

// The statistic takes the balance after the credit, 90 + 10 = 100, and not the 10 just earned. The
// debit has to show both in the saved value and in the total read back through the keeper, 100 -
// 30 = 70.
TEST_F(OutcomeTest, MoneyIsSavedAndTheStatisticGetsTheWholeBalance) {
  ng::Prefs::setInt("money", 90);
  begin();
  GameStatistics::Earn_Money_X_Times = 0;
  score->creditEarnings(10);
  EXPECT_EQ(ng::Prefs::getInt("money", 0), 100);
  EXPECT_EQ(GameStatistics::Earn_Money_X_Times, 100);
  score->debitEarnings(30);
  EXPECT_EQ(ng::Prefs::getInt("money", 0), 70);
  EXPECT_EQ(score->TotalEarnings(), 70);
}

// Both collect buttons draw on the same finalScore, so a double press followed by the other button
// still adds 150 once. The score left at 0 is what shows that there is nothing more to hand out.
TEST_F(OutcomeTest, CollectButtonsCreditOnce) {
  begin();
  score->finalScore = 150;
  ui->collectMoneyAndContinue();
  ui->collectMoneyAndContinue();
  ui->collectMoneyAndReturn();
  EXPECT_EQ(ng::Prefs::getInt("money", 0), 150);
  EXPECT_EQ(score->finalScore, 0);
}

TEST_F(OutcomeTest, WithoutARaceHudTheScoreIsThatOfNoPlace) {
  begin();
  ng::destroy(&hud->object());
  // Destruction completes with the frame, so the step has to come before finalizeScore() for the
  // HUD to be really gone when the place is looked up.
  step();
  score->finalizeScore();
  EXPECT_EQ(score->finalScore, 250);
  EXPECT_EQ(score->doubleScore, 500);
}

// With two hits to a raise, 2 pick-ups give multiplier 2, and the 22 made in all would give 12
// without the cap. The window is checked from both sides: at 4.5 s the 7 still stands, at 5.5 s it
// has fallen back to 1 and the timer has stopped.
TEST_F(OutcomeTest, PickUpsRaiseTheMultiplierUpToSevenAndTheWindowResetsIt) {
  begin();
  EXPECT_EQ(ui->HitsToIncrementMul(), 2) << "the sequencer hands its count to the main screen";
  game->collected();
  EXPECT_EQ(score->multiplier, 1);
  game->collected();
  EXPECT_EQ(score->multiplier, 2);
  // The fraction is dropped before the multiplier applies: 1.5 counts as 1 and scores 2, where
  // multiplying first would score 3. The total also shows that collected() alone adds no points.
  score->grantPoints(1.5f);
  EXPECT_EQ(score->totalScore, 2) << "level 1 x 1 point x multiplier 2";
  for (int i = 0; i < 20; ++i) game->collected();
  EXPECT_EQ(score->multiplier, ScoreManager::kMaxMultiplier);
  stepSeconds(4.5f);
  EXPECT_EQ(score->multiplier, 7);
  stepSeconds(1.0f);
  EXPECT_EQ(score->multiplier, 1) << "five seconds without a pick-up";
  EXPECT_FALSE(game->timerStart);
}

TEST_F(OutcomeTest, TheMultiplierEffectShownIsTheOneForTheMultiplier) {
  begin();
  MultiplierEffectsController* fx = engine().createObject("Fx")->addComponent<MultiplierEffectsController>();
  for (int i = 0; i < 3; ++i) fx->effects.push_back(ng::SceneObject::create("Effect")->handle());
  for (int m : {1, 2, 4}) {
    SCOPED_TRACE(m);
    score->multiplier = m;
    step();
    // The effect at index i belongs to multiplier i + 2: multiplier 1 shows none, 2 shows index 0
    // and 4 shows index 2, with the other effects switched off.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fx->effects[i]->activeSelf(), m == i + 2);
  }
}

TEST(CoinMoneyAdjustor, DigitsAndTheCoinImagesRoom) {
  struct Digits {
    int value, digits;
  };
  // Zero counts as no digits at all, not one, and a minus sign is not counted, so -45 gives 2.
  for (Digits d : {Digits{0, 0}, Digits{7, 1}, Digits{99, 2}, Digits{100, 3}, Digits{-45, 2}, Digits{123456, 6}})
    EXPECT_EQ(CoinMoneyAdjustor::digitsOf(d.value), d.digits) << d.value;
}

TEST_F(OutcomeTest, TheCoinImageMovesByItsDigitsAndStopsAtItsLimit) {
  begin();
  struct Case {
    float x;
    int digits;
    float after;
  };
  // The image moves left by an amount set by the digit count, and the result is held at the limit:
  // -95 - 26.4 = -121.4 becomes -100. An image that starts beyond the limit is pulled back to it
  // even with no digits to make room for.
  for (Case c : {Case{0, 0, 0}, Case{0, 2, -26.4f}, Case{0, 3, -61.2f}, Case{-95, 2, -100}, Case{-120, 0, -100}}) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.digits));
    CoinMoneyAdjustor* a = engine().createObject("Coins")->addComponent<CoinMoneyAdjustor>();
    ng::RectTransform* img = ng::SceneObject::create("CoinImage")->addComponent<ng::RectTransform>();
    img->anchoredPosition = {c.x, 5};
    a->coinImg = img;
    a->coinImgMaxXValue = -100;
    a->ChangeCoinPosition(c.digits);
    EXPECT_NEAR(img->anchoredPosition.x, c.after, 1e-3f);
    EXPECT_EQ(img->anchoredPosition.y, 5);
  }
}

class NameTest : public OutcomeTest {
 protected:
  ng::InputField* field() {
    ng::InputField* f = ng::SceneObject::create("NameField")->addComponent<ng::InputField>();
    return f;
  }
};

TEST_F(NameTest, AnEmptyNameFieldStoresYouAndAMissingOneStoresNothing) {
  begin();
  ng::InputField* f = field();
  ui->playerNameField = f;
  // The name is written when the main screen is destroyed, so no button is pressed here; the step
  // lets the destruction finish before the store is read.
  ng::destroy(&ui->object());
  step();
  EXPECT_EQ(ng::Prefs::getString("PlayerName", ""), "You");

  ng::Prefs::setString("PlayerName", "Ann");
  UIManager* other = engine().createObject("MainScreen2")->addComponent<UIManager>();
  ng::destroy(&other->object());
  step();
  EXPECT_EQ(ng::Prefs::getString("PlayerName", ""), "Ann") << "no field, no name to store";
}

TEST_F(NameTest, TheSavedNameFillsTheFieldAndPlayStoresItWithTheHelpFlag) {
  ng::Prefs::setString("PlayerName", "Ann");
  begin();
  ng::SceneObject* screen = ng::SceneObject::create("Screen");
  // The screen stays inactive while its components are added and wired, so its start-up finds the
  // field and the canvas already set. The field shows the saved name straight after
  // setActive(true), before a frame has run.
  screen->setActive(false);
  ng::InputField* f = field();
  f->transform().setParent(&screen->transform());
  UIManager* main = screen->addComponent<UIManager>();
  main->playerNameField = f;
  main->mainScreenCanvas = screen->handle();
  FirstScreenManager* first = screen->addComponent<FirstScreenManager>();
  screen->setActive(true);
  EXPECT_EQ(f->text(), "Ann");
  step();
  EXPECT_EQ(first->playerName, "Ann");
  first->onPlayClicked();
  EXPECT_EQ(ng::Prefs::getInt("help", 0), 1);
  EXPECT_EQ(ng::Prefs::getString("PlayerName", ""), "Ann");
  EXPECT_FALSE(screen->activeSelf()) << "the main screen hides";
  EXPECT_TRUE(GamePlayUIManager::isGameStart) << "and the race starts";
  f->setText("");
  first->onPlayClicked();
  EXPECT_EQ(ng::Prefs::getString("PlayerName", ""), "You");
}

TEST_F(OutcomeTest, ARunnerPickUpCountsEveryEntryAndTheMonitorKeepsItsBest) {
  begin();
  ng::SceneObject* pickUp = engine().createObject("Circle");
  CollectableScript* c = pickUp->addComponent<CollectableScript>();
  ng::SceneObject* rider = ng::SceneObject::create("Rider");
  rider->setTag("PlayerBike");
  ng::BoxCollider* riderCollider = rider->addComponent<ng::BoxCollider>();
  // The trigger is called directly, without physics. The second entry raises the multiplier before
  // it scores, hence 1 point and then 2, for a total of 3.
  c->onTriggerEnter(*riderCollider);
  c->onTriggerEnter(*riderCollider);
  EXPECT_EQ(game->localCollectCount, 0) << "two pick-ups raised the multiplier and reset the count";
  EXPECT_EQ(score->multiplier, 2);
  EXPECT_EQ(score->totalScore, 1 + 2);
  // A handle turns false once its object is gone, while the raw pointer could no longer be tested.
  ng::Handle<ng::SceneObject> gone = pickUp->handle();
  stepSeconds(1.6f);
  EXPECT_FALSE(gone) << "the pick-up is removed 1.5 s later";

  Monitor* m = engine().createObject("Monitor")->addComponent<Monitor>();
  // Both scores are static and outlive a test, so they are set by hand. The best follows the
  // running sum, not the single gain: 3 stays under 5, then 3 + 4 = 7 beats it.
  Monitor::score = 0;
  Monitor::bestScore = 5;
  m->addScore(3);
  EXPECT_EQ(Monitor::bestScore, 5);
  m->addScore(4);
  EXPECT_EQ(Monitor::bestScore, 7);
}

}  // namespace
