/*
 * Fills the result panel at the end of a race. setString is the entry point: it has SetRank write
 * the table, sets the two result words and starts the routine that stores a new best time one
 * frame later. The table and the best time are both skipped while an opponent is being recorded.
 * Places and table rows are matched through the level's order row, read backwards so that the
 * fastest opponent comes first. The text effects work separately, from the strings setString
 * leaves behind.
 */
#include "flow/GameOver.h"

#include <cmath>
#include <fmt/format.h>

#include "flow/GamePlayUIManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/graphic.h"
#include "progression/ScrollLevel.h"
#include "replay/OpponentVehicle.h"
#include "replay/RecordingManager.h"
#include "replay/ReplayManager.h"
#include "replay/TrackTarget.h"
#include "replay/Vesperine.h"
#include "rider/PlayerVehicle.h"
#include "services/SoundManager.h"

NG_COMPONENT(GameOver) {
  t.field("headingLabel", &GameOver::headingLabel);
  t.field("descriptionLabel", &GameOver::descriptionLabel);
  t.field("txtPlayerRank", &GameOver::txtPlayerRank);
  t.field("rankText", &GameOver::rankText);
  t.field("txt_names", &GameOver::txt_names);
  t.field("txt_finishedTimes", &GameOver::txt_finishedTimes);
  t.field("milesText", &GameOver::milesText);
  t.field("skipLevel", &GameOver::skipLevel);
  t.field("rankImages", &GameOver::rankImages);
  t.op("FadeIn", &GameOver::FadeIn);
  t.op("typeTheText", &GameOver::typeTheText);
  t.op("blinkDescriptionLabel", &GameOver::blinkDescriptionLabel);
  t.op("resetAll", &GameOver::resetAll);
}

std::string GameOver::finishTimeText(float t) {
  const int whole = static_cast<int>(t);
  const int minutes = whole / 60;
  const double sec = std::fmod(static_cast<double>(t), 60.0);
  const std::string s = fmt::format("{:.3f}", sec);
  // From 660 seconds the minutes have two digits and an hour part is put in front: 725.25 gives 12
  // minutes and "00 : 12 : 5.250".
  if (whole > 659) return "00 : " + std::to_string(minutes) + " : " + s;
  // Small seconds get a leading zero: 65.25 gives "01 : 05.250".
  return "0" + std::to_string(minutes) + (sec > 10.0 ? " : " : " : 0") + s;
}

std::string GameOver::placeCaption(int place) {
  static const char* const kCaptions[] = {"1st Place", "2nd Place", "3rd Place", "4th Place"};
  return place >= 1 && place <= 4 ? kCaptions[place - 1] : "";
}

int GameOver::panelLevel() { return GamePlayUIManager::selectedLevel < 1 ? 1 : GamePlayUIManager::selectedLevel; }

std::array<int, 4> GameOver::tableOrder(int p, int level) {
  std::array<int, 4> rows{};
  if (p < 1 || p > 4) return rows;
  const std::array<int, 3> o = RecordingManager::orderRow(level);
  const int fastestFirst[3] = {o[2], o[1], o[0]};
  int next = 0;
  // The player takes row p - 1 and the opponents fill the rest in order. For an order row of 3, 1,
  // 2 and place 2, the result is 2, 0, 1, 3.
  for (int r = 0; r < 4; ++r) rows[static_cast<size_t>(r)] = r == p - 1 ? 0 : fastestFirst[next++];
  return rows;
}

void GameOver::setLabel(std::vector<ng::Handle<ng::Text>>& labels, int row, const std::string& text) {
  // Rows without a label are skipped, so a panel with fewer labels is filled as far as it goes.
  if (row < 0 || static_cast<size_t>(row) >= labels.size()) return;
  if (ng::Text* label = labels[static_cast<size_t>(row)].get()) label->setText(text);
}

void GameOver::onFirstFrame() {
  ScrollLevel::isStars = true;
  // The hub scene has no ghost engine: the panel then listens to nothing.
  if (Vesperine* ghosts = Vesperine::instance.get()) {
    ghosts->OnSaved.add(this, &GameOver::On_Recording_Saved);
    // Remembers which engine was joined, so that onDestroy can tell it from a later one.
    savedSource_ = ghosts->handle();
  } else {
    ng::log("GameOver: no ghost engine to follow saved recordings");
  }
}

void GameOver::onDestroy() {
  if (savedSource_)
    if (Vesperine* ghosts = Vesperine::instance.get(); ghosts && ghosts->handle() == savedSource_)
      ghosts->OnSaved.removeOwner(this);
}

void GameOver::setString(const std::string& heading, const std::string& description) {
  RecordingManager* rm = RecordingManager::instance.get();
  if (!rm) ng::log("GameOver: no race ghost control, the table and best time are left as they are");
  else if (!rm->isOpponentRecording) SetRank();
  headingStr = "You";
  // Ranks 0 and 1 both read "Win"; only 2 and above read "Lose".
  descriptionStr = PlayerVehicle::playerRank > 1 ? "Lose" : "Win";
  if (ng::Text* h = headingLabel.get()) h->setText(headingStr);
  if (ng::Text* d = descriptionLabel.get()) d->setText(descriptionStr);
  // The labels already show the result words. The caller's strings are kept for typeTheText and
  // blinkDescriptionLabel, which overwrite the labels if they run.
  headingStr = heading;
  descriptionStr = description;
  startRoutine("setStarsWithEffect", setStarsWithEffect());
}

void GameOver::setStars(bool, bool, bool) { startRoutine("setStarsWithEffect", setStarsWithEffect()); }

void GameOver::SetRank() {
  RecordingManager* rm = RecordingManager::instance.get();
  GamePlayUIManager* hud = GamePlayUIManager::instance.get();
  if (!rm || !hud) {
    ng::log("GameOver: no race HUD, the table is left as it is");
    return;
  }
  const int p = hud->playerRank;
  const int level = panelLevel();
  const std::array<int, 3> row = RecordingManager::orderRow(level);
  // Comes before the range check, so the music goes quiet even when the place has no row.
  SoundManager::BgMusicVolume(0.0f);
  if (ng::Text* caption = txtPlayerRank.get()) caption->setText(placeCaption(p));
  if (p < 1 || p > 4) {
    ng::logf("GameOver: place {} has no row in the table", p);
    return;
  }
  // Opponents fastest first: the level's row read from its last column.
  const int order[3] = {row[2], row[1], row[0]};
  // Opponent numbers start at 1 and the vehicle list at 0. A number without a vehicle gives an
  // empty name and a log line.
  auto nameOf = [](int n) -> std::string {
    if (ReplayManager* rp = ReplayManager::instance.get())
      if (n >= 1 && static_cast<size_t>(n) <= rp->opponentVehicles.size())
        if (OpponentVehicle* v = rp->opponentVehicles[static_cast<size_t>(n - 1)].get()) return v->currentCharacterName;
    ng::logf("GameOver: no opponent vehicle {}", n);
    return "";
  };
  int next = 0;
  // The order index advances only on opponent rows. At place 2 the rows are the fastest opponent,
  // the player, then the other two.
  for (int q = 1; q <= 4; ++q) setLabel(txt_names, q - 1, q == p ? TrackTarget::plrName : nameOf(order[next++]));
  if (ng::SceneObject* offer = skipLevel.get())
    offer->setActive(GamePlayUIManager::PlrConsqDeadCount() > 1);
  setLabel(rankText, p - 1, std::to_string(p) + ".");
  setLabel(txt_names, p - 1, TrackTarget::plrName);
  setLabel(txt_finishedTimes, p - 1, finishTimeText(rm->playerFinishedTime));
  ng::logf("P_rank {}", p);
  ng::logf("... {}", GamePlayUIManager::PlrConsqDeadCount());
  ng::logf("playerFinishedTime {}", rm->playerFinishedTime);
  int r = 0;
  for (int k = 0; k < 3; ++k, ++r) {
    // Steps over the player's row: at place 2, k of 0, 1, 2 lands on rows 0, 2, 3.
    if (r == p - 1) ++r;
    setLabel(txt_names, r, nameOf(order[k]));
    // Times are paired with opponents by position, so this list must also run fastest first. A
    // missing time counts as 0 and shows as "00 : 00.000".
    const float t = static_cast<size_t>(k) < rm->dec_OpponentFinishedTime.size()
                        ? rm->dec_OpponentFinishedTime[static_cast<size_t>(k)]
                        : 0.0f;
    setLabel(txt_finishedTimes, r, finishTimeText(t));
    // k of 0, 1, 2 writes "2.", "3.", "4." into rows 1 to 3.
    if (p <= 3) setLabel(rankText, k + 1, std::to_string(k + 2) + ".");
    if (p == 2) ng::log("PLAYER Got 2nd Place ");
    if (p == 3) {
      ng::log("PLAYER Got 3rd Place ");
      ng::logf("IndexValue {}", order[k]);
    }
  }
}

ng::Routine GameOver::setStarsWithEffect() {
  co_await ng::wait::frame();
  RecordingManager* rm = RecordingManager::instance.get();
  if (rm && !rm->isOpponentRecording) {
    const std::string key = "PlayerBestTime_" + std::to_string(panelLevel());
    const float stored = ng::Prefs::getFloat(key, 0.0f);
    const float t = rm->playerFinishedTime;
    // An unmeasured finish reads 0 and would wipe the record: only measured times are stored.
    if (t > 0.0f && (stored == 0.0f || stored > t)) ng::Prefs::setFloat(key, t);
  }
  ScrollLevel::isStars = true;
}

void GameOver::SetMilesAtWin(int index, const std::string& milesString) {
  if (index < 0 || static_cast<size_t>(index) >= milesText.size()) return;
  if (ng::Text* label = milesText[static_cast<size_t>(index)].get()) label->setText(milesString);
}

ng::Routine GameOver::FadeIn(ng::Handle<ng::SceneObject> image) {
  // Whole sixths, so the last step lands on 1 exactly.
  for (int step = 1; step <= 6; ++step) {
    // Looked up again at each step, because the image may be gone after a wait.
    ng::SceneObject* o = image.get();
    ng::Graphic* g = o ? o->getComponent<ng::Graphic>() : nullptr;
    if (!g) {
      ng::log("GameOver: FadeIn has no image to fade");
      co_return;
    }
    g->color.a = static_cast<float>(step) / 6.0f;
    // No wait follows the last step, so the fade takes five waits, about half a second.
    if (step < 6) co_await ng::wait::seconds(0.1);
  }
}

ng::Routine GameOver::typeTheText() {
  // Typing runs over many frames, so it works on a copy that setString or resetAll cannot change
  // midway.
  const std::string heading = headingStr;
  for (size_t n = 1; n <= heading.size(); ++n) {
    if (ng::Text* t = headingLabel.get()) t->setText(heading.substr(0, n));
    co_await ng::wait::seconds(0.15);
  }
  blinkDescriptionLabel();
}

void GameOver::blinkDescriptionLabel() {
  ng::Text* t = descriptionLabel.get();
  if (!t) return;
  t->setText(descriptionStr);
  // Flips visibility rather than setting it: the word appears only if the label was disabled
  // before, and a second call reverses the first.
  t->setEnabled(!t->enabled());
}

// Clears the texts only; whether the description label is enabled stays as the last blink left it.
void GameOver::resetAll() {
  headingStr.clear();
  descriptionStr.clear();
  if (ng::Text* t = headingLabel.get()) t->setText("");
  if (ng::Text* t = descriptionLabel.get()) t->setText("");
}
