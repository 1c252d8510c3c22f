/*
 * Builds a jagged polyline between two ends and hands the bolt to the RenderSystem while it is
 * enabled. Rebuild reads the ends, lays evenly spaced points between them and pushes the inner
 * ones sideways with numbers hashed from the world's seed, the bolt's index and the frame.
 */
#include "engine/render/LightningBolt.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace haunt {

HAUNT_REGISTER(LightningBolt) {
  t.Field("startObject", &LightningBolt::startObject);
  t.Field("endObject", &LightningBolt::endObject);
  t.Field("startPosition", &LightningBolt::startPosition);
  t.Field("endPosition", &LightningBolt::endPosition);
  t.Field("segments", &LightningBolt::segments);
  t.Field("chaosFactor", &LightningBolt::chaosFactor);
  t.Field("color", &LightningBolt::color);
  t.Field("width", &LightningBolt::width);
}

namespace {
struct BoltCount {
  uint32_t created = 0;
};

// The jitter is drawn from its own stream so that drawing never shifts the game's random sequence.
uint32_t Hash(uint32_t x) {
  // Each step can be undone on 32 bits, so different inputs never collide; 0 maps to 0.
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}
float Unit(uint32_t& state) {  // uniform in [-1, 1]
  // The added constant moves a zero state off Hash's fixed point at 0.
  state = Hash(state + 0x9e3779b9u);
  return float(state) / float(UINT32_MAX) * 2.f - 1.f;
}
}  // namespace

void LightningBolt::OnCreate() {
  index_ = ++world().Statics<BoltCount>().created;
}

void LightningBolt::OnEnable() {
  world().GetSystem<RenderSystem>().Add(this);
}

void LightningBolt::OnDisable() {
  points_.clear();
  if (auto* r = world().FindSystem<RenderSystem>()) r->Remove(this);
}

glm::vec3 LightningBolt::start() const {
  if (GameObject* go = startObject.Get()) return go->transform().position();
  return startPosition;
}

glm::vec3 LightningBolt::end() const {
  if (GameObject* go = endObject.Get()) return go->transform().position();
  return endPosition;
}

void LightningBolt::SetStart(const glm::vec3& p) {
  if (GameObject* go = startObject.Get())
    go->transform().SetPosition(p);
  else
    startPosition = p;
}

void LightningBolt::SetEnd(const glm::vec3& p) {
  if (GameObject* go = endObject.Get())
    go->transform().SetPosition(p);
  else
    endPosition = p;
}

bool LightningBolt::visible() const {
  // The minimum length also protects Rebuild, which divides by it.
  return isActiveAndEnabled() && glm::length(end() - start()) > 1e-4f;
}

void LightningBolt::Rebuild() {
  points_.clear();
  if (!visible()) return;
  const glm::vec3 a = start(), b = end();
  const glm::vec3 d = b - a;
  const float len = glm::length(d);
  const glm::vec3 dir = d / len;
  // Two axes across the line.
  const glm::vec3 helper = std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  // The helper axis changes when the line is within about 26 degrees of vertical, because crossing
  // nearly parallel vectors leaves almost nothing to normalize.
  const glm::vec3 u = glm::normalize(glm::cross(dir, helper));
  const glm::vec3 v = glm::cross(dir, u);
  // One segment gives just the two ends, as the loop below then adds nothing.
  const int n = std::clamp(int(segments), 1, 256);
  uint32_t state =
      Hash(uint32_t(world().options().seed) ^ Hash(index_) ^ Hash(uint32_t(world().time().frameCount)));
  const float amp = chaosFactor * len;
  points_.reserve(size_t(n) + 1);
  points_.push_back(a);
  for (int i = 1; i < n; ++i) {
    const float f = float(i) / float(n);
    // With length 10 and chaosFactor 0.1, each inner point moves up to 1 unit along each of the
    // two side axes.
    points_.push_back(a + d * f + (u * Unit(state) + v * Unit(state)) * amp);
  }
  points_.push_back(b);
}

}  // namespace haunt
