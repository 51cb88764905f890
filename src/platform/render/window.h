#pragma once
// The game window and its OpenGL 3.3 core context (SDL2 + epoxy).
//
// With no display (neither DISPLAY nor WAYLAND_DISPLAY set) SDL's "offscreen" video driver is used: it
// gives real GL through EGL on Mesa, so headless machines still draw and can take screenshots.
#include <memory>
#include <string>

struct SDL_Window;

namespace ng {

struct WindowOptions {
  std::string title = "nitroghost";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  // Keep the window off screen even when a display exists (image tests under a desktop session).
  bool hidden = false;
};

class Window {
 public:
  // Opens the window and makes its context current. nullptr (and one log line) when that fails.
  static std::unique_ptr<Window> create(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size of the drawable area in pixels (follows resizes).
  int width() const;
  int height() const;
  void setSize(int width, int height);
  void setTitle(const std::string& title);
  // True when SDL's offscreen driver carries the window (no display).
  bool offscreen() const { return offscreen_; }
  void makeCurrent();
  void swap();
  // The depth and stencil bits of the window's own buffer, as the driver gave them.
  int depthBits() const { return depthBits_; }
  int stencilBits() const { return stencilBits_; }
  // The 24-bit depth + 8-bit stencil buffer the renderer needs to draw straight into the window.
  bool hasFrameDepth() const { return depthBits_ == 24 && stencilBits_ == 8; }

  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }

  // Counts contexts destroyed so far: GL objects made under an older context are never deleted through
  // a newer one.
  static unsigned contextGeneration();

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  int depthBits_ = 0, stencilBits_ = 0;
};

}  // namespace ng
