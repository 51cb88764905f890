#pragma once
// The shipped-files folder as a scratch copy: every entry links to the real one, except scenes/ and
// templates/, which are folders of links that a test may add files to. The copy is the shipped-files
// folder while the object lives.
#include <string>

#include "support/temp_dir.h"

namespace ngtest {

class ShippedCopy {
 public:
  ShippedCopy();
  ~ShippedCopy();
  ShippedCopy(const ShippedCopy&) = delete;
  ShippedCopy& operator=(const ShippedCopy&) = delete;

  const std::string& path() const { return dir_.path(); }
  // Writes (or replaces) a file by asset path, e.g. "templates/Mutant.json". A plain write: tests write
  // thousands of these and need no disk sync.
  bool write(const std::string& assetPath, const std::string& text) const;

 private:
  TempDir dir_;
};

}  // namespace ngtest
