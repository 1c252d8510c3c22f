/*
 * Builds assets from JSON files and keeps one instance per resource path. Load checks the path,
 * the file and the type, then reads the fields through a context that gathers errors and sets
 * references aside. Only an asset without errors is cached; its references are then loaded by
 * recursion and OnLoaded runs last. A failure before caching leaves no entry, so a later Load
 * starts afresh.
 */
#include "engine/assets/AssetDatabase.h"

#include <nlohmann/json.hpp>

#include "engine/assets/DataPath.h"

namespace haunt {

namespace {

// Reads one asset file: errors are collected with their JSON location; references
// to other assets are resolved only after this asset is complete and cached.
class AssetReadContext : public ReadContext {
 public:
  explicit AssetReadContext(std::string file) : file_(std::move(file)) {}
  void Error(const std::string& msg) override { errors.push_back(file_ + ": " + Location() + ": " + msg); }
  void Warning(const std::string& msg) override {
    warnings.push_back(file_ + ": " + Location() + ": " + msg);
  }
  // A null reference is assigned at once. A path is only queued, because loading it here would
  // start another asset while this one is half read and not yet in the cache.
  void ResolveRef(const Json& j, const TypeInfo& want, std::function<void(Object*)> assign) override {
    if (j.is_null()) {
      assign(nullptr);
      return;
    }
    if (!j.is_string()) {
      Error("expected an asset path");
      return;
    }
    if (!want.IsA(Asset::StaticType())) {
      Error("a " + want.name() + " cannot be referenced from an asset");
      return;
    }
    // The location is copied now, since the reader has moved on by the time the reference is
    // loaded.
    pending.push_back({j.get<std::string>(), &want, std::move(assign), Location()});
  }

  struct Pending {
    std::string path;
    const TypeInfo* want;
    std::function<void(Object*)> assign;
    std::string location;
  };
  std::vector<std::string> errors;
  std::vector<Pending> pending;

 private:
  std::string file_;
};

std::string LastPart(const std::string& path) {
  auto p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace

AssetDatabase::AssetDatabase(World& world) : WorldSystem(world) {}
AssetDatabase::~AssetDatabase() = default;

Asset* AssetDatabase::Find(const std::string& path) const {
  auto it = cache_.find(path);
  return it == cache_.end() ? nullptr : it->second.get();
}

void AssetDatabase::Forget(const std::string& path) {
  auto it = cache_.find(path);
  if (it == cache_.end()) return;
  // Moved out before the erase, which would otherwise destroy an asset that others may still point
  // at.
  retired_.push_back(std::move(it->second));
  cache_.erase(it);
}

Asset* AssetDatabase::Load(const std::string& path, const TypeInfo* expected) {
  Logger& log = world().log();
  if (Asset* a = Find(path)) {
    // The first Load may have asked for another type, so a cached asset is checked again. On a
    // mismatch it stays cached and only this caller gets null.
    if (expected && !a->Type().IsA(*expected)) {
      log.Error("Asset " + path + " is a " + a->Type().name() + ", not a " + expected->name());
      return nullptr;
    }
    return a;
  }
  if (!data_path::IsValid(path)) {
    log.Warning("Asset path refused (must stay inside the data root): \"" + path + "\"");
    return nullptr;
  }
  const std::string file = data_path::FileOf(world().options().dataRoot, path);
  Json j;
  if (data_path::ReadJson(file, j, log, world().options().dataRoot) != data_path::ReadResult::Ok)
    return nullptr;
  if (!j.is_object()) {
    log.Error(file + ": /: expected an object");
    return nullptr;
  }

  const TypeInfo* type = expected;
  if (auto it = j.find("type"); it != j.end()) {
    if (!it->is_string()) {
      log.Error(file + ": /type: expected a type name");
      return nullptr;
    }
    type = TypeRegistry::Find(it->get<std::string>());
    if (!type) {
      log.Error(file + ": /type: unknown type \"" + it->get<std::string>() + "\"");
      return nullptr;
    }
  }
  if (!type) {
    log.Error(file + ": /type: missing");
    return nullptr;
  }
  // A type without a create function cannot be built from a file. The IsA test is also what
  // justifies the unchecked cast to Asset further down.
  if (!type->IsA(Asset::StaticType()) || !type->create) {
    log.Error(file + ": /type: " + type->name() + " is not a loadable asset type");
    return nullptr;
  }
  if (expected && !type->IsA(*expected)) {
    log.Error(file + ": /type: " + type->name() + " is not a " + expected->name());
    return nullptr;
  }

  std::unique_ptr<Asset> asset(static_cast<Asset*>(type->create().release()));
  asset->path_ = path;
  asset->name_ = LastPart(path);
  AssetReadContext ctx(file);
  data_path::ReadFields(*type, *asset, j, {"type"}, ctx);
  for (auto& w : ctx.warnings) log.Warning(w);
  // A malformed reference path counts as an error of this file and rejects it whole. A well-formed
  // path that fails to load is milder: the asset survives with a null reference.
  for (auto& p : ctx.pending)
    if (!data_path::IsValid(p.path))
      ctx.errors.push_back(file + ": " + p.location + ": bad asset path \"" + p.path + "\"");
  if (!ctx.errors.empty()) {
    for (auto& e : ctx.errors) log.Error(e);
    return nullptr;
  }

  // Cached before its references load, so assets that refer to each other terminate.
  Asset* raw = asset.get();
  // The map owns a pointer, so raw stays valid when nested loads add entries and the map rehashes.
  cache_[path] = std::move(asset);
  for (auto& p : ctx.pending) {
    // If A refers to B and B back to A, the inner Load finds A in the cache. B's OnLoaded then
    // runs before A's, so it must not count on A being finished.
    Asset* target = Load(p.path, p.want);
    if (!target) log.Error(file + ": " + p.location + ": asset \"" + p.path + "\" could not be loaded");
    p.assign(target);
  }
  raw->OnLoaded();
  return raw;
}

}  // namespace haunt
