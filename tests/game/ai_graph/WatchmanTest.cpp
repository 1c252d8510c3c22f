#include <string>

#include "engine/assets/Instantiate.h"
#include "game/ai_graph/AiGraph.h"
#include "tests/game/townsfolk/TownRig.h"

namespace haunt {
namespace {

// The shipped night watchman at the origin of the room, with no route (he stands while he
// walks it), and the ghost three units before him: inside his 4.5 m attack range, in sight.
struct WatchmanTest : TownRig {
  GameObject* watchman = nullptr;
  AiGraph* graph = nullptr;

  void SetUp() override {
    TownRig::SetUp();
    NavRoom();
    MakeTownGhost({0, 0, 3});
    watchman = Instantiate("templates/Watchman", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(watchman, nullptr);
    graph = watchman->GetComponent<AiGraph>();
    ASSERT_NE(graph, nullptr);
  }
  std::string State() const { return graph->ReportState(); }
  // Runs until the graph is in `state`, at most `seconds`.
  bool Reaches(const std::string& state, double seconds) {
    for (int i = 0; i < int(seconds / 0.02) && State() != state; ++i) Frames(1);
    return State() == state;
  }
};

// The chase's way to the attack is the ghost coming into range; a ghost already in range when the
// chase begins (first seen there, or seen again after hiding there) must be attacked too.
TEST_F(WatchmanTest, AGhostSeenInsideTheAttackRangeIsAttackedAndHidingThereEndsTheAttack) {
  EXPECT_TRUE(Reaches("AiStateAttack", 1)) << "he sees the ghost, in range all along";

  // Hidden behind a wall one unit before him, still inside the range.
  const glm::vec3 at = watchman->transform().position();
  GameObject& wall = Wall(at + glm::vec3(0, 1, 1), {6, 3, 0.3f});
  EXPECT_TRUE(Reaches("AiStateRoute", 0.5)) << "out of sight he gives up";
  world->DestroyNow(&wall);
  EXPECT_TRUE(Reaches("AiStateAttack", 0.5)) << "seen again, still in range";
}

// Each attack holds the ghost with one laser and lets go of it when it ends, whichever way it ends.
TEST_F(WatchmanTest, TheAttackSlowsTheGhostOnlyWhileItLasts) {
  ASSERT_TRUE(Reaches("AiStateAttack", 1));
  EXPECT_FLOAT_EQ(move->currentSpeed(), 2.5f);
  // Out of his attack range, still in sight: he chases, and attacks again as it comes back in range.
  const glm::vec3 at = watchman->transform().position();
  glm::vec3 away = ghost->transform().position() - at;
  away.y = 0;
  Teleport(at + glm::normalize(away) * 6.f);
  ASSERT_TRUE(Reaches("AiStateChase", 0.5));
  EXPECT_FLOAT_EQ(move->currentSpeed(), 5.f);
  ASSERT_TRUE(Reaches("AiStateAttack", 3));
  EXPECT_FLOAT_EQ(move->currentSpeed(), 2.5f) << "one hold per attack";
  Wall(watchman->transform().position() + glm::normalize(away) + glm::vec3(0, 1, 0), {6, 3, 0.3f});
  ASSERT_TRUE(Reaches("AiStateRoute", 0.5));
  EXPECT_FLOAT_EQ(move->currentSpeed(), 5.f);
}

}  // namespace
}  // namespace haunt
