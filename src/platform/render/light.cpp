/*
 * Registers the light's settings and keeps the list of enabled lights. Enabling adds a light and
 * disabling removes it, and allLights() reads that list.
 */
#include "platform/render/light.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/render/component_list.h"

namespace ng {

NG_COMPONENT(Light) {
  t.property("lightType", &Light::typeName, &Light::setTypeName);
  t.field("color", &Light::color);
  t.field("intensity", &Light::intensity);
  t.field("range", &Light::range);
  t.field("shadows", &Light::shadows);
  t.field("shadowStrength", &Light::shadowStrength);
}

// An unknown name is logged and leaves the type as it was.
void Light::setTypeName(const std::string& n) {
  if (n == "Directional") type = LightType::Directional;
  else if (n == "Point") type = LightType::Point;
  else logf("Light({}).setTypeName: unknown light type \"{}\" (Directional or Point)", name(), n);
}

void Light::onEnable() { enabledList<Light>().add(this); }
void Light::onDisable() { enabledList<Light>().remove(this); }

std::vector<Light*> Light::allLights() {
  std::vector<Light*> out;
  // Being listed is not enough: each light's state is asked again at the time of the call.
  for (Light* l : enabledList<Light>().live())
    if (l->isActiveAndEnabled()) out.push_back(l);
  return out;
}

}  // namespace ng
