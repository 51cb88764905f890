/*
 * Reads the store addresses from a shipped JSON file, logging each failure and returning an empty
 * string for it.
 */
#include "services/StoreLinks.h"

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/io/files.h"

namespace StoreLinks {
namespace {

std::string read(const char* key) {
  const char* file = "settings/store_links.json";
  std::string error;
  const std::string path = ng::Assets::fullPath(file, &error);
  std::optional<std::string> text = path.empty() ? std::nullopt : ng::files::readText(path);
  if (!text) {
    ng::logf("StoreLinks: cannot read {}; the store buttons open nothing", file);
    return "";
  }
  try {
    const auto j = nlohmann::json::parse(*text);
    // contains() is false when the root is not an object, so such a file ends at the "has no text"
    // message instead of throwing.
    if (j.contains(key) && j.at(key).is_string()) return j.at(key).get<std::string>();
  } catch (const nlohmann::json::exception& e) {
    ng::logf("StoreLinks: {} is not valid JSON ({})", file, e.what());
    return "";
  }
  ng::logf("StoreLinks: {} has no text \"{}\"", file, key);
  return "";
}

}  // namespace

// Read once per run: every link button's constructor asks.
std::string rateUsUrl() {
  // The static keeps the first result for the whole run, even an empty one after a failure, so a
  // changed file is noticed only after a restart.
  static const std::string url = read("rateus_url");
  return url;
}
std::string moreAppsUrl() {
  static const std::string url = read("moreApps_url");
  return url;
}

}  // namespace StoreLinks
