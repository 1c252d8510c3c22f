/*
 * Plays three effect components in a stepped town world: a camera shake that can wait for several
 * hits, a ring on the floor for a thrown trap, and hooks for being slowed. Each test triggers a
 * component, lets frames or seconds pass, then reads the visible result.
 */
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/FloorMark.h"
#include "game/fx/FxLandingMark.h"
#include "game/fx/FxShake.h"
#include "game/fx/FxSlowWatch.h"
#include "tests/game/townsfolk/TownRig.h"

namespace haunt {
namespace {

struct FxTest : TownRig {
  void SetUp() override {
    TownRig::SetUp();
    Floor();
    MakeTownGhost({0, 1, 0});
  }
};

TEST_F(FxTest, AGroupedShakeNeedsItsHitsTogetherAndALoneOneShakesAtOnce) {
  EXPECT_NO_FATAL_FAILURE(world->CreateObject("a").AddComponent<FxShake>()->Play())
      << "no camera: nothing to do";
  Camera* cam = world->CreateObject("camera").AddComponent<Camera>();
  // Members of one group pool their hits: two are needed within 0.25 s, whichever member each
  // comes from.
  auto group = [&](const char* name) {
    auto* s = world->CreateObject(name).AddComponent<FxShake>();
    s->group = "scare";
    s->minHits = 2;
    s->window = 0.25f;
    return s;
  };
  FxShake* first = group("first");
  FxShake* second = group("second");
  // Looks the CameraShake up on each call, since the test never adds one itself; a camera without
  // one counts as still.
  auto shaking = [&] {
    auto* s = cam->gameObject().GetComponent<CameraShake>();
    return s && s->shaking();
  };

  first->Play();
  EXPECT_FALSE(shaking()) << "one frightened citizen";
  Seconds(0.5);
  second->Play();
  EXPECT_FALSE(shaking()) << "the first hit is too old to count";
  // The hits fall at about 0, 0.5 and 0.6 s. The first gap exceeds the window; the second, 0.1 s,
  // fits in it.
  Seconds(0.1);
  first->Play();
  EXPECT_TRUE(shaking()) << "two within a quarter second";
  Seconds(1);
  EXPECT_FALSE(shaking());
  second->Play();
  EXPECT_FALSE(shaking()) << "the gathering that shook is spent";

  world->CreateObject("catch").AddComponent<FxShake>()->Play();
  EXPECT_TRUE(shaking());
  EXPECT_EQ(cam->transform().position(), glm::vec3(0)) << "the view shakes, the camera object stays";
}

// The ring goes under the ghost at the wind-up, onto the trap's target while it flies (wherever
// the ghost goes meanwhile), and away when the trap lands or no throw comes.
TEST_F(FxTest, TheLandingRingFollowsTheGhostThenSitsOnTheTargetUntilTheTrapLands) {
  GameObject& owner = world->CreateObject("Owner");
  owner.transform().SetPosition({6, 0, 0});
  TrapRig t = MakeTrap(owner);
  auto* mark = owner.AddComponent<FloorMark>();
  auto* fx = owner.AddComponent<FxLandingMark>();
  fx->trap = t.trap;
  fx->mark = mark;
  Frames(1);
  // Drops the height, so the world's z is compared as the vector's y.
  auto center = [&] { return glm::vec2(mark->worldCenter().x, mark->worldCenter().z); };

  fx->Track();
  EXPECT_TRUE(mark->shown());
  EXPECT_EQ(center(), glm::vec2(0, 0));
  Teleport({1, 1, 2});
  Frames(1);
  EXPECT_EQ(center(), glm::vec2(1, 2)) << "the wind-up aims wherever the ghost is";

  // The target is the ghost's position at this moment, (1, 1, 2); the teleport after it must not
  // move the ring.
  t.trap->Throw(ghost->transform().position());
  Teleport({-3, 1, -3});
  Seconds(0.5);
  EXPECT_TRUE(mark->shown());
  EXPECT_EQ(center(), glm::vec2(1, 2)) << "in flight: the target, not the ghost";
  fx->Hide();  // the hunter's attack ends while the trap is in the air
  Frames(1);
  EXPECT_TRUE(mark->shown()) << "a trap in the air is still marked";
  Seconds(0.6);
  EXPECT_STREQ(t.trap->phase(), "landed");
  EXPECT_FALSE(mark->shown());

  fx->Track();
  // Neither Throw nor Hide is called this time, so only the timeout can take the ring away.
  Seconds(fx->trackTimeout + 0.1);
  EXPECT_FALSE(mark->shown()) << "a wind-up with no throw";
}

TEST_F(FxTest, TheSlowHooksFireOnTheFirstLaserAndAfterTheLast) {
  auto* watch = ghost->AddComponent<FxSlowWatch>();
  int starts = 0, ends = 0;
  watch->OnSlowStartFx.listeners.Add(this, [&] { ++starts; });
  watch->OnSlowEndFx.listeners.Add(this, [&] { ++ends; });
  Frames(2);
  EXPECT_EQ(starts + ends, 0);
  move->AddLaserFreeze();
  // A frame between the two lasers lets the watch see the first alone, so the second arrives when
  // the ghost is already slowed and must not raise the start hook again.
  Frames(1);
  move->AddLaserFreeze();
  Frames(1);
  EXPECT_EQ(starts, 1);
  move->RemoveLaserFreeze();
  Frames(1);
  EXPECT_EQ(ends, 0) << "one laser still holds it";
  move->RemoveLaserFreeze();
  Frames(1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(watch->slowed());
}

}  // namespace
}  // namespace haunt
