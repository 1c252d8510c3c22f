#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/loop/Task.h"
#include "engine/storage/Prefs.h"

namespace haunt {

// A world reading the shipped data, with its log captured and helpers to bring
// service systems up the way the startup sequence does.
struct ServicesFixture : ::testing::Test {
  static WorldOptions DataOptions(std::string prefsPath = ":memory:") {
    WorldOptions o;
    if (const char* d = std::getenv("HAUNT_DATA")) o.dataRoot = d;
    o.prefsPath = std::move(prefsPath);
    return o;
  }

  std::unique_ptr<World> world;
  std::vector<LogLine> logs;

  void SetUp() override { Open(DataOptions()); }

  void Open(WorldOptions options) {
    world.reset();
    world = std::make_unique<World>(std::move(options));
    world->log().AddSink([this](LogLevel l, std::string_view m) { logs.push_back({l, std::string(m)}); });
  }

  PrefStore& store() { return world->GetSystem<Prefs>().store(); }

  template <class S>
  S& AddSystem() {
    return *world->CreateObject(S::StaticType().name()).template AddComponent<S>();
  }
  // Runs InitializeAsync to its end, stepping frames as it waits.
  template <class S>
  void Init(S& system) {
    Task<void> t = system.InitializeAsync();
    for (int i = 0; i < 10 && !t.done(); ++i) world->Step(0.02);
    ASSERT_TRUE(t.done());
    if (t.failed()) {
      for (auto& l : logs) ADD_FAILURE() << l.msg;
      FAIL() << system.Type().name() << " failed to initialize";
    }
  }
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) world->Step(dt);
  }

  int Count(LogLevel level, const std::string& msg) const {
    int n = 0;
    for (auto& l : logs) n += l.level == level && l.msg == msg;
    return n;
  }
  bool Logged(LogLevel level, const std::string& msg) const { return Count(level, msg) > 0; }
};

}  // namespace haunt
