// Where frames are drawn: straight into the window when it has a depth + stencil buffer, else into a
// frame buffer of our own that is copied into the window. Both must give the same picture, including
// an image effect followed by a view that depth-tests against it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/window.h"
#include "support/gl_window.h"

namespace {

constexpr int kW = 160, kH = 90;

// An orthographic view of the whole frame along +z, 4 x 2.25 units across.
ng::ViewData frameView() {
  ng::ViewData v;
  v.view = ng::Mat4::identity();
  v.projection = ng::Mat4::ortho(-2.0f, 2.0f, -1.125f, 1.125f, 0.1f, 10.0f);
  v.forward = ng::Vec3{0, 0, 1};
  v.width = kW;
  v.height = kH;
  return v;
}

// An interface quad of plain blue over the top-left 20 x 10 pixels.
ng::ScreenBatch blueCornerQuad() {
  ng::ScreenBatch quad;
  auto corner = [](float x, float y) { return ng::ScreenVertex{x, y, 0, 0, 0, 0, 255, 255}; };
  quad.vertices = {corner(0, 0), corner(20, 0), corner(20, 10), corner(0, 10)};
  quad.indices = {0, 1, 2, 0, 2, 3};
  return quad;
}

// Two views: a red cube seen through the grey effect, then a green cube further away drawn over the
// same frame without clearing it, so the grey cube must hide it where they overlap. Then a blue
// interface quad in the top-left corner.
ng::Image drawTwoViews(ng::GlRenderer& gl) {
  auto red = ngtest::unlitMaterial(ng::Color{1, 0, 0, 1});
  auto green = ngtest::unlitMaterial(ng::Color{0, 1, 0, 1});
  ng::Mesh* cube = ng::Mesh::primitive(ng::PrimitiveType::Cube).get();

  ng::ViewData v = frameView();
  v.background = ng::Color{0, 0, 0.5f, 1};
  // Pixels 48..88 across.
  std::vector<ng::DrawItem> near{{cube, red.get(), ng::Mat4::translate({-0.3f, 0, 2}), false, false, {-0.3f, 0, 2}}};
  // Pixels 72..112 across, behind the red one.
  std::vector<ng::DrawItem> far{{cube, green.get(), ng::Mat4::translate({0.3f, 0, 4}), false, false, {0.3f, 0, 4}}};

  gl.beginFrame(kW, kH);
  gl.drawView(v, near, {}, {ng::PostEffect{ng::PostEffect::Kind::Grayscale, 1.0f}});
  v.clearColor = false;
  v.clearDepth = false;
  gl.drawView(v, far, {}, {});
  ng::ScreenBatch quad = blueCornerQuad();
  gl.drawScreenBatches(&quad, 1);
  gl.present();
  return gl.readFrame();
}

TEST(FrameTarget, TheWindowAndTheOwnFrameBufferGiveTheSamePicture) {
  auto window = ngtest::hiddenWindow(kW, kH);
  ASSERT_NE(window, nullptr) << "no GL context: the offscreen video driver is needed";
  ASSERT_TRUE(window->hasFrameDepth()) << "depth " << window->depthBits() << ", stencil " << window->stencilBits();
  ASSERT_EQ(window->width(), kW);
  ASSERT_EQ(window->height(), kH);

  ng::Image direct, copied;
  {
    ng::GlRenderer gl;
    ASSERT_TRUE(gl.init(true));
    EXPECT_TRUE(gl.drawsIntoWindow());
    direct = drawTwoViews(gl);
  }
  {
    ng::GlRenderer gl;
    ASSERT_TRUE(gl.init(false));
    EXPECT_FALSE(gl.drawsIntoWindow());
    copied = drawTwoViews(gl);
  }
  ASSERT_EQ(direct.width, kW);
  ASSERT_EQ(direct.height, kH);

  const int mid = kH / 2;
  struct Spot {
    int x, y;
    const char* what;
  };
  for (const Spot& s : {Spot{60, mid, "the grey cube alone"}, Spot{80, mid, "the grey cube over the green one"}}) {
    const uint8_t* p = direct.pixel(s.x, s.y);
    EXPECT_GT(p[0], 40) << s.what;
    EXPECT_NEAR(p[0], p[1], 2) << s.what;
    EXPECT_NEAR(p[1], p[2], 2) << s.what;
  }
  const uint8_t* g = direct.pixel(100, mid);
  EXPECT_GT(g[1], 200);
  EXPECT_LT(g[0], 60);
  const uint8_t* b = direct.pixel(5, 5);
  EXPECT_EQ(b[2], 255);
  EXPECT_EQ(b[0], 0);

  ng::ImageDiff d = ng::compareImages(direct, copied, 0);
  EXPECT_TRUE(d.sameSize);
  EXPECT_EQ(d.differingPixels, 0);
}

// Each frame starts black with its depth cleared, whatever the frame before left; a view that covers the
// whole frame and clears it may stand in for that clear, any other first draw must not.
TEST(FrameTarget, EveryFrameStartsClearedWhateverItsFirstDrawIs) {
  auto window = ngtest::hiddenWindow(kW, kH);
  ASSERT_NE(window, nullptr) << "no GL context: the offscreen video driver is needed";
  auto red = ngtest::unlitMaterial(ng::Color{1, 0, 0, 1});
  auto green = ngtest::unlitMaterial(ng::Color{0, 1, 0, 1});
  ng::Mesh* cube = ng::Mesh::primitive(ng::PrimitiveType::Cube).get();
  ng::ViewData full = frameView();
  full.background = ng::Color{1, 0, 0, 1};
  // A wide cube near the camera: its depth would hide anything farther if the next frame kept it.
  std::vector<ng::DrawItem> nearCube{
      {cube, red.get(), ng::Mat4::trs({0, 0, 1}, ng::Quat::identity(), {8, 8, 0.1f}), false, false, {0, 0, 1}}};
  std::vector<ng::DrawItem> farCube{{cube, green.get(), ng::Mat4::translate({0, 0, 5}), false, false, {0, 0, 5}}};

  struct Case {
    const char* what;
    ng::ViewData view;
    bool ui;
    bool greenInTheMiddle;
  };
  ng::ViewData leftHalf = full;
  leftHalf.width = kW / 2;
  leftHalf.background = ng::Color{0, 0, 1, 1};
  ng::ViewData noColorClear = full;
  noColorClear.clearColor = false;
  ng::ViewData noDepthClear = full;
  noDepthClear.clearDepth = false;
  noDepthClear.background = ng::Color{0, 0, 1, 1};
  const Case cases[] = {
      {"a view over part of the frame", leftHalf, false, false},
      {"a view that clears no colour", noColorClear, false, true},
      {"a view that clears no depth", noDepthClear, false, true},
      {"only the interface", {}, true, false},
      {"nothing at all", {}, false, false},
  };
  for (bool intoWindow : {true, false}) {
    ng::GlRenderer gl;
    ASSERT_TRUE(gl.init(intoWindow));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (intoWindow ? ", into the window" : ", own frame buffer"));
      // The frame before: red all over, with the near cube's depth everywhere.
      gl.beginFrame(kW, kH);
      gl.drawView(full, nearCube, {}, {});
      gl.present();
      gl.beginFrame(kW, kH);
      if (c.view.width > 0) gl.drawView(c.view, farCube, {}, {});
      if (c.ui) {
        ng::ScreenBatch quad = blueCornerQuad();
        gl.drawScreenBatches(&quad, 1);
      }
      gl.present();
      ng::Image img = gl.readFrame();
      ASSERT_EQ(img.width, kW);
      const uint8_t* right = img.pixel(kW - 5, 5);
      const uint8_t* middle = img.pixel(kW / 2, kH / 2);
      if (c.view.width == kW && c.view.clearColor) {
        EXPECT_EQ(right[2], 255) << "the view's own background";
      } else {
        EXPECT_EQ(right[0] + right[1] + right[2], 0) << "black where this frame drew nothing";
      }
      if (c.greenInTheMiddle) {
        EXPECT_EQ(middle[1], 255) << "the far cube, not hidden by the frame before's depth";
      } else if (c.view.width == 0) {
        EXPECT_EQ(middle[0] + middle[1] + middle[2], 0);
      }
    }
  }
}

}  // namespace
