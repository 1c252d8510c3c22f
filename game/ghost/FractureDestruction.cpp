/*
 * Breaks a prop into prepared pieces, and separately places objects on random marker points.
 * FractureDestruction gathers the pieces at creation, gives them physics parts if asked and hides
 * them; Destruct later shows, pushes and, if asked, detaches them. ObjectPositionRandomizer does
 * its work at creation, using up one marker for each object it places.
 */
#include "game/ghost/FractureDestruction.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"

namespace haunt {

HAUNT_REGISTER(FractureDestruction) {
  t.Field("_meshColliederAtStart", &FractureDestruction::_meshColliederAtStart);
  t.Field("_rigidbodyAtStart", &FractureDestruction::_rigidbodyAtStart);
  t.Field("_destroyParent", &FractureDestruction::_destroyParent);
  t.Field("_startForce", &FractureDestruction::_startForce);
  t.Field("OnDestruction", &FractureDestruction::OnDestruction);
  t.Method("Destruct", &FractureDestruction::Destruct);
}

HAUNT_REGISTER(ObjectPositionRandomizer) {
  t.Field("objectsList", &ObjectPositionRandomizer::objectsList);
  t.Field("positionsList", &ObjectPositionRandomizer::positionsList);
}

namespace {
// The corners of the piece's drawn shape: a convex hull as close to the piece as its mesh says.
std::vector<glm::vec3> HullOf(const GameObject& piece) {
  const auto* filter = piece.GetComponent<MeshFilter>();
  if (filter && !filter->mesh.points.empty()) return filter->mesh.points;
  const glm::vec3 h = filter ? filter->mesh.HalfExtents() : glm::vec3(0.1f);
  std::vector<glm::vec3> corners;
  // Each bit of i picks the sign of one axis, so i = 5 gives (h.x, -h.y, h.z).
  for (int i = 0; i < 8; ++i) corners.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
  return corners;
}

// Goes depth first and also looks below a matching piece, so nested pieces are listed too; a
// switched-off child hides everything under it.
void CollectPieces(Transform& t, std::vector<Ref<GameObject>>& out) {
  for (Transform* child : t.children()) {
    GameObject& go = child->gameObject();
    if (!go.activeSelf()) continue;  // below an active prop: active unless switched off itself
    if (go.name().find("_sh_") != std::string::npos) out.push_back(Ref<GameObject>(&go));
    CollectPieces(*child, out);
  }
}
}  // namespace

void FractureDestruction::OnCreate() {
  CollectPieces(transform(), parts);
  for (auto& ref : parts) {
    GameObject& piece = *ref;
    if (_meshColliederAtStart && !piece.GetComponent<Collider>())
      piece.AddComponent<ConvexMeshCollider>()->points = HullOf(piece);
    if (_rigidbodyAtStart && !piece.GetComponent<Rigidbody>()) piece.AddComponent<Rigidbody>();
  }
  // Hidden only after the search, since CollectPieces passes over inactive objects.
  for (auto& ref : parts) ref->SetActive(false);
}

void FractureDestruction::Destruct() {
  Transform* parent = transform().parent();
  // _startForce is read in the parent's axes, or as a world direction when there is no parent.
  const glm::vec3 force = parent ? parent->TransformDirection(_startForce) : _startForce;
  for (auto& ref : parts) {
    GameObject* piece = ref.Get();
    if (!piece) continue;
    piece->SetActive(true);
    if (auto* body = piece->GetComponent<Rigidbody>()) body->AddForce(force);
    // A piece left under the prop would be destroyed with it below.
    if (_destroyParent) piece->transform().SetParent(nullptr, true);
  }
  OnDestruction.Invoke();
  // What goes is this object, not its transform parent; the hooks above run while it still exists.
  if (_destroyParent) world().Destroy(&gameObject());
}

void ObjectPositionRandomizer::OnCreate() {
  for (Transform* child : transform().children())
    positionsList.push_back(Ref<GameObject>(&child->gameObject()));
  // Empty entries are dropped without using a marker. When markers run out, the unplaced objects
  // stay in the list and keep their positions.
  while (!objectsList.empty()) {
    GameObject* go = objectsList.front().Get();
    if (go && !RandomizePosition(*go)) {
      world().log().Error("Недостаточно точек для рандомизации позиции объектов");
      return;
    }
    objectsList.erase(objectsList.begin());
  }
}

bool ObjectPositionRandomizer::RandomizePosition(GameObject& go) {
  // Markers destroyed since they were listed are no use.
  std::erase_if(positionsList, [](const Ref<GameObject>& m) { return !m; });
  if (positionsList.empty()) return false;
  const int index = world().random().Range(0, int(positionsList.size()));
  GameObject* marker = positionsList[size_t(index)].Get();
  go.transform().SetPosition(marker->transform().position());
  // Once out of the list, the marker can't be drawn again for a later object.
  positionsList.erase(positionsList.begin() + index);
  world().Destroy(marker);
  return true;
}

}  // namespace haunt
