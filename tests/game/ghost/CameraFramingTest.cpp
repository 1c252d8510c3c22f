#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/ghost/CameraFraming.h"
#include "game/ghost/CameraRig.h"

namespace haunt::test {
namespace {

// A ghost and a camera rig that follows it.
struct Follow : ::testing::Test {
  World world;
  GameObject& ghost = world.CreateObject("ghost");
  CameraRig* rig = world.CreateObject("camera").AddComponent<CameraRig>();
  void SetUp() override { rig->target = Ref<GameObject>(&ghost); }
};

// The rig follows its target; once a level's framing comes up it takes the framing's offsets and keeps
// its focus inside the framing's box, and a box too small on an axis holds the focus at its middle.
TEST_F(Follow, TheLevelsFramingPlacesTheRigAndKeepsItsFocusInTheHouse) {
  rig->smoothing = 0;
  ghost.transform().SetPosition({7, 1, 5});
  world.Step(1.0 / 60);
  EXPECT_EQ(rig->transform().position(), glm::vec3(7, 1, 5) + rig->offset) << "no framing yet";

  auto* framing = world.CreateObject("level").AddComponent<CameraFraming>();
  framing->offset = {0, 13, -5.5f};
  framing->focusMin = {-4.5f, -4};
  framing->focusMax = {4.5f, 2};
  struct Case {
    glm::vec3 ghost, focus;
  };
  for (const Case& c :
       {Case{{7, 1, 5}, {4.5f, 1, 2}}, Case{{0, 1, 0}, {0, 1, 0}}, Case{{-9, 1, -9}, {-4.5f, 1, -4}}}) {
    ghost.transform().SetPosition(c.ghost);
    world.Step(1.0 / 60);
    EXPECT_EQ(rig->transform().position(), c.focus + framing->offset) << c.ghost.x << "," << c.ghost.z;
  }
  framing->focusMin.x = 3;
  framing->focusMax.x = -1;
  EXPECT_EQ(framing->Clamp({-8, 0, 0}).x, 1.f);

  framing->SetEnabled(false);
  ghost.transform().SetPosition({7, 1, 5});
  world.Step(1.0 / 60);
  EXPECT_EQ(rig->transform().position(), glm::vec3(7, 1, 5) + rig->offset)
      << "a switched-off framing is ignored";
}

// A smoothed rig lags behind a drifting ghost but never turns: its view keeps the direction it has at
// rest, so the house does not tilt on screen while the ghost moves sideways.
TEST_F(Follow, ASmoothedRigLagsWithoutTurning) {
  rig->smoothing = 5;
  world.Step(1.0 / 60);
  const glm::quat atRest = rig->transform().rotation();
  for (int i = 0; i < 20; ++i) {
    ghost.transform().SetPosition({0.1f * float(i), 1, 0});
    world.Step(1.0 / 60);
  }
  EXPECT_LT(rig->transform().position().x, 1.5f) << "the rig lags";
  EXPECT_GT(rig->transform().position().x, 0.2f) << "but follows";
  EXPECT_GT(std::abs(glm::dot(rig->transform().rotation(), atRest)), 0.99999f);
}

// A screen wider than the framing's own shape sees further to each side, so the focus box narrows by as
// much: on a wide desktop window the house sits in the middle instead of beside a strip of lawn, while a
// phone's portrait screen (the simulator's) keeps the box as the level set it.
TEST_F(Follow, AWiderScreenNarrowsTheBoxByWhatItSeesBeyondTheFramedShape) {
  rig->smoothing = 0;
  auto* cam = rig->gameObject().AddComponent<Camera>();
  cam->fieldOfView = 55;
  auto* framing = world.CreateObject("level").AddComponent<CameraFraming>();
  framing->offset = {0, 13, -5.5f};
  framing->lookOffset = {0, 0, 0};
  framing->focusMin = {-6.5f, -4};
  framing->focusMax = {6.5f, 2};
  ghost.transform().SetPosition({9, 1, 0});
  const float reach = std::sqrt(13.f * 13.f + 5.5f * 5.5f) * std::tan(glm::radians(27.5f));
  struct Case {
    glm::vec2 screen;
    float focusX;
  };
  for (const Case& c : {Case{{1080, 1920}, 6.5f}, Case{{1080, 2400}, 6.5f},
                        Case{{1080, 1080}, 6.5f - reach * (1 - 0.5625f)}, Case{{1920, 1080}, 0}}) {
    world.GetSystem<Input>().SetScreenSize(c.screen.x, c.screen.y);
    world.Step(1.0 / 60);
    EXPECT_NEAR(rig->transform().position().x, c.focusX, 1e-3) << c.screen.x << "x" << c.screen.y;
  }
}

}  // namespace
}  // namespace haunt::test
