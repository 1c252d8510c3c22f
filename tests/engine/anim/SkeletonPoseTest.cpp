#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/SkeletonPose.h"

namespace haunt::test {
namespace {

// An arm of two joints standing on a root offset: shoulder at (0, 1, 0) above the root, elbow 1 further up.
Skeleton Arm() {
  Skeleton s;
  s.names = {"Shoulder", "Elbow"};
  s.parent = {-1, 0};
  s.rest = {JointPose{{0, 1, 0}}, JointPose{{0, 1, 0}}};
  s.order = {0, 1};
  s.rootTransform = glm::translate(glm::mat4(1), glm::vec3(2, 0, 0));
  std::vector<glm::mat4> model;
  LocalToModel(s, s.rest, model);
  for (const glm::mat4& m : model) s.inverseBind.push_back(glm::inverse(m));
  return s;
}

// The elbow turns from 0 to 90 degrees about z over one second.
AnimationClip Bend() {
  AnimationClip c;
  c.name = "Bend";
  c.duration = 1;
  ClipChannel ch;
  ch.joint = 1;
  ch.path = ClipChannel::Path::Rotation;
  ch.times = {0, 1};
  const glm::quat q = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1));
  ch.values = {{0, 0, 0, 1}, {q.x, q.y, q.z, q.w}};
  c.channels.push_back(ch);
  return c;
}

glm::vec3 Skin(const std::vector<glm::mat4>& palette, int joint, glm::vec3 p) {
  return glm::vec3(palette[size_t(joint)] * glm::vec4(p, 1));
}

TEST(SkeletonPose, PaletteTakesBindPoseVerticesToThePose) {
  const Skeleton s = Arm();
  const AnimationClip clip = Bend();
  std::vector<JointPose> local;
  std::vector<glm::mat4> model, palette;

  RestPose(s, local);
  LocalToModel(s, local, model);
  SkinPalette(s, model, palette);
  // The rest pose leaves every vertex where it was bound.
  EXPECT_NEAR(glm::distance(Skin(palette, 1, {2, 3, 0}), glm::vec3(2, 3, 0)), 0.f, 1e-5f);

  // Half way: the forearm tip (1 above the elbow at (2, 2, 0)) swings 45 degrees towards -x.
  struct Case {
    float time;
    bool loop;
    float angle;
  };
  for (const Case& c :
       {Case{0.5f, false, 45}, Case{1.5f, true, 45}, Case{3.f, false, 90}, Case{-1.f, false, 0}}) {
    SCOPED_TRACE(c.time);
    RestPose(s, local);
    SampleClip(clip, c.time, c.loop, local);
    LocalToModel(s, local, model);
    SkinPalette(s, model, palette);
    const float a = glm::radians(c.angle);
    const glm::vec3 want(2 - std::sin(a), 2 + std::cos(a), 0);
    EXPECT_NEAR(glm::distance(Skin(palette, 1, {2, 3, 0}), want), 0.f, 1e-4f);
    // The shoulder's vertices do not move; the root offset is in every joint.
    EXPECT_NEAR(glm::distance(Skin(palette, 0, {2, 1.5f, 0}), glm::vec3(2, 1.5f, 0)), 0.f, 1e-5f);
  }
}

TEST(SkeletonPose, BlendingGoesTheShortWayAndKeepsTheEnds) {
  const glm::quat a = glm::angleAxis(glm::radians(10.f), glm::vec3(0, 1, 0));
  const glm::quat b = -glm::angleAxis(glm::radians(50.f), glm::vec3(0, 1, 0));  // the same turn, other sign
  std::vector<JointPose> from{JointPose{{0, 0, 0}, a}}, to{JointPose{{2, 0, 0}, b}}, out;
  BlendPoses(from, to, 0.5f, out);
  EXPECT_NEAR(glm::degrees(glm::angle(out[0].rotation)), 30.f, 0.5f);
  EXPECT_NEAR(out[0].translation.x, 1.f, 1e-6f);
  BlendPoses(from, to, 1.f, out);
  EXPECT_NEAR(std::abs(glm::dot(out[0].rotation, b)), 1.f, 1e-6f);
}

}  // namespace
}  // namespace haunt::test
