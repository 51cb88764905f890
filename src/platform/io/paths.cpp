/*
 * Works out where the game's folders are and turns asset paths into file paths below them. The
 * persistent folder is resolved once, created and cached until its override changes, while the
 * shipped folder is looked up afresh on each call. Both overrides and the cache sit behind one
 * mutex. Asset paths pass through normaliseAssetPath before shippedFile joins them to the folder,
 * so a refused path never reaches the join.
 */
#include "platform/io/paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace ng::paths {
namespace {

// Guards the three strings below.
std::mutex gMutex;
std::string gPersistentOverride;
std::string gShippedOverride;
// Empty means not resolved yet.
std::string gPersistentResolved;

// An unset variable and one set to nothing look the same to callers, so both fall through to the
// next choice.
std::string envOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string defaultPersistentPath() {
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  std::string xdg = envOrEmpty("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return join(xdg, "nitroghost");
  std::string home = envOrEmpty("HOME");
  if (home.empty()) {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    home = ec ? std::string("/tmp") : tmp.string();
    logf("paths::persistentDataPath: HOME is not set, using {}", home);
  }
  return join(join(home, ".local/share"), "nitroghost");
}

// A failure is only logged. The path is still cached and returned, so creation is not tried again
// until setPersistentDataPath clears the cache.
void ensureDirectory(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) logf("paths::persistentDataPath: cannot create {}: {}", dir, ec.message());
}

}  // namespace

std::string persistentDataPath() {
  std::lock_guard lock(gMutex);
  if (gPersistentResolved.empty()) {
    gPersistentResolved = gPersistentOverride.empty() ? defaultPersistentPath() : gPersistentOverride;
    ensureDirectory(gPersistentResolved);
  }
  return gPersistentResolved;
}

void setPersistentDataPath(const std::string& dir) {
  std::lock_guard lock(gMutex);
  gPersistentOverride = dir;
  // Resolved again (and created) on the next use.
  gPersistentResolved.clear();
}

std::string shippedFilesPath() {
  {
    std::lock_guard lock(gMutex);
    // Returns a copy made under the lock, so a later override cannot change it in the caller's
    // hands.
    if (!gShippedOverride.empty()) return gShippedOverride;
  }
  std::string env = envOrEmpty("NITROGHOST_ASSETS");
  if (!env.empty()) return env;
  std::error_code ec;
  // On Linux this link names the running executable, so the lookup does not depend on the current
  // directory.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path beside = exe.parent_path() / "assets";
    if (fs::is_directory(beside, ec)) return beside.string();
  }
  return NG_SOURCE_ASSETS_DIR;
}

void setShippedFilesPath(const std::string& dir) {
  std::lock_guard lock(gMutex);
  gShippedOverride = dir;
}

std::string temporaryPath() {
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  return ec ? std::string("/tmp") : tmp.string();
}

// Works on the text alone and never touches the disk. out is written only on success. It must not
// be the string that assetPath views, because the parts still point into that text when out is
// cleared.
bool normaliseAssetPath(std::string_view assetPath, std::string& out, std::string* error) {
  auto refuse = [&](const char* why) {
    if (error) *error = fmt::format("asset path \"{}\" is refused: {}", assetPath, why);
    return false;
  };
  if (assetPath.empty()) return refuse("it is empty");
  if (assetPath.find('\0') != std::string_view::npos) return refuse("it holds a NUL byte");
  if (assetPath.front() == '/') return refuse("it must be relative to the shipped-files folder");
  std::vector<std::string_view> parts;
  size_t at = 0;
  // Each turn takes one part and moves past its slash; the last part sets at to size + 1, which
  // ends the loop. For "models//x/../Wedge.obj": push models, skip the empty part, push x, pop x,
  // push Wedge.obj, giving "models/Wedge.obj".
  while (at <= assetPath.size()) {
    size_t slash = assetPath.find('/', at);
    if (slash == std::string_view::npos) slash = assetPath.size();
    std::string_view part = assetPath.substr(at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Refused as soon as there is nothing left to pop, so "a/../../a/b" fails even though it
      // would come back in.
      if (parts.empty()) return refuse("it leads out of the shipped-files folder");
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return refuse("it names the shipped-files folder itself");
  out.clear();
  for (std::string_view p : parts) {
    if (!out.empty()) out.push_back('/');
    out.append(p);
  }
  return true;
}

std::string shippedFile(std::string_view assetPath, std::string* error) {
  std::string normal;
  if (!normaliseAssetPath(assetPath, normal, error)) return {};
  return join(shippedFilesPath(), normal);
}

std::string join(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  if (b.front() == '/') return std::string(b);
  std::string out(a);
  // b does not start with a slash here, so adding one only when a lacks it leaves exactly one.
  if (out.back() != '/') out.push_back('/');
  out.append(b);
  return out;
}

}  // namespace ng::paths
