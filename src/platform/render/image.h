#pragma once
// RGBA8 pictures in memory and PNG files (stb_image / stb_image_write from libstb).
#include <cstdint>
#include <string>
#include <vector>

namespace ng {

struct Image {
  int width = 0;
  int height = 0;
  // Rows top to bottom, 4 bytes per pixel.
  std::vector<uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Reads a PNG (or any format stb_image knows) as RGBA8. false, with `error` set, on failure.
bool readImage(const std::string& path, Image& out, std::string& error);
// Writes a PNG. false (and one log line naming the file) on failure.
bool writePng(const std::string& path, const Image& image);
// Reverses the row order in place: GL reads pictures bottom row first.
void flipRows(Image& image);

// Per-pixel comparison for image tests: counts pixels where any channel differs by more than
// `tolerance` (0..255).
struct ImageDiff {
  bool sameSize = false;
  int differingPixels = 0;
  int maxChannelDelta = 0;
};
ImageDiff compareImages(const Image& a, const Image& b, int tolerance);

}  // namespace ng
