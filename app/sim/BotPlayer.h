#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "app/sim/ScreenPlayer.h"
#include "engine/core/Object.h"

namespace haunt {

class GameObject;
class World;

// A competent player for measuring levels. It looks only at what the screen shows: the level's
// floor (the navigation mesh) and walls, where the ghost, the citizens, the hunters and their traps
// are, and the result screen. It drags the ghost over the floor to a spot near citizens and out of
// the hunters' reach, lets go to appear and scare, runs from a hunter that comes close, and taps
// through the result screen. The same seed gives the same play for the same frame times.
//
// Kind::Threat is the opposite player: it drives the ghost at the nearest hunter and stands there,
// the script that must lose every level with a threat in it.
class BotPlayer : public ScreenPlayer {
 public:
  enum class Kind { Competent, Threat };
  BotPlayer(World& world, uint64_t seed, Kind kind = Kind::Competent);
  ~BotPlayer() override;
  BotPlayer(const BotPlayer&) = delete;
  BotPlayer& operator=(const BotPlayer&) = delete;

  void Frame(Input& input, double now) override;
  long gestures() const override { return gestures_; }
  long taps() const override { return taps_; }

 private:
  struct Person {
    Ref<GameObject> object;
    glm::vec3 pos{0.f};
    float speed = 0;
    bool hunter = false;
    bool scared = false;  // seen running: on its way out
  };
  enum class Mode { Think, Go, Wait, Result };

  void NewLevel();
  void Look(double now);
  void Think(double now);
  bool PlanScare(double now);
  bool PlanFlee();
  bool PlanAtHunter();
  bool Threatened() const;
  bool TrapNear() const;
  bool Hidden() const;
  float HunterDistance(glm::vec3 p) const;
  bool PathClear(const std::vector<glm::vec3>& corners, float keep) const;
  bool Sees(glm::vec3 from, glm::vec3 to) const;
  bool Route(glm::vec3 to, std::vector<glm::vec3>& corners, float& length) const;
  void Steer(Input& input, double now);
  void Press(Input& input, glm::vec2 at, double now);
  void Release(Input& input, double now);
  uint64_t Next();

  World& world_;
  Kind kind_;
  uint64_t state_;
  Mode mode_ = Mode::Think;
  Ref<GameObject> ghost_;
  glm::vec3 ghostPos_{0.f};
  std::vector<glm::vec3> floor_;     // points on the navigation mesh, a grid over the level
  std::vector<glm::vec3> hideouts_;  // the middles of what the ghost may hide in (chimney breasts)
  std::vector<Person> people_;
  std::vector<glm::vec3> traps_;  // traps away from their hunters: thrown, or lying armed
  std::vector<glm::vec3> path_;
  size_t corner_ = 0;
  glm::vec3 goal_{0.f};
  bool fleeing_ = false;
  double waitUntil_ = 0, nextThink_ = 0, lastLook_ = -1;
  double progressAt_ = 0;  // when the ghost last made headway along the path
  glm::vec3 progressPos_{0.f};
  double idleSince_ = 0;    // since when no scare could be planned
  double hiddenSince_ = 0;  // since when the ghost has been in a hideout
  double resultAt_ = 0, tapUp_ = -1;
  bool down_ = false;
  glm::vec2 centre_{0.f};  // where the finger lands: the floating stick's centre
  glm::vec2 finger_{0.f};
  long gestures_ = 0, taps_ = 0;
};

}  // namespace haunt
