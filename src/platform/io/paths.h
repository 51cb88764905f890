#pragma once
// The three folders the game knows about: per-user persistent data, the shipped (read-only) assets and a
// scratch folder. Overrides exist for the command line (--data-dir) and for tests.
#include <string>
#include <string_view>

namespace ng::paths {

// $XDG_DATA_HOME/nitroghost, else $HOME/.local/share/nitroghost; created on first use.
std::string persistentDataPath();
// Empty string: go back to the default.
void setPersistentDataPath(const std::string& dir);

// $NITROGHOST_ASSETS, else an "assets" folder beside the executable, else the source tree's assets.
std::string shippedFilesPath();
// Empty string: go back to the default lookup.
void setShippedFilesPath(const std::string& dir);

std::string temporaryPath();

// Joins with exactly one '/' between the parts; an absolute b wins, as it does for a shell.
std::string join(std::string_view a, std::string_view b);

}  // namespace ng::paths
