#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/TargetsRadar.h"
#include "tests/game/GameFixture.h"

namespace haunt {

// Bodies and radars as characters carry them, stepped at the physics rate (one tick a frame).
struct CombatRig : GameFixture {
  static constexpr int kTrigger = 3, kGhost = 8, kCitizen = 9, kHunter = 10;

  PhysicsWorld& physics() { return world->GetSystem<PhysicsWorld>(); }

  // A kinematic body with one sphere collider on its own object.
  GameObject& Body(const std::string& name, glm::vec3 at, int layer = kGhost, float radius = 0.3f) {
    GameObject& go = world->CreateObject(name);
    go.SetLayer(layer);
    go.transform().SetPosition(at);
    auto* body = go.AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    go.AddComponent<SphereCollider>()->radius = radius;
    return go;
  }
  // A sphere trigger with its radar, under `parent` at its origin or at `at` in the world.
  TargetsRadar& Radar(float radius, Transform* parent = nullptr, glm::vec3 at = {0, 0, 0},
                      int layer = kTrigger) {
    GameObject& go = world->CreateObject("Radar");
    go.SetLayer(layer);
    if (parent) go.transform().SetParent(parent, false);
    go.transform().SetLocalPosition(at);
    auto* sphere = go.AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = radius;
    return *go.AddComponent<TargetsRadar>();
  }
  // Names of what a radar announces, as "+Name" and "-Name".
  void Record(TargetsRadar& r, std::vector<std::string>& log) {
    r.OnTargetEnter.Add(this, [&log](GameObject* g) { log.push_back("+" + (g ? g->name() : "none")); });
    r.OnTargetExit.Add(this, [&log](GameObject* g) { log.push_back("-" + (g ? g->name() : "none")); });
  }
  static std::vector<std::string> NamesOf(const std::vector<GameObject*>& list) {
    std::vector<std::string> out;
    for (GameObject* g : list) out.push_back(g->name());
    return out;
  }
};

}  // namespace haunt
