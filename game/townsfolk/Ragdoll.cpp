#include "game/townsfolk/Ragdoll.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/MeshRenderer.h"
#include "game/townsfolk/FieldOfView.h"
#include "game/townsfolk/NavAgent.h"

namespace haunt {

HAUNT_REGISTER(Ragdoll) {
  t.Field("enableOnAwake", &Ragdoll::enableOnAwake);
  t.Field("standUpDuration", &Ragdoll::standUpDuration);
  t.Field("hips", &Ragdoll::hips);
}

namespace {
// The first component of type T on `go` or its nearest ancestor that has one.
template <class T>
T* OnSelfOrAncestor(GameObject& go) {
  return go.GetComponentInParent<T>(true);
}
Collider* BoneCollider(Rigidbody& bone) {
  return bone.GetComponent<Collider>();
}

// An object under the ragdoll counts when it and every object up to the ragdoll's are switched on.
// At creation the descendants' hooks have not run yet, so their active-in-hierarchy flags are
// still off: asking for active descendants there would find no bones.
bool SwitchedOnUnder(const GameObject& go, const GameObject& top) {
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    if (!t->gameObject().activeSelf()) return false;
    if (&t->gameObject() == &top) return true;
  }
  return true;
}
}  // namespace

std::vector<Rigidbody*> Ragdoll::Bones() const {
  std::vector<Rigidbody*> bones;
  for (Rigidbody* b : gameObject().GetComponentsInChildren<Rigidbody>(true))
    if (SwitchedOnUnder(b->gameObject(), gameObject())) bones.push_back(b);
  return bones;
}

void Ragdoll::OnCreate() {
  unitMainRig = Ref<Rigidbody>(OnSelfOrAncestor<Rigidbody>(gameObject()));
  unitMainColl = Ref<Collider>(OnSelfOrAncestor<Collider>(gameObject()));
  navAgent = Ref<NavAgent>(OnSelfOrAncestor<NavAgent>(gameObject()));
  anim = Ref<Animator>(GetComponent<Animator>());
  if (Rigidbody* main = unitMainRig.Get()) {
    unitMainLayer = main->gameObject().layer();
    unitMainRigIsKinematic = main->isKinematic;
    for (Rigidbody* bone : Bones()) bone->mass *= main->mass;
  }
  if (Rigidbody* h = hips.Get()) {
    hipsOriginPosition = h->transform().localPosition();
    hipsOriginRotation = h->transform().localRotation();
  }
  if (enableOnAwake) Enable();
}

void Ragdoll::Enable() {
  if (isEnabled_) return;
  StopAllRoutines();
  if (Animator* a = anim.Get()) a->SetEnabled(false);
  if (NavAgent* n = navAgent.Get()) n->Enable(false);
  if (Collider* c = unitMainColl.Get()) c->SetEnabled(false);
  if (Rigidbody* main = unitMainRig.Get()) {
    main->isKinematic = true;
    main->gameObject().SetLayer(world().GetSystem<PhysicsWorld>().NameToLayer("DeadUnit"));
  }
  for (Rigidbody* bone : Bones()) {
    bone->SetEnabled(true);  // at rest the bones ride along off the simulation: see HandBack
    bone->isKinematic = false;
    bone->collisionDetection = CollisionDetection::Continuous;
    if (Collider* c = BoneCollider(*bone)) c->SetEnabled(true);
  }
  if (Rigidbody* h = hips.Get()) h->WakeUp();
  HideLeftBehind();
  isEnabled_ = true;
}

// The limp body flies off while the unit's root stays where it was: a disc and a view fan drawn
// there would mark the spot of the leap for the rest of the level.
void Ragdoll::HideLeftBehind() {
  Rigidbody* main = unitMainRig.Get();
  if (!main) return;
  auto hide = [this](Component* c) {
    if (!c || !c->enabled()) return;
    c->SetEnabled(false);
    hidden_.emplace_back(c);
  };
  for (ContactShadow* s : main->gameObject().GetComponentsInChildren<ContactShadow>()) hide(s);
  for (FieldOfView* f : main->gameObject().GetComponentsInChildren<FieldOfView>()) {
    hide(f);
    hide(f->GetComponent<MeshRenderer>());
  }
}

void Ragdoll::Disable(bool instantly) {
  if (!isEnabled_) return;
  PutUnitUnderBody();
  if (!instantly && standUpDuration > 0)
    StartRoutine(StandUp());
  else
    HandBack();
  isEnabled_ = false;
}

void Ragdoll::PutUnitUnderBody() {
  Rigidbody* h = hips.Get();
  Rigidbody* main = unitMainRig.Get();
  if (!h || !main) return;
  Transform& hipsT = h->transform();
  auto& physics = world().GetSystem<PhysicsWorld>();
  const glm::vec3 from = hipsT.position();
  const auto hit = physics.Raycast(from, {0, -1, 0}, 1.f, physics.GetMask({"Default"}));
  const glm::vec3 p = hit ? hit->point : from;
  Transform* parent = hipsT.parent();
  hipsT.SetParent(nullptr, true);
  main->transform().SetPositionAndRotation(p, glm::quat(1, 0, 0, 0));
  hipsT.SetParent(parent ? parent : &transform(), true);
}

Routine Ragdoll::StandUp() {
  Rigidbody* h = hips.Get();
  if (!h) co_return;
  float counter = 0.f;
  const glm::vec3 startPos = h->transform().localPosition();
  const glm::quat held = h->transform().localRotation();
  // Blend from the start held with the rest pose's sign, or the hips swing round the long way.
  const glm::quat startRot = glm::dot(held, hipsOriginRotation) < 0.f ? -held : held;
  h->collisionDetection = CollisionDetection::Discrete;
  h->isKinematic = true;
  while (counter < standUpDuration) {
    const float t = std::clamp(counter / standUpDuration, 0.f, 1.f);
    h->transform().SetLocalPosition(glm::mix(startPos, hipsOriginPosition, t));
    h->transform().SetLocalRotation(glm::normalize(glm::lerp(startRot, hipsOriginRotation, t)));
    co_await FixedTick();
    counter += world().time().fixedDeltaTime;
  }
  h->transform().SetLocalPosition(hipsOriginPosition);
  h->transform().SetLocalRotation(hipsOriginRotation);
  HandBack();
}

void Ragdoll::HandBack() {
  for (Rigidbody* bone : Bones()) {
    bone->collisionDetection = CollisionDetection::Discrete;
    bone->isKinematic = true;
    if (Collider* c = BoneCollider(*bone)) c->SetEnabled(false);
    // A kinematic bone without its collider only costs the physics world a body to move each step.
    bone->SetEnabled(false);
  }
  if (Rigidbody* main = unitMainRig.Get()) {
    main->isKinematic = unitMainRigIsKinematic;
    main->gameObject().SetLayer(unitMainLayer);
  }
  if (Collider* c = unitMainColl.Get()) c->SetEnabled(true);
  if (NavAgent* n = navAgent.Get()) n->Enable(true);
  if (Animator* a = anim.Get()) a->SetEnabled(true);
  for (Ref<Component>& c : hidden_)
    if (Component* shown = c.Get()) shown->SetEnabled(true);
  hidden_.clear();
  OnRagdollDisabled();
}

void Ragdoll::AddForce(glm::vec3 force) {
  if (!isEnabled_) return;
  for (Rigidbody* bone : Bones()) bone->AddForce(force, ForceMode::VelocityChange);
}

void Ragdoll::AddTorque(glm::vec3 torque) {
  if (!isEnabled_) return;
  if (Rigidbody* h = hips.Get()) {
    h->maxAngularVelocity = glm::length(torque);
    h->AddTorque(torque, ForceMode::VelocityChange);
  }
}

bool Ragdoll::InMotion() const {
  const Rigidbody* h = hips.Get();
  return h && !h->IsSleeping();
}

}  // namespace haunt
