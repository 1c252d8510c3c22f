#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/loop/Task.h"
#include "game/services/GlobalEventsSystem.h"

namespace haunt {

// A world over a private copy of the shipped settings, templates and animators, with the global
// events running and the log captured. Tests add the level files they need with WriteData.
struct GameFixture : ::testing::Test {
  std::filesystem::path root;
  std::unique_ptr<World> world;
  std::vector<LogLine> logs;

  void SetUp() override {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps two suites running at once (two builds or checkouts) apart.
    root = fs::temp_directory_path() / ("haunt-game-" + std::to_string(::getpid()) + "-" +
                                        std::string(info->test_suite_name()) + "-" + info->name());
    fs::remove_all(root);
    fs::create_directories(root);
    const char* shipped = std::getenv("HAUNT_DATA");
    ASSERT_NE(shipped, nullptr) << "HAUNT_DATA names the shipped data";
    for (const char* dir : {"Settings", "templates", "animators"})
      fs::copy(fs::path(shipped) / dir, root / dir, fs::copy_options::recursive);
    Open();
  }
  void TearDown() override {
    world.reset();
    std::filesystem::remove_all(root);
  }

  void Open() {
    world.reset();
    WorldOptions o;
    o.dataRoot = root.string();
    o.dataFolder = (root / "saves").string();
    world = std::make_unique<World>(o);
    world->log().AddSink([this](LogLevel l, std::string_view m) { logs.push_back({l, std::string(m)}); });
    auto* events = world->CreateObject("GlobalEventsSystem").AddComponent<GlobalEventsSystem>();
    Task<void> t = events->InitializeAsync();
    for (int i = 0; i < 10 && !t.done(); ++i) world->Step(0.02);
    ASSERT_TRUE(t.done() && !t.failed());
  }

  void WriteData(const std::string& path, const std::string& text) {
    auto file = root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) world->Step(dt);
  }
  // Frames of `dt` until `seconds` of game time have passed.
  void Seconds(double seconds, double dt = 0.02) { Frames(int(seconds / dt + 0.5), dt); }

  Input& input() { return world->GetSystem<Input>(); }
  void Touch(TouchAction a, glm::vec2 at, int finger = 0) { input().Push({a, at, finger}); }

  int Count(LogLevel level, const std::string& msg) const {
    int n = 0;
    for (auto& l : logs) n += l.level == level && l.msg == msg;
    return n;
  }
};

}  // namespace haunt
