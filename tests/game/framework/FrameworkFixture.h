/*
 * Gives a test a temporary data directory, writes text files into it, then builds a World over it
 * and steps that world by hand. SetUp makes only the directories, so a test writes its data and
 * calls Open before it touches the world. Open hooks a sink into the world's log, and Lines and
 * Logged read back what the sink gathered in logs.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/loop/Task.h"

namespace haunt {

// A world over a private data root that each test fills with the few files it needs; the log is captured.
struct FrameworkFixture : ::testing::Test {
  std::filesystem::path root;
  std::unique_ptr<World> world;
  std::vector<LogLine> logs;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two suites running at once (two builds or checkouts) apart.
    root =
        std::filesystem::temp_directory_path() / ("haunt-framework-" + std::to_string(::getpid()) + "-" +
                                                  std::string(info->test_suite_name()) + "-" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Settings");
    std::filesystem::create_directories(root / "saves");
  }
  void TearDown() override {
    // The world goes first, while the directory it was opened on still exists.
    world.reset();
    std::filesystem::remove_all(root);
  }

  void WriteData(const std::string& path, const std::string& text) {
    auto file = root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void DebugSettingsJson(const std::string& fields = "\"enablePlinthMessages\": true") {
    // Extra fields are raw JSON members; an empty string leaves just the type, without a dangling
    // comma.
    WriteData("Settings/DebugSettings.json",
              "{\"type\": \"DebugSettings\"" + (fields.empty() ? "" : ", " + fields) + "}");
  }

  World& Open() {
    // The old world is gone before the next is built. Its lines stay in logs until a test clears
    // them.
    world.reset();
    WorldOptions o;
    o.dataRoot = root.string();
    o.dataFolder = (root / "saves").string();
    world = std::make_unique<World>(o);
    world->log().AddSink([this](LogLevel l, std::string_view m) { logs.push_back({l, std::string(m)}); });
    return *world;
  }

  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) world->Step(dt);
  }
  template <class T>
  void RunToEnd(Task<T>& t, int maxFrames = 20) {
    // done() is read before each step, so a finished task costs no frame. A done task may have
    // failed; callers check that themselves.
    for (int i = 0; i < maxFrames && !t.done(); ++i) world->Step(0.02);
    ASSERT_TRUE(t.done());
  }

  std::vector<std::string> Lines(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& l : logs)
      if (l.level == level) out.push_back(l.msg);
    return out;
  }
  bool Logged(LogLevel level, const std::string& msg) const {
    for (auto& l : logs)
      if (l.level == level && l.msg == msg) return true;
    return false;
  }
};

}  // namespace haunt
