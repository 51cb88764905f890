#pragma once
// Lights: one directional light casts the shadows (the first enabled one with shadows on); point
// lights (up to eight per view) light what lies within their range.
#include <string>

#include "platform/core/object.h"
#include "platform/math/math.h"

namespace ng {

enum class LightType { Directional = 0, Point = 1 };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  bool shadows = false;
  float shadowStrength = 1.0f;

  // "Directional" or "Point" (files name the type this way).
  std::string typeName() const { return type == LightType::Point ? "Point" : "Directional"; }
  void setTypeName(const std::string& n);

  static std::vector<Light*> allLights();
  void onEnable() override;
  void onDisable() override;
};

}  // namespace ng
