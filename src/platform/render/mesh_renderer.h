#pragma once
// Draws a mesh with a material at its object's transform.
#include <memory>

#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace ng {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  bool castShadows = true;
  bool receiveShadows = true;

  // The material as authored, possibly shared with other renderers; changing it changes them all.
  const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
  void setSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own material: the first call copies the shared one, so changes stay here.
  Material& material();
  void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }
  // True once material() has made this renderer its own copy.
  bool hasOwnMaterial() const { return own_; }
  // What draws: the material or the engine's default.
  const Material& drawMaterial() const { return shared_ ? *shared_ : *Material::defaultMaterial(); }

  // World-space box around the mesh.
  Bounds bounds() const;

  void onEnable() override;
  void onDisable() override;

 private:
  std::shared_ptr<Material> shared_;
  bool own_ = false;
};

}  // namespace ng
