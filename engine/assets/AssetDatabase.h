#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/World.h"

namespace haunt {

// Data assets by resource path: Load("Settings/Physics") reads
// <dataRoot>/Settings/Physics.json ({"type": "PhysicsSettings", ...fields}),
// creates that registered type and keeps it for the rest of the world's life.
// A missing file is not remembered: the next Load looks again. A malformed one
// is logged with its file and JSON location and yields null.
class AssetDatabase : public WorldSystem {
 public:
  explicit AssetDatabase(World& world);
  ~AssetDatabase() override;

  // `expected` (optional) is the type asked for: it is used when the file names
  // no type, and a file of another type yields null with an error.
  Asset* Load(const std::string& path, const TypeInfo* expected = nullptr);
  template <class T>
  T* Load(const std::string& path) {
    return static_cast<T*>(Load(path, &T::StaticType()));
  }
  // The cached asset, without touching the disk.
  Asset* Find(const std::string& path) const;
  size_t cachedCount() const { return cache_.size(); }
  // Drops the cached asset so the next Load reads the file again (a designer changed it). The old
  // asset stays alive, unchanged, until the world ends: whatever still points at it stays valid.
  void Forget(const std::string& path);

 private:
  std::unordered_map<std::string, std::unique_ptr<Asset>> cache_;
  std::vector<std::unique_ptr<Asset>> retired_;
};

}  // namespace haunt
