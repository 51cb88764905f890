#pragma once
// A level's record of the older level store; nothing creates one.
#include <string>

struct DataStore {
  int levelNo = 0;
  bool isLevelLocked = false;
  bool isLevelCompleted = false;
  int star = 0;

  DataStore(int levelNo, bool isLevelLocked, bool isLevelCompleted, int star);

  // "levelNo:isLevelLocked:isLevelCompleted:star", the flags as "True" or "False".
  std::string ToString() const;
};
