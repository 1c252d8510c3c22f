/*
 * Holds a loop of way points and answers which comes next and which is nearest. The list comes
 * from data or, if that is empty, from a walk over the children at creation. Both queries pass
 * over entries whose object is gone.
 */
#include "game/ai_graph/AiRoute.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace haunt {

HAUNT_REGISTER(AiRoute) {
  t.Field("route", &AiRoute::route);
}

namespace {
// Active switches, not activeInHierarchy: the route is created before its children are switched on.
void CollectActive(Transform& t, std::vector<Ref<GameObject>>& out) {
  for (Transform* child : t.children()) {
    // An inactive child is skipped with its whole subtree. A parent goes in before its children: A
    // with child A1, then B, gives A, A1, B.
    if (!child->gameObject().activeSelf()) continue;
    out.emplace_back(&child->gameObject());
    CollectActive(*child, out);
  }
}
}  // namespace

void AiRoute::OnCreate() {
  if (route.empty()) CollectActive(transform(), route);
}

Transform* AiRoute::GetNextPoint(const Transform* currentPoint) const {
  std::vector<Transform*> points;
  for (auto& p : route)
    if (GameObject* go = p.Get()) points.push_back(&go->transform());
  if (points.empty()) return nullptr;
  // Indices count live points only. With 3 of them, index 2 leads to (2 + 1) % 3 = 0.
  for (size_t i = 0; i < points.size(); ++i)
    if (points[i] == currentPoint) return points[(i + 1) % points.size()];
  return points.front();
}

Transform* AiRoute::GetNearestPoint(glm::vec3 position) const {
  Transform* best = nullptr;
  float bestDistance = 0.f;
  for (auto& p : route) {
    GameObject* go = p.Get();
    if (!go) continue;
    const float d = glm::distance(go->transform().position(), position);
    if (!best || d < bestDistance) {
      best = &go->transform();
      bestDistance = d;
    }
  }
  return best ? best : &transform();
}

}  // namespace haunt
