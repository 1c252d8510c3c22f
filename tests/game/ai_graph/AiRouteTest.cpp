/*
 * Writes a small scene as JSON, loads it, and checks how an AiRoute fills its point list and
 * answers nearest and next lookups. The single test works on one route in stages: the list the
 * route filled for itself, then lookups against it, then the same lookups once the list is
 * cleared, so the clearing has to come last.
 */
#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ai_graph/AiRoute.h"
#include "tests/game/GameFixture.h"

namespace haunt {
namespace {

using AiRouteTest = GameFixture;

// Built from a file, as levels build it: the route is created before its children are switched on.
TEST_F(AiRouteTest, AnEmptyRouteTakesItsActiveDescendantsDepthFirstAndWalksOnFromTheNearestPoint) {
  WriteData("scenes/Route.json", R"({"objects": [{"name": "Route", "position": [10, 0, 0],
    "components": [{"type": "AiRoute"}], "children": [
      {"name": "A", "position": [0, 0, 0], "children": [{"name": "A1", "position": [0, 0, 2]}]},
      {"name": "Off", "active": false, "position": [5, 0, 5], "children": [{"name": "Under Off"}]},
      {"name": "B", "position": [4, 0, 0]},
      {"name": "C", "position": [4, 0, 4]}]}]})");
  world->GetSystem<SceneManager>().LoadScene("Route");
  AiRoute* route = world->FindObjectsOfType<AiRoute>()[0];
  std::vector<std::string> names;
  for (auto& p : route->route) names.push_back(p->name());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "B", "C"}));

  auto point = [&](const char* name) { return route->transform().Find(name); };
  // Child positions are relative to the route at x = 10, so C stands at (14, 0, 4), about half a
  // unit from this query.
  EXPECT_EQ(route->GetNearestPoint({14.5f, 0, 3.9f}), point("C"));
  EXPECT_EQ(route->GetNextPoint(point("C")), point("A")) << "round again after the last";
  EXPECT_EQ(route->GetNextPoint(point("A")), point("A/A1"));
  EXPECT_EQ(route->GetNextPoint(&route->transform()), point("A")) << "a point not on the route";
  // A is at x = 10 and B at x = 14, both 2 units from x = 12.
  EXPECT_EQ(route->GetNearestPoint({12, 0, 0}), point("A")) << "a tie goes to the earlier point";

  route->route.clear();
  EXPECT_EQ(route->GetNearestPoint({0, 0, 0}), &route->transform());
  EXPECT_EQ(route->GetNextPoint(&route->transform()), nullptr);
}

}  // namespace
}  // namespace haunt
