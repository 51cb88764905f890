#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/log.h"

namespace ng {

namespace {
unsigned g_generation = 1;

bool noDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (!x || !*x) && (!w || !*w);
}
}  // namespace

unsigned Window::contextGeneration() { return g_generation; }

namespace {
// The software renderer allocates and frees some megabytes of scene blocks on every frame. With the C
// library's default trim threshold the freed top of the heap goes back to the system at the end of each
// frame and comes back as fresh, zero-filled pages on the next one: that page-fault work was about half
// of the main thread's time in a drawn race. Keeping up to this much free at the top of the heap lets
// the blocks be reused; the peak is the same, as the pages were in use at the frame's high point anyway.
constexpr int kKeptHeapTop = 64 << 20;
// Setting it again for a later window changes nothing.
void keepHeapTopForFrames() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, kKeptHeapTop);
#endif
}
}  // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options) {
  bool offscreen = false;
  if (noDisplay() && !std::getenv("SDL_VIDEODRIVER")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    offscreen = true;
  }
  if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    logf("Window::create: SDL video init failed: {}", SDL_GetError());
    return nullptr;
  }
  // The GL library stays loaded for the whole run: SDL would otherwise unload it with the last window,
  // and a later window would pay the driver start-up again.
  static bool glLoaded = false;
  if (!glLoaded) glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
  const char* driver = SDL_GetCurrentVideoDriver();
  offscreen = driver && std::string(driver) == "offscreen";

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // EGL hands back RGB565 unless every channel is asked for.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // The renderer draws straight into the window, so the window carries the frame's depth and stencil.
  // The image effects copy depth from their side buffers into it, which needs this exact format.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
  if (!window) {
    logf("Window::create: SDL_CreateWindow failed: {}", SDL_GetError());
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    logf("Window::create: no OpenGL 3.3 core context: {}", SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  keepHeapTopForFrames();
  // The loop paces itself; vsync would make frame times depend on the display.
  SDL_GL_SetSwapInterval(0);

  auto w = std::unique_ptr<Window>(new Window());
  w->window_ = window;
  w->context_ = context;
  w->offscreen_ = offscreen;
  // What the driver gave, which may be less than what was asked for.
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &w->depthBits_);
  SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &w->stencilBits_);
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  ++g_generation;
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0) SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (h <= 0) SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void Window::setSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }
void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }
void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }
void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace ng
