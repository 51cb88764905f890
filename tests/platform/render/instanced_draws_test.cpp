// Items that share a mesh and a material are drawn as instances of one draw call, a limited number at a
// time. Every copy must still land at its own place, whether its run is split by the limit, by another
// material or by a different shadow setting, and each copy must cast its own shadow.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/window.h"
#include "support/gl_window.h"

namespace {

constexpr int kW = 400, kH = 40;
constexpr int kCopies = 40;  // more than two runs' worth

// An orthographic view along +z over x in [0, 40): one world unit is ten pixels.
ng::ViewData wideView() {
  ng::ViewData v;
  v.view = ng::Mat4::identity();
  v.projection = ng::Mat4::ortho(0.0f, 40.0f, -2.0f, 2.0f, 0.1f, 20.0f);
  v.forward = ng::Vec3{0, 0, 1};
  v.width = kW;
  v.height = kH;
  v.background = ng::Color{0, 0, 0, 1};
  v.shadowDistance = 0.0f;
  return v;
}

TEST(InstancedDraws, EveryCopyOfAMeshLandsAtItsOwnPlace) {
  ngtest::HiddenGl g;
  ASSERT_TRUE(g.start(kW, kH)) << "no GL context: the offscreen video driver is needed";
  auto red = ngtest::unlitMaterial(ng::Color{1, 0, 0, 1});
  auto green = ngtest::unlitMaterial(ng::Color{0, 1, 0, 1});
  ng::Mesh* cube = ng::Mesh::primitive(ng::PrimitiveType::Cube).get();

  // Half-unit cubes at x = 0.5, 1.5, ...; copies 20..24 green, the rest red; every seventh copy receives
  // no shadows (another run for lit kinds, the same picture for unlit ones).
  std::vector<ng::DrawItem> items;
  for (int i = 0; i < kCopies; ++i) {
    const ng::Material* m = (i >= 20 && i < 25) ? green.get() : red.get();
    ng::Vec3 at{i + 0.5f, 0, 5};
    ng::DrawItem it{cube, m, ng::Mat4::trs(at, ng::Quat::identity(), ng::Vec3{0.5f, 0.5f, 0.5f}), false, i % 7 != 0,
                    at};
    items.push_back(it);
  }
  g.gl->beginFrame(kW, kH);
  g.gl->drawView(wideView(), items, {}, {});
  g.gl->present();
  ng::Image img = g.gl->readFrame();
  ASSERT_EQ(img.width, kW);
  EXPECT_LT(g.gl->drawCalls(), kCopies) << "copies of one mesh and material should share draws";

  for (int i = 0; i < kCopies; ++i) {
    SCOPED_TRACE(i);
    const bool isGreen = i >= 20 && i < 25;
    const uint8_t* centre = img.pixel(i * 10 + 5, kH / 2);
    EXPECT_EQ(centre[0], isGreen ? 0 : 255);
    EXPECT_EQ(centre[1], isGreen ? 255 : 0);
    // The gap between two cubes stays background.
    const uint8_t* gap = img.pixel(i * 10 + 1, kH / 2);
    EXPECT_EQ(gap[0] + gap[1], 0);
  }
}

// Casters of one mesh go into the shadow map together; each must darken the floor under itself.
TEST(InstancedDraws, EveryCopyCastsItsOwnShadow) {
  ngtest::HiddenGl g;
  ASSERT_TRUE(g.start(kW, kH)) << "no GL context: the offscreen video driver is needed";
  auto white = ng::Material::create("standard");
  white->setColor(ng::Color{1, 1, 1, 1});
  ng::Mesh* cube = ng::Mesh::primitive(ng::PrimitiveType::Cube).get();

  // Looking straight down at a floor from between it and the cubes, so the cubes are behind the camera
  // and only their shadows show; the sun shines straight down.
  const ng::Vec3 eye{20, 2.5f, 0};
  ng::ViewData v = wideView();
  v.view = ng::Mat4::trs(eye, ng::Quat::lookRotation({0, -1, 0}, {0, 0, 1}), ng::Vec3::one()).inverse();
  v.projection = ng::Mat4::ortho(-20.0f, 20.0f, -2.0f, 2.0f, 0.1f, 20.0f);
  v.eye = eye;
  v.forward = {0, -1, 0};
  v.shadowDistance = 60.0f;
  v.ambient = ng::Color{0.2f, 0.2f, 0.2f, 1};
  ng::LightData sun;
  sun.direction = {0, -1, 0};
  sun.shadows = true;

  std::vector<ng::DrawItem> items;
  const ng::Vec3 floorAt{20, 0, 0};
  items.push_back({cube, white.get(), ng::Mat4::trs(floorAt, ng::Quat::identity(), ng::Vec3{40, 0.2f, 4}), false,
                   true, floorAt});
  // A cube over every other unit of the floor.
  for (int i = 0; i < kCopies; i += 2) {
    ng::Vec3 at{i + 0.5f, 4, 0};
    items.push_back({cube, white.get(), ng::Mat4::trs(at, ng::Quat::identity(), ng::Vec3{0.8f, 0.8f, 0.8f}), true,
                     true, at});
  }
  g.gl->beginFrame(kW, kH);
  g.gl->drawView(v, items, {sun}, {});
  g.gl->present();
  ng::Image img = g.gl->readFrame();
  ASSERT_EQ(img.width, kW);

  // Where a floor point lands in the picture (the view may mirror x).
  auto column = [&](float worldX) {
    ng::Vec3 p = v.view.multiplyPoint3x4({worldX, 0.1f, 0});
    return static_cast<int>((p.x + 20.0f) * 10.0f);
  };
  for (int i = 0; i < kCopies; ++i) {
    SCOPED_TRACE(i);
    const uint8_t* p = img.pixel(column(i + 0.5f), kH / 2);
    if (i % 2 == 0) EXPECT_LT(p[0], 120) << "under a cube";
    else EXPECT_GT(p[0], 200) << "between cubes";
  }
}

}  // namespace
