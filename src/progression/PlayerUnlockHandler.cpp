/*
 * Fills and opens the rider card when PlayerSelection::OnUnlockButtonPressed fires, and carries
 * out the purchase or the selection that follows. The tap stores the rider's number, data and card
 * in openedPlayerNumber, currentPlayerDataRef and currentPlayerPSref, and the later button calls
 * work on those, so a tap has to come before buyPlayer or UpdateSelectPlayerButton. price() gives
 * the one cost used for the display, for the affordability test and for the deduction. A purchase
 * saves the selection and the rider's state through PlayerPresfManager, takes the coins from
 * PrefsTable::money and then refreshes the cards.
 */
#include "progression/PlayerUnlockHandler.h"

#include <algorithm>

#include "flow/PlayerPresfManager.h"
#include "flow/PrefsTable.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progression/PlayerData.h"
#include "progression/PlayerSelection.h"
#include "progression/PlayerStatsEnum.h"
#include "rider/SelectedPlayerInitializer.h"

// These strings are the names the component is registered under for scene data, so their spelling
// has to match that data even where it is odd. The fields that a tap fills at run time, such as
// currentPlayerPSref, are not registered.
NG_COMPONENT(PlayerUnlockHandler) {
  t.field("text_heading", &PlayerUnlockHandler::text_heading);
  t.field("text_discription", &PlayerUnlockHandler::text_discription);
  t.field("text_discription_mission", &PlayerUnlockHandler::text_discription_mission);
  t.field("text_stats", &PlayerUnlockHandler::text_stats);
  t.field("percentageBar", &PlayerUnlockHandler::percentageBar);
  t.field("unlockAlert", &PlayerUnlockHandler::unlockAlert);
  t.field("player_price", &PlayerUnlockHandler::player_price);
  t.field("player_price2", &PlayerUnlockHandler::player_price2);
  t.field("totalEarningsText", &PlayerUnlockHandler::totalEarningsText);
  t.field("player_price_GreyBG", &PlayerUnlockHandler::player_price_GreyBG);
  t.field("player_price_PurpleBG", &PlayerUnlockHandler::player_price_PurpleBG);
  t.field("slashImg", &PlayerUnlockHandler::slashImg);
  t.field("disPlayPlayerRef", &PlayerUnlockHandler::disPlayPlayerRef);
  t.field("selectedPlayerImage", &PlayerUnlockHandler::selectedPlayerImage);
  t.field("LockedImg", &PlayerUnlockHandler::LockedImg);
  t.field("lessCoinsText", &PlayerUnlockHandler::lessCoinsText);
  t.field("selectPlayerButton", &PlayerUnlockHandler::selectPlayerButton);
  t.field("selectedPlayerButton", &PlayerUnlockHandler::selectedPlayerButton);
  t.field("playerUnlockPaticle", &PlayerUnlockHandler::playerUnlockPaticle);
  t.op("buyPlayer", &PlayerUnlockHandler::buyPlayer);
  t.op("UpdateSelectPlayerButton", &PlayerUnlockHandler::UpdateSelectPlayerButton);
  t.op("DeActiveAlert", &PlayerUnlockHandler::DeActiveAlert);
  t.op("OpenLessCoinsAlertDialog", &PlayerUnlockHandler::OpenLessCoinsAlertDialog);
  t.op("DeActiveLessCoinsText", &PlayerUnlockHandler::DeActiveLessCoinsText);
  t.op("DeactiveUnlockAlert", &PlayerUnlockHandler::DeactiveUnlockAlert);
}

namespace {
// The helpers here accept an unset reference and do nothing with it, so a scene without one of the
// labels or images still gets the rest of the card.
void setShown(ng::Component* c, bool on) {
  if (c) c->object().setActive(on);
}
void setShown(const ng::Handle<ng::SceneObject>& o, bool on) {
  if (ng::SceneObject* p = o.get()) p->setActive(on);
}
bool shown(const ng::Handle<ng::SceneObject>& o) { return o && o->activeSelf(); }
void setText(const ng::Handle<ng::Text>& t, const std::string& s) {
  if (ng::Text* p = t.get()) p->setText(s);
}
void hideParent(ng::RectTransform* rt) {
  if (rt && rt->transform().parent()) rt->transform().parent()->object().setActive(false);
}
// The panel is the first child of the alert root, and it is what the tweens scale while the root
// keeps its own scale. A root without children gives null, which the open and close lambdas skip.
ng::SceneObject* panelOf(ng::RectTransform* root) {
  if (!root || root->transform().childCount() == 0) return nullptr;
  return &root->transform().child(0)->object();
}
ng::RawImage* rawImageOf(const ng::Handle<ng::SceneObject>& o) {
  return o ? o->getComponent<ng::RawImage>() : nullptr;
}
}  // namespace

void PlayerUnlockHandler::onWake() {
  // clickCount is class-wide and outlives the component, so a first tap counted by an earlier
  // instance would otherwise pair up with a tap on this one.
  clickCount = 0;
  PlayerSelection::OnUnlockButtonPressed.add(this, &PlayerUnlockHandler::OnUnlockButtonPressed);
  subscribed_ = true;
}

void PlayerUnlockHandler::onDestroy() {
  // Undoes the subscription made in onWake, so that the event does not hold on to a destroyed
  // handler. The flag keeps the removal matched to an actual add.
  if (subscribed_) PlayerSelection::OnUnlockButtonPressed.remove(this, &PlayerUnlockHandler::OnUnlockButtonPressed);
  subscribed_ = false;
}

void PlayerUnlockHandler::onFirstFrame() { setShown(playerUnlockPaticle, false); }

// Reads the rider opened last. No rider, or a value of 0 or less, gives 1; a value of 250 gives
// 250.
int PlayerUnlockHandler::price() const {
  const PlayerData* p = currentPlayerDataRef.get();
  return p ? std::max(1, p->valueToUnlock) : 1;
}

// Clears the lock and the coin message left by the rider shown before; the branch for a locked
// rider then puts the lock back if it is needed.
void PlayerUnlockHandler::ResetAllButtons() {
  setShown(LockedImg.get(), false);
  setShown(lessCoinsText, false);
}

void PlayerUnlockHandler::openTweens() {
  // The scale is set to zero width at full height before the tween starts, so the panel unfolds
  // sideways from nothing each time instead of starting at the size the last opening or closing
  // left.
  auto open = [](ng::SceneObject* o) {
    if (!o) return;
    o->transform().setLocalScale({0, 1, 1});
    ng::Tween::scaleTo(o, {{"scale", ng::Vec3{1, 1, 1}}, {"time", 0.25f}, {"easetype", "easeOutBack"}});
  };
  open(panelOf(unlockAlert.get()));
  if (ng::RawImage* img = selectedPlayerImage.get()) open(&img->object());
}

void PlayerUnlockHandler::OnUnlockButtonPressed(PlayerData* p, int n, bool isLocked, PlayerSelection* card) {
  // These three are stored before anything else because price() and UpdateSelectPlayerButton, both
  // reached further down, read them.
  openedPlayerNumber = n;
  currentPlayerPSref = card;
  currentPlayerDataRef = p;
  ResetAllButtons();
  setShown(unlockAlert.get(), true);
  if (isLocked) {
    openTweens();
    setText(text_heading, p ? p->playerName : std::string());
    // No rider is given away: a price below one coin is one coin.
    if (p && p->valueToUnlock < 1) p->valueToUnlock = 1;
    const int cost = price();
    // An exact match is enough: at a price of 500, a balance of 500 shows the purple background,
    // while 499 shows the grey one with the slash and the lock.
    const bool affordable = GetTotalMoney() >= cost;
    setShown(LockedImg.get(), !affordable);
    setShown(player_price_GreyBG.get(), !affordable);
    setShown(slashImg.get(), !affordable);
    setShown(player_price_PurpleBG.get(), affordable);
    setShown(selectPlayerButton, false);
    setShown(selectedPlayerButton, false);
    setText(player_price, std::to_string(cost));
    setText(player_price2, std::to_string(cost));
    setText(text_discription, "To Unlock");
    setText(text_discription_mission,
            UnlockDiscription::GetUnlockDis(true, p ? p->_unlockType : -1, cost));
    hideParent(percentageBar.get());
    if (ng::RawImage* img = selectedPlayerImage.get()) img->texture = p ? p->characterTexture : nullptr;
  } else {
    setText(text_discription_mission, "Select Player");
    openTweens();
    setShown(player_price_GreyBG.get(), false);
    setShown(slashImg.get(), false);
    setShown(LockedImg.get(), false);
    setShown(player_price_PurpleBG.get(), false);
    setShown(text_stats.get(), false);
    hideParent(percentageBar.get());
    setText(text_heading, p ? p->playerName : std::string());
    setText(text_discription, "Player Unlocked");
    if (ng::RawImage* img = selectedPlayerImage.get()) img->texture = p ? p->characterTexture : nullptr;
    // The rider in use shows just the selected button. For another open rider the image on the
    // select button has to be enabled again, because this branch and UpdateSelectPlayerButton both
    // disable it.
    if (n == PlayerPresfManager::Prefs_Selected_Player_Num()) {
      if (ng::RawImage* r = rawImageOf(selectPlayerButton)) r->setEnabled(false);
      setShown(selectPlayerButton, false);
      setShown(selectedPlayerButton, true);
    } else {
      if (ng::RawImage* r = rawImageOf(selectPlayerButton)) r->setEnabled(true);
      setShown(selectPlayerButton, true);
      setShown(selectedPlayerButton, false);
      const std::string tapped = card ? card->object().name() : std::string();
      // Two taps in a row on one card select it. The first stores the card's object name and the
      // second compares it: A then A selects A, while A then B sets the count back to 0, so B
      // needs two further taps. Taps on a locked rider or on the one in use leave the count alone.
      ++clickCount;
      if (clickCount == 1) {
        currentPlayerName = tapped;
      } else if (clickCount == 2) {
        if (currentPlayerName == tapped) UpdateSelectPlayerButton();
        else clickCount = 0;
      } else {
        // Reached when a matching second tap could not complete, for example with no select button
        // set, which leaves the count at 2 for this tap to raise to 3.
        clickCount = 0;
      }
    }
  }
  // The models are addressed with n - 1, so rider 1 goes in as 0, while the two screen calls take
  // the rider number itself.
  if (PlayerModelSelection* models = PlayerModelSelection::instance.get()) models->ChangePlayerModelOnButtonClick(n - 1);
  if (PlayerSelectionManager* screen = PlayerSelectionManager::instance.get()) {
    screen->ChangeContentPositionOnSelectedPlayer(n);
    screen->ResetScalingOnOtherPlayers(n);
  }
}

void PlayerUnlockHandler::UpdateSelectPlayerButton() {
  // Acts only while the select button is up and the selected button is not, so a repeated press
  // after a selection does nothing. The second tap in OnUnlockButtonPressed meets this condition
  // because it sets both buttons just before calling.
  if (!shown(selectPlayerButton) || shown(selectedPlayerButton)) return;
  if (ng::RawImage* r = rawImageOf(selectPlayerButton)) r->setEnabled(false);
  if (PlayerSelection* card = currentPlayerPSref.get()) card->SetNewPlayerAsSelectedOne();
  setShown(selectedPlayerButton, true);
  // Ends the tap pair, so the next tap on an open rider counts as a first one again.
  clickCount = 0;
}

int PlayerUnlockHandler::GetTotalMoney() { return PrefsTable::money.getInt(); }

// Despite the name, this takes the balance before the purchase and stores it less price(): 800
// passed in at a price of 500 stores 300. The test in buyPlayer comes first and keeps the result
// at zero or above.
void PlayerUnlockHandler::SetTotalMoney(int totalMoney) { PrefsTable::money.setInt(totalMoney - price()); }

void PlayerUnlockHandler::UpdateTotalEarnings(int totalMoney) { setText(totalEarningsText, std::to_string(totalMoney)); }

void PlayerUnlockHandler::buyPlayer() {
  const int n = openedPlayerNumber;
  const int cost = price();
  // The coins are read again at the moment of buying: when they no longer cover the price (they changed
  // while the card was open) the player only sees the not-enough-coins message and nothing is spent.
  const int money = GetTotalMoney();
  // openedPlayerNumber is 0 until a card has been opened, so n < 1 covers a press with no rider
  // chosen. Both cases leave before anything is saved.
  if (n < 1 || money < cost) {
    ActiveLessCoinsText();
    return;
  }
  PlayerPresfManager::Prefs_Selected_Player_Num(n);
  // The array is indexed by the rider number itself, not by number minus one. A number beyond its
  // end skips this copy, and the saved state below is written regardless.
  if (n < static_cast<int>(PlayerPresfManager::playersStatsValue.size()))
    PlayerPresfManager::playersStatsValue[static_cast<size_t>(n)] = PlayerStatsEnum::playedWithNewCharcter;
  PlayerPresfManager::Prefs_SetPlayerStats(n, PlayerStatsEnum::playedWithNewCharcter);
  SetTotalMoney(money);
  // The balance is read back after the deduction, so the label shows what was actually stored.
  UpdateTotalEarnings(GetTotalMoney());
  if (PlayerSelection* card = currentPlayerPSref.get()) {
    card->PlayerUnlocked();
    card->ShowLockedPlayerAlert();
  }
  // onFirstFrame switched this object off; it is shown for the duration of its particle system.
  // Without a particle system the wait is 0 seconds.
  if (ng::SceneObject* fx = playerUnlockPaticle.get()) {
    fx->setActive(true);
    auto* ps = fx->getComponent<ng::ParticleSystem>();
    startRoutine(hideCelebration(ps ? ps->duration : 0.0f));
  }
  if (PlayerSelectionSound* sound = PlayerSelectionSound::instance.get()) sound->UnlockButtonSound();
  ng::logf("target {} PSMgr : {}", n, PlayerPresfManager::Prefs_Selected_Player_Num());
  // The selected number becomes a zero-based list index here, and that card is the one the loop
  // leaves out.
  UpdateAllOtherPlayers(PlayerPresfManager::Prefs_Selected_Player_Num() - 1);
}

// Runs as a routine, so buyPlayer finishes at once while the effect is still playing.
ng::Routine PlayerUnlockHandler::hideCelebration(float after) {
  co_await ng::wait::seconds(after);
  setShown(playerUnlockPaticle, false);
}

void PlayerUnlockHandler::UpdateAllOtherPlayers(int selectedPlayerIndex) {
  PlayerSelectionManager* screen = PlayerSelectionManager::instance.get();
  PlayerList* list = PlayerList::instance.get();
  if (!screen || !list) return;
  for (int i = 0; i < list->count(); ++i) {
    if (i == selectedPlayerIndex) continue;
    PlayerSelection* card = screen->card(i);
    if (!card) continue;
    ng::logf("index : {}", card->object().name());
    card->OnPlayerSelect();
    // Looked up after OnPlayerSelect, so the comparison sees the background which that call leaves
    // on the card. Textures are compared by pointer, and a card with fewer than three of them
    // gives null and keeps its background as it is.
    ng::Texture* selectedLook =
        card->levelBgTextures.size() > 2 ? card->levelBgTextures[2].get() : nullptr;
    if (selectedLook && card->shownBackground() == selectedLook) {
      ng::logf("selected Previous : {}", card->object().name());
      if (ng::RawImage* bg = card->playerBgImage.get()) bg->setEnabled(false);
    }
  }
}

// The reverse of openTweens: panel and picture fold back to zero width. The picture's tween alone
// carries the completion call, so it fires once per closing. DeactiveUnlockAlert has an empty
// body, which means the card is hidden by its width while the alert root stays active.
void PlayerUnlockHandler::DeActiveAlert() {
  auto close = [](ng::SceneObject* o) {
    if (!o) return;
    ng::Tween::scaleTo(o, {{"scale", ng::Vec3{0, 1, 1}}, {"time", 0.25f}, {"easetype", "easeInBack"}});
  };
  close(panelOf(unlockAlert.get()));
  if (ng::RawImage* img = selectedPlayerImage.get())
    ng::Tween::scaleTo(&img->object(), {{"scale", ng::Vec3{0, 1, 1}}, {"time", 0.25f}, {"easetype", "easeInBack"},
                                        {"oncomplete", "DeactiveUnlockAlert"}, {"oncompletetarget", &object()}});
}

void PlayerUnlockHandler::OpenLessCoinsAlertDialog() {
  // The exact opposite of the affordable test on the card: a balance equal to the price brings up
  // no message.
  if (GetTotalMoney() < price()) ActiveLessCoinsText();
}

// Swaps the message in for the lock, the grey background and the slash, which OffLessCoinsText
// brings back. The message grows from zero width to a resting scale of 0.8, so its height is set
// to 0.8 from the start.
void PlayerUnlockHandler::ActiveLessCoinsText() {
  if (ng::SceneObject* o = lessCoinsText.get()) {
    o->transform().setLocalScale({0, 0.8f, 0.8f});
    ng::Tween::scaleTo(o, {{"scale", ng::Vec3{0.8f, 0.8f, 0.8f}}, {"time", 0.25f}, {"easetype", "easeInCirc"}});
    o->setActive(true);
  }
  setShown(LockedImg.get(), false);
  setShown(player_price_GreyBG.get(), false);
  setShown(slashImg.get(), false);
}

// The scene calls this to dismiss the message; the swap back happens 0.2 seconds later in the
// routine.
void PlayerUnlockHandler::DeActiveLessCoinsText() { startRoutine(OffLessCoinsText(0.2f)); }

ng::Routine PlayerUnlockHandler::OffLessCoinsText(float time) {
  co_await ng::wait::seconds(time);
  setShown(LockedImg.get(), true);
  setShown(lessCoinsText, false);
  setShown(player_price_GreyBG.get(), true);
  setShown(slashImg.get(), true);
}
