/*
 * Checks what switching a ragdoll on and off does to the unit that carries it. Make() builds a
 * walking unit with a two-bone model and places it in the world; the tests then switch the ragdoll
 * and read back the state of the agent, animator, main body and bones. With a stand-up time,
 * Disable(false) turns the ragdoll off at once but gives control back only after a blend, so those
 * tests let time pass before they expect handedBack to rise. The fixture's pointers are null until
 * Make() has run.
 */
#include "engine/render/ContactShadow.h"
#include "engine/render/MeshRenderer.h"
#include "game/townsfolk/FieldOfView.h"
#include "tests/game/townsfolk/TownRig.h"

namespace haunt {
namespace {

// A unit of mass 60 whose model carries the ragdoll over two bones: the hips and a leg under them.
struct RagdollTest : TownRig {
  GameObject* root = nullptr;
  Rigidbody* main = nullptr;
  CapsuleCollider* mainCollider = nullptr;
  NavAgent* agent = nullptr;
  Animator* anim = nullptr;
  Ragdoll* ragdoll = nullptr;
  Rigidbody* hips = nullptr;
  Rigidbody* leg = nullptr;
  // Counts OnRagdollDisabled, which marks the end of the hand-back and can come later than
  // IsEnabled() turning false.
  int handedBack = 0;

  // Each test calls this itself, since the main body's kinematic flag and the stand-up time differ
  // between them. The hierarchy is wired completely before Place(), so the ragdoll has its hips,
  // bones and duration when the unit enters the world.
  void Make(bool kinematic = false, float standUp = 1.f) {
    ASSERT_TRUE(world->GetSystem<NavMeshSystem>().Build(test::Room()));
    root = &world->CreateObjectUnplaced("Unit", scene());
    root->SetLayer(9);
    agent = Walker(*root);
    main = root->AddComponent<Rigidbody>();
    main->mass = 60;
    main->isKinematic = kinematic;
    main->useGravity = false;
    mainCollider = root->AddComponent<CapsuleCollider>();
    mainCollider->center = {0, 0.9f, 0};
    GameObject& model = Child(*root, "Model");
    anim = model.AddComponent<Animator>();
    anim->controller = "animators/Citizen";
    ragdoll = model.AddComponent<Ragdoll>();
    ragdoll->standUpDuration = standUp;
    // The local position is also the rest pose that standing up must return to. The last argument
    // is a share of the unit's mass, not a mass of its own.
    hips = Bone(model, "Hips", {0, 0.95f, 0}, 0.05f);
    leg = Bone(hips->gameObject(), "Leg", {0.1f, -0.5f, 0}, 0.1f);
    ragdoll->hips = Ref<Rigidbody>(hips);
    ragdoll->OnRagdollDisabled.Add(this, [this] { ++handedBack; });
    world->Place(*root);
    Frames(1);
  }
  // Builds a bone in its state for a ragdoll that is off: kinematic, with its collider disabled.
  // Enable() has to reverse both.
  Rigidbody* Bone(GameObject& parent, const char* name, glm::vec3 local, float mass) {
    GameObject& b = Child(parent, name, local);
    b.SetLayer(11);
    auto* body = b.AddComponent<Rigidbody>();
    body->mass = mass;
    body->isKinematic = true;
    auto* box = b.AddComponent<BoxCollider>();
    box->size = glm::vec3(0.2f);
    box->SetEnabled(false);
    return body;
  }
  // True only when both bones have their collider on.
  bool BoneCollidersOn() const {
    return hips->GetComponent<BoxCollider>()->enabled() && leg->GetComponent<BoxCollider>()->enabled();
  }
};

// The ragdoll multiplies each bone's mass by that of the main body: 0.05 * 60 = 3 for the hips and
// 0.1 * 60 = 6 for the leg. The main body keeps its 60.
TEST_F(RagdollTest, BoneMassesAreFractionsOfTheUnitsMass) {
  Make();
  EXPECT_FLOAT_EQ(hips->mass, 3.f);
  EXPECT_FLOAT_EQ(leg->mass, 6.f);
  EXPECT_FLOAT_EQ(main->mass, 60.f);
}

TEST_F(RagdollTest, OnStopsTheAgentAndTheAnimationAndFreesTheBones) {
  Make();
  // Gives the agent a move in progress, so that IsBusy() being false below shows that Enable()
  // cancelled it.
  agent->MoveToPositionAsync({5, 0, 0});
  ragdoll->Enable();
  EXPECT_TRUE(ragdoll->IsEnabled());
  EXPECT_FALSE(agent->IsBusy());
  EXPECT_FALSE(agent->engineAgent()->enabled());
  EXPECT_FALSE(anim->enabled());
  EXPECT_FALSE(mainCollider->enabled());
  EXPECT_TRUE(main->isKinematic);
  // The root takes the layer of the bones (11) in place of its own 9 while the body is limp.
  EXPECT_EQ(root->layer(), 11);
  for (Rigidbody* b : {hips, leg}) {
    EXPECT_FALSE(b->isKinematic);
    EXPECT_EQ(b->collisionDetection, CollisionDetection::Continuous);
  }
  EXPECT_TRUE(BoneCollidersOn());
}

TEST_F(RagdollTest, AForceIsAVelocityChangeOfEveryBoneAndOnlyWhileOn) {
  for (bool forceFirst : {true, false}) {
    SCOPED_TRACE(forceFirst ? "force, then on" : "on, then force");
    Open();
    Make();
    if (forceFirst) ragdoll->AddForce({4, 0, 0});
    ragdoll->Enable();
    if (!forceFirst) ragdoll->AddForce({4, 0, 0});
    Frames(1);
    for (Rigidbody* b : {hips, leg}) EXPECT_NEAR(b->velocity().x, forceFirst ? 0.f : 4.f, 0.05f);
  }
}

// No frame runs between Disable() and the checks, so the whole hand-back has to happen inside the
// call.
TEST_F(RagdollTest, WithoutAStandUpTimeSwitchingOffHandsBackInTheSameCall) {
  Make(false, 0.f);
  ragdoll->Enable();
  Frames(3);
  ragdoll->Disable(false);
  EXPECT_FALSE(ragdoll->IsEnabled());
  EXPECT_EQ(handedBack, 1);
  EXPECT_TRUE(agent->engineAgent()->enabled());
  EXPECT_TRUE(anim->enabled());
  EXPECT_TRUE(mainCollider->enabled());
  EXPECT_TRUE(hips->isKinematic);
}

// With the floor at 0 the root lands on it, at height 0. With the floor at -2 nothing is found
// below, and the root takes the hips' own height of 0.5.
TEST_F(RagdollTest, SwitchingOffPutsTheRootOnTheFloorUnderTheHipsOrAtTheHips) {
  struct Case {
    float floorTop;
    float rootY;
  };
  // The hips lie 0.5 above the floor point, or 2.5 above a floor out of the ray's reach.
  for (const Case c : {Case{0.f, 0.f}, Case{-2.f, 0.5f}}) {
    SCOPED_TRACE(c.floorTop);
    Open();
    Make();
    Floor(c.floorTop);
    root->transform().SetRotation(glm::angleAxis(1.f, glm::vec3(0, 1, 0)));
    ragdoll->Enable();
    // Without gravity the hips stay at the height of 0.5 that both cases are worked out from.
    hips->useGravity = false;
    leg->useGravity = false;
    hips->transform().SetPosition({1, 0.5f, 2});
    Frames(1);
    // Sampled after the physics frame, so the checks below compare with where the bones really
    // were just before the switch.
    const glm::vec3 hipsAt = hips->transform().position();
    const glm::vec3 legAt = leg->transform().position();
    ASSERT_NEAR(hipsAt.y, 0.5f, 0.01f);
    ragdoll->Disable(true);
    EXPECT_NEAR(glm::distance(root->transform().position(), glm::vec3(hipsAt.x, c.rootY, hipsAt.z)), 0.f,
                1e-3f);
    // The root's turn of 1 rad is gone afterwards; had it stayed, the dot product would be
    // cos(0.5), about 0.88. The absolute value is taken because a quaternion and its negative are
    // the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(root->transform().rotation(), glm::quat(1, 0, 0, 0))), 1.f, 1e-5f);
    EXPECT_NEAR(glm::distance(hips->transform().position(), hipsAt), 0.f, 1e-4f) << "the body does not jump";
    EXPECT_NEAR(glm::distance(leg->transform().position(), legAt), 0.f, 1e-4f);
    // The rest pose is local to the model, so the hips must still be its direct child once the
    // root has moved.
    EXPECT_EQ(hips->transform().parent(), &ragdoll->transform());
  }
}

// The hips go from local height 0.3 to 0.95 in 0.5 s. The first look, after 0.24 s, must find them
// strictly in between; the second wait brings the total to 0.54 s, just past the end.
TEST_F(RagdollTest, StandingUpBlendsTheHipsBackToTheirRestPoseThenHandsBack) {
  Make(false, 0.5f);
  ragdoll->Enable();
  hips->transform().SetLocalPosition({0.4f, 0.3f, 0});
  // Tipped 1.5 rad forward, held as the negated quaternion (the same rotation).
  hips->transform().SetLocalRotation(-glm::angleAxis(1.5f, glm::vec3(1, 0, 0)));
  ragdoll->Disable(false);
  float widest = 0;
  // Returns false so that Until() runs for its full time, and records the largest tilt from
  // upright on the way. Interpolating from the negated quaternion without correcting its sign
  // would take the long way round, through upside down, and exceed the starting 86 degrees.
  auto tipped = [&] {
    widest =
        std::max(widest, AngleBetween(hips->transform().localRotation() * glm::vec3(0, 1, 0), {0, 1, 0}));
    return false;
  };
  EXPECT_FALSE(ragdoll->IsEnabled()) << "off at once";
  EXPECT_EQ(handedBack, 0);
  EXPECT_TRUE(hips->isKinematic);
  EXPECT_FALSE(leg->isKinematic) << "the rest of the body is still limp";
  Until(tipped, 0.24);
  const glm::vec3 mid = hips->transform().localPosition();
  EXPECT_GT(mid.y, 0.3f + 0.01f);
  EXPECT_LT(mid.y, 0.95f - 0.01f);
  EXPECT_EQ(handedBack, 0);
  Until(tipped, 0.3);
  EXPECT_LE(widest, glm::degrees(1.5f) + 0.1f) << "straightened the short way";
  EXPECT_EQ(handedBack, 1);
  EXPECT_NEAR(glm::distance(hips->transform().localPosition(), glm::vec3(0, 0.95f, 0)), 0.f, 1e-5f);
  EXPECT_NEAR(std::abs(glm::dot(hips->transform().localRotation(), glm::quat(1, 0, 0, 0))), 1.f, 1e-6f);
  EXPECT_TRUE(leg->isKinematic);
  EXPECT_TRUE(agent->engineAgent()->enabled());
}

// The blend is stopped 0.2 s into its 0.5 s. The full second that follows outlasts the remaining
// 0.3 s, so a blend left running would have handed back and made the hips kinematic again.
TEST_F(RagdollTest, SwitchingOnAgainWhileStandingUpCancelsTheBlend) {
  Make(false, 0.5f);
  ragdoll->Enable();
  ragdoll->Disable(false);
  Seconds(0.2);
  ragdoll->Enable();
  Seconds(1);
  EXPECT_TRUE(ragdoll->IsEnabled());
  EXPECT_EQ(handedBack, 0);
  EXPECT_FALSE(hips->isKinematic);
}

// The root stays where the body went limp: what it draws there goes dark until the body is handed back,
// and what was already off stays off.
TEST_F(RagdollTest, TheRootsDiscAndViewFanAreOffWhileLimp) {
  Make(false, 0.f);
  auto* disc = root->AddComponent<ContactShadow>();
  GameObject& vision = Child(*root, "Vision");
  auto* fanLook = vision.AddComponent<MeshRenderer>();
  auto* fan = vision.AddComponent<FieldOfView>();
  // Disabled before the ragdoll goes on, so switching off must restore only what Enable() itself
  // turned off.
  auto* spare = Child(*root, "Spare").AddComponent<ContactShadow>();
  spare->SetEnabled(false);
  ragdoll->Enable();
  EXPECT_FALSE(disc->enabled() || fan->enabled() || fanLook->enabled());
  ragdoll->Disable(true);
  EXPECT_TRUE(disc->enabled() && fan->enabled() && fanLook->enabled());
  EXPECT_FALSE(spare->enabled());
}

// Enable() makes the main body kinematic in either case, so the earlier flag has to be remembered
// to be restored. The 0.5 s wait covers the 0.3 s blend, and on the instant path it would also
// expose a second hand-back.
TEST_F(RagdollTest, AFullCycleRestoresTheMainBodyLayerAndCollider) {
  for (bool kinematic : {false, true})
    for (bool instantly : {true, false}) {
      SCOPED_TRACE(testing::Message() << "kinematic " << kinematic << " instantly " << instantly);
      Open();
      Make(kinematic, 0.3f);
      ragdoll->Enable();
      Frames(5);
      ragdoll->Disable(instantly);
      Seconds(0.5);
      EXPECT_EQ(handedBack, 1);
      EXPECT_EQ(main->isKinematic, kinematic);
      EXPECT_EQ(root->layer(), 9);
      EXPECT_TRUE(mainCollider->enabled());
      EXPECT_FALSE(BoneCollidersOn());
      EXPECT_TRUE(hips->isKinematic && leg->isKinematic);
      EXPECT_EQ(hips->collisionDetection, CollisionDetection::Discrete);
      EXPECT_TRUE(agent->engineAgent()->enabled());
      EXPECT_TRUE(anim->enabled());
      // The fixture outlives the loop's passes, so the count must start again from zero for the
      // next one.
      handedBack = 0;
    }
}

}  // namespace
}  // namespace haunt
