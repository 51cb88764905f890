// The rider selection screen and its rider card: the row, the glide, the badges, two-tap selection and
// buying a rider with coins.
#include <gtest/gtest.h>

#include <string>

#include "flow/PrefsTable.h"
#include "platform/prefs/prefs.h"
#include "platform/core/engine.h"
#include "platform/core/project.h"
#include "platform/render/texture.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "services/riders_fixture.h"

namespace {

// A screen of `riders` riders on a row with this grid.
std::string screen(int riders, int w, int h, int spacing) {
  // Refs and children are built in step: the catalogue lists "Cat/R1", "Cat/R2" and so on, and
  // each path must match a child of "Cat" with that name.
  std::string players, children;
  for (int n = 1; n <= riders; ++n) {
    players += std::string(n > 1 ? ", " : "") + "{\"ref\": \"Cat/R" + std::to_string(n) + "\"}";
    children += std::string(n > 1 ? ", " : "") + "{\"name\": \"R" + std::to_string(n) +
                "\", \"components\": [{\"type\": \"PlayerData\", \"valueToUnlock\": 5}]}";
  }
  // The catalogue and the card template are inactive objects, reached through refs. The row starts
  // at x 40 so that the layout test can tell a position read from the scene from a default of
  // zero.
  return R"({"objects": [{"name": "Cat", "active": false, "components": [{"type": "PlayerList", "players": [)" + players +
         R"(]}], "children": [)" + children + R"(]},
   {"name": "S", "components": [{"type": "RectTransform"}, {"type": "PlayerSelectionManager", "content": {"ref": "S/Row"}, "item": {"ref": "S/Card"}, "playerList": {"ref": "Cat"}}],
    "children": [{"name": "Row", "components": [{"type": "RectTransform", "anchoredPosition": [40, 0]}, {"type": "GridLayoutGroup", "cellSize": [)" +
         std::to_string(w) + ", " + std::to_string(h) + R"(], "spacing": [)" + std::to_string(spacing) +
         R"(, 0]}]},
                 {"name": "Card", "active": false, "components": [{"type": "RectTransform"}, {"type": "PlayerSelection"}]}]}]})";
}

class RowLayout : public riderstest::RidersTest {};

TEST_F(RowLayout, SizeFromTheRiderCount) {
  struct Row {
    int riders;
    float width, height;
  };
  // A cell takes 200 + 20 = 220. Six riders expect 6 * 220 + 50 = 1370, while five and one expect
  // 250 on top of their cells: 5 * 220 + 250 = 1350 and 220 + 250 = 470. The height changes
  // between the same rows, from 180 to 480, though the grid's cell height stays 300.
  for (const Row r : {Row{6, 1370, 180}, Row{5, 1350, 480}, Row{1, 470, 480}}) {
    SCOPED_TRACE(r.riders);
    // The manager is found through a static instance, so the rider statics are reset and an engine
    // started before each scene is built.
    riderstest::resetRiderStatics();
    startEngine();
    build(screen(r.riders, 200, 300, 20));
    PlayerSelectionManager* m = PlayerSelectionManager::instance.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->allPlayersList.size(), static_cast<size_t>(r.riders));
    // The list counts from 0 but the card names count from 1.
    EXPECT_EQ(m->allPlayersList[0]->name(), "Player_1");
    EXPECT_FLOAT_EQ(m->contentRect->sizeDelta.x, r.width);
    EXPECT_FLOAT_EQ(m->contentRect->sizeDelta.y, r.height);
    EXPECT_FLOAT_EQ(m->cellSize, 220);
    EXPECT_FLOAT_EQ(m->contentXPos, 40);
  }
}

TEST_F(RowLayout, NoCatalogueBuildsNoCards) {
  // The capture has to exist before build(), because the message is logged while the scene comes
  // up. The manager must still register its instance without a catalogue, as the last check reads
  // the list through it.
  ng::LogCapture log;
  build(R"({"objects": [{"name": "S", "components": [{"type": "PlayerSelectionManager"}]}]})");
  EXPECT_TRUE(log.contains("PlayerList is not assign...start from MainScreen"));
  EXPECT_TRUE(PlayerSelectionManager::instance->allPlayersList.empty());
}

class SelectionScreen : public riderstest::RidersTest {
 protected:
  // The saved rider is written before the load because the screen opens that rider's card by
  // itself. The pointers taken here belong to the scene just loaded, so a test that restarts the
  // engine has to call this again.
  void open(int selected = 1) {
    PrefsTable::selectedPlayer.setInt(selected);
    ASSERT_TRUE(engine().loadSceneNow("PlayerSelection"));
    step(2);
    screen = PlayerSelectionManager::instance.get();
    card = ng::findObjectOfType<PlayerUnlockHandler>();
    ASSERT_TRUE(screen && card);
  }
  // Riders are numbered from 1 as in the prefs, cards from 0.
  PlayerSelection* rider(int n) const { return screen->card(n - 1); }
  // Calls the card's handler directly, without any pointer input, so what lies on top on screen
  // plays no part here.
  void tap(int n) { rider(n)->ShowLockedPlayerAlert(); }
  bool shown(const ng::Handle<ng::SceneObject>& o) const { return o->activeSelf(); }
  template <typename T>
  bool shown(const ng::Handle<T>& c) const { return c->object().activeSelf(); }
  // The first value goes to rider 2, so five values reach rider 6. Rider 1 gets no state from
  // here.
  void setStates(std::initializer_list<int> states) {
    int n = 2;
    for (int s : states) PrefsTable::PlayerStats_.at(n++).setInt(s);
  }
  // Inside this fixture the member hides the screen() builder above.
  PlayerSelectionManager* screen = nullptr;
  PlayerUnlockHandler* card = nullptr;
};

TEST_F(SelectionScreen, OpeningACardGlidesTheRowAndEnlargesTheCard) {
  open();
  const float x0 = screen->contentXPos, cell = screen->cellSize;
  struct Row {
    int rider;
    float target;
  };
  // The rows run in order on one screen. Rider 2 leaves the row at its start, rider 5 moves it
  // three cells to the left, and rider 1 must then leave it there instead of bringing it back.
  for (const Row r : {Row{2, x0}, Row{5, x0 - 3 * cell}, Row{1, x0 - 3 * cell}}) {
    SCOPED_TRACE(r.rider);
    tap(r.rider);
    stepSeconds(1.0f);
    // The approach never snaps by itself: within a few percent of the way after its 0.8 s.
    EXPECT_NEAR(screen->contentRect->anchoredPosition.x, r.target, 0.05f * 3 * cell);
    // All six cards are checked, so the card enlarged by the previous tap must be back at scale 1.
    for (int n = 1; n <= 6; ++n)
      EXPECT_FLOAT_EQ(rider(n)->transform().localScale().x, n == r.rider ? 1.2f : 1.0f);
  }
}

TEST_F(SelectionScreen, TheBadgeCountsNewRidersTwoToTheLast) {
  // Riders 2 to 6 get 1, 3, -1, 0 and 2. States 1, 0 and 2 count as new, 3 and -1 do not, which
  // gives three.
  setStates({1, 3, -1, 0, 2});
  // The kept overlay has loaded the rider states by the time the main screen opens.
  PlayerPresfManager::Init(6);
  ASSERT_TRUE(engine().loadSceneNow("MainScreen"));
  step(2);
  auto* shown3d = ng::findObjectOfType<DisplaySelectedPlayer>();
  ASSERT_NE(shown3d, nullptr);
  EXPECT_EQ(shown3d->totalNewPlayers, 3) << "riders 2, 5 and 6 (the last counts too)";
  EXPECT_EQ(shown3d->text_displayNewCharacter->text, "3");
  // The badge is shown and hidden through the parent of its text, so the parent's flag is the one
  // to check.
  EXPECT_TRUE(shown3d->text_displayNewCharacter->transform().parent()->object().activeSelf());
  ASSERT_TRUE(shown3d->shownRider);
  EXPECT_EQ(shown3d->shownRider->layer(), ng::Layers::nameToLayer("Notification"));
}

TEST_F(SelectionScreen, NoNewRiderHidesTheBadge) {
  // Just the two states that do not count, so the total is zero.
  setStates({3, -1, -1, 3, -1});
  PrefsTable::selectedPlayer.setInt(42);
  ASSERT_TRUE(engine().loadSceneNow("MainScreen"));
  step(2);
  auto* shown3d = ng::findObjectOfType<DisplaySelectedPlayer>();
  EXPECT_FALSE(shown3d->text_displayNewCharacter->transform().parent()->object().activeSelf());
  EXPECT_EQ(shown3d->shownRider->name(), "Rider1") << "a saved rider outside the catalogue shows rider 1";
}

TEST_F(SelectionScreen, TwoTapsOnTheSameOpenCardSelectIt) {
  // Riders 3 and 5 are open with state 0, while 2, 4 and 6 are locked with -1.
  setStates({-1, 0, -1, 0, -1});
  open();
  EXPECT_EQ(PlayerUnlockHandler::clickCount, 0) << "the selected rider's card opened by itself and counted nothing";
  tap(3);
  EXPECT_EQ(PlayerUnlockHandler::clickCount, 1);
  // Changing cards uses up a tap: the first tap on the new card resets the count to 0, the second
  // counts 1, and a third would select.
  tap(5);
  EXPECT_EQ(PlayerUnlockHandler::clickCount, 0);
  tap(5);
  EXPECT_EQ(PlayerUnlockHandler::clickCount, 1);
  EXPECT_EQ(PrefsTable::selectedPlayer.getInt(), 1) << "nothing selected";
  tap(3);
  EXPECT_EQ(PlayerUnlockHandler::clickCount, 0) << "a tap on another card than the remembered one";
  tap(3);
  EXPECT_EQ(PlayerUnlockHandler::clickCount, 1);
  // The two values of 3 mean different things: the first is the rider's number, the second the
  // state of a selected rider.
  tap(3);
  EXPECT_EQ(PrefsTable::selectedPlayer.getInt(), 3);
  EXPECT_EQ(PrefsTable::PlayerStats_.at(3).getInt(), 3);
  EXPECT_TRUE(shown(card->selectedPlayerButton));
  EXPECT_EQ(PlayerUnlockHandler::clickCount, 0);
  // After a selection the count starts afresh, so the first tap on another card counts at once.
  tap(1);
  EXPECT_EQ(PlayerUnlockHandler::clickCount, 1) << "another open rider";
  tap(3);
  EXPECT_EQ(PlayerUnlockHandler::clickCount, 1) << "the selected rider counts nothing";
  EXPECT_TRUE(shown(card->selectedPlayerButton));
}

TEST_F(SelectionScreen, ALockedCardsToggleIsCoveredByItsTapArea) {
  open();
  // Taps in the other tests bypass the pointer, so the layout that leads a real press to the
  // unlock button is checked here.
  const ng::Rect toggle = rider(2)->selectButton->object().getComponent<ng::RectTransform>()->screenRect();
  const ng::Rect tapArea = rider(2)->unlockButton->object().getComponent<ng::RectTransform>()->screenRect();
  EXPECT_TRUE(tapArea.contains(toggle.center()));
  EXPECT_GT(rider(2)->unlockButton->transform().siblingIndex(), rider(2)->selectButton->transform().siblingIndex())
      << "drawn over the toggle, so it takes the pointer";
}

TEST_F(SelectionScreen, BuyTable) {
  struct Row {
    const char* name;
    int value, coins;
    bool affordable;
    int coinsAfter;
  };
  for (const Row r : {Row{"price 0 costs 1", 0, 1, true, 0}, Row{"coins equal the price", 600, 600, true, 0},
                      Row{"one short", 600, 599, false, 599}, Row{"1000 coins at 600", 600, 1000, true, 400}}) {
    SCOPED_TRACE(r.name);
    riderstest::resetRiderStatics();
    startEngine();
    // The prefs are wiped before the coins are set, or the wipe would take the coins too, and both
    // come before the screen opens.
    ng::Prefs::deleteAll();
    PrefsTable::money.setInt(r.coins);
    open();
    PlayerData* p = rider(4)->playersData.get();
    // The price is changed on the live rider before the tap, since the card's texts are filled in
    // from it when the card opens.
    p->valueToUnlock = r.value;
    tap(4);
    EXPECT_EQ(card->text_discription->text, "To Unlock");
    EXPECT_EQ(card->player_price->text, std::to_string(std::max(1, r.value)));
    EXPECT_EQ(card->text_discription_mission->text, "Hit " + std::to_string(std::max(1, r.value)) + " Opponents ");
    EXPECT_EQ(shown(card->player_price_PurpleBG), r.affordable);
    EXPECT_EQ(shown(card->player_price_GreyBG), !r.affordable);
    EXPECT_EQ(shown(card->slashImg), !r.affordable);
    EXPECT_EQ(shown(card->LockedImg), !r.affordable);
    if (r.affordable) card->buyPlayer();
    else card->OpenLessCoinsAlertDialog();
    step();
    EXPECT_EQ(PrefsTable::money.getInt(), r.coinsAfter);
    // The -1 passed in is the value returned when nothing is stored, so a failed purchase passes
    // whether the state is unset or still locked.
    EXPECT_EQ(PrefsTable::PlayerStats_.at(4).getInt(-1), r.affordable ? 3 : -1);
    EXPECT_EQ(PrefsTable::selectedPlayer.getInt(), r.affordable ? 4 : 1);
    if (r.affordable) {
      EXPECT_EQ(card->text_discription->text, "Player Unlocked");
      EXPECT_TRUE(shown(card->selectedPlayerButton));
      EXPECT_EQ(card->totalEarningsText->text, std::to_string(r.coinsAfter));
      EXPECT_EQ(PlayerSelectionSound::instance->unlockSoundsPlayed, 1);
      EXPECT_TRUE(shown(card->playerUnlockPaticle));
      stepSeconds(1.6f);
      EXPECT_FALSE(shown(card->playerUnlockPaticle)) << "the celebration hides after its duration";
      // Compares texture pointers: the bought card must show the third entry of its own background
      // list.
      EXPECT_EQ(rider(4)->shownBackground(), rider(4)->levelBgTextures[2].get());
      EXPECT_FALSE(rider(1)->playerBgImage->enabled()) << "the previously selected card loses its background";
    } else {
      EXPECT_TRUE(shown(card->lessCoinsText));
    }
  }
}

TEST_F(SelectionScreen, BuyingShortOfCoinsChangesNothing) {
  // Rider 4 keeps the price from the scene, which must lie above 10 and at most 1000 for this test
  // to work.
  PrefsTable::money.setInt(1000);
  open();
  tap(4);
  ASSERT_TRUE(shown(card->player_price_PurpleBG));
  // The coins change while the card is open.
  PrefsTable::money.setInt(10);
  // The purchase has to look at the balance again, since the card still shows the affordable look
  // from when it was opened.
  card->buyPlayer();
  step();
  EXPECT_EQ(PrefsTable::money.getInt(), 10);
  EXPECT_EQ(PrefsTable::PlayerStats_.at(4).getInt(-1), -1);
  EXPECT_EQ(PrefsTable::selectedPlayer.getInt(), 1);
  EXPECT_TRUE(shown(card->lessCoinsText));
  card->DeActiveLessCoinsText();
  stepSeconds(0.3f);
  EXPECT_FALSE(shown(card->lessCoinsText));
}

}  // namespace
