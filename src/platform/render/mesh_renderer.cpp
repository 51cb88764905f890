/*
 * Keeps enabled mesh renderers in a shared list that the render system reads, and settles which
 * material each one draws with. The material slot holds either a shared material or a private
 * copy, and own_ records which.
 */
#include "platform/render/mesh_renderer.h"

#include <cmath>

#include "platform/core/registry.h"
#include "platform/render/component_list.h"

namespace ng {

NG_COMPONENT(MeshRenderer) {
  t.field("mesh", &MeshRenderer::mesh);
  // Goes through the setter so that assigning a material also clears own_.
  t.property("material", &MeshRenderer::sharedMaterial, &MeshRenderer::setSharedMaterial);
  t.field("castShadows", &MeshRenderer::castShadows);
  t.field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::onEnable() { enabledList<MeshRenderer>().add(this); }
void MeshRenderer::onDisable() { enabledList<MeshRenderer>().remove(this); }

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  shared_ = std::move(m);
  own_ = false;
}

Material& MeshRenderer::material() {
  if (!own_) {
    // Copies drawMaterial(), so with no material set the engine's default is cloned and stays as
    // it was.
    auto copy = std::make_shared<Material>(drawMaterial());
    copy->setName(drawMaterial().name() + " (Instance)");
    shared_ = std::move(copy);
    own_ = true;
  }
  return *shared_;
}

Bounds MeshRenderer::bounds() const {
  if (!mesh) return {transform().position(), {}};
  const Bounds& b = mesh->bounds();
  const Mat4& m = transform().localToWorld();
  Vec3 c = m.multiplyPoint3x4(b.center);
  // The box of a turned box: each world extent sums the absolute matrix entries times the extents.
  Vec3 e;
  for (int r = 0; r < 3; ++r) {
    // For unit extents turned 45 degrees about z, x gives 0.707 + 0.707 = 1.414.
    float v = std::fabs(m(r, 0)) * b.extents.x + std::fabs(m(r, 1)) * b.extents.y + std::fabs(m(r, 2)) * b.extents.z;
    (r == 0 ? e.x : r == 1 ? e.y : e.z) = v;
  }
  return {c, e};
}

}  // namespace ng
