#pragma once
// Shipped assets by path, relative to the shipped-files folder. Each asset type registers a loader once;
// loads are cached, so every scene that names "textures/wheel.png" shares one texture.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace ng {

class Assets {
 public:
  template <typename T>
  using Loader = std::function<std::shared_ptr<T>(const std::string& path, std::string& error)>;

  template <typename T>
  static void registerType(Loader<T> loader) {
    registerErased(typeid(T), [loader](const std::string& path, std::string& error) -> std::shared_ptr<void> {
      return loader(path, error);
    });
  }

  // The cached asset, or nullptr with one log line naming the path.
  template <typename T>
  static std::shared_ptr<T> load(const std::string& path) {
    std::string error;
    auto p = tryLoad<T>(path, error);
    if (!p) logFailure(path, error);
    return p;
  }
  // The same without logging; error tells why it failed.
  template <typename T>
  static std::shared_ptr<T> tryLoad(const std::string& path, std::string& error) {
    return std::static_pointer_cast<T>(loadErased(typeid(T), path, error));
  }
  // Adds an asset made at run time under a name, so files can name it too.
  template <typename T>
  static void put(const std::string& path, std::shared_ptr<T> asset) {
    putErased(typeid(T), path, std::move(asset));
  }
  // The path an asset was loaded from ("" for assets made at run time).
  static std::string pathOf(const void* asset);
  // The file an asset path names (paths::shippedFile): empty, with why in `error`, for a path that is not
  // relative to the shipped-files folder or leads out of it.
  static std::string fullPath(const std::string& path, std::string* error = nullptr);
  static void clearCache();
  // Drops the cached assets of one path (of every kind), so the next load reads the file again.
  static void forget(const std::string& path);

 private:
  using ErasedLoader = std::function<std::shared_ptr<void>(const std::string&, std::string&)>;
  static void registerErased(std::type_index type, ErasedLoader loader);
  static std::shared_ptr<void> loadErased(std::type_index type, const std::string& path, std::string& error);
  static void putErased(std::type_index type, const std::string& path, std::shared_ptr<void> asset);
  static void logFailure(const std::string& path, const std::string& error);
};

}  // namespace ng
