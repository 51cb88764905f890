#pragma once
// Where the drawing code finds shipped files (models, textures, fonts).
#include <string>

namespace ng {

// An absolute path stays as it is; anything else is taken relative to the shipped-files folder.
std::string resolveAssetPath(const std::string& path);

}  // namespace ng
