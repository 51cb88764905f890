#pragma once
// The rider card that opens over the selection screen when a rider's card is tapped: for a locked rider
// the mission and the coin price (and the buy control when the coins cover it), for an open rider the
// select button or a second tap on the same card.
#include <string>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace ng {
class RawImage;
class RectTransform;
class Text;
class UiImage;
}  // namespace ng
class PlayerData;
class PlayerSelection;

class PlayerUnlockHandler : public ng::Component {
 public:
  ng::Handle<ng::Text> text_heading, text_discription, text_discription_mission, text_stats;
  ng::Handle<ng::RectTransform> percentageBar;
  ng::Handle<ng::RectTransform> unlockAlert;
  ng::Handle<ng::Text> player_price, player_price2, totalEarningsText;
  ng::Handle<ng::UiImage> player_price_GreyBG, player_price_PurpleBG, slashImg;
  ng::Handle<ng::SceneObject> disPlayPlayerRef;
  ng::Handle<ng::RawImage> selectedPlayerImage;
  ng::Handle<ng::UiImage> LockedImg;
  ng::Handle<ng::SceneObject> lessCoinsText;
  ng::Handle<ng::SceneObject> selectPlayerButton;
  ng::Handle<ng::SceneObject> selectedPlayerButton;
  ng::Handle<ng::SceneObject> playerUnlockPaticle;
  ng::Handle<ng::SceneObject> playerToUnlock;
  ng::Handle<PlayerSelection> currentPlayerPSref;
  ng::Handle<PlayerData> currentPlayerDataRef;
  std::string currentPlayerName;
  static inline int clickCount = 0;
  int openedPlayerNumber = 0;

  void onWake() override;
  void onFirstFrame() override;
  void onDestroy() override;

  void OnUnlockButtonPressed(PlayerData* playerData, int indexNumber, bool isLocked, PlayerSelection* selectedPSref);
  // Bound in the scene.
  void buyPlayer();
  void UpdateSelectPlayerButton();
  void DeActiveAlert();
  void OpenLessCoinsAlertDialog();
  void DeActiveLessCoinsText();
  void DeactiveUnlockAlert() {}

  static int GetTotalMoney();
  void SetTotalMoney(int totalMoney);
  void UpdateTotalEarnings(int totalMoney);
  void UpdateAllOtherPlayers(int selectedPlayerIndex);
  // The price of the opened rider: its value, at least 1 coin.
  int price() const;

 private:
  void ResetAllButtons();
  void ActiveLessCoinsText();
  ng::Routine OffLessCoinsText(float time);
  ng::Routine hideCelebration(float after);
  void openTweens();
  bool subscribed_ = false;
};
