#pragma once
// The GL side of drawing: each frame is drawn straight into the window (or, when the window has no
// depth + stencil buffer, into a frame buffer of our own that is copied into it), views (cameras),
// image effects, screen-space batches, read-back. Components never call this; the render system feeds it plain data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/image.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace ng {

struct DrawItem {
  Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Mat4 model;
  bool castShadows = true;
  bool receiveShadows = true;
  // The world point that orders blended items back to front.
  Vec3 center;
  // Distance of `center` along the view direction (filled by the renderer).
  float depth = 0.0f;
  // What the pass under way draws: `mesh` or, when the item is small on screen, a coarser version of it
  // (filled by the renderer).
  Mesh* shown = nullptr;
};

struct LightData {
  enum class Kind { Directional, Point } kind = Kind::Directional;
  Vec3 position;
  // The way the light travels (directional lights).
  Vec3 direction{0, -1, 0};
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  bool shadows = false;
  float shadowStrength = 1.0f;
};

struct PostEffect {
  enum class Kind { Grayscale, Vignette, ColorFilter } kind = Kind::Grayscale;
  // Grayscale: amount. Vignette: intensity, smoothness, chromatic aberration. ColorFilter: blend.
  float a = 1.0f, b = 0.0f, c = 0.0f;
  Color color = Color::white();
};

struct ViewData {
  Mat4 view;
  Mat4 projection;
  Vec3 eye;
  Vec3 forward{0, 0, 1};
  // Pixels, from the bottom-left of the frame.
  int x = 0, y = 0, width = 0, height = 0;
  bool clearColor = true;
  bool clearDepth = true;
  Color background{0.19f, 0.3f, 0.47f, 1.0f};
  Color ambient{0.3f, 0.3f, 0.35f, 1.0f};
  float shadowDistance = 40.0f;
};

struct ScreenVertex {
  float x = 0, y = 0;  // pixels from the top-left of the window
  float u = 0, v = 0;  // v = 0 at the bottom of the texture, as for meshes
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct ScreenBatch {
  std::shared_ptr<Texture> texture;  // null: plain white
  std::vector<ScreenVertex> vertices;
  std::vector<uint32_t> indices;
  // Pixels from the top-left; zero width or height: no clipping.
  Rect clip;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Needs a current GL 3.3 context. false (with one log line) when a shader does not build.
  // intoWindow: the window's buffer has 24-bit depth + 8-bit stencil and frames are drawn straight into
  // it; otherwise into a frame buffer of our own, copied into the window by present().
  bool init(bool intoWindow);
  bool drawsIntoWindow() const;
  // Starts a frame of the given size (the window's drawable size).
  void beginFrame(int width, int height);
  void drawView(const ViewData& view, std::vector<DrawItem>& items, const std::vector<LightData>& lights,
                const std::vector<PostEffect>& effects);
  void drawScreenBatch(const ScreenBatch& batch);
  // The whole interface of a frame: one upload, then one draw per batch, in order.
  void drawScreenBatches(const ScreenBatch* batches, size_t count);
  // Binds the frame's target for outside drawing (the developer interface).
  void bindFrame();
  // Copies our own frame buffer to the window's back buffer (nothing is swapped here); nothing to do
  // when the frame is drawn straight into the window.
  void present();
  // The last frame drawn, top row first: the pixels that are (or are about to be) on the screen.
  Image readFrame();
  int frameWidth() const { return width_; }
  int frameHeight() const { return height_; }
  int drawCalls() const { return drawCalls_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_ = 0, height_ = 0;
  int drawCalls_ = 0;
};

}  // namespace ng
