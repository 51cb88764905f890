#include "platform/core/project.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/files.h"

namespace ng {

void Project::setDefaults() {
  scenes.clear();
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
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    logf("Project table {}: malformed JSON; using the defaults", path);
    return false;
  }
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
      int n = -1;
      try {
        n = std::stoi(k);
      } catch (...) {
      }
      if (n < 0 || n > 31 || !v.is_string()) return bad("layer \"" + k + "\" must be a number 0..31 with a name");
      layers[static_cast<size_t>(n)] = v.get<std::string>();
    }
  }
  if (j.contains("fixedTimestep")) {
    if (!j["fixedTimestep"].is_number() || j["fixedTimestep"].get<double>() <= 0)
      return bad("\"fixedTimestep\" must be a positive number");
    fixedTimestep = j["fixedTimestep"].get<float>();
  }
  if (j.contains("ignoredLayerPairs")) {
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
