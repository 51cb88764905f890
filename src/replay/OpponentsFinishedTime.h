#pragma once
// Developer tool: loads every level's three opponent ghosts, reads their finish times and prints the
// opponent order table (slowest first) as source text, one level per three entries of
// opponentsFinishedTime. A ghost that is not found keeps the time the scene gives.
#include <array>
#include <string>
#include <vector>

#include "platform/core/object.h"

class OpponentsFinishedTime : public ng::Component {
 public:
  std::vector<float> opponentsFinishedTime;
  std::vector<int> opponentsOrder;
  std::string str;
  std::array<float, 3> levelWiseOFT{};
  int MaxColumn = 2;

  // Opponent numbers 1..3 from the slowest to the fastest; of equal times the higher number first.
  static std::array<int, 3> orderOf(const std::array<float, 3>& times);
  // "{{a,b,c},{d,e,f}};" for the order entries, three a level.
  static std::string tableText(const std::vector<int>& order);

  void onFirstFrame() override;
};
