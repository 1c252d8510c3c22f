/*
 * Builds a pool of inactive copies under its own parent object and hands out the first one that is
 * switched off. No list of used copies is kept: a copy's own active switch is the only record, so
 * deactivating it returns it to the pool.
 */
#include "game/framework/ObjectsPool.h"

#include <stdexcept>

#include "engine/assets/Instantiate.h"
#include "engine/core/World.h"

namespace haunt {

namespace {
struct PoolCounter {
  int total = 0;
};
}  // namespace

int ObjectsPool::TotalPoolsCount() {
  return World::Current().Statics<PoolCounter>().total;
}

ObjectsPool::ObjectsPool(GameObject& templateObject, int initCount, bool expandable,
                         Transform* parentTransform, const std::string& objectName)
    : templateObject_(&templateObject), expandable_(expandable) {
  World& world = World::Current();
  auto& counter = world.Statics<PoolCounter>();
  // The counter is read before it is raised, so the first pool of a template named "Bullet" gets
  // the parent "Pool_0_Bullet".
  GameObject& parent =
      world.CreateObject("Pool_" + std::to_string(counter.total) + "_" + templateObject.name());
  if (parentTransform) parent.transform().SetParent(parentTransform, true);
  parent_ = Ref<GameObject>(&parent);
  for (int i = 0; i < initCount; ++i) Add(objectName);
  ++counter.total;
}

GameObject* ObjectsPool::Add(const std::string& objectName) {
  // Either object may have been destroyed since construction; the pool then stops growing.
  if (!templateObject_ || !parent_) return nullptr;
  GameObject* copy = Instantiate(*templateObject_, &parent_->transform());
  if (!copy) return nullptr;
  // "Shot" gives "Shot_0", "Shot_1" and so on; copies added later by GetObject pass an empty name
  // and keep the one Instantiate gave them.
  if (!objectName.empty()) copy->SetName(objectName + "_" + std::to_string(count_));
  copy->SetActive(false);
  objectsList_.emplace_back(copy);
  ++count_;
  return copy;
}

size_t ObjectsPool::Checked(int index) const {
  if (index < 0 || size_t(index) >= objectsList_.size())
    throw std::out_of_range("ObjectsPool - index " + std::to_string(index) + " is outside the " +
                            std::to_string(objectsList_.size()) + " objects");
  return size_t(index);
}

GameObject* ObjectsPool::operator[](int index) const {
  return objectsList_[Checked(index)].Get();
}

void ObjectsPool::Set(int index, GameObject* value) {
  // Replaces the entry only: the old object is not destroyed and the new one is not moved under
  // the pool's parent.
  objectsList_[Checked(index)] = Ref<GameObject>(value);
}

GameObject* ObjectsPool::GetObject(bool autoActivate) {
  GameObject* found = nullptr;
  // The copy's own switch, not its hierarchy: under an inactive parent every copy reads inactive
  // and the same one would be handed to every caller.
  for (auto& copy : objectsList_)
    if (copy && !copy->activeSelf()) {
      found = copy.Get();
      break;
    }
  if (!found) {
    if (!expandable_) return nullptr;
    found = Add("");
    if (!found) return nullptr;
  }
  // Without autoActivate the copy still counts as free, so a second call before the caller
  // activates it returns the same object.
  if (autoActivate) found->SetActive(true);
  return found;
}

}  // namespace haunt
