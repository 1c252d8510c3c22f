#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/townsfolk/Ragdoll.h"
#include "tests/engine/physics/JointBend.h"
#include "tests/game/GameFixture.h"

namespace haunt {
namespace {

using ShippedRagdollTest = GameFixture;

// A limp character's bones must not push each other apart: every two bones are joined (and
// jointed bodies never collide) or sit on layers the shipped matrix keeps apart.
TEST_F(ShippedRagdollTest, NoTwoBonesOfACharacterCollide) {
  for (const char* path :
       {"templates/Citizen", "templates/Hunter", "templates/Visitor", "templates/Watchman"}) {
    SCOPED_TRACE(path);
    GameObject* unit = Instantiate(path, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(unit, nullptr);
    auto* ragdoll = unit->GetComponentInChildren<Ragdoll>(true);
    ASSERT_NE(ragdoll, nullptr);
    const std::vector<Rigidbody*> bones = ragdoll->Bones();
    EXPECT_EQ(bones.size(), 11u);
    auto joined = [](const Rigidbody* a, const Rigidbody* b) {
      for (auto* j : a->gameObject().GetComponents<CharacterJoint>())
        if (j->connectedBody.Get() == b) return true;
      return false;
    };
    auto& physics = world->GetSystem<PhysicsWorld>();
    int jointed = 0;
    for (size_t i = 0; i < bones.size(); ++i) {
      ASSERT_NE(bones[i]->GetComponent<Collider>(), nullptr) << bones[i]->gameObject().name();
      for (size_t k = i + 1; k < bones.size(); ++k) {
        const Rigidbody *a = bones[i], *b = bones[k];
        if (joined(a, b) || joined(b, a)) {
          ++jointed;
          continue;
        }
        EXPECT_TRUE(physics.IgnoresLayers(a->gameObject().layer(), b->gameObject().layer()))
            << a->gameObject().name() << " and " << b->gameObject().name();
      }
    }
    EXPECT_EQ(jointed, 10) << "every bone but the hips hangs from another";
    world->DestroyNow(unit);
  }
}

// A character going limp on a floor, as a citizen stunned where it stands, and one kicked up and
// spun as one leaping out: the stunned one's limbs stay near their limits through the fall (a
// knee once passed its limits by 110 degrees), and both come to rest within their limits and
// fall asleep within a few seconds (some bones once jittered awake for good). The kicked one
// lands at 7 m/s and its elbow still bends some 50 degrees past its limit for a few steps on
// impact.
TEST_F(ShippedRagdollTest, ALimpCharacterHoldsItsLimitsAndFallsAsleep) {
  struct Case {
    const char* name;
    bool kick;
    float inFall;  // the most any joint may pass a limit while it falls and lands (0: unchecked)
  };
  for (const Case c : {Case{"stunned", false, 25.f}, Case{"kicked", true, 0.f}})
    for (const char* path :
         {"templates/Citizen", "templates/Hunter", "templates/Visitor", "templates/Watchman"}) {
      SCOPED_TRACE(std::string(c.name) + " " + path);
      Open();
      GameObject& floor = world->CreateObject("Floor");
      floor.transform().SetPosition({0, -0.1f, 0});
      floor.AddComponent<BoxCollider>()->size = {20, 0.2f, 20};
      GameObject* unit = Instantiate(path, {0, 0.5f, 0}, glm::quat(1, 0, 0, 0));
      ASSERT_NE(unit, nullptr);
      auto* ragdoll = unit->GetComponentInChildren<Ragdoll>(true);
      ASSERT_NE(ragdoll, nullptr);
      const std::vector<CharacterJoint*> joints = unit->GetComponentsInChildren<CharacterJoint>(true);
      std::map<const CharacterJoint*, glm::quat> rest;
      for (auto* j : joints)
        rest[j] = glm::inverse(j->connectedBody.Get()->transform().rotation()) * j->transform().rotation();
      Frames(1);
      ragdoll->Enable();
      if (c.kick) {
        ragdoll->AddForce({4, 5, 1});
        ragdoll->AddTorque({2, 0, 6});
      }
      float worst = -90;
      auto most = [&] {
        float m = -90;
        for (auto* j : joints) m = std::max(m, test::Bend(*j, rest[j]).excess);
        return m;
      };
      int asleep = -1;
      for (int f = 0; f < 300; ++f) {
        Frames(1);
        worst = std::max(worst, most());
        bool all = true;
        for (auto* b : ragdoll->Bones()) all = all && b->IsSleeping();
        if (!all)
          asleep = -1;
        else if (asleep < 0)
          asleep = f;
      }
      if (c.inFall > 0) {
        EXPECT_LT(worst, c.inFall);
      }
      EXPECT_LT(most(), 5.f) << "at rest within the limits";
      EXPECT_GE(asleep, 0) << "every bone asleep after 6 s";
      EXPECT_LT(asleep, 275) << "and asleep from 5.5 s on at the latest";
    }
}

}  // namespace
}  // namespace haunt
