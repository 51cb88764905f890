/*
 * Maps the positions of up to four racers onto a progress bar and a ranked table. SetPlayer and
 * SetOpponent store a target and a scale from track distance to bar width, then start a delay that
 * drops the reached flags to 0, which lets tracking begin. From then on the frame update moves the
 * markers and writes one sort key per racer into posX, and a repeating call sorts those keys and
 * rewrites names, colours and the crown's target. setUpRoutine has to come first, because it sizes
 * posX and computes the bar distance that the scales use.
 */
#include "replay/TrackTarget.h"

#include <algorithm>
#include <numeric>

#include "flow/GamePlayUIManager.h"
#include "flow/GlobalValues.h"
#include "flow/LevelSelectionUImanager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "replay/GhostRecord.h"
#include "replay/OpponentVehicle.h"
#include "replay/RecordingManager.h"
#include "replay/ReplayManager.h"
#include "rider/BikeController.h"

NG_COMPONENT(TrackTarget) {
  t.field("playerPathLength", &TrackTarget::playerPathLength);
  t.field("playerTrackerFG", &TrackTarget::playerTrackerFG);
  t.field("playerPathIndicator", &TrackTarget::playerPathIndicator);
  t.field("opponentPathIndicator", &TrackTarget::opponentPathIndicator);
  t.field("opponentIcons", &TrackTarget::opponentIcons);
  t.field("opponentKillMarker", &TrackTarget::opponentKillMarker);
  t.field("opponentCrossMarker", &TrackTarget::opponentCrossMarker);
  t.field("currentLevelNo", &TrackTarget::currentLevelNo);
  t.field("nextLevelNo", &TrackTarget::nextLevelNo);
  t.field("namesText", &TrackTarget::namesText);
  t.field("plrColor", &TrackTarget::plrColor);
  t.field("normalColor", &TrackTarget::normalColor);
  t.field("plrTexture", &TrackTarget::plrTexture);
  t.field("normalTexture", &TrackTarget::normalTexture);
  t.field("namesImg", &TrackTarget::namesImg);
  t.field("leaderBoardParent", &TrackTarget::leaderBoardParent);
  t.field("stepBackValue", &TrackTarget::stepBackValue);
  t.field("rankList", &TrackTarget::rankList);
  t.field("plrRankColor", &TrackTarget::plrRankColor);
  t.field("normalRankColor", &TrackTarget::normalRankColor);
  // setUpRoutine schedules this method by its string name, so both spellings have to stay equal.
  t.op("RepeatSortOder", &TrackTarget::RepeatSortOder);
}
NG_COMPONENT(FollowTargetCrown) { t.field("pos", &FollowTargetCrown::pos); }

namespace {
// Null components are skipped, so marker lists may contain empty slots.
void show(ng::Component* c, bool on) {
  if (c) c->object().setActive(on);
}
}  // namespace

// Indices outside 0..3 are ignored. The first valid call creates all four slots, so setCrown(1, t)
// leaves 0, 2 and 3 as empty handles. The list is static and onDestroy does not clear it, so its
// entries outlast the component.
void TrackTarget::setCrown(int i, ng::Transform* t) {
  if (i < 0 || i > 3) return;
  if (crowns.size() < 4) crowns.resize(4);
  crowns[static_cast<size_t>(i)] = t;
}

// Grows only as far as needed: setName(1, n) on an empty list leaves two entries. Readers
// therefore have to check the size before they index.
void TrackTarget::setName(int i, const std::string& n) {
  if (i < 0 || i > 3) return;
  if (names.size() < static_cast<size_t>(i) + 1) names.resize(static_cast<size_t>(i) + 1);
  names[static_cast<size_t>(i)] = n;
}

// A missing marker reads as 0, and setMarkerX ignores writes to it, so callers need no null checks
// of their own.
float TrackTarget::markerX(const ng::Handle<ng::RectTransform>& m) const { return m ? m->anchoredPosition.x : 0.0f; }
void TrackTarget::setMarkerX(const ng::Handle<ng::RectTransform>& m, float x) {
  if (m) m->anchoredPosition.x = x;
}

void TrackTarget::onWake() {
  instance = this;
  ghostlinks::trackTarget = handle();
  totalVehicles = 4;
  ng::log(".***************** 4");
  for (const auto& m : opponentKillMarker) show(m.get(), false);
  for (const auto& m : opponentCrossMarker) show(m.get(), false);
}

void TrackTarget::onFirstFrame() { startRoutine(setUpRoutine()); }

// Runs in stages: listeners and zeroed state, a short wait for the RecordingManager, 0.1 s until
// the leaderboard is scheduled, and another 4.9 s until delayTime is set.
ng::Routine TrackTarget::setUpRoutine() {
  GamePlayUIManager::OnHelpScreenDeactive.add(this, &TrackTarget::OnHelpScreenDeactived);
  if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) {
    // The handle is kept so that onDestroy unsubscribes from this same object, even if the static
    // instance has changed by then.
    hud_ = hud->handle();
    hud->OnLevelCompleted.add(this, &TrackTarget::OnLevelCompleted);
  }
  if (leaderBoardParent) leaderBoardParent->setActive(false);
  // Until this line posX is empty, and onFrame and SortOrder both return early on fewer than four
  // entries.
  posX.assign(4, 0.0f);
  EnableGamePlayUi(false);
  percentage = 0;
  oppo1 = oppo2 = oppo3 = false;
  delayTime = false;
  opponentXPos = {0, 0, 0};
  ng::logf("************ {} {} {} {}", posX[0], posX[1], posX[2], posX[3]);
  // A flag of 1 holds a racer still: TrackPlayer and TrackOpponents skip it until releaseRoutine
  // sets the flag to 0.
  playerReached = 1;
  opponentReached = {1, 1, 1};
  targetOpponent = {};
  length = playerPathLength ? playerPathLength->sizeDelta.x : 0.0f;
  // The marker's own width is taken off its travel: a bar of 600 with a marker of 40 gives 560.
  targetDistance = length - (playerPathIndicator ? playerPathIndicator->sizeDelta.x : 0.0f);
  if (GamePlayUIManager::selectedLevel <= 0) GamePlayUIManager::selectedLevel = 1;
  // Gives up after three frames; without a manager the setup goes on and the replay-start listener
  // is not added.
  for (int i = 0; i < 3 && !RecordingManager::instance; ++i) co_await ng::wait::frame();
  if (RecordingManager* rm = RecordingManager::instance.get()) rm->OnPlayerReplayStarted.add(this, &TrackTarget::On_PlayerReplay_Started);
  if (RecordingManager::opponentNum < 1) RecordingManager::opponentNum = 1;
  co_await ng::wait::seconds(0.1);
  ReplayManager* rpm = ReplayManager::instance.get();
  // The table is re-sorted only if the first opponent vehicle already has a target at this moment.
  // Otherwise the unsorted names written below stay in their rows.
  if (rpm && !rpm->opponentVehicles.empty() && rpm->opponentVehicles[0] && rpm->opponentVehicles[0]->target) {
    ng::engine().invoke(*this, "RepeatSortOder", 0.1f, 0.25f, true);
    leaderboardScheduled = true;
  }
  for (size_t i = 0; i < names.size() && i < namesText.size(); ++i)
    if (namesText[i]) namesText[i]->text = names[i];
  if (currentLevelNo) currentLevelNo->text = std::to_string(GlobalValues::currentLevelNumber);
  if (nextLevelNo) nextLevelNo->text = std::to_string(GlobalValues::currentLevelNumber + 1);
  co_await ng::wait::seconds(4.9);
  delayTime = true;
}

void TrackTarget::onDestroy() {
  // This event is static and outlives the component, so the listener has to be taken off here.
  GamePlayUIManager::OnHelpScreenDeactive.remove(this, &TrackTarget::OnHelpScreenDeactived);
  if (auto* hud = dynamic_cast<GamePlayUIManager*>(hud_.get())) hud->OnLevelCompleted.removeOwner(this);
  if (RecordingManager* rm = RecordingManager::instance.get()) rm->OnPlayerReplayStarted.removeOwner(this);
  // Both links are cleared only while they still point here, so a newer TrackTarget that has
  // already registered keeps its place.
  if (instance.get() == this) instance.reset();
  if (ghostlinks::trackTarget.get() == this) ghostlinks::trackTarget.reset();
}

void TrackTarget::EnableGamePlayUi(bool on) {
  if (playerPathLength) playerPathLength->object().setActive(on);
}

void TrackTarget::OnHelpScreenDeactived() {
  plrName = ng::Prefs::getString("PlayerName", "");
  // Slot 3 is the player. Only the list changes here; the row text follows at the next SortOrder.
  setName(3, plrName);
  EnableGamePlayUi(true);
  if (leaderBoardParent) leaderBoardParent->setActive(true);
}

std::string TrackTarget::milesText(float bodyX, float controllerX) {
  // The cast drops the fraction before the integer division, so a distance of 1234.7 becomes 1234
  // and then "123 MILES".
  const int d = static_cast<int>(bodyX - controllerX);
  return std::to_string(d / 10) + " MILES";
}

void TrackTarget::OnLevelCompleted() {
  EnableGamePlayUi(false);
  // Set before the bike check, so the camera flag changes even when there is no bike to measure a
  // distance from.
  CameraLerp::finished = true;
  BikeController* bike = BikeController::instance.get();
  if (!bike) return;
  const std::string text = milesText(bike->bodyTransform().position().x, bike->transform().position().x);
  if (LevelSelectionUImanager* ls = LevelSelectionUImanager::instance.get()) ls->SetMilesAtWin(0, text);
}

// Puts the markers back to the start and holds all four racers until a releaseRoutine frees them.
void TrackTarget::On_PlayerReplay_Started() {
  playerReached = 1;
  opponentReached = {1, 1, 1};
  for (const auto& m : opponentPathIndicator) setMarkerX(m, 0);
  setMarkerX(playerPathIndicator, 0);
}

// Each accepted SetPlayer or SetOpponent call starts its own copy of this routine, and each copy
// releases all four racers, not just the one that was set.
ng::Routine TrackTarget::releaseRoutine() {
  co_await ng::wait::seconds(1.2);
  playerReached = 0;
  opponentReached = {0, 0, 0};
}

void TrackTarget::SetPlayer(ng::Transform* target, bool isReplaying) {
  targetPlayer = target;
  const float bikeX = BikeController::instance ? BikeController::instance->transform().position().x : 0.0f;
  // The negated bike position is added to the target's x later, so distance counts from where the
  // bike stands now.
  playerXPos = isReplaying ? -bikeX : 0.0f;
  setMarkerX(playerPathIndicator, 0);
  if (isReplaying) {
    // With targetDistance 560, a recorded distance of 1500 and the bike at 100, the scale is 560 /
    // 1400 = 0.4. A denominator of 0 or less gives 0, which keeps the marker at the start.
    const float den = GhostRecordStruct::plrDistCoveredAfterReplaying - bikeX;
    plrDistanceRatio = den > 0 ? targetDistance / den : 0.0f;
  }
  startRoutine(releaseRoutine());
  const float w = playerPathLength ? playerPathLength->sizeDelta.x : 0.0f;
  // The marker was moved to 0 above, so this empties the bar; the width test avoids a division by
  // zero.
  const float fill = w > 0 ? markerX(playerPathIndicator) / w : 0.0f;
  if (playerTrackerFG) playerTrackerFG->fillAmount = fill;
  ng::logf("FillAmount : {}", fill);
}

void TrackTarget::SetOpponent(ng::Transform* target, int isReplaying, int n) {
  if (n < 1 || n > 3) return;
  const float bikeX = BikeController::instance ? BikeController::instance->transform().position().x : 0.0f;
  // Opponent numbers start at 1 and the arrays at 0. The target is stored even when no marker
  // exists for that number.
  targetOpponent[static_cast<size_t>(n - 1)] = target;
  opponentXPos[static_cast<size_t>(n - 1)] = isReplaying ? -bikeX : 0.0f;
  if (static_cast<size_t>(n - 1) < opponentPathIndicator.size()) setMarkerX(opponentPathIndicator[static_cast<size_t>(n - 1)], 0);
  // A scale whose denominator is not positive (no recorded end yet) leaves every marker at 0.
  const float den = GhostRecordStruct::opp1_DistCoveredAfterReplaying - bikeX - 100.0f;
  // Taking off 100 brings the marker to the end 100 units early: a recorded 1500 with the bike at
  // 100 gives 560 / 1300, about 0.43.
  const float r = den > 0 ? targetDistance / den : 0.0f;
  // Both ratios are written, so the latest of the SetPlayer and SetOpponent calls decides the
  // player's scale.
  plrDistanceRatio = oppDistanceRatio = r;
  startRoutine(releaseRoutine());
}

void TrackTarget::onFrame() {
  if (posX.size() < 4) return;
  TrackPlayer();
  TrackOpponents();
}

void TrackTarget::TrackPlayer() {
  ng::Transform* t = targetPlayer.get();
  // Written as a negated less-than so that a NaN position also stops tracking. A marker already at
  // targetDistance fails the test too, which is how a finished player is left alone.
  if (!(markerX(playerPathIndicator) < targetDistance) || !t || playerReached != 0) return;
  percentage = targetDistance > 0 ? markerX(playerPathIndicator) / targetDistance * 100.0f : 0.0f;
  // The sort key runs 10 track units ahead of the marker. At local x 500, offset -100 and ratio
  // 0.4 the key is 164 while the marker goes to 160.
  plrX = plrDistanceRatio * (t->localPosition().x + playerXPos + 10.0f);
  posX[3] = plrX;
  if (plrX < 0) return;
  setMarkerX(playerPathIndicator, (t->localPosition().x + playerXPos) * plrDistanceRatio);
  if (markerX(playerPathIndicator) >= targetDistance * 0.99f && GamePlayUIManager::WIN_STATUS != Racing) {
    setMarkerX(playerPathIndicator, targetDistance);
    // Finishers get a key of twice their position less a step that grows by 200 and is shared with
    // the opponents. From a key of 558 the first finisher gets 1116 - 100 = 1016, the next 1116 -
    // 300 = 816.
    posX[3] = 2 * posX[3] - static_cast<float>(stepBackValue);
    stepBackValue += 200;
    ++countReachedOpp;
    percentage = 100;
  }
  const float w = playerPathLength ? playerPathLength->sizeDelta.x : 0.0f;
  if (playerTrackerFG && w > 0) playerTrackerFG->fillAmount = markerX(playerPathIndicator) / w;
}

void TrackTarget::TrackOpponents() {
  // One vehicle is the player, so totalVehicles 4 visits indices 0..2 and a value of 2 visits
  // index 0 alone.
  for (size_t i = 0; i < 3 && static_cast<float>(i + 1) <= totalVehicles - 1; ++i) {
    ng::Transform* t = targetOpponent[i].get();
    const ng::Handle<ng::RectTransform> m = i < opponentPathIndicator.size() ? opponentPathIndicator[i] : ng::Handle<ng::RectTransform>{};
    if (!(markerX(m) < targetDistance) || !t || opponentReached[i] != 0) continue;
    posX[i] = (t->localPosition().x + opponentXPos[i]) * oppDistanceRatio;
    if (posX[i] < 0) continue;
    setMarkerX(m, posX[i]);
    // Unlike the player, an opponent finishes on distance alone, without a look at WIN_STATUS.
    if (posX[i] >= targetDistance * 0.99f) {
      setMarkerX(m, targetDistance);
      opponentReached[i] = 1;
      posX[i] = 2 * posX[i] - static_cast<float>(stepBackValue);
      stepBackValue += 200;
      ++countReachedOpp;
    }
  }
}

void TrackTarget::RepeatSortOder() {
  RecordingManager* rm = RecordingManager::instance.get();
  // The order stays frozen while the player is held, before the game starts and during an opponent
  // recording. A missing manager counts as not recording.
  if (playerReached == 0 && GamePlayUIManager::isGameStart && !(rm && rm->isOpponentRecording)) SortOrder();
}

std::array<int, 4> TrackTarget::sortedIndices(const std::vector<float>& keys) {
  std::array<int, 4> idx{0, 1, 2, 3};
  // A stable ascending sort followed by a reversal puts the higher index first among equals: keys
  // 5, 9, 5, 9 give 0, 2, 1, 3 and then 3, 1, 2, 0, so the player wins ties. The list needs at
  // least four keys.
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
    return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
  });
  std::reverse(idx.begin(), idx.end());
  return idx;
}

void TrackTarget::SortOrder() {
  if (finalSortFlag || posX.size() < 4) return;
  const std::array<int, 4> order = sortedIndices(posX);
  for (size_t r = 0; r < 4; ++r) {
    const int p = order[r];
    const size_t pi = static_cast<size_t>(p);
    if (r < namesText.size() && namesText[r]) namesText[r]->text = pi < names.size() ? names[pi] : std::string();
    if (p == 3) {
      if (r < namesImg.size() && namesImg[r]) namesImg[r]->texture = plrTexture;
      if (r < namesText.size() && namesText[r]) namesText[r]->color = plrColor;
      if (r < rankList.size() && rankList[r]) rankList[r]->color = plrRankColor;
    } else if (r < namesImg.size() && namesImg[r] && namesImg[r]->texture != normalTexture) {
      // The texture doubles as the record of how the row was last styled, so text and rank colours
      // are restored only when the row stops being the player's.
      namesImg[r]->texture = normalTexture;
      if (r < namesText.size() && namesText[r]) namesText[r]->color = normalColor;
      if (r < rankList.size() && rankList[r]) rankList[r]->color = normalRankColor;
    }
    // Only the leader's row moves the crown. A leader without a crown slot gives it an empty
    // target.
    if (r == 0 && !followDummyTarget)
      if (FollowTargetCrown* c = FollowTargetCrown::instance.get())
        c->target = pi < crowns.size() ? crowns[pi] : ng::Handle<ng::Transform>{};
  }
}

// Keeps the crown at a fixed offset from its target. With no target and no crash, position and
// visibility stay as they were.
void FollowTargetCrown::onFrame() {
  ng::Transform* t = target.get();
  if (t && !BikeController::crash) {
    transform().setPosition(t->position() + pos);
    // The crown shows while its carrier is alive.
    if (!object().activeSelf()) object().setActive(true);
  } else if (BikeController::crash) {
    object().setActive(false);
  }
}
