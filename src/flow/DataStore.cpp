/*
 * Builds a level record from its four values and turns it into one line of text.
 */
#include "flow/DataStore.h"

#include <fmt/format.h>

DataStore::DataStore(int levelNo_, bool isLevelLocked_, bool isLevelCompleted_, int star_)
    : levelNo(levelNo_), isLevelLocked(isLevelLocked_), isLevelCompleted(isLevelCompleted_), star(star_) {}

std::string DataStore::ToString() const {
  // fmt would print a bool in lower case, so the capitalised words are picked here.
  auto text = [](bool b) { return b ? "True" : "False"; };
  return fmt::format("{}:{}:{}:{}", levelNo, text(isLevelLocked), text(isLevelCompleted), star);
}
