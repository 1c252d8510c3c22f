/*
 * Gives the ghost tests a shared fixture that assembles a ghost by hand and drives it with
 * simulated touches. MakeGhost has to run first: until then the pointers are null, and MaskOffset
 * dereferences one of them. Steer and LetGo then feed the input, and tests read the outcome from
 * the components or the material.
 */
#pragma once
#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/DissolveEffect.h"
#include "engine/render/MeshRenderer.h"
#include "game/ghost/Invis.h"
#include "game/ghost/PlayerInput.h"
#include "game/ghost/PlayerMove.h"
#include "tests/game/GameFixture.h"

namespace haunt {

// A ghost as the template builds it (controller, movement, visibility, dissolve and a model with
// one renderer) beside a PlayerInput that passes the stick through, stepped at the physics rate.
struct GhostRig : GameFixture {
  PlayerInput* in = nullptr;
  GameObject* ghost = nullptr;
  GameObject* model = nullptr;
  PlayerMove* move = nullptr;
  Invis* invis = nullptr;
  MeshRenderer* look = nullptr;

  // With withInvis false the invis pointer stays null, so such tests must leave it alone.
  void MakeGhost(glm::vec3 at = {0, 1, 0}, bool withInvis = true) {
    in = world->CreateObject("Input").AddComponent<PlayerInput>();
    ghost = &world->CreateObject("Ghost");
    ghost->SetLayer(8);
    ghost->transform().SetPosition(at);
    auto* cc = ghost->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.5f;
    move = ghost->AddComponent<PlayerMove>();
    model = &world->CreateObject("Model");
    model->transform().SetParent(&ghost->transform(), false);
    look = model->AddComponent<MeshRenderer>();
    look->materials.resize(1);
    move->visual = Ref<GameObject>(model);
    auto* fx = ghost->AddComponent<DissolveEffect>();
    if (withInvis) {
      invis = ghost->AddComponent<Invis>();
      invis->_character = Ref<CharacterController>(cc);
      // Layer 1 is where Wall puts its boxes, so the two numbers have to change together.
      invis->_wallMask = LayerMask::Of(1);
      invis->_playerMove = Ref<PlayerMove>(move);
      invis->_dissolveEffect = Ref<DissolveEffect>(fx);
    }
  }
  GameObject& Wall(glm::vec3 at, glm::vec3 size) {
    GameObject& w = world->CreateObject("Wall");
    w.SetLayer(1);
    w.transform().SetPosition(at);
    w.AddComponent<BoxCollider>()->size = size;
    return w;
  }
  void Steer(glm::vec2 stick) {
    Touch(TouchAction::Down, {500, 500});
    input().PushStick(stick);
  }
  void LetGo() { Touch(TouchAction::Up, {500, 500}); }
  // Looks the value up by name in the first material. NAN stands for "never written" and fails any
  // numeric expectation, so a missing value cannot pass for a real one.
  float MaskOffset() const {
    for (auto& f : look->materials[0].floats)
      if (f.name == DissolveEffect::kMaskOffset) return f.value;
    return NAN;
  }
};

}  // namespace haunt
