/*
 * Builds the row of rider cards, keeps their look in step with the saved choice, and runs the
 * picture, the 3D copy and the badge that show riders elsewhere. The manager wakes first, loads
 * the rider states and creates the cards; each card then finishes its setup on its first frame
 * from the sample rider attached to it. Cards agree through the static targetNumber and
 * OnPlayerSelection: a pick writes the number, then raises the event, and the subscribed cards
 * redraw themselves. Rider numbers start at 1, while list indexes start at 0.
 */
#include "progression/PlayerSelection.h"

#include <algorithm>

#include "flow/LevelSelectionUImanager.h"
#include "flow/PlayerPresfManager.h"
#include "flow/PrefsTable.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/project.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "progression/PlayerData.h"
#include "progression/PlayerStatsEnum.h"
#include "services/LaunchNotification.h"
#include "services/UiEffects.h"

NG_COMPONENT(PlayerSelection) {
  t.field("number", &PlayerSelection::number);
  t.field("unlockButton", &PlayerSelection::unlockButton);
  t.field("selectButton", &PlayerSelection::selectButton);
  t.field("playerBgImage", &PlayerSelection::playerBgImage);
  t.field("playerImage", &PlayerSelection::playerImage);
  t.field("levelBgTextures", &PlayerSelection::levelBgTextures);
  t.field("scalingOnSelectObj", &PlayerSelection::scalingOnSelectObj);
  t.field("playerList", &PlayerSelection::playerList);
  t.op("ShowLockedPlayerAlert", &PlayerSelection::ShowLockedPlayerAlert);
  t.op("SelectPlayer", &PlayerSelection::SelectPlayer);
}

NG_COMPONENT(PlayerSelectionManager) {
  t.field("content", &PlayerSelectionManager::content);
  t.field("item", &PlayerSelectionManager::item);
  t.field("playerList", &PlayerSelectionManager::playerList);
  t.field("playerName", &PlayerSelectionManager::playerName);
  t.op("MainMenu", &PlayerSelectionManager::MainMenu);
  t.op("GoToMainMenu", &PlayerSelectionManager::GoToMainMenu);
  t.op("OnBeginDrag", &PlayerSelectionManager::OnBeginDrag);
  t.op("OnEndDrag", &PlayerSelectionManager::OnEndDrag);
}

NG_COMPONENT(PlayerSelectionSound) {
  t.field("unlockButtonSound", &PlayerSelectionSound::unlockButtonSound);
  t.field("selectButtonSound", &PlayerSelectionSound::selectButtonSound);
  t.field("buttonAudioSource", &PlayerSelectionSound::buttonAudioSource);
  t.op("ButtonSound", &PlayerSelectionSound::ButtonSound);
  t.op("UnlockButtonSound", &PlayerSelectionSound::UnlockButtonSound);
}

NG_COMPONENT(SelectPlayer) { t.op("PlayerSelection", &SelectPlayer::PlayerSelection); }

NG_COMPONENT(DisplaySelectedPlayer) {
  t.field("playerList", &DisplaySelectedPlayer::playerList);
  t.field("spawnPoint", &DisplaySelectedPlayer::spawnPoint);
  t.field("text_displayNewCharacter", &DisplaySelectedPlayer::text_displayNewCharacter);
  // The swing names these two methods as strings in its "oncomplete" entries, so the spelling must
  // stay the same in both places.
  t.op("ShakeEffectRight", &DisplaySelectedPlayer::ShakeEffectRight);
  t.op("ShakeEffectLeft", &DisplaySelectedPlayer::ShakeEffectLeft);
}

NG_COMPONENT(DisplayPlayerNumber) {
  t.field("text_displayNewCharacter", &DisplayPlayerNumber::text_displayNewCharacter);
  t.op("ShakeEffectRight", &DisplayPlayerNumber::ShakeEffectRight);
  t.op("ShakeEffectLeft", &DisplayPlayerNumber::ShakeEffectLeft);
}

NG_COMPONENT(SceneOpener) { t.op("Open", &SceneOpener::Open); }

namespace {
int cachedState(int rider) {
  const auto& s = PlayerPresfManager::playersStatsValue;
  // The cache is indexed by the rider number itself, so slot 0 is passed over and a size of 6
  // serves riders 1 to 5. A number outside that range reads as locked.
  return rider >= 1 && rider < static_cast<int>(s.size()) ? s[static_cast<size_t>(rider)] : PlayerStatsEnum::locked;
}
void setCachedState(int rider, int state) {
  auto& s = PlayerPresfManager::playersStatsValue;
  // Changes only the cached list; an unknown rider is ignored. Saving takes a separate call to
  // Prefs_SetPlayerStats.
  if (rider >= 1 && rider < static_cast<int>(s.size())) s[static_cast<size_t>(rider)] = state;
}
// Below 0 the rider is still closed, above 2 it no longer counts as new.
bool isNew(int state) { return state >= 0 && state <= 2; }
}  // namespace

// ---- One card

int PlayerSelection::state() const { return cachedState(number); }

ng::Texture* PlayerSelection::shownBackground() const {
  ng::RawImage* bg = playerBgImage.get();
  return bg ? bg->texture.get() : nullptr;
}

void PlayerSelection::showBackground(int index) {
  ng::RawImage* bg = playerBgImage.get();
  if (!bg) return;
  // An index without a texture keeps the current picture. The image's enabled flag is not touched
  // here, so callers that need the background visible must switch it on themselves.
  if (index >= 0 && index < static_cast<int>(levelBgTextures.size()))
    bg->texture = levelBgTextures[static_cast<size_t>(index)];
}

void PlayerSelection::onWake() {
  // The event is static and shared by the cards, so one raise reaches every subscribed card, the
  // sender included.
  OnPlayerSelection.add(this, &PlayerSelection::OnPlayerSelect);
  subscribed_ = true;
  // The unlock button and the rider's picture lead to the same handler, so a tap on either one
  // reports the card.
  if (ng::Button* b = unlockButton.get()) b->clicked.add(this, &PlayerSelection::ShowLockedPlayerAlert);
  if (ng::RawImage* img = playerImage.get())
    if (auto* b = img->object().getComponent<ng::Button>()) b->clicked.add(this, &PlayerSelection::ShowLockedPlayerAlert);
  if (ng::Toggle* t = selectButton.get()) t->valueChanged.add(this, &PlayerSelection::SelectPlayer);
}

void PlayerSelection::onDestroy() {
  // The static event outlives the card, so the card must take itself off the list or a later raise
  // would call into a destroyed object.
  if (subscribed_) OnPlayerSelection.remove(this, &PlayerSelection::OnPlayerSelect);
  subscribed_ = false;
}

void PlayerSelection::onFirstFrame() {
  // Read here and not in onWake, because the manager attaches the sample only after it has
  // activated the card.
  if (ng::SceneObject* sample = playerSampleRef.get()) playersData = sample->getComponent<PlayerData>();
  PlayerData* p = playersData.get();
  if (ng::RawImage* img = playerImage.get()) img->texture = p ? p->characterTexture : nullptr;
  // Rider 1 needs no unlocking: both controls are hidden and its cached state is set to played.
  // That write must precede OnPlayerSelect below, which then draws the card as owned when another
  // rider is selected.
  if (number == 1) {
    if (ng::Toggle* t = selectButton.get()) t->object().setActive(false);
    if (ng::Button* b = unlockButton.get()) b->object().setActive(false);
    if (ng::RawImage* bg = playerBgImage.get()) bg->setEnabled(true);
    showBackground(2);
    setCachedState(1, PlayerStatsEnum::playedWithNewCharcter);
  } else if (p) {
    int counter = 0;
    // An unknown unlock type leaves current_X_Value at its former number.
    if (PlayerData::counterOf(p->_unlockType, state(), p->valueToUnlock, counter)) current_X_Value = counter;
  }
  // The selected card reports itself once at the start, so listeners of OnUnlockButtonPressed
  // receive its rider without a tap.
  if (number == targetNumber) ShowLockedPlayerAlert();
  OnPlayerSelect();
}

// Despite its name this also runs for open riders: the bool in the event tells listeners whether
// the rider is locked. A locked card stops after the event and is neither marked nor enlarged.
void PlayerSelection::ShowLockedPlayerAlert() {
  if (state() == PlayerStatsEnum::locked) {
    OnUnlockButtonPressed.raise(playersData.get(), number, true, this);
    return;
  }
  OnUnlockButtonPressed.raise(playersData.get(), number, false, this);
  if (number == targetNumber) {
    // Set without notifying, because valueChanged is wired to SelectPlayer and would run the
    // selection code again from inside this handler.
    if (ng::Toggle* t = selectButton.get()) t->setIsOnWithoutNotify(true);
    showBackground(2);
    transform().setLocalScale({scalingOnSelectObj, scalingOnSelectObj, 0});
  }
}

// Redraws this card by comparing its number with targetNumber, so whoever raises OnPlayerSelection
// must have written targetNumber beforehand.
void PlayerSelection::OnPlayerSelect() {
  if (number == targetNumber) {
    ng::logf("num {} targetNumber {}", number, targetNumber);
    showBackground(2);
    // The owned look below disables this image, so a card that becomes selected has to enable it
    // again.
    if (ng::RawImage* bg = playerBgImage.get()) bg->setEnabled(true);
    if (ng::Toggle* t = selectButton.get()) t->setIsOnWithoutNotify(true);
    return;
  }
  if (ng::Toggle* t = selectButton.get()) t->setIsOnWithoutNotify(false);
  // Closed riders get texture 0 and played ones the owned look. A state in between, a new rider,
  // matches neither branch and keeps the background it has.
  const int s = state();
  if (s < 0) {
    showBackground(0);
  } else if (s >= PlayerStatsEnum::playedWithNewCharcter) {
    showBackground(3);
    if (ng::RawImage* bg = playerBgImage.get()) bg->setEnabled(false);
  }
}

void PlayerSelection::SelectPlayer(bool res) {
  // A tap on the selected card switches its toggle off; it is put back on so that the choice
  // cannot be emptied. Nothing is saved or raised in that case.
  if (number == targetNumber) {
    if (ng::Toggle* t = selectButton.get()) t->setIsOnWithoutNotify(true);
    showBackground(2);
    return;
  }
  // Other cards act only when their toggle goes on.
  if (!res) return;
  // The number is stored before the event is raised; otherwise the old card would still find
  // itself selected and keep its mark.
  targetNumber = number;
  PlayerPresfManager::Prefs_Selected_Player_Num(number);
  showBackground(2);
  OnPlayerSelection.raise();
}

void PlayerSelection::SetNewPlayerAsSelectedOne() {
  if (ng::Toggle* t = selectButton.get()) t->setIsOnWithoutNotify(true);
  targetNumber = number;
  PlayerPresfManager::Prefs_Selected_Player_Num(number);
  // The cached state changes before the raise, so handlers that look it up already see the rider
  // as played. The lasting save follows at the end.
  setCachedState(number, PlayerStatsEnum::playedWithNewCharcter);
  OnPlayerSelection.raise();
  if (ng::RawImage* bg = playerBgImage.get()) bg->setEnabled(true);
  showBackground(2);
  PlayerPresfManager::Prefs_SetPlayerStats(number, PlayerStatsEnum::playedWithNewCharcter);
}

void PlayerSelection::PlayerUnlocked() {
  if (ng::Toggle* t = selectButton.get()) t->object().setActive(false);
  PlayerData* p = playersData.get();
  // Day-count riders at state 0 or below are recorded as unlocked from play; the next test, which
  // reads the state afresh, covers riders that are still locked.
  if (p && p->_unlockType == PlayerData::Unlock_with_X_consecutive_days && state() <= 0)
    PlayerPresfManager::Prefs_SetPlayerStats(number, PlayerStatsEnum::unlockedFromGamePlay);
  if (state() == PlayerStatsEnum::locked)
    PlayerPresfManager::Prefs_SetPlayerStats(number, PlayerStatsEnum::unlockedFromPlayerSelection);
  const int s = state();
  // Negative states show the locked texture, 0 to 2 the new-rider one, and higher states the
  // selected one.
  showBackground(s < 0 ? 0 : (s <= 2 ? 1 : 2));
}

ng::Routine PlayerSelection::NewPlayerEffect() {
  for (int count = 0;; ++count) co_await ng::wait::seconds(0.5);
}

// ---- The screen

PlayerSelection* PlayerSelectionManager::card(int index) const {
  // The index starts at 0, so card(0) is rider 1. The result is also nullptr when the card object
  // is gone or carries no PlayerSelection.
  if (index < 0 || index >= static_cast<int>(allPlayersList.size())) return nullptr;
  ng::SceneObject* o = allPlayersList[static_cast<size_t>(index)].get();
  return o ? o->getComponent<PlayerSelection>() : nullptr;
}

void PlayerSelectionManager::onWake() {
  instance = this;
  // A list set on the component wins; the shared catalogue is only the fallback. With neither, no
  // cards are built and contentRect stays unset, which makes later scroll requests do nothing.
  if (!playerList) playerList = PlayerList::instance;
  PlayerList* list = playerList.get();
  if (!list) {
    ng::log("PlayerList is not assign...start from MainScreen");
    return;
  }
  // Must come before the cards are made: they rely on the rider states and on targetNumber, which
  // is taken from selectedPlayerNum right after Init.
  PlayerPresfManager::Init(list->count());
  PlayerSelectionData::targetNumber = PlayerPresfManager::selectedPlayerNum;
  ng::Transform* tpl = item.get();
  ng::RectTransform* row = content.get();
  if (!tpl || !row) {
    ng::log("PlayerSelectionManager: the card template or the row is not set");
    return;
  }
  for (int i = 0; i < list->count(); ++i) {
    PlayerData* rider = list->at(i);
    ng::SceneObject* cardObj = ng::instantiate(&tpl->object(), tpl->position(), tpl->rotation());
    cardObj->setName(playerName + std::to_string(i + 1));
    cardObj->transform().setParent(&row->transform(), false);
    PlayerSelection* c = cardObj->getComponent<PlayerSelection>();
    if (c) c->number = i + 1;
    cardObj->transform().setLocalPosition({0, 0, 0});
    cardObj->transform().setLocalScale({1, 1, 1});
    cardObj->setActive(true);
    // A missing rider still gets a card, only without a sample, so that entry i of allPlayersList
    // remains rider i + 1.
    if (rider) {
      ng::Transform& rt = rider->transform();
      ng::SceneObject* sample = ng::instantiate(&rider->object(), rt.position(), rt.rotation());
      sample->transform().setParent(&cardObj->transform(), true);
      sample->setActive(true);
      if (c) c->playerSampleRef = sample;
    }
    allPlayersList.push_back(cardObj->handle());
  }
  const int n = list->count();
  // Used as they are when the row has no grid layout.
  ng::Vec2 cell{100, 100}, spacing{0, 0};
  if (auto* grid = row->object().getComponent<ng::GridLayoutGroup>()) {
    cell = grid->cellSize;
    spacing = grid->spacing;
  }
  const bool odd = n % 2 == 1;
  // An odd count adds one more cell width to the margin of 50. With cells of 100 and no spacing, 5
  // riders give 150 + 500 = 650 wide and 280 high; 4 riders give 50 + 400 = 450 wide and 180 high.
  const float width = (odd ? cell.x + 50 : 50) + (cell.x + spacing.x) * static_cast<float>(n);
  const float height = odd ? cell.y + 10 + 170 : 180;
  row->sizeDelta = {width, height};
  contentRect = row;
  // The resting x of the row, from which later scroll targets are measured, so repeated scrolls do
  // not add up.
  contentXPos = row->anchoredPosition.x;
  cellSize = cell.x + spacing.x;
}

void PlayerSelectionManager::ChangeContentPositionOnSelectedPlayer(int n) {
  PlayerList* list = playerList.get();
  ng::RectTransform* row = contentRect.get();
  // Rider 1 and numbers beyond the catalogue never move the row.
  if (!list || !row || n < 2 || n > list->count()) return;
  // Rider 2 sits at the resting position and each further rider shifts the row one cell to the
  // left. With a resting x of 0 and a cellSize of 100, rider 5 gives -300; y keeps its present
  // value.
  startRoutine(glide({contentXPos - static_cast<float>(n - 2) * cellSize, row->anchoredPosition.y}));
}

ng::Routine PlayerSelectionManager::glide(ng::Vec2 target) {
  for (float t = 0; t < 0.8f; t += ng::Time::deltaTime()) {
    // Looked up again every frame, because the row can disappear while the routine is waiting.
    if (ng::RectTransform* row = contentRect.get()) {
      // Closes a share of the remaining gap, so the row starts fast and slows down: a frame of
      // 0.02 s gives 0.1, or 30 of a gap of 300. The clamp keeps frames longer than 0.2 s from
      // overshooting the target.
      const float k = std::clamp(5.0f * ng::Time::deltaTime(), 0.0f, 1.0f);
      row->anchoredPosition = row->anchoredPosition + (target - row->anchoredPosition) * k;
    }
    co_await ng::wait::frame();
  }
}

void PlayerSelectionManager::ResetScalingOnOtherPlayers(int t) {
  for (int i = 0; i < static_cast<int>(allPlayersList.size()); ++i) {
    ng::SceneObject* o = allPlayersList[static_cast<size_t>(i)].get();
    if (!o) continue;
    // The argument is a rider number: 3 enlarges the card at index 2 and returns the others to
    // normal size. A number that matches no card, such as 0, resets them all.
    const float s = i == t - 1 ? 1.2f : 1.0f;
    o->transform().setLocalScale({s, s, 0});
  }
}

void PlayerSelectionManager::MainMenu() {
  LevelSelectionUImanager::levelLoaded = false;
  // The level selection object is destroyed explicitly, if one is alive, before the scene change
  // is requested.
  if (LevelSelectionUImanager* overlay = LevelSelectionUImanager::instance.get()) ng::destroy(&overlay->object());
  PrefsTable::calledByPs.setInt(1);
  ng::engine().loadScene("FirstScene");
}

void PlayerSelectionManager::GoToMainMenu() {
  ng::log("Loaded from Here");
  ng::engine().loadScene("MainScreen");
}

void PlayerSelectionManager::OnEndDrag() {
  // Reads 1 once a drag has ended and 0 from the moment one begins.
  scrollFlag = 1;
  if (ng::RectTransform* row = contentRect.get()) contentStoredPos = row->anchoredPosition;
}

int PlayerSelectionManager::GetSelectedPLayerNumber() { return PlayerPresfManager::Prefs_Selected_Player_Num(); }

void PlayerSelectionManager::CheckPlayingWithNewCharacter() {
  const int n = PlayerSelectionData::targetNumber;
  // Only a rider whose unlock alert has been displayed moves on to played; any other state is left
  // alone.
  if (cachedState(n) == PlayerStatsEnum::displayedUnlockedAlert)
    PlayerPresfManager::Prefs_SetPlayerStats(n, PlayerStatsEnum::playedWithNewCharcter);
}

// ---- Sounds

void PlayerSelectionSound::ButtonSound() {
  // Counted before the source is looked up, so the number rises even when no audio source is set.
  ++buttonSoundsPlayed;
  if (ng::AudioSource* s = buttonAudioSource.get()) s->playOneShot(selectButtonSound);
}

void PlayerSelectionSound::UnlockButtonSound() {
  ++unlockSoundsPlayed;
  if (ng::AudioSource* s = buttonAudioSource.get()) s->playOneShot(unlockButtonSound);
}

// ---- The selected rider's picture

void SelectPlayer::onWake() {
  _rawImage = object().getComponent<ng::RawImage>();
  // Later changes of rider arrive through this event; the first picture comes from the direct call
  // in onFirstFrame.
  LaunchNotification::OnPlayerChanged.add(this, &SelectPlayer::OnPlayerChanged);
  subscribed_ = true;
}

void SelectPlayer::onDestroy() {
  if (subscribed_) LaunchNotification::OnPlayerChanged.remove(this, &SelectPlayer::OnPlayerChanged);
  subscribed_ = false;
}

void SelectPlayer::OnPlayerChanged() {
  PlayerList* list = PlayerList::instance.get();
  ng::RawImage* img = _rawImage.get();
  if (!list || !img) return;
  // The saved number is first mapped to one the catalogue can serve, then lowered by 1 for at().
  // If the rider, the list or the image is missing, the old picture stays.
  const int n = PlayerPresfManager::UsableRiderNum(PlayerPresfManager::Prefs_Selected_Player_Num(), list->count());
  if (PlayerData* p = list->at(n - 1)) img->texture = p->characterTexture;
}

// ---- New-rider badges

int BadgeSwing::countNewRiders() {
  PlayerList* list = PlayerList::instance.get();
  if (!list) return 0;
  int count = 0;
  // Starts at 2 because rider 1 is open from the beginning. States 0, -1 and 2 for riders 2 to 4
  // count as two new riders.
  for (int n = 2; n <= list->count(); ++n)
    if (isNew(cachedState(n))) ++count;
  return count;
}

ng::SceneObject* BadgeSwing::badge() const {
  ng::Text* t = text_displayNewCharacter.get();
  // The badge is the parent object of the number text, so hiding it takes the text along.
  ng::Transform* parent = t ? t->transform().parent() : nullptr;
  return parent ? &parent->object() : nullptr;
}

// Prepares the badge and its number; the caller starts the swing when the result is true.
bool BadgeSwing::showCount(int count) {
  ng::SceneObject* b = badge();
  if (b) b->setActive(count > 0);
  if (ng::Text* t = text_displayNewCharacter.get()) t->setText(std::to_string(count));
  if (count <= 0) {
    ng::Tween::stop(&object());
    return false;
  }
  return true;
}

void BadgeSwing::ShakeEffectRight() {
  ng::SceneObject* b = badge();
  if (!b) return;
  // Tilts the badge at once and lets it spring back upright, after which the callback tilts it the
  // other way. The two methods go on calling each other until badge() finds nothing. The callback
  // target is this component's object, since the tween itself runs on the badge.
  b->transform().setEulerAngles({0, 0, 30});
  ng::Tween::rotateTo(b, {{"rotation", ng::Vec3{0, 0, 0}}, {"time", dur}, {"delay", effDelay},
                          {"easetype", "easeOutElastic"}, {"oncomplete", "ShakeEffectLeft"},
                          {"oncompletetarget", &object()}});
}

void BadgeSwing::ShakeEffectLeft() {
  ng::SceneObject* b = badge();
  if (!b) return;
  b->transform().setEulerAngles({0, 0, -30});
  ng::Tween::rotateTo(b, {{"rotation", ng::Vec3{0, 0, 0}}, {"time", dur}, {"delay", effDelay},
                          {"easetype", "easeOutElastic"}, {"oncomplete", "ShakeEffectRight"},
                          {"oncompletetarget", &object()}});
}

void DisplaySelectedPlayer::onWake() {
  selectedPlayer = PlayerPresfManager::Prefs_Selected_Player_Num();
  PlayerList* list = playerList.get();
  ng::Transform* point = spawnPoint.get();
  if (!list || !point) return;
  // A saved rider outside the catalogue shows rider 1.
  PlayerData* p = list->at(PlayerPresfManager::UsableRiderNum(selectedPlayer, list->count()) - 1);
  if (!p) return;
  ng::Transform& rt = p->transform();
  ng::SceneObject* copy = ng::instantiate(&p->object(), rt.position(), rt.rotation());
  copy->transform().setParent(point->parent(), true);
  copy->transform().setLocalPosition(point->localPosition());
  copy->transform().setLocalScale(point->localScale());
  // A negative result means there is no such layer, and the copy then keeps its own.
  if (const int layer = ng::Layers::nameToLayer("Notification"); layer >= 0) copy->setLayerRecursive(layer);
  copy->setActive(true);
  shownRider = copy;
}

void DisplaySelectedPlayer::onFirstFrame() {
  totalNewPlayers = countNewRiders();
  if (showCount(totalNewPlayers)) {
    // The wobble is added only for a visible badge, so one with no new riders gets no extra
    // component.
    if (ng::SceneObject* b = badge()) {
      auto* w = b->addComponent<WobbleEffect>();
      w->dur = 0.5f;
      w->wobbleAmount = 1.5f;
    }
    ShakeEffectRight();
  }
  // Takes effect from the second swing on, as the first was started with the earlier values. From
  // then on each swing lasts 1 with no delay.
  effDelay = 0;
  dur = 1;
}

void DisplayPlayerNumber::onFirstFrame() {
  // Without a catalogue the badge stays as the scene set it, whereas DisplaySelectedPlayer counts
  // 0 in that case and hides it.
  if (!PlayerList::instance) return;
  if (showCount(countNewRiders())) ShakeEffectRight();
  // Set after the first swing has started, so the pause of 1 between swings begins with the
  // second.
  dur = 1;
  effDelay = 1;
}

void SceneOpener::Open(const std::string& sceneName) { ng::engine().loadScene(sceneName); }
