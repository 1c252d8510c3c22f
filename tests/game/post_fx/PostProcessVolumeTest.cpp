/*
 * Places post-processing volumes and a camera in a small physics world and checks how the camera's
 * look follows its position. A volume gives a strength from 1 in its core to 0 at its outer edge,
 * and the receiver on the camera uses it to blend the volume's profile over the camera's own.
 * Tests move the camera, step the world so that entering or leaving is noticed, and read the
 * resulting profile. The log is captured from the start because two of the checks depend on
 * messages.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/post_fx/PostProcessVolume.h"
#include "game/post_fx/PostProcessVolumeReceiver.h"

namespace haunt {
namespace {

struct PostFx : ::testing::Test {
  World world;
  std::vector<LogLine> logs;
  PostFx() {
    // The message is copied into a string because a view does not own its text.
    world.log().AddSink([this](LogLevel l, std::string_view m) { logs.push_back({l, std::string(m)}); });
  }

  // Both colliders are present whatever the shape, since the volume enables the one it needs.
  // Validate comes last so that it sees the final shape and sizes, and has to be called again
  // after a later change. The same two numbers serve as radii for a sphere but as full edge
  // lengths for a box, so an outer 4 reaches 4 units from a sphere's centre and 2 from a box's.
  PostProcessVolume* Volume(glm::vec3 at, VolumeShape shape, float outer = 4, float inner = 2,
                            glm::quat rot = glm::quat(1, 0, 0, 0)) {
    GameObject& go = world.CreateObject("volume");
    go.transform().SetPosition(at);
    go.transform().SetRotation(rot);
    go.AddComponent<SphereCollider>();
    go.AddComponent<BoxCollider>();
    auto* v = go.AddComponent<PostProcessVolume>();
    v->ShapeOfVolume = shape;
    v->OuterSphereRadius = outer;
    v->InnerSphereRadius = inner;
    v->OuterBoxSize = glm::vec3(outer);
    v->InnerBoxSize = glm::vec3(inner);
    v->Validate();
    return v;
  }
  // A camera whose own look has bloom and a light vignette on.
  Camera* MakeCamera(glm::vec3 at, bool withProfile = true) {
    // Passing false for withProfile leaves the camera with no look to blend from, the case in
    // which the receiver goes inert.
    GameObject& go = world.CreateObject("camera");
    go.transform().SetPosition(at);
    auto* cam = go.AddComponent<Camera>();
    if (withProfile) {
      PostProcessProfile p;
      p.bloom.active = true;
      p.vignette.active = true;
      p.vignette.settings.intensity = 0.2f;
      cam->SetProfile(p);
    }
    go.AddComponent<Rigidbody>();
    go.AddComponent<SphereCollider>()->radius = 0.1f;
    go.AddComponent<PostProcessVolumeReceiver>();
    return cam;
  }
  void Step() { world.Step(0.02); }
};

TEST_F(PostFx, StrengthIsFullInsideTheCoreAndFallsLinearlyToTheEdge) {
  auto* sphere = Volume({10, 0, 0}, VolumeShape::SPHERE);
  auto* box = Volume({-10, 0, 0}, VolumeShape::BOX);
  // Tall along its own y, turned a quarter about z: its y now lies along the world's x.
  auto* turned =
      Volume({0, 0, 10}, VolumeShape::BOX, 4, 2, glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
  turned->OuterBoxSize = {4, 8, 4};
  turned->Validate();
  struct Case {
    PostProcessVolume* v;
    glm::vec3 offset;
    float want;
  };
  // Strength is (outer - distance) / (outer - inner). For the sphere at distance 3 that is (4 - 3)
  // / (4 - 2) = 0.5. A box uses half sizes per axis and keeps the smallest result: at x 1.5 and y
  // 1.8 the axes give 0.5 and 0.2, so 0.2. The turned box measures a world x offset along its own
  // y, where 3 gives (4 - 3) / (4 - 1) = 1/3.
  const Case cases[] = {
      {sphere, {1, 0, 0}, 1},       {sphere, {0, 3, 0}, 0.5f}, {sphere, {0, 0, -4}, 0},
      {sphere, {6, 0, 0}, 0},       {box, {1.5f, 0, 0}, 0.5f}, {box, {1.5f, 1.8f, 0}, 0.2f},
      {box, {0.5f, -0.5f, 1}, 1},   {box, {0, 0, -2.5f}, 0},   {turned, {0, 1.5f, 0}, 0.5f},
      {turned, {3, 0, 0}, 1.f / 3},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.v->GradientPercentage(c.v->transform().position() + c.offset), c.want, 1e-5)
        << c.offset.x << "," << c.offset.y << "," << c.offset.z;
  // The shape picks the collider.
  EXPECT_TRUE(sphere->GetComponent<SphereCollider>()->enabled());
  EXPECT_FALSE(sphere->GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(box->GetComponent<BoxCollider>()->isTrigger);
}

TEST_F(PostFx, CameraBlendsAsItEntersAndGetsItsOwnLookBackWhenItLeaves) {
  auto* v = Volume({0, 0, 0}, VolumeShape::SPHERE);
  v->profile.vignette.active = true;
  v->profile.vignette.settings.intensity = 1;
  v->profile.bloom.active = false;
  Camera* cam = MakeCamera({20, 0, 0});
  Step();
  Step();
  EXPECT_FLOAT_EQ(cam->profile()->vignette.settings.intensity, 0.2f);

  cam->transform().SetPosition({3, 0, 0});  // half way between core and edge
  Step();
  Step();
  // Intensity is mixed by strength, 0.2 + 0.8 * 0.5 = 0.6, but on/off switches are not: bloom is
  // already fully off at half strength.
  EXPECT_NEAR(cam->profile()->vignette.settings.intensity, 0.2f + (1 - 0.2f) * 0.5f, 1e-4);
  EXPECT_FALSE(cam->profile()->bloom.active) << "the volume switches bloom off inside it";

  // Still inside the volume, now within its core, so the camera takes the volume's intensity
  // unmixed.
  cam->transform().SetPosition({1, 0, 0});
  Step();
  EXPECT_NEAR(cam->profile()->vignette.settings.intensity, 1, 1e-4);

  cam->transform().SetPosition({20, 0, 0});
  Step();
  Step();
  EXPECT_TRUE(cam->profile()->bloom.active) << "leaving restores the camera's own switches";
  EXPECT_TRUE(cam->profile()->vignette.active);
  EXPECT_FLOAT_EQ(cam->profile()->vignette.settings.intensity, 0.2f) << "and its settings";
}

TEST_F(PostFx, OverlappingVolumesApplyInTurnAndLeavingEitherResets) {
  auto* a = Volume({0, 0, 0}, VolumeShape::SPHERE, 4, 3);
  a->profile.grain.active = true;
  auto* b = Volume({2, 0, 0}, VolumeShape::SPHERE, 4, 3);
  b->profile.vignette.active = true;
  // At x 1 the camera is one unit from both centres, well within both cores of radius 3, so each
  // volume applies at full strength.
  Camera* cam = MakeCamera({1, 0, 0});
  Step();
  Step();
  // b comes after a in each step and switches grain off again (a volume's off group is off).
  EXPECT_TRUE(cam->profile()->vignette.active);
  EXPECT_FALSE(cam->profile()->grain.active);

  cam->transform().SetPosition({-3, 0, 0});  // out of b, still in a
  Step();
  Step();
  // Grain had been switched off by b, so it can only be on again if a's profile is still applied
  // after b is left. At x -3 the camera is 3 from a's centre but 5 from b's, beyond its radius of
  // 4.
  EXPECT_TRUE(cam->profile()->grain.active);
  EXPECT_FALSE(cam->profile()->vignette.active) << "a alone has the vignette off";
}

TEST_F(PostFx, CameraWithoutAProfileStaysInert) {
  Volume({0, 0, 0}, VolumeShape::SPHERE)->profile.vignette.active = true;
  // Placed at the volume's centre, so the missing profile is the only reason for nothing to
  // happen.
  Camera* cam = MakeCamera({0, 0, 0}, false);
  Step();
  Step();
  EXPECT_EQ(cam->profile(), nullptr);
  EXPECT_TRUE(cam->GetComponent<PostProcessVolumeReceiver>()->inert());
  int errors = 0;
  for (auto& l : logs)
    errors += l.level == LogLevel::Error && l.msg == "No Post ProcessingProfile added to camera!";
  // One error over two steps: the receiver complains once and does not repeat it while the camera
  // stays inside.
  EXPECT_EQ(errors, 1);
}

TEST_F(PostFx, ResetCommandNeedsAResetProfile) {
  auto* v = Volume({0, 0, 0}, VolumeShape::BOX);
  v->profile.grain.active = true;
  v->ResetValues();
  EXPECT_TRUE(v->profile.grain.active);
  EXPECT_EQ(logs.back().msg, "No ProfileEntered");
  v->_ResetProfile.vignette.active = true;
  // The flag is what says that a reset profile has been supplied. The reset then replaces the
  // whole look: grain goes off because the reset profile has it off, and vignette comes on.
  v->hasResetProfile = true;
  v->ResetValues();
  EXPECT_FALSE(v->profile.grain.active);
  EXPECT_TRUE(v->profile.vignette.active);
}

}  // namespace
}  // namespace haunt
