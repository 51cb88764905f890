#pragma once
// The developer interface: Dear ImGui drawn over the game and the interface, fed from the engine's own
// input state (so injected events reach it too). Components draw from onGui() with the wrappers below;
// rectangles are pixels from the window's top-left. Outside a GUI pass (headless runs) the wrappers do
// nothing and buttons read false.
#include <string>

#include "platform/math/math.h"

namespace ng {

class InputState;
class Window;

class DevGui {
 public:
  // Needs the window's GL context current.
  explicit DevGui(Window& window);
  ~DevGui();
  DevGui(const DevGui&) = delete;
  DevGui& operator=(const DevGui&) = delete;

  // Opens a GUI pass for this frame; the caller then runs the GUI calls and ends it.
  void begin(const InputState& input, float dt, int width, int height);
  // Draws everything recorded since begin() into the bound frame buffer.
  void end();
  static bool inPass();

 private:
  void* context_ = nullptr;
};

namespace devgui {
void box(const Rect& r, const std::string& text = "");
void label(const Rect& r, const std::string& text);
bool button(const Rect& r, const std::string& text);
}  // namespace devgui

}  // namespace ng
