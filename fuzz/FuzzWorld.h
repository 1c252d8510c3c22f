#pragma once
// What the fuzz targets share: a scratch folder per process and a world that reads the
// shipped data (so scenes can name real assets) with its log kept quiet.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/World.h"

namespace haunt::fuzz {

inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    // ./haunt fuzz points this at a memory-backed folder it removes afterwards (libFuzzer
    // ends without running destructors); the store and the data folder sync every write.
    const char* env = std::getenv("HAUNT_FUZZ_SCRATCH");
    const auto base = env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "haunt-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    return std::filesystem::path(tmpl);
  }();
  return dir;
}

inline void WriteFile(const std::filesystem::path& p, const uint8_t* data, size_t size) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// A world over `dataRoot` (the shipped data unless told), saves in the scratch folder.
inline std::unique_ptr<World> MakeWorld(const std::string& dataRoot = HAUNT_FUZZ_DATA) {
  WorldOptions o;
  o.dataRoot = dataRoot;
  o.dataFolder = (Scratch() / "saves").string();
  o.prefsPath = ":memory:";
  return std::make_unique<World>(o);
}

}  // namespace haunt::fuzz
