#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ghost/PlayerInstance.h"
#include "game/townsfolk/LineOfSee.h"

namespace haunt {
namespace {

// Eyes one unit up at the origin and the ghost's root on the floor along +z, so the distance the
// sensor measures is the root's z; a wall at z = 0.5 hides the ghost when switched on. Each step
// runs one test and compares the flag and the announcements with what hysteresis and blocking
// call for: the sensor casts its ray only when the answer could change, and these steps cover
// both sides of every case in which it does not.
class LineOfSeeRayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HAUNT_DATA", HAUNT_SOURCE_DIR "/data", 0);
    world = std::make_unique<World>();
    ghost = &world->CreateObject("Ghost");
    ghost->AddComponent<PlayerInstance>();
    GameObject& eyes = world->CreateObject("Eyes");
    eyes.transform().SetPosition({0, 1, 0});
    los = eyes.AddComponent<LineOfSee>();
    los->_layerMask = LayerMask::Of(1);
    los->OnLosEnter.Add(this, [this] { ++enters; });
    los->OnLosExit.Add(this, [this] { ++exits; });
    GameObject& w = world->CreateObject("Wall");
    w.SetLayer(1);
    w.transform().SetPosition({0, 1, 0.5f});
    wall = w.AddComponent<BoxCollider>();
    wall->size = {4, 4, 0.1f};
  }

  struct Step {
    float distance;
    bool walled;
    bool inSight;
    int enters, exits;
  };
  void Run(float enter, float exit, std::initializer_list<Step> steps) {
    los->distanceEnter = enter;
    los->distanceExit = exit;
    int i = 0;
    for (const Step& s : steps) {
      SCOPED_TRACE(testing::Message() << "step " << i++ << " at " << s.distance);
      ghost->transform().SetPosition({0, 0, s.distance});
      wall->SetEnabled(s.walled);
      los->Test();
      EXPECT_EQ(los->IsGhostLOS(), s.inSight);
      EXPECT_EQ(enters, s.enters);
      EXPECT_EQ(exits, s.exits);
    }
  }

  std::unique_ptr<World> world;
  GameObject* ghost = nullptr;
  LineOfSee* los = nullptr;
  BoxCollider* wall = nullptr;
  int enters = 0, exits = 0;
};

TEST_F(LineOfSeeRayTest, HysteresisAndWallsGiveTheSameAnswersWhetherOrNotTheRayIsCast) {
  Run(5, 8,
      {
          {6, true, false, 0, 1},   // the first test, hidden in the band: out of sight, said once
          {9, false, false, 0, 1},  // beyond the exit distance, already out
          {6, false, false, 0, 1},  // in the band, from out of sight: no change
          {4, true, false, 0, 1},   // near but behind the wall
          {4, false, true, 1, 1},   // near and clear
          {7, false, true, 1, 1},   // in the band: still in sight
          {7, true, false, 1, 2},   // hidden while in range
          {4, false, true, 2, 2},
          {9, false, false, 2, 3},  // beyond the exit distance, clear or not
          {9, true, false, 2, 3},
          {4.9f, false, true, 3, 3},
          {9, true, false, 3, 4},
      });
}

// Data whose enter distance lies beyond its exit distance flips each test in between; the
// sensor keeps doing what it always did there.
TEST_F(LineOfSeeRayTest, AnEnterDistanceBeyondTheExitDistanceKeepsItsFlipping) {
  Run(8, 5,
      {
          {6, false, true, 1, 0},
          {6, false, false, 1, 1},
          {6, true, false, 1, 1},  // hidden: stays out
          {6, false, true, 2, 1},
          {4, true, false, 2, 2},
      });
}

}  // namespace
}  // namespace haunt
