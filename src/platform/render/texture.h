#pragma once
// Textures: RGBA8 pixels kept on the CPU side (so headless runs can read and change them) and uploaded
// to GL lazily, the first time a frame draws with them after a change.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/image.h"

namespace ng {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
 public:
  Texture() = default;
  Texture(int width, int height, Color fill = Color::white());
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Reads a PNG (absolute path, or relative to the shipped-files folder). nullptr and one log line on
  // failure.
  static std::shared_ptr<Texture> load(const std::string& path);
  static std::shared_ptr<Texture> tryLoad(const std::string& path, std::string& error);
  // A texture from RGBA8 rows, top row first.
  static std::shared_ptr<Texture> fromPixels(int width, int height, const uint8_t* rgba);
  static std::shared_ptr<Texture> fromImage(Image image);
  // One white pixel: what materials sample when no texture is set.
  static const std::shared_ptr<Texture>& white();

  int width() const { return image_.width; }
  int height() const { return image_.height; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Pixel rows count from the top, as in the PNG file.
  Color getPixel(int x, int y) const;
  void setPixel(int x, int y, Color c);
  void setPixels(const uint8_t* rgba);
  void resize(int width, int height);
  const Image& image() const { return image_; }
  // Marks the pixels changed; the next draw uploads them.
  void apply() { ++version_; }

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;

  // ---- GL side (used by the renderer only)
  // Binds to the given unit, uploading first when the pixels or the sampling changed.
  void bind(int unit);

 private:
  Image image_;
  std::string name_;
  uint64_t version_ = 1;
  uint64_t uploaded_ = 0;
  unsigned gl_ = 0;
  unsigned glGeneration_ = 0;
  FilterMode uploadedFilter_ = FilterMode::Bilinear;
  WrapMode uploadedWrap_ = WrapMode::Repeat;
  bool samplingSet_ = false;
};

}  // namespace ng
