#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace haunt {

// Inactive copies of one template object under a parent of the pool's own, handed out in creation
// order and grown on demand. A copy is free while it is inactive: callers give it back by deactivating it.
class ObjectsPool {
 public:
  ObjectsPool(GameObject& templateObject, int initCount, bool expandable,
              Transform* parentTransform = nullptr, const std::string& objectName = "");

  int Count() const { return count_; }
  bool Expandable() const { return expandable_; }
  Transform* ParentObject() const { return parent_ ? &parent_->transform() : nullptr; }

  // The copy at `index` in creation order; std::out_of_range outside the list.
  GameObject* operator[](int index) const;
  void Set(int index, GameObject* value);

  // The first inactive copy, a new one when all are in use and the pool may grow, else null.
  GameObject* GetObject(bool autoActivate);

  // Pools constructed so far in this world; numbers the parents' names.
  static int TotalPoolsCount();

 private:
  GameObject* Add(const std::string& objectName);
  size_t Checked(int index) const;

  Ref<GameObject> templateObject_;
  Ref<GameObject> parent_;
  std::vector<Ref<GameObject>> objectsList_;
  int count_ = 0;
  bool expandable_ = false;
};

}  // namespace haunt
