#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace haunt {

class Logger;

// The persistent integer preference store, kept in SQLite. Every write is
// committed before it returns; reads come from an in-memory mirror loaded at
// open. A store that cannot be used is moved aside (never overwritten) and a
// fresh one takes its place. One writer per file; main thread only.
class PrefStore {
 public:
  static constexpr const char* kInMemory = ":memory:";

  // $XDG_DATA_HOME/haunt/prefs.sqlite3, else ~/.local/share/haunt/prefs.sqlite3.
  static std::string DefaultPath();

  // Why `path` cannot hold a store without destroying what is there (a folder, a file that is not
  // a database, another program's database), or nullopt. A program given such a path refuses it;
  // a store opened on one keeps its values in memory and leaves the thing alone.
  static std::optional<std::string> NotAStore(const std::string& path);

  explicit PrefStore(Logger& log, std::string path = DefaultPath());
  ~PrefStore();
  PrefStore(PrefStore&&) noexcept;
  PrefStore& operator=(PrefStore&&) noexcept;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Every key, in byte order.
  std::vector<std::string> Keys() const;
  // The file in use; ":memory:" when asked for or when no file could be used.
  const std::string& path() const;
  bool persistent() const;

  // Called after each successful write: SetInt reports the value, DeleteKey
  // reports nullopt (even for a missing key), DeleteAll reports nullopt once per
  // key it removed, in key order. A failed write reports nothing.
  std::function<void(const std::string& key, std::optional<int> value)> onWrite;

  // Where the values are kept (PrefStoreBackend.h, inside engine/storage).
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace haunt
