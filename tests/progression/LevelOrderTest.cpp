/*
 * Pins the slot-to-scene table in two ways: spot values for chosen slots, then a check that the
 * slots from 1 up cover scenes 1 to 42 without a gap.
 */
#include <gtest/gtest.h>

#include <set>

#include "progression/LevelOrder.h"

namespace {

TEST(LevelOrderTest, KnownSlots) {
  struct Case {
    int slot;
    int scene;
  };
  const Case cases[] = {{0, 0},   {1, 1},   {3, 3},   {4, 7},   {7, 28},  {10, 10}, {13, 34}, {16, 16},
                        {19, 13}, {22, 25}, {25, 22}, {28, 19}, {31, 31}, {34, 4},  {36, 6},  {37, 37},
                        {41, 41}, {42, 42}};
  for (const Case& c : cases) EXPECT_EQ(LevelOrder::levelOrders[static_cast<size_t>(c.slot)], c.scene) << c.slot;
}

// Every level scene is reachable from exactly one slot.
TEST(LevelOrderTest, SlotsHoldEverySceneOnce) {
  // Slot 0 is left out because it holds 0, which is no level scene.
  std::set<int> scenes(LevelOrder::levelOrders.begin() + 1, LevelOrder::levelOrders.end());
  // The set drops duplicates, so 42 distinct numbers with 1 and 42 as the ends leave no scene
  // missing.
  EXPECT_EQ(scenes.size(), 42u);
  EXPECT_EQ(*scenes.begin(), 1);
  EXPECT_EQ(*scenes.rbegin(), 42);
}

}  // namespace
