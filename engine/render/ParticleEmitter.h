#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"

namespace haunt {

// A small particle system: bursts, trails and puffs described in data. Particles live in
// world space, so an emitter that moves leaves its particles behind (a trail). Stepped in the
// late update by the frame time; its random numbers come from its own stream (the world's seed,
// its creation order and `seed`), so effects never shift the game's random sequence.
// Drawn as one batch of camera-facing soft dots whose light adds to the scene (RenderSystem).
class ParticleEmitter : public Component {
  HAUNT_TYPE(ParticleEmitter, Component)
 public:
  struct Particle {
    glm::vec3 position{0};
    glm::vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
  };

  // Emission: `burst` particles at once on Play, then `rate` a second for `duration` seconds
  // (0: until Stop).
  int32_t burst = 0;
  float rate = 0;
  float duration = 0;
  bool playOnEnable = false;
  int32_t maxParticles = 200;  // the oldest make room for new ones
  // Each particle: born within `radius` of the object's position + `offset` (world axes), moving
  // along `direction` at `speed`, spread up to `spread` (0 straight, 1 any direction).
  glm::vec3 offset{0};
  float radius = 0;
  glm::vec3 direction{0, 1, 0};
  float speed = 1;
  float spread = 0.5f;
  float lifetime = 1;
  float lifetimeJitter = 0;  // share of the lifetime taken off at random
  glm::vec3 gravity{0};
  float drag = 0;  // share of the velocity lost per second
  float startSize = 0.1f, endSize = 0.1f;
  glm::vec4 startColor{1};
  glm::vec4 endColor{1, 1, 1, 0};
  int32_t seed = 0;

  void Play();  // burst now and emit for `duration`
  void Stop();  // no new particles; the live ones finish their lives
  void Clear();
  void Emit(int count);
  bool emitting() const { return emitting_; }
  const std::vector<Particle>& particles() const { return particles_; }
  // Moves, ages and emits; called by the late update with the frame time.
  void Simulate(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  glm::vec3 RandomDirection();

  std::vector<Particle> particles_;
  Random random_;
  uint64_t index_ = 0;  // creation order in the world: part of the stream's seed
  bool seeded_ = false;
  bool emitting_ = false;
  float emitTime_ = 0;   // seconds since Play
  float emitCarry_ = 0;  // fraction of a particle owed by the rate
};

}  // namespace haunt
