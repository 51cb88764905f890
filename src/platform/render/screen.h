#pragma once
// The size of the game's screen in pixels: the window's drawable area, or in headless runs the size the
// engine was started with (settable, so layout code can be tested at any resolution).
namespace ng {

class Screen {
 public:
  static int width();
  static int height();
  // Headless runs only; a window follows its own size.
  static void setSize(int width, int height);
  static float aspect() { return height() > 0 ? float(width()) / float(height()) : 1.0f; }
};

}  // namespace ng
