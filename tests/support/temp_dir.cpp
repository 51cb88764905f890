/*
 * Creates a uniquely named folder; path_ stays empty if that fails, and the destructor then has
 * nothing to remove.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "platform/io/paths.h"

namespace ngtest {

TempDir::TempDir() {
  std::string pattern = ng::paths::join(ng::paths::temporaryPath(), "nitroghost-test-XXXXXX");
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace ngtest
