#pragma once
#include <string>

#include "game/services/Resource.h"

namespace haunt {

class PrefStore;

// A resource kept in the world's preference store under its own key. The value
// never goes negative, and it is written back on every set, even an unchanged one.
class StoredResource : public Resource {
  HAUNT_TYPE(StoredResource, Resource)
 public:
  void GetSavedValue() override;
  int GetCurrentValue() const override { return currentValue_; }
  void Add(int count) override;
  void Take(int count) override;
  void Set(int count) override;

 protected:
  virtual std::string StoreKey() const = 0;
  virtual int DefaultValue() const = 0;

 private:
  // Negative values are ignored: no change, no notification, no write.
  void SetCurrentValue(int v);
  static PrefStore& Store();
  int currentValue_ = 0;
};

}  // namespace haunt
