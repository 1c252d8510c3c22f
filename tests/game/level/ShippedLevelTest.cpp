#include "engine/assets/Instantiate.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/ghost/Invis.h"
#include "game/ghost/PlayerInstance.h"
#include "tests/game/GameFixture.h"

namespace haunt {
namespace {

// The shipped levels as the loader builds them.
struct ShippedLevelTest : GameFixture {
  void SetUp() override {
    GameFixture::SetUp();
    std::filesystem::copy(std::filesystem::path(std::getenv("HAUNT_DATA")) / "levels", root / "levels");
  }
};

TEST_F(ShippedLevelTest, TheFirstLevelBuildsCleanlyAndBakesAWalkableMeshThroughItsDoorway) {
  GameObject* level = Instantiate("levels/Level1");
  ASSERT_NE(level, nullptr);
  auto& nav = world->GetSystem<NavMeshSystem>();
  ASSERT_TRUE(nav.BakeFromScene());
  EXPECT_GT(nav.mesh().polygonCount(), 0);
  NavPath path;
  // From the parlour to the bedroom: the partition at x 2.2 leaves a doorway between z -1 and 2.5.
  EXPECT_EQ(nav.mesh().FindPath({-5, 0, -2}, {5, 0, -2}, path), NavPathStatus::Complete);
  bool throughDoor = false;
  for (glm::vec3 c : path.corners) throughDoor |= c.z > -1.2f && c.z < 2.7f && std::abs(c.x - 2.2f) < 1.f;
  EXPECT_TRUE(throughDoor) << "the path goes round the partition";
  Frames(2);
  ASSERT_TRUE(PlayerInstance::Exists());
  EXPECT_TRUE(Invis::Exists());
  for (auto& l : logs) EXPECT_NE(l.level, LogLevel::Error) << l.msg;
}

}  // namespace
}  // namespace haunt
