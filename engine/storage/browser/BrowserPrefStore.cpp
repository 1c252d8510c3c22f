// The preference store of the browser build, in the page's localStorage under
// "<path>/<key>", one decimal integer per key. A set is handed to the browser before it returns.
#include <charconv>

#include "engine/log/Logger.h"
#include "engine/storage/PrefStoreBackend.h"
#include "engine/storage/browser/LocalStorage.h"

namespace haunt {

namespace {

namespace ls = browser;

struct BrowserStore final : PrefStore::Impl {
  using Impl::Impl;

  // The trailing slash ends the match at a whole path: with path "haunt/prefs", an entry stored as
  // "haunt/prefs2/x" is not picked up by Open.
  std::string Prefix() const { return path + "/"; }

  void Open() {
    if (path == PrefStore::kInMemory) return;
    if (!ls::LocalStorageUsable()) {
      log.Error(
          "PrefStore: the browser's storage cannot be used; preferences are kept in memory only this "
          "session");
      path = PrefStore::kInMemory;
      return;
    }
    persistent = true;
    for (auto& key : ls::LocalStorageKeys(Prefix())) {
      const std::string text = ls::LocalStorageGet(Prefix() + key).value_or("");
      int value = 0;
      // The whole text has to parse: "12abc" stops before the end and "99999999999" sets ec, so
      // neither reaches mirror. The stored text stays as it was.
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (ec != std::errc() || end != text.data() + text.size()) {
        log.Warning("PrefStore: key '" + key + "' in " + path + " holds '" + text +
                    "', not an integer; ignored");
        continue;
      }
      mirror.emplace(key, value);
    }
  }

  bool Put(std::string_view key, int value) override {
    if (!persistent || ls::LocalStorageSet(Prefix() + std::string(key), std::to_string(value))) return true;
    error = "the browser refused it";
    return false;
  }
  bool Erase(std::string_view key) override {
    if (persistent) ls::LocalStorageRemove(Prefix() + std::string(key));
    return true;
  }
  bool EraseAll() override {
    for (auto& [key, value] : mirror) Erase(key);
    return true;
  }
};

}  // namespace

// The page's storage has no paths that could name something else.
std::optional<std::string> PrefStore::NotAStore(const std::string&) {
  return std::nullopt;
}

std::unique_ptr<PrefStore::Impl> PrefStore::Impl::Open(Logger& log, std::string path) {
  auto store = std::make_unique<BrowserStore>(log, std::move(path));
  store->Open();
  return store;
}

std::string PrefStore::DefaultPath() {
  return "haunt/prefs";
}

}  // namespace haunt
