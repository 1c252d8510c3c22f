#pragma once
#include "engine/core/Event.h"
#include "engine/core/TypeRegistry.h"

namespace haunt {

// A persistent integer counter (coins, experience...). Every concrete subclass
// registered in the type registry gets one instance in the ResourcesSystem.
class Resource : public Object {
  HAUNT_TYPE(Resource, Object)
 public:
  // Called with the new value whenever the value is set.
  Event<int> OnResourceCountChanged;

  virtual void GetSavedValue() = 0;
  virtual int GetCurrentValue() const = 0;
  virtual void Add(int count) = 0;
  virtual void Take(int count) = 0;
  virtual void Set(int count) = 0;
  void Clear() { Set(0); }
};

}  // namespace haunt
