#include "platform/core/assets.h"

#include <map>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/io/paths.h"

namespace ng {
namespace {
struct AssetState {
  std::unordered_map<std::type_index, Assets::Loader<void>> loaders;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
  std::unordered_map<const void*, std::string> paths;
};
AssetState& state() {
  static AssetState s;
  return s;
}
}  // namespace

void Assets::registerErased(std::type_index type, ErasedLoader loader) { state().loaders[type] = std::move(loader); }

std::shared_ptr<void> Assets::loadErased(std::type_index type, const std::string& path, std::string& error) {
  AssetState& s = state();
  auto key = std::make_pair(type, path);
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  auto lit = s.loaders.find(type);
  if (lit == s.loaders.end()) {
    error = "no loader for this kind of asset (\"" + path + "\")";
    return nullptr;
  }
  std::shared_ptr<void> asset = lit->second(path, error);
  if (!asset) {
    if (error.empty()) error = "cannot load asset \"" + path + "\"";
    return nullptr;
  }
  s.cache[key] = asset;
  s.paths[asset.get()] = path;
  return asset;
}

void Assets::putErased(std::type_index type, const std::string& path, std::shared_ptr<void> asset) {
  AssetState& s = state();
  s.paths[asset.get()] = path;
  s.cache[std::make_pair(type, path)] = std::move(asset);
}

std::string Assets::pathOf(const void* asset) {
  auto& p = state().paths;
  auto it = p.find(asset);
  return it == p.end() ? std::string() : it->second;
}

std::string Assets::fullPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return paths::join(paths::shippedFilesPath(), path);
}

void Assets::clearCache() {
  state().cache.clear();
  state().paths.clear();
}

void Assets::logFailure(const std::string& path, const std::string& error) {
  logf("Asset \"{}\" not loaded: {}", path, error);
}

}  // namespace ng
