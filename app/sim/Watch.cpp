/*
 * Follows objects by name and traces their position and state at a steady interval of game time.
 * Each frame reuses the stored reference and searches the world again only when that reference has
 * become empty, so a name not yet found costs a search every frame.
 */
#include "app/sim/Watch.h"

#include <cmath>

#include "app/sim/Trace.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateReport.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace haunt {

Watch::Watch(World& world, Trace& trace, std::vector<std::string> names, double every)
    : world_(world), trace_(trace), every_(every) {
  for (auto& n : names) followed_.push_back({std::move(n), {}, 0});
}

namespace {
// The first live object of that name, active ones first.
GameObject* FindByName(const World& world, const std::string& name) {
  GameObject* inactive = nullptr;
  for (GameObject* go : world.AllObjects(true)) {
    if (go->name() != name) continue;
    if (go->activeInHierarchy()) return go;
    if (!inactive) inactive = go;
  }
  return inactive;
}
}  // namespace

void Watch::Frame() {
  if (followed_.empty()) return;
  const double now = world_.time().time;
  for (Followed& f : followed_) {
    GameObject* go = f.object.Get();
    if (!go) {
      go = FindByName(world_, f.name);
      if (!go) continue;
      f.object = Ref<GameObject>(go);
      // Makes a newly found object due at once, in this same frame.
      f.next = now;
    }
    // The small tolerance absorbs rounding in summed frame times, so 0.0999999999 counts as 0.1.
    if (now + 1e-6 < f.next) continue;
    // Missed intervals give one line, not several: with an interval of 0.1, next at 0.2 and now at
    // 0.55, one line is written and next moves on to 0.6.
    Write(*go, f.name);
    while (f.next <= now + 1e-6) f.next += every_;
  }
}

void Watch::Write(GameObject& go, const std::string& name) {
  std::string state;
  // The first component that reports a state wins; with none the state stays empty.
  for (Component* c : go.GetComponents<Component>())
    if (auto* r = dynamic_cast<const StateReport*>(c)) {
      state = r->ReportState();
      break;
    }
  const glm::vec3 p = go.transform().position();
  auto round = [](float v) { return std::round(double(v) * 1e4) / 1e4; };
  trace_.Write("watch", {{"name", name},
                         {"pos", {round(p.x), round(p.y), round(p.z)}},
                         {"active", go.activeInHierarchy()},
                         {"state", state}});
}

}  // namespace haunt
