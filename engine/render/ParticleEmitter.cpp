/*
 * Runs a particle system on the CPU: Play starts emission with a burst, and each late update then
 * moves the live particles, drops the expired ones and emits what the rate owes. Enabling
 * registers the emitter with RenderSystem, which turns the particle list into billboards. The list
 * stays in order of birth, and the cap on its size depends on that. Random numbers come from a
 * private stream seeded at the first emission.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace haunt {

HAUNT_REGISTER(ParticleEmitter) {
  t.Field("burst", &ParticleEmitter::burst);
  t.Field("rate", &ParticleEmitter::rate);
  t.Field("duration", &ParticleEmitter::duration);
  t.Field("playOnEnable", &ParticleEmitter::playOnEnable);
  t.Field("maxParticles", &ParticleEmitter::maxParticles);
  t.Field("offset", &ParticleEmitter::offset);
  t.Field("radius", &ParticleEmitter::radius);
  t.Field("direction", &ParticleEmitter::direction);
  t.Field("speed", &ParticleEmitter::speed);
  t.Field("spread", &ParticleEmitter::spread);
  t.Field("lifetime", &ParticleEmitter::lifetime);
  t.Field("lifetimeJitter", &ParticleEmitter::lifetimeJitter);
  t.Field("gravity", &ParticleEmitter::gravity);
  t.Field("drag", &ParticleEmitter::drag);
  t.Field("startSize", &ParticleEmitter::startSize);
  t.Field("endSize", &ParticleEmitter::endSize);
  t.Field("startColor", &ParticleEmitter::startColor);
  t.Field("endColor", &ParticleEmitter::endColor);
  t.Field("seed", &ParticleEmitter::seed);
  t.Method("Play", &ParticleEmitter::Play);
  t.Method("Stop", &ParticleEmitter::Stop);
  t.Method("Clear", &ParticleEmitter::Clear);
}

namespace {
struct EmitterCount {
  uint64_t created = 0;
};
uint64_t Mix(uint64_t x) {  // splitmix64's finaliser
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}
}  // namespace

void ParticleEmitter::OnCreate() {
  // Counts from 1 in each world, so the same creation order gives the same index and the same
  // stream.
  index_ = ++world().Statics<EmitterCount>().created;
}

void ParticleEmitter::OnEnable() {
  world().GetSystem<RenderSystem>().Add(this);
  if (playOnEnable) Play();
}

void ParticleEmitter::OnDisable() {
  emitting_ = false;
  particles_.clear();
  // FindSystem may return null, hence the test, where OnEnable uses GetSystem directly.
  if (auto* r = world().FindSystem<RenderSystem>()) r->Remove(this);
}

void ParticleEmitter::OnLateUpdate() {
  Simulate(world().time().deltaTime);
}

// Live particles stay, so playing again adds a burst to them and restarts the full duration.
void ParticleEmitter::Play() {
  emitting_ = true;
  emitTime_ = 0;
  emitCarry_ = 0;
  Emit(burst);
}

void ParticleEmitter::Stop() {
  emitting_ = false;
}

void ParticleEmitter::Clear() {
  emitting_ = false;
  particles_.clear();
}

glm::vec3 ParticleEmitter::RandomDirection() {
  // A uniform direction on the sphere, bent towards `direction` by (1 - spread).
  const float z = random_.Range(-1.f, 1.f), a = random_.Range(0.f, 6.2831853f);
  // A uniform height and a uniform angle give a uniform point on the sphere; the max guards the
  // root against rounding below zero.
  const float r = std::sqrt(std::max(0.f, 1 - z * z));
  const glm::vec3 any{r * std::cos(a), z, r * std::sin(a)};
  const float len = glm::length(direction);
  if (len < 1e-6f) return any;
  // With spread 0.5, up mixed with a sideways (1, 0, 0) gives (0.5, 0.5, 0), normalised to 45
  // degrees. Opposite vectors can cancel out, and then the plain direction is returned.
  const glm::vec3 d = glm::mix(direction / len, any, std::clamp(spread, 0.f, 1.f));
  const float dl = glm::length(d);
  return dl < 1e-6f ? direction / len : d / dl;
}

void ParticleEmitter::Emit(int count) {
  if (!seeded_) {  // at the first emission, once the data has set `seed`
    seeded_ = true;
    // The inputs are mixed separately so that neighbouring indices start unrelated streams. The
    // uint32_t cast stops a negative `seed` from sign-extending before the shift.
    random_.Seed(Mix(uint64_t(world().options().seed)) ^ Mix(index_) ^ Mix(uint64_t(uint32_t(seed)) << 32));
  }
  const int cap = std::max(0, int(maxParticles));
  const glm::vec3 origin = transform().position() + offset;
  for (int i = 0; i < count && cap > 0; ++i) {
    // The front is the oldest. A burst of 300 with a cap of 200 ends with its last 200 particles.
    if (int(particles_.size()) >= cap) particles_.erase(particles_.begin());
    Particle p;
    p.position = origin;
    // The distance is uniform, so births crowd towards the centre, and they lean along `direction`
    // as the velocities do.
    if (radius > 0) p.position += RandomDirection() * (radius * random_.Value01());
    p.velocity = RandomDirection() * speed;
    // Lifetime 2 with jitter 0.5 and a draw of 0.6 gives 1.4. The floor keeps the age / lifetime
    // division in the draw code away from zero.
    p.lifetime = std::max(1e-3f, lifetime * (1 - std::clamp(lifetimeJitter, 0.f, 1.f) * random_.Value01()));
    particles_.push_back(p);
  }
}

void ParticleEmitter::Simulate(float dt) {
  if (dt <= 0) return;
  // Clamped so that a long step stops a particle rather than reversing it: drag 5 over 0.25 s
  // would give -0.25.
  const float keep = std::max(0.f, 1 - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
  }
  // remove_if keeps the survivors in order, so the front remains the oldest.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!emitting_) return;
  // Emission after the step, so a particle is never older than its own life in the frame it is born.
  float span = dt;
  // The last step counts only the time left: duration 1 at 0.95 s with a step of 0.1 emits for
  // 0.05 s.
  if (duration > 0) span = std::min(dt, std::max(0.f, duration - emitTime_));
  emitTime_ += dt;
  emitCarry_ += std::max(0.f, rate) * span;
  // A hair of slack: ten frames of 0.1 s at 10 a second add up to just under 10 in floats.
  const int n = int(emitCarry_ + 1e-4f);
  // The remainder carries over: 25 a second at 0.1 s steps emits 2, then 3. The slack can leave it
  // a hair below zero, which the next step makes up.
  emitCarry_ -= float(n);
  Emit(n);
  if (duration > 0 && emitTime_ >= duration) emitting_ = false;
}

}  // namespace haunt
