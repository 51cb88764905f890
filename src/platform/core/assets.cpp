#include "platform/core/assets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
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
  // Loads under way, outermost first: an asset that is asked for again while it loads uses itself.
  std::vector<std::pair<std::type_index, std::string>> loading;
};

std::string cycleText(const AssetState& s, std::vector<std::pair<std::type_index, std::string>>::const_iterator from,
                      const std::string& again) {
  std::string chain;
  for (auto it = from; it != s.loading.end(); ++it) chain += it->second + " -> ";
  return "\"" + again + "\" uses itself: " + chain + again;
}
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
  // Every kind of asset is a file inside the shipped-files folder; nothing else is opened.
  std::string normal;
  if (!paths::normaliseAssetPath(path, normal, &error)) return nullptr;
  if (auto again = std::find(s.loading.cbegin(), s.loading.cend(), key); again != s.loading.cend()) {
    error = cycleText(s, again, path);
    return nullptr;
  }
  s.loading.push_back(key);
  struct Done {
    AssetState& s;
    ~Done() { s.loading.pop_back(); }
  } done{s};
  std::shared_ptr<void> asset;
  try {
    asset = lit->second(path, error);
  } catch (const nlohmann::json::exception& e) {
    // Readers check what they convert; this keeps one that slipped from ending the run.
    asset = nullptr;
    error = "\"" + path + "\": " + e.what();
  }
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

std::string Assets::fullPath(const std::string& path, std::string* error) { return paths::shippedFile(path, error); }

void Assets::clearCache() {
  state().cache.clear();
  state().paths.clear();
}

void Assets::forget(const std::string& path) {
  AssetState& s = state();
  for (auto it = s.cache.begin(); it != s.cache.end();) {
    if (it->first.second == path) {
      s.paths.erase(it->second.get());
      it = s.cache.erase(it);
    } else {
      ++it;
    }
  }
}

void Assets::logFailure(const std::string& path, const std::string& error) {
  // A missing asset asked for every frame would fill the log: repeats of one path are limited.
  logging::repeated(path, "asset not loaded", fmt::format("Asset \"{}\" not loaded: {}", path, error));
}

}  // namespace ng
