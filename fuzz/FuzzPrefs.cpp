// A preference database file found at start-up: opened, read, written, reopened.
#include "engine/log/Logger.h"
#include "engine/storage/PrefStore.h"
#include "fuzz/FuzzWorld.h"

using namespace haunt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = fuzz::Scratch() / "prefs";
  std::filesystem::remove_all(dir);
  // The first byte splits the rest into the database and its write-ahead log.
  const size_t walSize = size ? std::min<size_t>(data[0] * 64u, size - 1) : 0;
  const uint8_t* db = data + (size ? 1 : 0);
  const size_t dbSize = size ? size - 1 - walSize : 0;
  fuzz::WriteFile(dir / "prefs.sqlite3", db, dbSize);
  if (walSize) fuzz::WriteFile(dir / "prefs.sqlite3-wal", db + dbSize, walSize);
  Logger log;
  const std::string path = (dir / "prefs.sqlite3").string();
  int keys = 0;
  bool saved = false;
  {
    PrefStore store(log, path);
    for (auto& k : store.Keys()) keys += store.GetInt(k) != 0;
    store.SetInt("fuzz", keys);
    saved = store.persistent() && store.GetInt("fuzz", -1) == keys;
  }
  PrefStore again(log, path);
  if (saved && again.GetInt("fuzz", -1) != keys) std::abort();  // an acknowledged write was lost
  return 0;
}
