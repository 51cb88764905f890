/*
 * Holds a picture in main memory and mirrors it into a GL texture when it is bound. Loading and
 * pixel edits change only the stored image; bind() creates the GL object and uploads when
 * uploaded_ and version_ differ. bind() therefore needs a current context, while loading and
 * editing can happen without one. glGeneration_ ties the GL name to the context that made it.
 */
#include "platform/render/texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"
#include "platform/io/paths.h"
#include "platform/render/window.h"

namespace ng {

namespace {
// Adding 0.5 rounds to the nearest step: 0.5 becomes 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int width, int height, Color fill) {
  resize(width, height);
  for (int y = 0; y < image_.height; ++y)
    for (int x = 0; x < image_.width; ++x) setPixel(x, y, fill);
}

Texture::~Texture() {
  // A name from a context that is gone must not be deleted, since the same number could belong to
  // another texture in the current one.
  if (gl_ && glGeneration_ == Window::contextGeneration()) glDeleteTextures(1, &gl_);
}

std::shared_ptr<Texture> Texture::tryLoad(const std::string& path, std::string& error) {
  Image img;
  std::string file = paths::shippedFile(path, &error);
  if (file.empty()) return nullptr;
  if (!readImage(file, img, error)) {
    // Puts the requested path in front of the reader's message, so the caller can tell which asset
    // failed.
    error = path + ": " + error;
    return nullptr;
  }
  auto t = fromImage(std::move(img));
  t->setName(path);
  return t;
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
  std::string error;
  auto t = tryLoad(path, error);
  if (!t) logf("Texture::load({}): {}", path, error);
  return t;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, const uint8_t* rgba) {
  auto t = std::make_shared<Texture>();
  t->resize(width, height);
  // With null pixels the texture keeps the opaque white that resize() filled in.
  if (rgba) t->setPixels(rgba);
  return t;
}

std::shared_ptr<Texture> Texture::fromImage(Image image) {
  auto t = std::make_shared<Texture>();
  t->image_ = std::move(image);
  t->apply();
  return t;
}

const std::shared_ptr<Texture>& Texture::white() {
  // One instance serves all callers and is built on first use, so an edit to it shows everywhere
  // it is used.
  static const std::shared_ptr<Texture> w = [] {
    auto t = std::make_shared<Texture>(1, 1, Color::white());
    t->setName("white");
    return t;
  }();
  return w;
}

Color Texture::getPixel(int x, int y) const {
  if (image_.empty()) return Color::clear();
  // Reads outside the picture take the nearest edge pixel, while setPixel() ignores writes
  // outside.
  x = std::clamp(x, 0, image_.width - 1);
  y = std::clamp(y, 0, image_.height - 1);
  const uint8_t* p = image_.pixel(x, y);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
  // The cast to size_t comes before the multiplication, so large pictures do not overflow int.
  // Only the bytes change and version_ stays the same, so this alone does not make bind() upload
  // again.
  uint8_t* p = &image_.rgba[(static_cast<size_t>(y) * image_.width + x) * 4];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = toByte(c.a);
}

void Texture::setPixels(const uint8_t* rgba) {
  // The source must hold width * height * 4 bytes for the current size, top row first.
  std::memcpy(image_.rgba.data(), rgba, image_.rgba.size());
  apply();
}

void Texture::resize(int width, int height) {
  image_.width = std::max(width, 0);
  image_.height = std::max(height, 0);
  // Old pixels are discarded, not scaled; 255 in each byte means opaque white. Negative sizes have
  // become 0 and give an empty picture.
  image_.rgba.assign(static_cast<size_t>(image_.width) * image_.height * 4, 255);
  apply();
}

void Texture::bind(int unit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  if (gl_ && glGeneration_ != Window::contextGeneration()) {
    // Made under a context that is gone: its name means nothing here.
    gl_ = 0;
    uploaded_ = 0;
  }
  if (!gl_) {
    glGenTextures(1, &gl_);
    glGeneration_ = Window::contextGeneration();
  }
  glBindTexture(GL_TEXTURE_2D, gl_);
  if (uploaded_ != version_) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (image_.empty()) {
      const uint8_t white[4] = {255, 255, 255, 255};
      // A single texel is already a complete mipmap chain, so this branch generates none.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    } else {
      // Pictures are stored top row first while GL's t runs upwards: the uvs of our meshes take v = 0
      // at the bottom, so the rows go up in reverse.
      std::vector<uint8_t> flipped(image_.rgba.size());
      const size_t stride = static_cast<size_t>(image_.width) * 4;
      // With height 4, upload row 0 takes stored row 3 and upload row 3 takes stored row 0.
      for (int y = 0; y < image_.height; ++y)
        std::memcpy(&flipped[y * stride], &image_.rgba[(image_.height - 1 - y) * stride], stride);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image_.width, image_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   flipped.data());
      glGenerateMipmap(GL_TEXTURE_2D);
    }
    uploaded_ = version_;
    // Makes the block below run after an upload, because a new GL name starts with GL's default
    // sampling.
    samplingSet_ = false;
  }
  // GL keeps sampling state in the texture object, so it is sent again only when a setting has
  // changed.
  if (!samplingSet_ || uploadedFilter_ != filterMode || uploadedWrap_ != wrapMode) {
    GLint minF = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    // Magnification has no mipmap modes in GL, so the smooth case is plain linear here.
    GLint magF = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    uploadedFilter_ = filterMode;
    uploadedWrap_ = wrapMode;
    samplingSet_ = true;
  }
}

}  // namespace ng
