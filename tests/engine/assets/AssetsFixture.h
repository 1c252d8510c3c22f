/*
 * Gives each test its own temporary data root and a World that reads from it, and sorts the
 * world's log lines by level into vectors. SetUp must run before Write or world is used, because
 * it chooses the root.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "tests/TempPath.h"

namespace haunt::test {

// A world over a throw-away data root that the test fills with small files,
// with every log line kept for assertions.
class AssetsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string dir = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized tests have slashes in their names, which would otherwise turn into nested
    // folders.
    for (char& c : dir)
      if (c == '/') c = '_';
    root = TempPath("haunt_assets_test_" + dir);
    // Clears what an interrupted earlier run may have left behind.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    WorldOptions o;
    o.dataRoot = root.string();
    world = std::make_unique<World>(o);
    world->log().AddSink([this](LogLevel l, std::string_view m) {
      (l == LogLevel::Error ? errors : l == LogLevel::Warning ? warnings : infos).push_back(std::string(m));
    });
  }
  void TearDown() override {
    // The world goes first, so it is gone before its data folder is deleted.
    world.reset();
    std::filesystem::remove_all(root);
  }

  // Writes <root>/<path>.json.
  void Write(const std::string& path, const std::string& text) {
    auto file = root / (path + ".json");
    // Creates folders on demand, so a path such as Settings/Tones works directly.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  std::string FileOf(const std::string& path) { return root.string() + "/" + path + ".json"; }

  std::filesystem::path root;
  std::unique_ptr<World> world;
  std::vector<std::string> errors, warnings, infos;
};

}  // namespace haunt::test
