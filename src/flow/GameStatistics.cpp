/*
 * Keeps static counters in step with the preference store. A table pairs each counter with its
 * entry, and loading, saving and change detection all walk that table. The first holder to wake
 * stays across scene loads and reads the store once; after each frame it writes the counters that
 * differ from the remembered stored values. The endless high score is loaded here too but is not
 * part of the saving.
 */
#include "flow/GameStatistics.h"

#include <algorithm>

#include "flow/PrefsTable.h"
#include "platform/core/registry.h"
#include "progression/LevelStatusManager.h"

NG_COMPONENT(GameStatistics) {}

// A row's position is also its index in stored_, so both arrays must keep the same length.
std::array<GameStatistics::Counter, 10> GameStatistics::counters() {
  return {{
      {&PrefsTable::Jump_X_times, &Jump_X_times},
      {&PrefsTable::Die_X_Times, &Die_X_Times},
      {&PrefsTable::Five_Levels_Passed, &Five_Levels_Passed},
      {&PrefsTable::Hit_Obstacles_X_Times, &Hit_Obstacles_X_Times},
      {&PrefsTable::Hit_Opponents_X_Times, &Hit_Opponents_X_Times},
      {&PrefsTable::Perfect_Levels_X_Times, &Perfect_Levels_X_Times},
      {&PrefsTable::Reach_X3_Speed_X_Times, &Reach_X3_Speed_X_Times},
      {&PrefsTable::Reach_X5_Speed_X_Times, &Reach_X5_Speed_X_Times},
      {&PrefsTable::Reach_X7_Speed_X_Times, &Reach_X7_Speed_X_Times},
      {&PrefsTable::Earn_Money_X_Times, &Earn_Money_X_Times},
  }};
}

void GameStatistics::onWake() {
  if (instance && instance.get() != this) {
    ng::destroy(&object());
    return;
  }
  instance = this;
  ng::keepAcrossLoads(&object());
  // Jump_X_times stands for the whole table: once it is loaded, a later holder skips the read and
  // cannot overwrite newer values in memory.
  if (Jump_X_times == -1) loadCounters();
  if (endlessHighestScore == -1) endlessHighestScore = PrefsTable::EndlessHighestScore.getInt();
  LevelStatusManager::fillLevelUnlockStatusArray();
}

void GameStatistics::onAfterFrame() {
  if (instance.get() == this) saveChangedCounters();
}

void GameStatistics::onApplicationPause(bool paused) {
  if (paused) SaveCounters();
}

void GameStatistics::onApplicationQuit() { SaveCounters(); }

void GameStatistics::onDestroy() { SaveCounters(); }

void GameStatistics::loadCounters() {
  auto list = counters();
  for (size_t i = 0; i < list.size(); ++i) {
    *list[i].value = list[i].entry->getInt();
    // Remembering the loaded value keeps the next frame check from writing it straight back.
    stored_[i] = *list[i].value;
  }
}

void GameStatistics::SaveCounters() {
  auto list = counters();
  for (size_t i = 0; i < list.size(); ++i) {
    stored_[i] = std::max(0, *list[i].value);
    list[i].entry->setInt(stored_[i]);
  }
}

void GameStatistics::saveChangedCounters() {
  auto list = counters();
  for (size_t i = 0; i < list.size(); ++i) {
    // Clamping before the comparison lets an unloaded -1 match a remembered 0 and cause no write.
    // A counter going from 4 to 5 is written once, then matches again.
    const int v = std::max(0, *list[i].value);
    if (v == stored_[i]) continue;
    stored_[i] = v;
    list[i].entry->setInt(v);
  }
}

// The store itself is untouched. The -1 values make the next onWake load again.
void GameStatistics::resetToClassDefaults() {
  for (const Counter& c : counters()) *c.value = -1;
  endlessHighestScore = -1;
  instance.reset();
  isObjectedCreated = false;
  stored_ = {};
}
