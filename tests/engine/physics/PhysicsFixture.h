/*
 * Gives physics tests a new World each, helpers that place objects with box or sphere colliders,
 * and a record of trigger messages. Listen attaches a TriggerLog that writes to the fixture's one
 * shared list, so reports from several objects stay in the order they arrived. Steps moves the
 * world on once the scene is built.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace haunt::test {

// Writes every trigger report its object receives as "<object> <kind> <other>".
class TriggerLog : public Component {
 public:
  std::vector<std::string>* out = nullptr;
  void OnTriggerEnter(Collider& o) override { Add("enter", o); }
  void OnTriggerStay(Collider& o) override { Add("stay", o); }
  void OnTriggerLeave(Collider& o) override { Add("leave", o); }

 private:
  void Add(const char* kind, Collider& o) {
    // Without a list the report is dropped; with one, a line reads like "ghost enter zone".
    if (out) out->push_back(gameObject().name() + " " + kind + " " + o.gameObject().name());
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  World world;
  // Has to be declared after world, since members are initialised in order and this reference is
  // taken from it.
  PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
  std::vector<std::string> log;

  GameObject& Object(const std::string& name, glm::vec3 pos, int layer = 0) {
    auto& go = world.CreateObject(name);
    go.transform().SetPosition(pos);
    go.SetLayer(layer);
    return go;
  }
  BoxCollider& Box(const std::string& name, glm::vec3 pos, glm::vec3 size, int layer = 0) {
    auto* b = Object(name, pos, layer).AddComponent<BoxCollider>();
    b->size = size;
    return *b;
  }
  SphereCollider& Sphere(const std::string& name, glm::vec3 pos, float r, int layer = 0,
                         bool trigger = false) {
    auto& go = Object(name, pos, layer);
    auto* s = go.AddComponent<SphereCollider>();
    s->radius = r;
    s->isTrigger = trigger;
    return *s;
  }
  TriggerLog& Listen(GameObject& go) {
    auto* l = go.AddComponent<TriggerLog>();
    l->out = &log;
    return *l;
  }
  int Layer(const char* name) { return physics.NameToLayer(name); }
  void Steps(int n) {
    // Passing the fixed step as the frame time makes n calls advance exactly n fixed steps' worth
    // of time.
    for (int i = 0; i < n; ++i) world.Step(world.time().fixedDeltaTime);
  }
};

}  // namespace haunt::test
