#include <functional>
#include <string>
#include <vector>

#include "tests/game/townsfolk/TownRig.h"

namespace haunt {
namespace {

// A sensor one unit up at the origin; the ghost's root on the floor, so its target (one unit above
// the root) is as far from the sensor as the root is from the origin.
struct LineOfSeeTest : TownRig {
  LineOfSee* los = nullptr;
  int enters = 0, exits = 0;

  void SetUp() override {
    TownRig::SetUp();
    MakeTownGhost({0, 0, 20});
    GameObject& watcher = world->CreateObject("Watcher");
    los = Eyes(watcher, 5, 8);
    los->OnLosEnter.Add(this, [this] { ++enters; });
    los->OnLosExit.Add(this, [this] { ++exits; });
    Frames(1);  // the sensor starts, its first test 0.1 s later
  }
  // Puts the ghost `d` units away and lets one test run.
  void At(float d) {
    Teleport({0, 0, d});
    Seconds(0.1);
  }
};

TEST_F(LineOfSeeTest, EnterAndExitDistancesKeepTheAnswerInTheBandBetweenThem) {
  struct Step {
    float distance;
    bool inSight;
    int enters, exits;
  };
  const Step steps[] = {
      {9, false, 0, 1},    // the first test out of sight announces it once
      {6, false, 0, 1},    // inside the band, from out of sight: no change
      {4, true, 1, 1},     // nearer than the enter distance
      {6, true, 1, 1},     // back in the band: still in sight
      {7.9f, true, 1, 1},  // up to the exit distance
      {9, false, 1, 2},    // beyond it
      {5, false, 1, 2},    // exactly at the enter distance is not nearer
      {4.9f, true, 2, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.distance);
    At(s.distance);
    At(s.distance);  // a second test changes nothing
    EXPECT_EQ(los->IsGhostLOS(), s.inSight);
    EXPECT_EQ(enters, s.enters);
    EXPECT_EQ(exits, s.exits);
  }
}

TEST_F(LineOfSeeTest, TestsTenTimesASecond) {
  Teleport({0, 0, 3});
  Frames(4);  // 0.08 s
  EXPECT_EQ(enters, 0);
  Frames(1);
  EXPECT_EQ(enters, 1);
}

TEST_F(LineOfSeeTest, OnlyAColliderOnTheBlockingLayersHidesTheGhostEvenAtOneUnit) {
  struct Case {
    int layer;
    bool inSight;
  };
  for (const Case c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.layer);
    At(1);
    ASSERT_TRUE(los->IsGhostLOS());
    GameObject& wall = Wall({0, 1, 0.5f}, {2, 2, 0.1f});
    wall.SetLayer(c.layer);
    At(1);
    EXPECT_EQ(los->IsGhostLOS(), c.inSight);
    world->DestroyNow(&wall);
    At(20);
  }
  EXPECT_EQ(exits, 2) << "the wall, and going away once it was seen past the other one";
}

TEST_F(LineOfSeeTest, ANewEnterDistanceLetsTheEnterBeAnnouncedAgain) {
  At(4);
  ASSERT_EQ(enters, 1);
  los->SetDistanceEnter(5);
  At(4);
  EXPECT_EQ(enters, 2);
  EXPECT_TRUE(los->IsGhostLOS());
  los->SetDistanceExit(8);
  At(9);
  EXPECT_EQ(exits, 1);
}

// A zone at the origin that only the ghost's layer reaches.
struct HumanZoneTest : TownRig {
  HumanZone* zone = nullptr;
  int enters = 0, exits = 0;
  void SetUp() override {
    TownRig::SetUp();
    MakeTownGhost({0, 0, 10});
    zone = Zone(world->CreateObject("Owner"), "Zone", 2);
    zone->OnGhostEnter.Add(this, [this] { ++enters; });
    zone->OnGhostExit.Add(this, [this] { ++exits; });
  }
  GameObject& Body(int layer, glm::vec3 at) {
    GameObject& b = world->CreateObject("Body");
    b.SetLayer(layer);
    b.transform().SetPosition(at);
    b.AddComponent<Rigidbody>()->isKinematic = true;
    b.AddComponent<SphereCollider>()->radius = 0.3f;
    return b;
  }
};

TEST_F(HumanZoneTest, RaisesTheFlagOnEnterAndClearsItOnLeave) {
  Frames(2);
  EXPECT_FALSE(zone->IsGhostNear());
  Teleport({0, 0, 0.5f});
  Frames(2);
  EXPECT_TRUE(zone->IsGhostNear());
  EXPECT_EQ(enters, 1);
  Teleport({0, 0, 10});
  Frames(2);
  EXPECT_FALSE(zone->IsGhostNear());
  EXPECT_EQ(exits, 1);
}

TEST_F(HumanZoneTest, TheFlagIsNotACountOneOfTwoLeavingClearsIt) {
  Teleport({0, 0, 0.5f});
  GameObject& other = Body(8, {0.5f, 1, 0});
  Frames(2);
  ASSERT_EQ(enters, 2);
  other.transform().SetPosition({0, 1, 10});
  Frames(2);
  EXPECT_FALSE(zone->IsGhostNear()) << "the ghost is still inside; the flag follows the last report";
  EXPECT_EQ(exits, 1);
}

// Physics sends no leave for a collider that goes away inside the sphere (the caught ghost's is
// switched off): the flag reads clear at once and the exit follows at the next tick.
TEST_F(HumanZoneTest, AGhostSwitchedOffDeactivatedOrDestroyedInsideIsDroppedWithOneExit) {
  auto* body = ghost->GetComponent<CharacterController>();
  // Destroying comes last: nothing is left to bring back.
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"collider off", [&] { body->SetEnabled(false); }},
      {"object off", [&] { ghost->SetActive(false); }},
      {"destroyed", [&] { world->DestroyNow(ghost); }},
  };
  for (auto& [name, away] : ways) {
    SCOPED_TRACE(name);
    enters = exits = 0;
    Teleport({0, 0, 0.5f});
    Frames(2);
    ASSERT_TRUE(zone->IsGhostNear());
    away();
    EXPECT_FALSE(zone->IsGhostNear()) << "at once";
    Frames(2);
    EXPECT_FALSE(zone->IsGhostNear());
    EXPECT_EQ(exits, 1);
    if (std::string(name) == "destroyed") break;
    Teleport({0, 0, 10});
    body->SetEnabled(true);
    ghost->SetActive(true);
    Frames(2);
  }
}

TEST_F(HumanZoneTest, AZoneSwitchedOffForgetsTheGhostThatLeftMeanwhile) {
  Teleport({0, 0, 0.5f});
  Frames(2);
  ASSERT_TRUE(zone->IsGhostNear());
  zone->gameObject().SetActive(false);
  Teleport({0, 0, 10});
  Frames(2);
  zone->gameObject().SetActive(true);
  Frames(2);
  EXPECT_FALSE(zone->IsGhostNear());
  Teleport({0, 0, 0.5f});
  Frames(2);
  EXPECT_TRUE(zone->IsGhostNear()) << "reported again once back";
}

TEST_F(HumanZoneTest, OnlyTheGhostLayerReachesAZone) {
  Body(9, {0, 1, 0});   // a citizen
  Body(10, {0, 1, 0});  // a hunter
  Frames(2);
  EXPECT_FALSE(zone->IsGhostNear());
  EXPECT_EQ(enters, 0);
}

}  // namespace
}  // namespace haunt
