#pragma once
// The rider catalogue: one PlayerData per rider template, the PlayerList that holds them in rider order
// (entry i is rider i + 1), the unlock rule and the mission texts that describe it.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace ng {
class Texture;
}

class PlayerData : public ng::Component {
 public:
  // Which counter opens the rider: 0..9 the GameStatistics counters of the same names, 10 the
  // consecutive-day count.
  enum UnlockType : int {
    Jump_X_times = 0,
    Die_X_Times = 1,
    Five_Levels_Passed = 2,
    Hit_Obstacles_X_Times = 3,
    Hit_Opponents_X_Times = 4,
    Perfect_Levels_X_Times = 5,
    Reach_X3_Speed_X_Times = 6,
    Reach_X5_Speed_X_Times = 7,
    Reach_X7_Speed_X_Times = 8,
    Earn_Money_X_Times = 9,
    Unlock_with_X_consecutive_days = 10,
  };
  UnlockType _unlockType = Jump_X_times;
  std::string playerName;
  // The count the counter must reach; also the rider's coin price.
  int valueToUnlock = 0;
  std::shared_ptr<ng::Texture> characterTexture;

  static bool knownType(int type) { return type >= Jump_X_times && type <= Unlock_with_X_consecutive_days; }
  // The counter that opens a rider of this type in the given cached state. The day count is used only while
  // the rider still waits to open; an opened one reads its own value. False for a type outside 0..10.
  static bool counterOf(int type, int state, int valueToUnlock, int& out);
  // A rider is ready to open when its state is below 1 and its counter has reached its value.
  static bool readyToUnlock(int state, int counter, int valueToUnlock) { return state < 1 && counter >= valueToUnlock; }
};

class PlayerList : public ng::Component {
 public:
  // The catalogue in use: the first one woken while none is alive; never cleared.
  static inline ng::Handle<PlayerList> instance;
  std::vector<ng::Handle<PlayerData>> players;

  int count() const { return static_cast<int>(players.size()); }
  // Entry i, or nullptr when i is outside the list or its rider is gone.
  PlayerData* at(int i) const;
  void onWake() override;
};

// The mission texts of the unlock types; targetStr keeps the last one built.
class UnlockDiscription : public ng::Component {
 public:
  static inline std::string targetStr;
  static inline bool hasTarget = false;

  // The mission text of a type with xTimes as its count; a type outside 0..10 builds nothing and returns
  // the previous text (empty if there was none).
  static std::string GetUnlockDis(bool isLocked, int unlockType, int xTimes);

  static std::string Jump_X_times(bool isLocked, int xTimes);
  static std::string Die_X_Times(bool isLocked, int xTimes);
  static std::string Five_Levels_Passed(bool isLocked, int xTimes);
  static std::string Hit_Obstacles_X_Times(bool isLocked, int xTimes);
  static std::string Hit_Opponents_X_Times(bool isLocked, int xTimes);
  static std::string Perfect_Levels_X_Times(bool isLocked, int xTimes);
  static std::string Reach_X3_Speed_X_Times(bool isLocked, int xTimes);
  static std::string Reach_X5_Speed_X_Times(bool isLocked, int xTimes);
  static std::string Reach_X7_Speed_X_Times(bool isLocked, int xTimes);
  static std::string Earn_Money_X_Times(bool isLocked, int xTimes);
  static std::string Unlock_with_X_consecutive_days(bool isLocked, int xTimes);

  void onFirstFrame() override {}
  void onFrame() override {}

 private:
  static std::string set(std::string s);
};

// Leftover record types, kept for the content that names them; nothing reads them.
class PlayerDataContainer : public ng::Component {
 public:
  enum UnlockType : int {
    Fall_X_times_in_Water = 0,
    Hit_Container_X_Times = 1,
    Hit_Cones_X_Times = 2,
    Blast_Barrels_X_Times = 3,
    Break_Crates_X_Times = 4,
    Perfect_Drifts_X_Times = 5,
    Reach_X5_Speed_X_Times = 6,
    Reach_X10_Speed_X_Times = 7,
    Complete_X_Challenge = 8,
    Press_Key_X_Times = 9,
    Hit_Gates_X_Times = 10,
    Smash_Barricade_X_Times = 11,
  };
  UnlockType _unlockType = Fall_X_times_in_Water;
  std::string playerName;
  int valueToUnlock = 0;
  void onWake() override {}
  void onFirstFrame() override {}
};

class PlayerDataList : public ng::Component {
 public:
  std::vector<ng::Handle<PlayerData>> playersData;
};
