#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace haunt {

struct TweenCore;

// The world's tweens. A tween takes its start value in the first frame it moves,
// which is the frame after it was made (so a tween made anywhere in frame N and a
// timed wait started in frame N end in the same frame), and is advanced once per
// frame in the update phase by game time, or by unscaled time when asked. It ends
// exactly on its end value. Default ease: OutQuad.
//
// A tween with a target (transform tweens: the transform's game object; value
// tweens: the object passed in) stops silently, without OnComplete, once the
// target is destroyed; its setter is never called after that.
class Tweens : public WorldSystem {
 public:
  explicit Tweens(World& world);
  ~Tweens() override;
  static Tweens& Of(World& world) { return world.GetSystem<Tweens>(); }

  // Values through a getter and a setter; `target` (may be null) bounds their life.
  Tween TweenFloat(Object* target, std::function<float()> get, std::function<void(float)> set, float to,
                   float duration);
  // Whole steps: the setter sees the rounded value.
  Tween TweenInt(Object* target, std::function<int()> get, std::function<void(int)> set, int to,
                 float duration);
  Tween TweenVec3(Object* target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                  const glm::vec3& to, float duration);

  Tween DoMove(Transform& t, const glm::vec3& to, float duration);  // world position
  Tween DoLocalMove(Transform& t, const glm::vec3& to, float duration);
  Tween DoMoveY(Transform& t, float y, float duration);  // the other axes stay free
  Tween DoLocalMoveY(Transform& t, float y, float duration);
  // Travels to `to` (world) in `hops` arcs, each `power` units high at its apex.
  Tween DoJump(Transform& t, const glm::vec3& to, float power, int hops, float duration);
  Tween DoScale(Transform& t, const glm::vec3& to, float duration);  // local scale
  Tween DoScale(Transform& t, float to, float duration);
  // To the world / local orientation with these Euler angles (degrees), the shortest way.
  Tween DoRotate(Transform& t, const glm::vec3& eulerDegrees, float duration);
  Tween DoLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration);

  Sequence CreateSequence();

  // Kills every tween whose target is `target`, also inside sequences; returns how many.
  int Kill(Object* target, bool complete = false);
  void KillAll(bool complete = false);
  // Tweens advanced on their own (sequence children count with their sequence).
  size_t activeCount() const;

  // Tweens move before waiting routines resume, so a routine that waits as long as a
  // tween it started sees the tween's end value.
  void EarlyUpdate() override;

 private:
  Tween Add(std::shared_ptr<TweenCore> core, Object* target, float duration);
  std::vector<std::shared_ptr<TweenCore>> tweens_;
};

// The same, through the transform's world.
Tween DoMove(Transform& t, const glm::vec3& to, float duration);
Tween DoLocalMove(Transform& t, const glm::vec3& to, float duration);
Tween DoJump(Transform& t, const glm::vec3& to, float power, int hops, float duration);
Tween DoScale(Transform& t, const glm::vec3& to, float duration);
Tween DoRotate(Transform& t, const glm::vec3& eulerDegrees, float duration);
Tween DoLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration);
Sequence NewSequence(World& world);

}  // namespace haunt
