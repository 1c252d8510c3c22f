#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <set>
#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ModelLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderSystem.h"

namespace haunt::test {
namespace {

// A character as the templates build one: the model object with its animator and renderer, and a bone
// object per ragdoll body below it (here just the left forearm).
struct ModelDrawTest : ::testing::Test {
  World world;
  GameObject& character = world.CreateObject("Citizen 2");
  GameObject& model = world.CreateObject("Model");
  GameObject& forearm = world.CreateObject("Lower Arm L");
  Animator* anim = nullptr;
  ModelRenderer* renderer = nullptr;

  void SetUp() override {
    world.CreateObject("camera").AddComponent<Camera>()->transform().SetPosition({0, 1, -5});
    model.transform().SetParent(&character.transform(), false);
    forearm.transform().SetParent(&model.transform(), false);
    forearm.transform().SetLocalPosition({-0.27f, 1.03f, 0});
    character.transform().SetPosition({1, 0, 3});
    anim = model.AddComponent<Animator>();
    anim->SetController(world.GetSystem<AssetDatabase>().Load<AnimatorController>("animators/Citizen"));
    renderer = model.AddComponent<ModelRenderer>();
    renderer->model = "models/CitizenA";
  }
  const MeshDraw& Draw() {
    world.GetSystem<RenderSystem>().Build(list, 100, 100);
    EXPECT_EQ(list.meshes.size(), 1u);
    return list.meshes.front();
  }
  glm::vec3 JointAt(const MeshDraw& d, const std::string& joint, glm::vec3 bindPoint) {
    const Skeleton& s = renderer->loaded()->skeleton;
    const int j = s.Find(joint);
    return glm::vec3(d.palette[size_t(j)] * glm::vec4(bindPoint, 1));
  }
  DrawList list;
};

TEST_F(ModelDrawTest, ThePaletteIsPosedOnlyWhenDrawn) {
  // Stepping the world (what the simulator does) never reads a model.
  for (int i = 0; i < 5; ++i) world.Step(0.02);
  EXPECT_EQ(world.FindSystem<ModelLibrary>(), nullptr);

  const MeshDraw& rest = Draw();
  ASSERT_EQ(rest.palette.size(), renderer->loaded()->skeleton.size());
  EXPECT_TRUE(rest.mesh->skinned());
  EXPECT_TRUE(rest.mesh->isStatic);
  EXPECT_EQ(glm::vec3(rest.model[3]), glm::vec3(1, 0, 3));
  const glm::vec3 foot(0.1f, 0.05f, 0.f);  // the right foot in the bind pose (+x is the character's right)
  const glm::vec3 idleFoot = JointAt(rest, "Lower Leg R", foot);

  // Walking: a quarter of the stride swings the legs apart, so the foot leaves where idling kept it.
  anim->SetBool("Walk", true);
  world.Step(0.02);
  world.Step(0.25);
  ASSERT_EQ(anim->currentStateName(), "Walk");
  renderer->crossFade = 0;
  const MeshDraw& walking = Draw();
  EXPECT_GT(glm::distance(JointAt(walking, "Lower Leg R", foot), idleFoot), 0.05f);
}

TEST_F(ModelDrawTest, ABodyThatLeftItsRestDrivesItsJointAndTheRestFollowTheirParents) {
  Draw();  // the rest of the bone objects is taken at the first draw
  // The forearm's body swings up by 90 degrees about its own centre and drops 0.5.
  const glm::vec3 centre(-0.27f, 1.03f, 0);
  forearm.transform().SetLocalPosition(centre + glm::vec3(0, -0.5f, 0));
  forearm.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0)));
  const MeshDraw& d = Draw();
  // A point of the forearm at the body's centre goes with the body; one 0.1 below it turns with the body.
  EXPECT_NEAR(glm::distance(JointAt(d, "Lower Arm L", centre), centre + glm::vec3(0, -0.5f, 0)), 0.f, 1e-4f);
  const glm::vec3 below = JointAt(d, "Lower Arm L", centre - glm::vec3(0, 0.1f, 0));
  EXPECT_NEAR(glm::distance(below, centre + glm::vec3(0, -0.5f, -0.1f)), 0.f, 1e-4f);
  // The torso has no body object in this fixture, nor a parent with one: it stays where it was bound.
  const glm::vec3 chest(0, 1.3f, 0);
  EXPECT_NEAR(glm::distance(JointAt(d, "Torso", chest), chest), 0.f, 1e-4f);
}

TEST_F(ModelDrawTest, VariantsArePickedByTheCharactersNameAndAMissingModelDrawsNothing) {
  renderer->variants = {"models/CitizenA", "models/CitizenB", "models/CitizenC"};
  std::set<std::string> picked;
  for (const char* name : {"Citizen 1", "Citizen 2", "Citizen 3", "Citizen 4", "Citizen 5", "Citizen 6"}) {
    character.SetName(name);
    picked.insert(renderer->ModelPath());
    EXPECT_EQ(renderer->ModelPath(), renderer->ModelPath());
  }
  EXPECT_GE(picked.size(), 2u);

  GameObject& other = world.CreateObject("Broken");
  other.AddComponent<ModelRenderer>()->model = "models/NoSuchThing";
  renderer->variants.clear();
  world.GetSystem<RenderSystem>().Build(list, 100, 100);
  EXPECT_EQ(list.meshes.size(), 1u);  // only the citizen
}

}  // namespace
}  // namespace haunt::test
