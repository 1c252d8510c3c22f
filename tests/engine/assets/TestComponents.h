#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace haunt::test {

// What the test components' hooks saw, in order; one per world.
struct HookLog {
  std::vector<std::string> lines;
  static std::vector<std::string>& Of(World& w) { return w.Statics<HookLog>().lines; }
};

// Records its hooks and what its references point at when it is created.
class Probe : public Component {
  HAUNT_TYPE(Probe, Component)
 public:
  int32_t value = 0;
  Ref<Probe> other;
  Ref<GameObject> target;
  std::vector<Ref<Probe>> list;

  void OnCreate() override;
  void OnDestroy() override;
};

class Mover : public Component {
  HAUNT_TYPE(Mover, Component)
 public:
  float speed = 1;
  Ref<Probe> probe;
};

// Fields named like the file format's own keys.
class Shape : public Component {
  HAUNT_TYPE(Shape, Component)
 public:
  int32_t type = 0;
  std::string id;
};

}  // namespace haunt::test
