#pragma once
// The drawing system. In a windowed run it owns the window and the GL renderer; headless it creates
// nothing, draws nothing and keeps every value readable.
//
// Each frame's draw step: cameras by depth (lowest first), then the interface's screen batches, then the
// developer interface, then the picture goes to the window. Particle emitters advance in the animate step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/image.h"
#include "platform/render/window.h"

namespace ng {

class Camera;
class DevGui;

class RenderSystem : public System {
 public:
  // headless: no window. Otherwise a window of the given size opens (offscreen without a display);
  // when that fails the system carries on headless, with a log line.
  RenderSystem(Engine& engine, bool headless, int width, int height);
  ~RenderSystem() override;
  // After the interface's own systems, so their batches of the frame are in before drawing.
  int order() const override { return 1000; }
  void animate() override;
  void draw() override;

  static RenderSystem* current();
  bool headless() const { return !gl_; }
  Window* window() const { return window_.get(); }
  int width() const;
  int height() const;

  // Screen-space triangles from the interface, drawn after the cameras of this frame. Batches given
  // after this frame's drawing wait for the next one.
  void drawScreenBatch(const ScreenBatch& batch);
  // Also drawn after the cameras: hooks that hand in batches while the frame is drawn.
  int addScreenHook(std::function<void(RenderSystem&)> hook);
  void removeScreenHook(int id);

  // Writes the last drawn frame as PNG. false, with a log line, when nothing was drawn.
  bool saveScreenshot(const std::string& path);
  // Writes a screenshot once frame number `frame` (1 = the first frame) has been drawn.
  void requestScreenshot(int frame, std::string path);
  // Requested screenshots that failed to write, or whose frame has not come yet.
  int screenshotsNotWritten() const { return screenshotsFailed_ + static_cast<int>(shots_.size()); }
  // The last drawn frame (empty headless). Frames are drawn straight into the window, so this reads the
  // window's back buffer after the swap: the software renderer and the offscreen driver keep it, a driver
  // that flips buffers may not. Screenshots asked for by frame number are read before the swap.
  const Image& lastFrame();

  // Settings for every view.
  float shadowDistance = 40.0f;
  Color ambientLight{0.35f, 0.35f, 0.4f, 1.0f};
  bool devGuiEnabled = true;

  // What the last frame held (also counted headless, so tests can see what would draw).
  struct Stats {
    int cameras = 0;
    int items = 0;
    int screenBatches = 0;
    int drawCalls = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  void drawCamera(Camera& cam);
  Engine& engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> gl_;
  std::unique_ptr<DevGui> devGui_;
  std::vector<ScreenBatch> batches_;
  std::vector<std::pair<int, std::function<void(RenderSystem&)>>> hooks_;
  int nextHook_ = 1;
  std::vector<std::pair<int, std::string>> shots_;
  int screenshotsFailed_ = 0;
  Image last_;
  bool lastValid_ = false;
  bool drewFrame_ = false;
  Stats stats_;
  std::vector<DrawItem> items_;
};

}  // namespace ng
