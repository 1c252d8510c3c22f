#pragma once
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace haunt {

// A world stepped at a fixed frame time, with one object to move.
struct TweenFixture : ::testing::Test {
  World world;
  Tweens& tweens = Tweens::Of(world);
  GameObject& obj = world.CreateObject("mover");
  std::vector<std::string> errors;
  int sink = world.log().AddSink([this](LogLevel l, std::string_view m) {
    if (l != LogLevel::Info) errors.emplace_back(m);
  });

  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  long frame() const { return world.time().frameCount; }
};

inline void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace haunt
