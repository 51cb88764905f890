/*
 * Builds a folder of links, makes it the shipped-files path while the object lives, and clears the
 * asset cache at both switches so assets loaded under one path don't linger under the other.
 */
#include "support/shipped_copy.h"

#include <filesystem>
#include <fstream>

#include "platform/core/assets.h"
#include "platform/io/paths.h"

namespace fs = std::filesystem;

namespace ngtest {

ShippedCopy::ShippedCopy() {
  // Must be read before the path is switched below, or the copy would list itself.
  const fs::path real = ng::paths::shippedFilesPath();
  const fs::path copy = dir_.path();
  std::error_code ec;
  for (auto& e : fs::directory_iterator(real, ec)) {
    const auto name = e.path().filename();
    // These two become real folders holding links, so adding or replacing a file there leaves the
    // source folder untouched.
    if (name == "scenes" || name == "templates") {
      fs::create_directory(copy / name, ec);
      for (auto& f : fs::directory_iterator(e.path(), ec)) fs::create_symlink(f.path(), copy / name / f.path().filename(), ec);
    } else {
      fs::create_symlink(e.path(), copy / name, ec);
    }
  }
  ng::paths::setShippedFilesPath(dir_.path());
  ng::Assets::clearCache();
}

ShippedCopy::~ShippedCopy() {
  ng::paths::setShippedFilesPath("");
  ng::Assets::clearCache();
}

bool ShippedCopy::write(const std::string& assetPath, const std::string& text) const {
  const fs::path file = fs::path(dir_.path()) / assetPath;
  std::error_code ec;
  fs::remove(file, ec);  // a link to a real file is replaced, never written through
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace ngtest
