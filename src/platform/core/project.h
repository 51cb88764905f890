#pragma once
// The project table in assets/project.json: the build's scene list, the 32 layer names, the physics
// step and the pairs of layers that do not collide.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ng {

struct Project {
  std::vector<std::string> scenes;
  std::array<std::string, 32> layers{};
  float fixedTimestep = 0.02f;
  std::vector<std::pair<std::string, std::string>> ignoredLayerPairs;
  std::string firstScene() const { return scenes.empty() ? std::string() : scenes.front(); }

  // Reads the table; on a bad file logs one line and keeps the defaults.
  bool load(const std::string& path);
  void setDefaults();
  // Reads the table from text; `path` names it in log lines.
  bool read(const std::string& text, const std::string& path);
  int sceneIndex(std::string_view name) const;
};

// The layer table of the running engine.
namespace Layers {
int nameToLayer(std::string_view name);  // -1 when unknown
std::string layerToName(int layer);
// A mask of the named layers; unknown names are skipped.
uint32_t mask(std::initializer_list<std::string_view> names);
uint32_t mask(const std::vector<std::string>& names);
constexpr uint32_t kEverything = 0xffffffffu;
constexpr int kIgnoreRaycast = 2;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);
}  // namespace Layers

}  // namespace ng
