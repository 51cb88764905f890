// Round primitives come with coarser versions that the renderer draws when an item covers few pixels.
// A coarser version must stay as close to the shape as it claims, must be dropped once its mesh changes,
// and must be picked only where the picture cannot tell.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/window.h"
#include "support/gl_window.h"

namespace {

// How far a point lies inside the true shape of a primitive (negative: outside).
float depthInside(ng::PrimitiveType type, ng::Vec3 p) {
  float radial = std::sqrt(p.x * p.x + p.z * p.z);
  switch (type) {
    case ng::PrimitiveType::Sphere:
      return 0.5f - p.length();
    case ng::PrimitiveType::Capsule: {
      float y = std::fabs(p.y) > 0.5f ? std::fabs(p.y) - 0.5f : 0.0f;
      return 0.5f - std::sqrt(radial * radial + y * y);
    }
    default:  // cylinder: the side, or a cap
      return std::min(0.5f - radial, 1.0f - std::fabs(p.y));
  }
}

TEST(MeshDetail, CoarserVersionsOfRoundPrimitivesStayWithinTheirStray) {
  for (ng::PrimitiveType type : {ng::PrimitiveType::Sphere, ng::PrimitiveType::Capsule, ng::PrimitiveType::Cylinder}) {
    const ng::Mesh& full = *ng::Mesh::primitive(type);
    SCOPED_TRACE(full.name());
    ASSERT_EQ(full.coarser().size(), 2u);
    size_t triangles = full.triangles().size();
    float stray = 0.0f;
    for (const ng::Mesh::Coarser& c : full.coarser()) {
      const ng::Mesh& m = *c.mesh;
      EXPECT_LT(m.triangles().size(), triangles) << "each version has fewer triangles than the one before";
      EXPECT_GT(c.stray, stray) << "and strays farther";
      triangles = m.triangles().size();
      stray = c.stray;
      for (ng::Vec3 v : m.vertices()) EXPECT_NEAR(depthInside(type, v), 0.0f, 1e-5f) << "corners lie on the shape";
      // No facet sinks deeper than the stray claims.
      const auto& idx = m.triangles();
      float deepest = 0.0f;
      for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        ng::Vec3 centre = (m.vertices()[idx[i]] + m.vertices()[idx[i + 1]] + m.vertices()[idx[i + 2]]) * (1.0f / 3.0f);
        deepest = std::max(deepest, depthInside(type, centre));
      }
      EXPECT_LE(deepest, c.stray);
      EXPECT_GT(deepest, c.stray * 0.3f) << "the stray should be a near bound, not a loose one";
      EXPECT_EQ(m.bounds().extents.x, full.bounds().extents.x);
    }
  }
}

TEST(MeshDetail, AChangedMeshHasNoCoarserVersions) {
  const ng::Mesh& sphere = *ng::Mesh::primitive(ng::PrimitiveType::Sphere);
  ng::Mesh m;
  m.setVertices(sphere.vertices());
  m.setTriangles(sphere.triangles());
  m.setCoarser(sphere.coarser());
  EXPECT_EQ(m.coarser().size(), 2u);
  {
    auto edit = m.edit();
    edit.vertices()[0].y += 0.1f;
  }
  EXPECT_TRUE(m.coarser().empty()) << "the coarser versions no longer stand for the edited mesh";
}

constexpr int kW = 320, kH = 240;

struct Gl : ngtest::HiddenGl {
  ng::Image draw(std::vector<ng::DrawItem>& items) {
    ng::ViewData v;
    v.view = ng::Mat4::identity();
    v.projection = ng::Mat4::perspective(60.0f, float(kW) / kH, 0.1f, 500.0f);
    v.width = kW;
    v.height = kH;
    v.background = ng::Color{0, 0, 0, 1};
    v.shadowDistance = 0.0f;
    ng::LightData sun;
    sun.direction = ng::Vec3{0.3f, -1.0f, 0.5f}.normalized();
    gl->beginFrame(kW, kH);
    gl->drawView(v, items, {sun}, {});
    gl->present();
    return gl->readFrame();
  }
};

TEST(MeshDetail, SmallRoundItemsAreDrawnCoarserWhereThePictureCannotTell) {
  Gl g;
  ASSERT_TRUE(g.start(kW, kH)) << "no GL context: the offscreen video driver is needed";
  auto paint = ng::Material::create("standard");
  paint->setColor(ng::Color{1, 0.5f, 0.2f, 1});
  ng::Mesh* sphere = ng::Mesh::primitive(ng::PrimitiveType::Sphere).get();
  // The full sphere again, with no coarser versions: what every item looked like before.
  ng::Mesh fullOnly;
  fullOnly.setVertices(sphere->vertices());
  fullOnly.setNormals(sphere->normals());
  fullOnly.setUvs(sphere->uvs());
  fullOnly.setTriangles(sphere->triangles());

  // A sphere close by (about 150 pixels across), a row of small ones farther away (10 to 25 pixels) and
  // a thin, long one (a bullet's shape) that is long enough to keep its detail.
  auto scene = [&](ng::Mesh* mesh) {
    std::vector<ng::DrawItem> items;
    auto add = [&](ng::Vec3 at, ng::Vec3 size) {
      items.push_back({mesh, paint.get(), ng::Mat4::trs(at, ng::Quat::euler(10, 30, 0), size), false, false, at});
    };
    add({-1.2f, 0.3f, 3.0f}, ng::Vec3::one());
    for (int i = 0; i < 6; ++i) add({-4.0f + 2.0f * i, -2.0f, 12.0f + 6.0f * i}, ng::Vec3::one());
    add({2.0f, 1.5f, 8.0f}, ng::Vec3{3.0f, 0.1f, 0.1f});
    return items;
  };
  std::vector<ng::DrawItem> coarse = scene(sphere), full = scene(&fullOnly);
  ng::Image a = g.draw(coarse), b = g.draw(full);
  ASSERT_EQ(a.width, kW);

  EXPECT_EQ(coarse[0].shown, sphere) << "the near sphere keeps every triangle";
  EXPECT_EQ(coarse.back().shown, sphere) << "so does the long one: its length sets its detail";
  int coarser = 0;
  for (size_t i = 1; i + 1 < coarse.size(); ++i)
    if (coarse[i].shown != sphere) ++coarser;
  EXPECT_GE(coarser, 4) << "most of the far spheres are drawn coarser";
  for (const ng::DrawItem& it : full) EXPECT_EQ(it.shown, &fullOnly);

  // Coarser versions move an edge pixel here and there, nothing more.
  ng::ImageDiff d = ng::compareImages(a, b, 8);
  ASSERT_TRUE(d.sameSize);
  EXPECT_LE(d.differingPixels, 12);
}

}  // namespace
