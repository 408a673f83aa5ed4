// Assets (meshes, materials, textures, sound clips, fonts, ...) are shared by name. The kinds
// are registered by the modules that own them; scene files and code load them by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace sk {

class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
};

// Produces the asset called name, or nullptr with err set.
using AssetLoader =
    std::function<std::shared_ptr<Asset>(const std::string& name, std::string& err)>;

class AssetRegistry {
 public:
  void registerKind(const std::string& kind, AssetLoader loader);
  bool hasKind(const std::string& kind) const { return loaders_.count(kind) != 0; }
  // Cached: the same name gives the same asset until clear().
  std::shared_ptr<Asset> load(const std::string& kind, const std::string& name, std::string& err);
  // Registers an asset made in code under its name.
  void add(const std::string& kind, std::shared_ptr<Asset> asset);
  void clear() { cache_.clear(); }

 private:
  std::map<std::string, AssetLoader> loaders_;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<Asset>> cache_;
};

AssetRegistry& assets();

// A field that names an asset of kind T::kAssetKind; ptr is filled when it is loaded.
template <class T>
struct AssetRef {
  std::string name;
  std::shared_ptr<T> ptr;

  AssetRef() = default;
  AssetRef(std::shared_ptr<T> p) : name(p ? p->name : std::string{}), ptr(std::move(p)) {}
  T* get() const { return ptr.get(); }
  T* operator->() const { return ptr.get(); }
  explicit operator bool() const { return ptr != nullptr; }
  bool operator==(const AssetRef& o) const { return ptr == o.ptr && name == o.name; }
};

}  // namespace sk
