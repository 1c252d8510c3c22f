#pragma once
// Internal to engine/storage: where a PrefStore keeps its values. PrefStore.cpp holds the
// rules every store follows (the mirror, unchanged values not rewritten, onWrite after each
// successful write); a backend only opens, loads the mirror and writes. SqlitePrefStore.cpp
// is the one on disk, browser/BrowserPrefStore.cpp the one in the page's storage.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/PrefStore.h"

namespace haunt {

struct PrefStore::Impl {
  Impl(Logger& l, std::string p) : log(l), path(std::move(p)) {}
  virtual ~Impl() = default;

  // The store for `path`, opened, with `mirror` loaded; it falls back to memory (logged)
  // when the place cannot be used.
  static std::unique_ptr<Impl> Open(Logger& log, std::string path);

  // Each is durable when it returns true; false leaves the stored values as they were and says
  // why in `error` (PrefStore.cpp logs it).
  virtual bool Put(std::string_view key, int value) = 0;
  virtual bool Erase(std::string_view key) = 0;
  virtual bool EraseAll() = 0;

  Logger& log;
  std::string path;
  bool persistent = false;
  std::map<std::string, int, std::less<>> mirror;
  // Changes the session holds that the backend refused (a full disk): the value to write, or
  // nullopt to erase; written again with the next change.
  std::map<std::string, std::optional<int>, std::less<>> unsaved;
  std::string error;
  bool failing = false;  // logged once until a write gets through again
};

}  // namespace haunt
