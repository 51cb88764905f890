#pragma once
// The result panel of the persistent overlay: the four-row table of places, names and finish times, the
// caption of the player's place, "You" with "Win" or "Lose", the skip offer after two losses in a row,
// the distance labels the standings and the opponents write, and the level's best time.
#include <array>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace ng {
class Text;
class RawImage;
}  // namespace ng

class GameOver : public ng::Component {
 public:
  ng::Handle<ng::Text> headingLabel, descriptionLabel, txtPlayerRank;
  std::string headingStr, descriptionStr;
  std::vector<ng::Handle<ng::Text>> rankText, txt_names, txt_finishedTimes, milesText;
  ng::Handle<ng::SceneObject> skipLevel;
  std::vector<ng::Handle<ng::RawImage>> rankImages;

  // Fills the panel; the overlay calls it with two empty strings when it opens the panel.
  void setString(const std::string& heading, const std::string& description);
  void SetRank();
  void SetMilesAtWin(int index, const std::string& milesString);
  // Runs the best-time routine only; the flags are not used.
  void setStars(bool star1, bool star2, bool star3);
  ng::Routine setStarsWithEffect();

  // "01 : 15.500" for 75.5 s; the odd forms of the rule ("00 : 010.000" for 10 s) are kept as players
  // have always seen them.
  static std::string finishTimeText(float t);
  // The caption of a place: "1st Place" .. "4th Place", empty otherwise.
  static std::string placeCaption(int place);
  // The level the panel reads: the race's level, and level 1 for a scene whose name gave none.
  static int panelLevel();
  // Who sits in each row for the player's place p (1..4): 0 the player, else the opponent number; the
  // opponents fill the other rows fastest first. All zeros for a place outside 1..4.
  static std::array<int, 4> tableOrder(int p, int level);

  // The image's alpha rises in sixths, one every 0.1 s, up to 1.
  ng::Routine FadeIn(ng::Handle<ng::SceneObject> image);
  // The heading is typed one character every 0.15 s, then the result word blinks in.
  ng::Routine typeTheText();
  void blinkDescriptionLabel();
  void resetAll();

  void onFirstFrame() override;
  void onDestroy() override;

 private:
  void On_Recording_Saved(const std::string&) {}
  void setLabel(std::vector<ng::Handle<ng::Text>>& labels, int row, const std::string& text);
  ng::Handle<ng::Component> savedSource_;
};
