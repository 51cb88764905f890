/*
 * On the first frame, each level's three recordings are looked up by name and their finish times
 * written over the scene's values. The level's times then go through orderOf, and the result is
 * stored in opponentsOrder at the same offsets. Once the last level is done, tableText turns that
 * flat list into the logged table.
 */
#include "replay/OpponentsFinishedTime.h"

#include <algorithm>
#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "replay/GhostReplay.h"
#include "replay/Vesperine.h"

NG_COMPONENT(OpponentsFinishedTime) {
  t.field("opponentsFinishedTime", &OpponentsFinishedTime::opponentsFinishedTime);
}

std::array<int, 3> OpponentsFinishedTime::orderOf(const std::array<float, 3>& times) {
  std::array<int, 3> idx{0, 1, 2};
  // Sorts indices, not times, so the opponent numbers survive. Times {30, 10, 20} sort to {1, 2,
  // 0}, reverse to {0, 2, 1} and return {1, 3, 2}.
  std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return times[static_cast<size_t>(a)] < times[static_cast<size_t>(b)]; });
  std::reverse(idx.begin(), idx.end());
  return {idx[0] + 1, idx[1] + 1, idx[2] + 1};
}

std::string OpponentsFinishedTime::tableText(const std::vector<int>& order) {
  std::string s = "{";
  for (size_t x = 0; x < order.size(); ++x) {
    if (x % 3 == 0) s += "{";
    s += std::to_string(order[x]);
    // The end test must come before the row test, or a full last row would get a trailing comma.
    if (x + 1 == order.size()) s += "}";
    else if (x % 3 == 2) s += "},";
    else s += ",";
  }
  return s + "};";
}

void OpponentsFinishedTime::onFirstFrame() {
  MaxColumn = 3;
  levelWiseOFT = {0, 0, 0};
  opponentsOrder.assign(opponentsFinishedTime.size(), 0);
  // Whole levels only: 7 entries give 2 levels, and the seventh keeps order 0.
  const size_t levels = opponentsFinishedTime.size() / 3;
  Vesperine* v = Vesperine::instance.get();
  for (size_t i = 1; i <= levels; ++i) {
    const size_t c = i - 1;
    str.clear();
    for (size_t k = 1; k <= 3; ++k) {
      const std::string name = "Level_" + std::to_string(i) + "_" + std::to_string(k);
      if (v) v->loadReplay(name);
      std::shared_ptr<GhostReplayContainer> found;
      for (const auto& r : GhostReplayHandler::recordedObjects)
        if (r && r->name == name) {
          found = r;
          break;
        }
      if (found) {
        str += "\t" + fmt::format("{}", found->finishedTime);
        // Level 2, opponent 3 has c = 1 and k = 3, hence index 5.
        opponentsFinishedTime[3 * c + k - 1] = found->finishedTime;
      } else {
        ng::log("Not Found " + name);
      }
    }
    ng::log("Level " + std::to_string(i) + " :- " + str);
    ng::log("*********Level " + std::to_string(i) + " Order **************");
    for (size_t k = 0; k < 3; ++k) levelWiseOFT[k] = opponentsFinishedTime[3 * c + k];
    const std::array<int, 3> order = orderOf(levelWiseOFT);
    str.clear();
    for (size_t p = 0; p < 3; ++p) {
      str += "\t" + std::to_string(order[p]);
      opponentsOrder[3 * c + p] = order[p];
    }
    ng::log(str);
  }
  str = tableText(opponentsOrder);
  ng::log("Output =" + str);
}
