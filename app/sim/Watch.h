#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace haunt {

class GameObject;
class Trace;
class World;

// Writes "watch" lines for named scene objects: once in the first frame each is found (again when
// the name comes back as a new object, as after a level reload), then every `every` seconds of
// game time. A name never found is never written.
class Watch {
 public:
  Watch(World& world, Trace& trace, std::vector<std::string> names, double every);
  // After each frame.
  void Frame();

 private:
  struct Followed {
    std::string name;
    Ref<GameObject> object;
    double next = 0;
  };
  void Write(GameObject& go, const std::string& name);

  World& world_;
  Trace& trace_;
  std::vector<Followed> followed_;
  double every_;
};

}  // namespace haunt
