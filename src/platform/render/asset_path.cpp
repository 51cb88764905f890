#include "platform/render/asset_path.h"

namespace ng {

std::string resolveAssetPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return std::string(NG_SOURCE_ASSETS_DIR) + "/" + path;
}

}  // namespace ng
