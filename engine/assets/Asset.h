#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"

namespace haunt {

// A data asset read from <dataRoot>/<path>.json: designer-edited settings and
// tables. Loaded once per world through the AssetDatabase and cached there.
class Asset : public Object {
  HAUNT_TYPE(Asset, Object)
 public:
  Asset() = default;
  ~Asset() override = default;

  // The last part of the path ("Physics" for "Settings/Physics").
  const std::string& name() const { return name_; }
  // The resource path it was loaded from, without the data root and ".json".
  const std::string& path() const { return path_; }

  // Runs once after every field and asset reference is read, before anyone sees the asset.
  virtual void OnLoaded() {}

 private:
  friend class AssetDatabase;
  std::string name_;
  std::string path_;
};

}  // namespace haunt
