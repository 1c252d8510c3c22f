#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/ghost/CameraFraming.h"
#include "game/ghost/CameraRig.h"

namespace haunt::test {
namespace {

// The rig follows its target; once a level's framing comes up it takes the framing's offsets and keeps
// its focus inside the framing's box, and a box too small on an axis holds the focus at its middle.
TEST(CameraFraming, TheLevelsFramingPlacesTheRigAndKeepsItsFocusInTheHouse) {
  World world;
  GameObject& ghost = world.CreateObject("ghost");
  auto* rig = world.CreateObject("camera").AddComponent<CameraRig>();
  rig->target = Ref<GameObject>(&ghost);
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

}  // namespace
}  // namespace haunt::test
