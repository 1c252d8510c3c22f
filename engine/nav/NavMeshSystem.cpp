#include "engine/nav/NavMeshSystem.h"

#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace haunt {

NavMeshSystem::NavMeshSystem(World& world) : WorldSystem(world) {
  std::filesystem::path root = world.options().dataRoot;
  if (const char* env = std::getenv("HAUNT_DATA"); env && *env) root = env;
  const std::filesystem::path path = root / "Settings" / "Navigation.json";
  if (!std::filesystem::exists(path)) {
    world.log().Warning(path.string() + " not found; navigation uses default settings");
    return;
  }
  std::string problems;
  settings_ = NavBakeSettings::Load(path.string(), &problems);
  if (!problems.empty()) world.log().Error(problems);
}

NavMeshSystem::~NavMeshSystem() = default;

bool NavMeshSystem::Build(const NavGeometry& geometry) {
  std::string error;
  const bool baked = mesh_.Bake(geometry, settings_, &error);
  if (!baked) world().log().Error("NavMeshSystem - Build: " + error);
  for (NavMeshAgent* agent : agents_)
    if (agent->hasPath_) agent->SetDestination(agent->destination_);
  return baked;
}

void NavMeshSystem::Update() {
  const float dt = world().time().deltaTime;
  // Moving never creates, enables or destroys agents, so the list is stable while walked.
  for (NavMeshAgent* agent : agents_) agent->Move(dt);
}

void NavMeshSystem::Register(NavMeshAgent* agent) {
  const auto at =
      std::lower_bound(agents_.begin(), agents_.end(), agent,
                       [](const NavMeshAgent* a, const NavMeshAgent* b) { return a->serial_ < b->serial_; });
  if (at == agents_.end() || *at != agent) agents_.insert(at, agent);
}

void NavMeshSystem::Unregister(NavMeshAgent* agent) {
  std::erase(agents_, agent);
}

}  // namespace haunt
