/*
 * Moves pictures between files and RGBA8 buffers in memory through stb, flips them and compares
 * them; the functions share no state.
 */
#include "platform/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/log.h"

namespace ng {

bool readImage(const std::string& path, Image& out, std::string& error) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = why ? why : "unreadable image";
    return false;
  }
  // The result is written only after decoding worked, so a failed read leaves the caller's picture
  // as it was.
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

bool writePng(const std::string& path, const Image& image) {
  // stb reads width * height * 4 bytes without knowing the buffer's length, so a short buffer must
  // be refused here.
  if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
    logf("writePng({}): empty image", path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    logf("writePng({}): cannot write the file", path);
    return false;
  }
  return true;
}

void flipRows(Image& image) {
  const size_t stride = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> row(stride);
  // Rows are swapped in pairs up to the middle: with 5 rows, 0 and 4, then 1 and 3, while row 2
  // stays.
  for (int y = 0; y < image.height / 2; ++y) {
    uint8_t* a = &image.rgba[y * stride];
    uint8_t* b = &image.rgba[(image.height - 1 - y) * stride];
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}

ImageDiff compareImages(const Image& a, const Image& b, int tolerance) {
  ImageDiff d;
  d.sameSize = a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size();
  if (!d.sameSize) return d;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int worst = 0;
    // A pixel counts once, by its worst channel: deltas 1, 0, 3, 0 at tolerance 2 add one
    // differing pixel.
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
    if (worst > tolerance) ++d.differingPixels;
  }
  return d;
}

}  // namespace ng
