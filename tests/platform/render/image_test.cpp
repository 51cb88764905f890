// Image tests: the RenderTest scene drawn offscreen and compared with a committed picture.
// NG_UPDATE_GOLDEN=1 rewrites the reference pictures instead of comparing (then look at them!).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devgui/devgui.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/image_effects.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/render/render_system.h"
#include "support/golden_image.h"
#include "support/temp_dir.h"

namespace {

// Beside this file (CMake passes absolute source paths).
// From the source tree's absolute path (a compiler cache may make __FILE__ relative to the build folder).
const std::string kGoldenDir = std::string(NG_SOURCE_ASSETS_DIR) + "/../tests/platform/render/golden";

constexpr int kChannelTolerance = ngtest::kGoldenChannelTolerance;

// An engine that draws, into a window of this size, with its data in `dir`.
ng::EngineOptions drawingEngine(const ngtest::TempDir& dir, int width, int height) {
  ng::EngineOptions o;
  o.headless = false;
  o.windowWidth = width;
  o.windowHeight = height;
  o.dataDir = dir.path();
  return o;
}

class SceneImage : public ::testing::Test {
 protected:
  void SetUp() override {
    ng::EngineOptions o = drawingEngine(data_, 320, 180);
    o.fixedFrame = true;
    engine_ = std::make_unique<ng::Engine>(o);
    render_ = engine_->system<ng::RenderSystem>();
    ASSERT_NE(render_, nullptr);
    ASSERT_FALSE(render_->headless()) << "no GL context: the offscreen video driver is needed";
    ASSERT_TRUE(engine_->loadSceneNow("RenderTest"));
  }

  ng::Image shoot(int frames) {
    engine_->stepFrames(frames);
    return render_->lastFrame();
  }

  void expectMatchesGolden(const ng::Image& img, const std::string& name) {
    ngtest::expectMatchesGolden(img, kGoldenDir, name);
  }

  ngtest::TempDir data_;
  std::unique_ptr<ng::Engine> engine_;
  ng::RenderSystem* render_ = nullptr;
};

TEST_F(SceneImage, MatchesTheReferenceAndTheGreyVariantDoesNot) {
  ng::Image img = shoot(30);
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 180);
  expectMatchesGolden(img, "RenderTest.png");

  // The control: the same frame through the grey image effect must not pass for the reference.
  ng::Camera::main()->getComponent<ng::GrayscaleEffect>()->setEnabled(true);
  ng::Image grey = shoot(1);
  ng::ImageDiff d = ng::compareImages(grey, img, kChannelTolerance);
  EXPECT_GT(double(d.differingPixels) / (img.width * img.height), 0.2);
  // Grey means equal channels everywhere.
  const uint8_t* p = grey.pixel(160, 150);
  EXPECT_NEAR(p[0], p[1], 2);
  EXPECT_NEAR(p[1], p[2], 2);
}

TEST_F(SceneImage, ScreenshotRequestWritesThatFrameAsPng) {
  const std::string path = data_.path() + "/shot.png";
  render_->requestScreenshot(3, path);
  engine_->stepFrames(2);
  EXPECT_FALSE(std::filesystem::exists(path));
  engine_->stepFrames(1);
  ng::Image shot;
  std::string error;
  ASSERT_TRUE(ng::readImage(path, shot, error)) << error;
  ng::ImageDiff d = ng::compareImages(shot, render_->lastFrame(), 0);
  EXPECT_TRUE(d.sameSize);
  EXPECT_EQ(d.differingPixels, 0);
}

TEST(SceneImageHeadless, ScreenshotWithoutAFrameIsALogLineNotACrash) {
  ng::logging::setQuiet(true);
  ng::LogCapture cap;
  ngtest::TempDir dir;
  ng::EngineOptions o;
  o.dataDir = dir.path();
  ng::Engine e(o);
  auto* rs = e.system<ng::RenderSystem>();
  ASSERT_NE(rs, nullptr);
  EXPECT_TRUE(rs->headless());
  ASSERT_TRUE(e.loadSceneNow("RenderTest"));
  e.stepFrames(2);
  EXPECT_EQ(rs->stats().cameras, 1);
  EXPECT_FALSE(rs->saveScreenshot(dir.path() + "/none.png"));
  EXPECT_TRUE(cap.contains("saveScreenshot"));
  ng::logging::setQuiet(false);
}

}  // namespace

namespace {

// Interface batches land in pixels from the top-left, tinted, and stay inside their clip rectangle.
TEST(ScreenBatches, DrawOverTheCamerasInsideTheirClip) {
  ngtest::TempDir dir;
  ng::Engine e(drawingEngine(dir, 200, 100));
  auto* rs = e.system<ng::RenderSystem>();
  ASSERT_TRUE(rs && !rs->headless());
  auto* cam = e.createObject("Cam")->addComponent<ng::Camera>();
  cam->backgroundColor = ng::Color::black();

  ng::ScreenBatch b;
  // A red quad over the left half of the top half, clipped to its left 50 pixels.
  auto v = [](float x, float y) { return ng::ScreenVertex{x, y, 0, 0, 255, 0, 0, 255}; };
  b.vertices = {v(0, 0), v(100, 0), v(100, 50), v(0, 50)};
  b.indices = {0, 1, 2, 0, 2, 3};
  b.clip = ng::Rect(0, 0, 50, 100);
  rs->drawScreenBatch(b);
  e.step();
  EXPECT_EQ(rs->stats().screenBatches, 1);
  const ng::Image& img = rs->lastFrame();
  auto red = [&](int x, int y) { return img.pixel(x, y)[0]; };
  EXPECT_EQ(red(10, 10), 255);
  EXPECT_EQ(red(75, 10), 0);   // clipped
  EXPECT_EQ(red(10, 75), 0);   // below the quad
  // Batches are for one frame only.
  e.step();
  EXPECT_EQ(rs->lastFrame().pixel(10, 10)[0], 0);
}

}  // namespace

namespace {

// Every kind of material and every mode draws by its own rule: one quad filling the view over a grey
// background, a sun shining straight at it, and the pixels read against the rule worked out by hand.
TEST(SceneShaders, EachKindAndModeDrawsByItsRule) {
  ngtest::TempDir dir;
  ng::Engine e(drawingEngine(dir, 64, 32));
  auto* rs = e.system<ng::RenderSystem>();
  ASSERT_TRUE(rs && !rs->headless());
  rs->ambientLight = ng::Color(0.2f, 0.2f, 0.2f, 1.0f);
  auto* cam = e.createObject("Cam")->addComponent<ng::Camera>();
  cam->backgroundColor = ng::Color(0.4f, 0.4f, 0.4f, 1.0f);
  auto* sun = e.createObject("Sun")->addComponent<ng::Light>();
  sun->intensity = 0.5f;  // straight along the camera's view, onto the quad's face
  ng::SceneObject* quadObject = e.createObject("Quad");
  quadObject->transform().setPosition({0, 0, 2});
  quadObject->transform().setLocalScale({10, 10, 1});
  auto* quad = quadObject->addComponent<ng::MeshRenderer>();
  quad->mesh = ng::Mesh::primitive(ng::PrimitiveType::Quad);
  quad->castShadows = false;
  // Left half see-through, right half solid, for the cut-out case.
  std::vector<uint8_t> px;
  for (int x = 0; x < 2; ++x) px.insert(px.end(), {255, 255, 255, uint8_t(x == 0 ? 0 : 255)});
  auto halfClear = ng::Texture::fromPixels(2, 1, px.data());

  struct Case {
    const char* what;
    const char* shader;
    ng::RenderMode mode;
    float alpha;
    bool cutTexture;
    float expectedLeft, expectedRight;  // red channel, 0..1
  };
  // Colour 0.5 red; glow 0.1 red for the standard kind. Lit: 0.5 x (0.2 ambient + 0.5 sun) + 0.1 = 0.45.
  const Case cases[] = {
      {"standard opaque", "standard", ng::RenderMode::Opaque, 1.0f, false, 0.45f, 0.45f},
      {"unlit opaque", "unlit", ng::RenderMode::Opaque, 1.0f, false, 0.5f, 0.5f},
      {"unlit cut-out", "unlit", ng::RenderMode::Cutout, 1.0f, true, 0.4f, 0.5f},
      // Fade: the surface blends by its alpha over the grey.
      {"unlit fade", "unlit", ng::RenderMode::Fade, 0.5f, false, 0.45f, 0.45f},
      // Transparent: colour weighted by alpha, the glow kept whole: 0.35 x 0.5 + 0.1 + 0.4 x 0.5 = 0.475.
      {"standard transparent", "standard", ng::RenderMode::Transparent, 0.5f, false, 0.475f, 0.475f},
      {"particle", "particle", ng::RenderMode::Fade, 1.0f, false, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = ng::Material::create(c.shader);
    m->setMode(c.mode);
    m->setColor(ng::Color(0.5f, 0.0f, 0.0f, c.alpha));
    m->setColor("_EmissionColor", ng::Color(0.1f, 0.0f, 0.0f, 1.0f));
    m->setFloat("_Cutoff", 0.5f);
    if (c.cutTexture) m->setMainTexture(halfClear);
    quad->setSharedMaterial(m);
    e.step();
    const ng::Image& img = rs->lastFrame();
    EXPECT_NEAR(img.pixel(8, 16)[0], c.expectedLeft * 255.0f, 2.0f);
    EXPECT_NEAR(img.pixel(56, 16)[0], c.expectedRight * 255.0f, 2.0f);
  }
}

}  // namespace

namespace {

struct GuiPanel : ng::Component {
  int clicks = 0;
  int passes = 0;
  void onGui() override {
    ++passes;
    ng::devgui::box(ng::Rect(10, 10, 120, 60), "Debug");
    if (ng::devgui::button(ng::Rect(20, 30, 100, 30), "Reset")) ++clicks;
  }
};

// The developer interface reads the engine's input state, so injected clicks reach its buttons.
TEST(DevGuiPass, InjectedClickPressesAButton) {
  ngtest::TempDir dir;
  ng::Engine e(drawingEngine(dir, 200, 100));
  ASSERT_FALSE(e.system<ng::RenderSystem>()->headless());
  auto* panel = e.createObject("Panel")->addComponent<GuiPanel>();
  e.step();
  EXPECT_EQ(panel->passes, 1);
  ng::Input::injectPointer(60, 45, true);
  e.step();
  ng::Input::injectPointer(60, 45, false);
  e.step();
  EXPECT_EQ(panel->clicks, 1);
  // Outside a pass the wrappers do nothing.
  EXPECT_FALSE(ng::devgui::button(ng::Rect(20, 30, 100, 30), "Reset"));
}

TEST(DevGuiPass, HeadlessRunsMakeNoGuiCalls) {
  ngtest::TempDir dir;
  ng::EngineOptions o;
  o.dataDir = dir.path();
  ng::Engine e(o);
  auto* panel = e.createObject("Panel")->addComponent<GuiPanel>();
  e.stepFrames(3);
  EXPECT_EQ(panel->passes, 0);
}

}  // namespace
