/*
 * Writes the run's trace lines and computes the hash that sums up the world's final state. Both
 * depend only on simulated state, read from the world at the moment of the call.
 */
#include "app/sim/Trace.h"

#include <cmath>
#include <cstring>

#include "engine/core/World.h"

namespace haunt {

void Trace::Write(const std::string& type, const nlohmann::ordered_json& fields) {
  nlohmann::ordered_json line;
  // Rounded to the microsecond: float sums print the same on every run, and stay readable.
  line["t"] = std::round(world_.time().time * 1e6) / 1e6;
  line["frame"] = world_.time().frameCount;
  line["type"] = type;
  // Copied after the stamps, so a field named "t", "frame" or "type" would replace the stamp.
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // Invalid UTF-8 is written as a replacement character; the default handler would throw.
  out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

namespace {
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void F(float v) {
    if (v == 0.0f) v = 0.0f;  // -0 and +0 hash alike
    Bytes(&v, sizeof v);
  }
};
}  // namespace

uint64_t WorldStateHash(const World& world) {
  Fnv f;
  // Inactive objects count too, and floats go in by their bits, so even differences too small for
  // the trace's rounding change the hash.
  for (GameObject* go : world.AllObjects(true)) {
    f.Bytes(go->name().data(), go->name().size());
    bool active = go->activeInHierarchy();
    f.Bytes(&active, 1);
    auto& t = go->transform();
    glm::vec3 p = t.localPosition();
    glm::quat q = t.localRotation();
    glm::vec3 s = t.localScale();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) f.F(v);
  }
  return f.h;
}

}  // namespace haunt
