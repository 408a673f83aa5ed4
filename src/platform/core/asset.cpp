/*
 * Runs the loader registered for a kind on the first request for a name and answers later requests
 * from the cache, so callers share one object per kind and name.
 */
#include "platform/core/asset.h"

namespace sk {

void AssetRegistry::registerKind(const std::string& kind, AssetLoader loader) {
  loaders_[kind] = std::move(loader);
}

std::shared_ptr<Asset> AssetRegistry::load(const std::string& kind, const std::string& name,
                                           std::string& err) {
  auto key = std::make_pair(kind, name);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto l = loaders_.find(kind);
  if (l == loaders_.end()) {
    err = "no loader for asset kind '" + kind + "'";
    return nullptr;
  }
  // A failure is not cached, so the next request runs the loader again.
  auto a = l->second(name, err);
  if (!a) return nullptr;
  a->name = name;
  cache_[key] = a;
  return a;
}

void AssetRegistry::add(const std::string& kind, std::shared_ptr<Asset> asset) {
  if (asset) cache_[{kind, asset->name}] = std::move(asset);
}

AssetRegistry& assets() {
  static AssetRegistry r;
  return r;
}

}  // namespace sk
