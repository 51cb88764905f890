#pragma once
// Every saved setting of the game: key text, type, the default its main reader passes, who writes it and
// who reads it. Code that touches a saved setting takes the key and the default from here, so a key is
// spelt in one place and the table stays the truth about what the store may hold.
//
// Each entry is named after its key text. A numbered entry ("PlayerStats_" + N) is the key text directly
// followed by a decimal number, and optionally more text ("Level_" + N + "ChallengeWith"); use at(N).
// Some readers pass another default than the table's; they say so with the getInt(def) forms.
//
//   PrefsTable::targetLevelIndex.getInt()          saved slot, default 1
//   PrefsTable::PlayerStats_.at(3).setInt(2)       "PlayerStats_3" := 2
//   PrefsTable::find("money")                      the entry of a key, numbered keys included
#include <span>
#include <string>
#include <string_view>

enum class PrefType { Int, Float, String };

struct PrefEntry;

// One concrete key of an entry: the entry's key text, or a numbered entry's text with its number.
struct PrefKey {
  const PrefEntry& entry;
  std::string key;

  int getInt() const;
  int getInt(int def) const;
  float getFloat() const;
  float getFloat(float def) const;
  std::string getString() const;
  std::string getString(const std::string& def) const;
  void setInt(int value) const;
  void setFloat(float value) const;
  void setString(const std::string& value) const;
};

struct PrefEntry {
  std::string_view key;  // the whole key, or the text before the number of a numbered entry
  PrefType type = PrefType::Int;
  bool numbered = false;
  std::string_view keySuffix = {};  // text after the number
  // False for entries that are written but never read: their readers would get 0, 0.0 or "".
  bool hasDefault = true;
  int intDefault = 0;
  float floatDefault = 0.0f;
  std::string_view stringDefault = {};
  std::string_view writtenBy = {};
  std::string_view readBy = {};

  // The key of an unnumbered entry; of a numbered one, the key for number n.
  PrefKey key0() const;
  PrefKey at(int n) const;

  // Shortcuts for unnumbered entries, with the table's default or the caller's.
  int getInt() const { return key0().getInt(); }
  int getInt(int def) const { return key0().getInt(def); }
  float getFloat() const { return key0().getFloat(); }
  float getFloat(float def) const { return key0().getFloat(def); }
  std::string getString() const { return key0().getString(); }
  std::string getString(const std::string& def) const { return key0().getString(def); }
  void setInt(int value) const { key0().setInt(value); }
  void setFloat(float value) const { key0().setFloat(value); }
  void setString(const std::string& value) const { key0().setString(value); }
  bool has() const;
};

struct PrefsTable {
  // ---- Game flow and progress
  static constexpr PrefEntry targetLevelIndex{
      .key = "targetLevelIndex", .intDefault = 1,
      .writtenBy = "LevelManager.levelComplete (slot + 1, or 1 after the last slot); the level map's loader",
      .readBy = "the level map and LoadingHelper (default 1); UIManager's home button (default: the active "
                "scene's build index minus 3)"};
  static constexpr PrefEntry currentLevelNumber{
      .key = "currentLevelNumber", .intDefault = 1,
      .writtenBy = "LevelManager.levelComplete", .readBy = "the level map, LoadingHelper"};
  static constexpr PrefEntry isLevelComplete{
      .key = "isLevelComplete",
      .writtenBy = "the finish sequence and skip buttons, LevelManager, the overlay's skip; the level map "
                   "writes 0 after showing the advance",
      .readBy = "the overlay, the level map"};
  static constexpr PrefEntry isLevelFailed{
      .key = "isLevelFailed",
      .writtenBy = "the finish sequence, GameManager.GameOver, the skip buttons, the overlay's skip",
      .readBy = "the overlay, the level map"};
  static constexpr PrefEntry home{
      .key = "home", .intDefault = 1,
      .writtenBy = "1 by UIManager's buttons, LevelLoaderScript and the level map's scene loads; 0 by the "
                   "attract loop when it starts",
      .readBy = "the attract loop"};
  static constexpr PrefEntry calledByPs{
      .key = "calledByPs",
      .writtenBy = "1 by MultipleScenesLoader and the rider selection's main-menu button; 0 by the overlay",
      .readBy = "the overlay"};
  static constexpr PrefEntry help{
      .key = "help", .hasDefault = false,
      .writtenBy = "1 when the race starts from the level's main screen or the play button", .readBy = "nobody"};
  static constexpr PrefEntry PlayerName{
      .key = "PlayerName", .type = PrefType::String,
      .writtenBy = "FirstScreenManager (the name field's text, or \"You\" when empty), "
                   "GamePlayUIManager.OnPlayClicked, UIManager when destroyed",
      .readBy = "FirstScreenManager, UIManager, the race standings"};
  static constexpr PrefEntry runningScore{
      .key = "runningScore", .writtenBy = "GameManager (0 at a loss, the score at a win)", .readBy = "ScoreManager"};
  static constexpr PrefEntry bestScore{.key = "bestScore", .writtenBy = "ScoreManager", .readBy = "ScoreManager"};
  static constexpr PrefEntry BestScore{.key = "BestScore", .writtenBy = "nobody", .readBy = "Monitor"};
  static constexpr PrefEntry money{
      .key = "money", .writtenBy = "ScoreManager's credit and debit, the rider unlock handler",
      .readBy = "ScoreManager, CoinMoneyAdjustor, the rider unlock handler"};
  static constexpr PrefEntry levelCompleteBonus{
      .key = "levelCompleteBonus", .hasDefault = false,
      .writtenBy = "LevelManager.levelComplete (the final score)", .readBy = "nobody"};
  static constexpr PrefEntry levelFailedBonus{
      .key = "levelFailedBonus", .hasDefault = false,
      .writtenBy = "GameManager.GameOver (the final score)", .readBy = "nobody"};
  static constexpr PrefEntry MilesCount{
      .key = "MilesCount", .hasDefault = false, .writtenBy = "UIManager", .readBy = "nobody"};
  static constexpr PrefEntry AchievementCount{
      .key = "AchievementCount", .hasDefault = false, .writtenBy = "UIManager", .readBy = "nobody"};
  // Seconds, N = level number.
  static constexpr PrefEntry PlayerBestTime_{
      .key = "PlayerBestTime_", .type = PrefType::Float, .numbered = true,
      .writtenBy = "the result screen", .readBy = "the result screen"};
  // -1 locked, 0 or more open (shown as stars), N = 1..40.
  static constexpr PrefEntry level{
      .key = "level", .numbered = true,
      .writtenBy = "the old level selection (on its first run -1 for 1..40, then \"level1\" := 0); "
                   "ExtraFeatures (1 for 1..40)",
      .readBy = "the old level selection, the result screen"};
  static constexpr PrefEntry flag11{
      .key = "flag11", .writtenBy = "the old level selection", .readBy = "the old level selection"};
  // Mission states, each followed by ":".
  static constexpr PrefEntry levelUnlockStatus{
      .key = "levelUnlockStatus", .type = PrefType::String,
      .writtenBy = "the mission status manager",
      .readBy = "the mission status manager, filled when GameStatistics wakes"};
  static constexpr PrefEntry GotStars_{
      .key = "GotStars_", .numbered = true, .writtenBy = "nobody", .readBy = "the level map's star display"};
  static constexpr PrefEntry firstTime{.key = "firstTime", .writtenBy = "the level map", .readBy = "the level map"};

  // ---- Riders, bikes, days and rewards
  // Rider number from 1. The rider set-up reads it with default 0 and then uses rider 1.
  static constexpr PrefEntry selectedPlayer{
      .key = "selectedPlayer", .intDefault = 1,
      .writtenBy = "PlayerPresfManager for the rider selection and the unlock handler",
      .readBy = "PlayerPresfManager; the rider set-up (default 0)"};
  // A PlayerStatsEnum::PlayerStats value. PlayerPresfManager.Init reads rider 1 with default 2 and the
  // others with -1; every other read passes 0.
  static constexpr PrefEntry PlayerStats_{
      .key = "PlayerStats_", .numbered = true,
      .writtenBy = "PlayerPresfManager.Prefs_SetPlayerStats, for the rider selection, the unlock handler and "
                   "the unlock banners",
      .readBy = "PlayerPresfManager"};
  static constexpr PrefEntry consecutiveDay{
      .key = "consecutiveDay", .intDefault = 1, .writtenBy = "the day tracker",
      .readBy = "PlayerPresfManager for the rider selection, the day tracker, the unlock banners"};
  static constexpr PrefEntry receivedRewardDayNum{
      .key = "receivedRewardDayNum", .writtenBy = "the daily reward", .readBy = "PlayerPresfManager.Init"};
  static constexpr PrefEntry PreviousDateTime{
      .key = "PreviousDateTime", .type = PrefType::String, .writtenBy = "the day tracker",
      .readBy = "the day tracker"};
  // 1 = open.
  static constexpr PrefEntry BikeStatus_{
      .key = "BikeStatus_", .numbered = true,
      .writtenBy = "the bike carousel (first run all 0, then \"BikeStatus_1\" := 1); ExtraFeatures (1 for 1..10)",
      .readBy = "the bike carousel"};
  static constexpr PrefEntry FistTimeFlagFobBike{
      .key = "FistTimeFlagFobBike", .writtenBy = "the bike carousel", .readBy = "the bike carousel"};
  static constexpr PrefEntry countUnLockBikes{
      .key = "countUnLockBikes", .writtenBy = "the bike carousel", .readBy = "the bike carousel"};
  // The statistics counters, named after the rider unlock missions.
  static constexpr std::string_view kCounterWriter = "GameStatistics when a counter changes, at pause and quit, "
                                                     "and when a holder is destroyed";
  static constexpr std::string_view kCounterReader = "GameStatistics when it wakes";
  static constexpr PrefEntry Jump_X_times{.key = "Jump_X_times", .writtenBy = kCounterWriter, .readBy = kCounterReader};
  static constexpr PrefEntry Die_X_Times{.key = "Die_X_Times", .writtenBy = kCounterWriter, .readBy = kCounterReader};
  static constexpr PrefEntry Five_Levels_Passed{
      .key = "Five_Levels_Passed", .writtenBy = kCounterWriter, .readBy = kCounterReader};
  static constexpr PrefEntry Hit_Obstacles_X_Times{
      .key = "Hit_Obstacles_X_Times", .writtenBy = kCounterWriter, .readBy = kCounterReader};
  static constexpr PrefEntry Hit_Opponents_X_Times{
      .key = "Hit_Opponents_X_Times", .writtenBy = kCounterWriter, .readBy = kCounterReader};
  static constexpr PrefEntry Perfect_Levels_X_Times{
      .key = "Perfect_Levels_X_Times", .writtenBy = kCounterWriter, .readBy = kCounterReader};
  static constexpr PrefEntry Reach_X3_Speed_X_Times{
      .key = "Reach_X3_Speed_X_Times", .writtenBy = kCounterWriter, .readBy = kCounterReader};
  static constexpr PrefEntry Reach_X5_Speed_X_Times{
      .key = "Reach_X5_Speed_X_Times", .writtenBy = kCounterWriter, .readBy = kCounterReader};
  static constexpr PrefEntry Reach_X7_Speed_X_Times{
      .key = "Reach_X7_Speed_X_Times", .writtenBy = kCounterWriter, .readBy = kCounterReader};
  static constexpr PrefEntry Earn_Money_X_Times{
      .key = "Earn_Money_X_Times", .writtenBy = kCounterWriter, .readBy = kCounterReader};
  static constexpr PrefEntry EndlessHighestScore{
      .key = "EndlessHighestScore", .writtenBy = "nobody", .readBy = "GameStatistics"};
  static constexpr PrefEntry UnlockAlertCounter{
      .key = "UnlockAlertCounter", .intDefault = 4, .writtenBy = "nobody",
      .readBy = "the unlock banners (the value is not used)"};

  // ---- Opponents, sound, language and tuning
  // An opponent-order column.
  static constexpr PrefEntry Level_ChallengeWith{
      .key = "Level_", .numbered = true, .keySuffix = "ChallengeWith", .writtenBy = "nobody",
      .readBy = "the race ghost control"};
  // ";"-separated.
  static constexpr PrefEntry SelectedOpponentNameIndexes{
      .key = "SelectedOpponentNameIndexes", .type = PrefType::String, .writtenBy = "nobody",
      .readBy = "the opponent name leftover"};
  static constexpr PrefEntry FirstOppMissed{
      .key = "FirstOppMissed", .writtenBy = "nobody", .readBy = "a slow-motion trigger (logged only)"};
  // 1 on, 0 off.
  static constexpr PrefEntry MusicPreference{
      .key = "MusicPreference", .intDefault = 1,
      .writtenBy = "SoundManager.ToggleMusic, used by UIManager's buttons",
      .readBy = "SoundManager and the level map's music, UIManager, GamePlayUIManager.ResumeGame"};
  static constexpr PrefEntry SoundPreference{
      .key = "SoundPreference", .intDefault = 1, .writtenBy = "SoundManager.ToggleSound",
      .readBy = "SoundManager, UIManager"};
  // "ON" / "OFF"; stored as "ON" when empty.
  static constexpr PrefEntry SOUND{
      .key = "SOUND", .type = PrefType::String, .writtenBy = "SoundSetting (the second sound switch)",
      .readBy = "SoundSetting; the bike's contact handling logs it"};
  // 0..7.
  static constexpr PrefEntry selectedLanguage{
      .key = "selectedLanguage", .writtenBy = "the localisation manager and the language switch",
      .readBy = "the localisation manager and the language switch"};
  static constexpr PrefEntry firstTimeFlagLang{
      .key = "firstTimeFlagLang", .writtenBy = "the localisation manager", .readBy = "the localisation manager"};
  static constexpr std::string_view kOffWriter = "the off-time calculator when the application quits";
  static constexpr std::string_view kOffReader = "the off-time calculator when it wakes";
  static constexpr PrefEntry offYear{.key = "offYear", .intDefault = -1, .writtenBy = kOffWriter, .readBy = kOffReader};
  static constexpr PrefEntry offMonth{.key = "offMonth", .intDefault = -1, .writtenBy = kOffWriter, .readBy = kOffReader};
  static constexpr PrefEntry offDay{.key = "offDay", .intDefault = -1, .writtenBy = kOffWriter, .readBy = kOffReader};
  static constexpr PrefEntry offHour{.key = "offHour", .intDefault = -1, .writtenBy = kOffWriter, .readBy = kOffReader};
  static constexpr PrefEntry offMinute{
      .key = "offMinute", .intDefault = -1, .writtenBy = kOffWriter, .readBy = kOffReader};
  static constexpr PrefEntry offSecond{
      .key = "offSecond", .intDefault = -1, .writtenBy = kOffWriter, .readBy = kOffReader};
  // The race bike reads it with default 1.5 and does not use the value.
  static constexpr PrefEntry accelVal{
      .key = "accelVal", .type = PrefType::Float, .writtenBy = "UiSlider", .readBy = "UiSlider, the race bike"};
  // 0 or 1.
  static constexpr PrefEntry flag{
      .key = "flag", .type = PrefType::Float, .writtenBy = "UiSlider (1 on the first run)", .readBy = "UiSlider"};

  // Every entry, in the order above.
  static std::span<const PrefEntry* const> all();
  // The entry a concrete key belongs to ("PlayerStats_4" gives PlayerStats_); nullptr when none.
  static const PrefEntry* find(std::string_view key);
};
