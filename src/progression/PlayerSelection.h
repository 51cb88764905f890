#pragma once
// The rider selection screen: one card per catalogue rider in a scrolling row, the pick of the rider to
// race with, and around it the selected rider's picture (SelectPlayer), the selected rider in 3D with
// the new-rider badge (DisplaySelectedPlayer) and the badge alone (DisplayPlayerNumber).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace ng {
class AudioClip;
class AudioSource;
class Button;
class RawImage;
class RectTransform;
class Text;
class Texture;
class Toggle;
}  // namespace ng
class PlayerData;
class PlayerList;

class PlayerSelectionData : public ng::Component {
 public:
  int number = 0;
  ng::Handle<ng::Button> unlockButton;
  ng::Handle<ng::Toggle> selectButton;
  ng::Handle<ng::RawImage> playerBgImage;
  ng::Handle<ng::RawImage> playerImage;
  // [0] locked, [1] new rider, [2] selected, [3] owned.
  std::vector<std::shared_ptr<ng::Texture>> levelBgTextures;
  ng::Handle<ng::SceneObject> playerSampleRef;
  ng::Handle<PlayerData> playersData;
  static inline int targetNumber = 0;
  int current_X_Value = 0;
  std::string targetMessage;
};

class PlayerSelection : public PlayerSelectionData {
 public:
  static inline ng::Event<> OnPlayerSelection;
  static inline ng::Event<PlayerData*, int, bool, PlayerSelection*> OnUnlockButtonPressed;
  float scalingOnSelectObj = 1.2f;
  ng::Handle<PlayerList> playerList;

  void onWake() override;
  void onFirstFrame() override;
  void onDestroy() override;

  void ShowLockedPlayerAlert();
  void OnPlayerSelect();
  void SelectPlayer(bool res);
  void SetNewPlayerAsSelectedOne();
  void PlayerUnlocked();
  void ShowSelectedPlayer() {}
  ng::Routine NewPlayerEffect();

  // The background texture shown now, or nullptr.
  ng::Texture* shownBackground() const;

 private:
  void showBackground(int index);
  int state() const;
  bool subscribed_ = false;
};

class PlayerSelectionManager : public ng::Component {
 public:
  static inline ng::Handle<PlayerSelectionManager> instance;
  ng::Handle<ng::RectTransform> content;
  ng::Handle<ng::Transform> item;
  ng::Handle<PlayerList> playerList;
  std::string playerName = "Player_";
  std::vector<ng::Handle<ng::SceneObject>> allPlayersList;
  float contentXPos = 0;
  float cellSize = 0;
  ng::Handle<ng::RectTransform> contentRect;
  int scrollFlag = 0;
  ng::Vec2 contentStoredPos;

  void onWake() override;
  void ChangeContentPositionOnSelectedPlayer(int selectedPlayerNumber);
  void ResetScalingOnOtherPlayers(int tappedIndexNo);
  // Bound in the scene.
  void MainMenu();
  void GoToMainMenu();
  void OnBeginDrag() { scrollFlag = 0; }
  void OnEndDrag();
  static int GetSelectedPLayerNumber();
  static void CheckPlayingWithNewCharacter();

  PlayerSelection* card(int index) const;

 private:
  ng::Routine glide(ng::Vec2 target);
};

class PlayerSelectionSound : public ng::Component {
 public:
  static inline ng::Handle<PlayerSelectionSound> instance;
  std::shared_ptr<ng::AudioClip> unlockButtonSound, selectButtonSound;
  ng::Handle<ng::AudioSource> buttonAudioSource;
  // How often each clip was started, for scripted checks.
  int unlockSoundsPlayed = 0, buttonSoundsPlayed = 0;
  void onWake() override { instance = this; }
  void ButtonSound();
  void UnlockButtonSound();
};

class SelectPlayer : public ng::Component {
 public:
  ng::Handle<ng::RawImage> _rawImage;
  void onWake() override;
  void onFirstFrame() override { OnPlayerChanged(); }
  void onDestroy() override;
  void OnPlayerChanged();
  void PlayerSelection() {}

 private:
  bool subscribed_ = false;
};

// The swing of a new-rider badge, shared by the two badge holders.
class BadgeSwing : public ng::Component {
 public:
  ng::Handle<ng::Text> text_displayNewCharacter;
  float effDelay = 0;
  float dur = 0;
  void ShakeEffectRight();
  void ShakeEffectLeft();
  // Riders 2..N of the catalogue in a new state (0, 1 or 2).
  static int countNewRiders();

 protected:
  ng::SceneObject* badge() const;
  // Shows the badge for a count above 0 and starts its swing; returns false when it stays hidden.
  bool showCount(int count);
};

class DisplaySelectedPlayer : public BadgeSwing {
 public:
  ng::Handle<PlayerList> playerList;
  int selectedPlayer = 0;
  ng::Handle<ng::Transform> spawnPoint;
  int totalNewPlayers = 0;
  ng::Handle<ng::SceneObject> shownRider;
  void onWake() override;
  void onFirstFrame() override;
};

class DisplayPlayerNumber : public BadgeSwing {
 public:
  void onFirstFrame() override;
};

// Opens a scene by name from a button binding.
class SceneOpener : public ng::Component {
 public:
  void Open(const std::string& sceneName);
};
