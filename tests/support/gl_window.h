#pragma once
// Drawing tests: a hidden window of a given size (its GL context current) and plain materials.
#include <memory>

#include "platform/render/gl_renderer.h"
#include "platform/render/material.h"
#include "platform/render/window.h"

namespace ngtest {

// nullptr when no GL context can be made (the offscreen video driver is needed).
std::unique_ptr<ng::Window> hiddenWindow(int width, int height);

// A hidden window with a renderer drawing into it (or into a frame buffer of its own when the window has
// no depth + stencil buffer).
struct HiddenGl {
  std::unique_ptr<ng::Window> window;
  std::unique_ptr<ng::GlRenderer> gl;
  bool start(int width, int height);
};

// An unlit material of one colour.
std::shared_ptr<ng::Material> unlitMaterial(ng::Color color);

}  // namespace ngtest
