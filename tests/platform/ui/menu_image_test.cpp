// The data-authored test menu drawn in a real (offscreen) window at two sizes and compared with committed
// pictures, and clicked through the input service the way a player's mouse reaches it.
// NG_UPDATE_GOLDEN=1 rewrites the reference pictures instead of comparing (then look at them!).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/input/input.h"
#include "platform/render/image.h"
#include "platform/render/render_system.h"
#include "support/golden_image.h"
#include "support/temp_dir.h"

namespace {

// From the source tree's absolute path (a compiler cache may make __FILE__ relative to the build folder).
const std::string kGoldenDir = std::string(NG_SOURCE_ASSETS_DIR) + "/../tests/platform/ui/golden";

class WindowMenuCalls final : public ng::Component {
 public:
  std::vector<std::string> calls;
  void play() { calls.push_back("Play"); }
};
NG_COMPONENT(WindowMenuCalls) { t.op("Play", &WindowMenuCalls::play); }

class MenuWindow : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void start(int w, int h) {
    ng::EngineOptions o;
    o.headless = false;
    o.fixedFrame = true;
    o.windowWidth = w;
    o.windowHeight = h;
    o.dataDir = data_.path();
    engine_ = std::make_unique<ng::Engine>(o);
    render_ = engine_->system<ng::RenderSystem>();
    ASSERT_NE(render_, nullptr);
    ASSERT_FALSE(render_->headless()) << "no GL context: the offscreen video driver is needed";
    ASSERT_TRUE(engine_->loadSceneNow("MenuTest"));
  }
  ngtest::TempDir data_;
  std::unique_ptr<ng::Engine> engine_;
  ng::RenderSystem* render_ = nullptr;
};

TEST_P(MenuWindow, ScalesFromTheReferenceResolutionAndMatchesItsPicture) {
  auto [w, h] = GetParam();
  start(w, h);
  engine_->stepFrames(5);
  ng::Image img = render_->lastFrame();
  ASSERT_EQ(img.width, w);
  ASSERT_EQ(img.height, h);
  ngtest::expectMatchesGolden(img, kGoldenDir, "MenuTest_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
}

INSTANTIATE_TEST_SUITE_P(TwoSizes, MenuWindow, ::testing::Values(std::pair{640, 360}, std::pair{480, 480}));

TEST(MenuWindowInput, AMouseClickThroughTheInputServiceReachesTheBoundOperation) {
  ngtest::TempDir data;
  ng::EngineOptions o;
  o.headless = false;
  o.fixedFrame = true;
  o.windowWidth = 640;
  o.windowHeight = 360;
  o.dataDir = data.path();
  ng::Engine engine(o);
  ASSERT_TRUE(engine.loadSceneNow("MenuTest"));
  auto* calls = static_cast<WindowMenuCalls*>(ng::SceneObject::find("Menu")->addComponent("WindowMenuCalls"));
  engine.stepFrames(2);
  // The play button sits at (640, 160) of the 1280 x 720 reference: (320, 80) in this window.
  ng::Input::injectPointer(320, 80, true);
  engine.step();
  ng::Input::injectPointer(320, 80, false);
  engine.step();
  EXPECT_EQ(calls->calls, std::vector<std::string>{"Play"});
  // A press on empty space that ends on the button clicks nothing.
  ng::Input::injectPointer(40, 300, true);
  engine.step();
  ng::Input::injectPointer(320, 80, false);
  engine.step();
  EXPECT_EQ(calls->calls.size(), 1u);
}

}  // namespace
