/*
 * Loads the project table from JSON and answers name and number lookups on scenes and layers.
 * load() puts the defaults in place, then read() writes over them and appends to the scene and
 * pair lists, so read() relies on that reset having run. A failed check in the middle of the table
 * resets all of it, so no half-read table is left. The Layers functions consult the running
 * engine's table, or a default one while there is no engine.
 */
#include "platform/core/project.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"
#include "platform/io/files.h"

namespace ng {

void Project::setDefaults() {
  scenes.clear();
  // Slots not named below, such as 3 and 6 to 31, stay empty strings and count as unnamed.
  layers = {};
  layers[0] = "Default";
  layers[1] = "TransparentFX";
  layers[2] = "Ignore Raycast";
  layers[4] = "Water";
  layers[5] = "UI";
  fixedTimestep = 0.02f;
  ignoredLayerPairs.clear();
}

bool Project::load(const std::string& path) {
  setDefaults();
  auto text = files::readText(path);
  if (!text) return false;
  // Every value is checked before it is converted; the catch only keeps a slip from ending the run.
  try {
    return read(*text, path);
  } catch (const nlohmann::json::exception& e) {
    logf("Project table {}: {}; using the defaults", path, e.what());
    setDefaults();
    return false;
  }
}

bool Project::read(const std::string& text, const std::string& path) {
  nlohmann::json j;
  std::string why;
  if (!parseContent(text, j, why) || !j.is_object()) {
    logf("Project table {}: {}; using the defaults", path, why.empty() ? "expected a JSON object" : why);
    return false;
  }
  // Returns false so that a check can report, reset and leave in one statement; scenes or layers
  // stored before the bad value are dropped too.
  auto bad = [&](const std::string& what) {
    logf("Project table {}: {}; using the defaults", path, what);
    setDefaults();
    return false;
  };
  for (auto& [k, v] : j.items())
    if (k != "scenes" && k != "layers" && k != "fixedTimestep" && k != "ignoredLayerPairs" && k != "comment")
      return bad("unknown key \"" + k + "\"");
  if (j.contains("scenes")) {
    if (!j["scenes"].is_array()) return bad("\"scenes\" must be an array of scene names");
    for (auto& s : j["scenes"]) {
      if (!s.is_string()) return bad("\"scenes\" must be an array of scene names");
      scenes.push_back(s.get<std::string>());
    }
  }
  if (j.contains("layers")) {
    if (!j["layers"].is_object()) return bad("\"layers\" must map layer numbers to names");
    for (auto& [k, v] : j["layers"].items()) {
      // "3", not "3x" or "4294967299": the key's digits are checked before they become a layer number.
      int n = -1;
      // The two-digit limit also keeps std::stoi from overflowing: "31" becomes 31, "99" becomes
      // 99 and fails the range test, "100" leaves n at -1.
      if (!k.empty() && k.size() <= 2 && k.find_first_not_of("0123456789") == std::string::npos) n = std::stoi(k);
      if (n < 0 || n > 31 || !v.is_string()) return bad("layer \"" + k + "\" must be a number 0..31 with a name");
      layers[static_cast<size_t>(n)] = v.get<std::string>();
    }
  }
  if (j.contains("fixedTimestep")) {
    float step = 0;
    // Written as !(step > 0) and not as step <= 0, so that NaN is refused as well.
    if (!jsonnum::toFloating(j["fixedTimestep"], step, nullptr) || !(step > 0))
      return bad("\"fixedTimestep\" must be a positive number of seconds, got " + j["fixedTimestep"].dump());
    fixedTimestep = step;
  }
  if (j.contains("ignoredLayerPairs")) {
    if (!j["ignoredLayerPairs"].is_array()) return bad("\"ignoredLayerPairs\" must hold pairs of layer names");
    for (auto& p : j["ignoredLayerPairs"]) {
      if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
        return bad("\"ignoredLayerPairs\" must hold pairs of layer names");
      ignoredLayerPairs.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
    }
  }
  return true;
}

int Project::sceneIndex(std::string_view name) const {
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == name) return static_cast<int>(i);
  return -1;
}

namespace Layers {
namespace {
const Project& table() {
  static Project defaults = [] {
    Project p;
    p.setDefaults();
    return p;
  }();
  Engine* e = currentEngine();
  return e ? e->project() : defaults;
}
}  // namespace

int nameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them,
  // slot 3 in the default table.
  if (name.empty()) return -1;
  const auto& l = table().layers;
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i] == name) return static_cast<int>(i);
  return -1;
}
std::string layerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return table().layers[static_cast<size_t>(layer)];
}
uint32_t mask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  // Layer i is bit i: "Default" (0) and "UI" (5) give 1 | 32 = 0x21. The unsigned 1 keeps a shift
  // to bit 31 well defined.
  for (auto n : names)
    if (int l = nameToLayer(n); l >= 0) m |= 1u << l;
  return m;
}
uint32_t mask(const std::vector<std::string>& names) {
  uint32_t m = 0;
  for (auto& n : names)
    if (int l = nameToLayer(n); l >= 0) m |= 1u << l;
  return m;
}
}  // namespace Layers

}  // namespace ng
