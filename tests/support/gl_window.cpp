/*
 * Makes the window before the renderer, because init needs to know whether the window's frame has
 * depth.
 */
#include "support/gl_window.h"

namespace ngtest {

std::unique_ptr<ng::Window> hiddenWindow(int width, int height) {
  ng::WindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  return ng::Window::create(o);
}

bool HiddenGl::start(int width, int height) {
  window = hiddenWindow(width, height);
  // Stops here without a window, since the renderer setup below reads from it.
  if (!window) return false;
  gl = std::make_unique<ng::GlRenderer>();
  return gl->init(window->hasFrameDepth());
}

std::shared_ptr<ng::Material> unlitMaterial(ng::Color color) {
  auto m = ng::Material::create("unlit");
  m->setColor(color);
  return m;
}

}  // namespace ngtest
