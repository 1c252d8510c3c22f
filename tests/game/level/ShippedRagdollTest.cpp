#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/townsfolk/Ragdoll.h"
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

}  // namespace
}  // namespace haunt
