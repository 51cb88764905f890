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

// The one resolver of asset paths, for every kind of shipped file (scenes, templates, models, materials,
// images, sounds, fonts, clips): the file that `assetPath` names inside the shipped-files folder. An asset
// path is relative to that folder ("models/Wedge.obj") and must stay inside it once "." and ".." are
// worked out. Anything else (empty, absolute, leading out of the folder, a NUL byte) gives an empty
// string and, in `error`, a line naming the value.
std::string shippedFile(std::string_view assetPath, std::string* error = nullptr);
// The same rule without a folder: the normalised path ("a/./b/../c" -> "a/c"), or false.
bool normaliseAssetPath(std::string_view assetPath, std::string& out, std::string* error = nullptr);

// Joins with exactly one '/' between the parts; an absolute b wins, as it does for a shell.
std::string join(std::string_view a, std::string_view b);

}  // namespace ng::paths
