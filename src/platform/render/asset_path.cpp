/*
 * Joins relative asset paths to the shipped-files folder, passing empty ones through.
 */
#include "platform/render/asset_path.h"

#include "platform/io/paths.h"

namespace ng {

std::string resolveAssetPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return paths::shippedFilesPath() + "/" + path;
}

}  // namespace ng
