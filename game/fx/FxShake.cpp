/*
 * Shakes the main camera on Play, at once or only when enough hits gather within a time window.
 * Hit times are kept per world under the group name, so components sharing a group add to one
 * count, each judging it by its own minHits and window.
 */
#include "game/fx/FxShake.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"

namespace haunt {

HAUNT_REGISTER(FxShake) {
  t.Field("amplitude", &FxShake::amplitude);
  t.Field("duration", &FxShake::duration);
  t.Field("group", &FxShake::group);
  t.Field("minHits", &FxShake::minHits);
  t.Field("window", &FxShake::window);
  t.Method("Play", &FxShake::Play);
}

namespace {
struct ShakeGroups {
  std::map<std::string, std::vector<double>> hits;  // game times of the recent hits per group
};
}  // namespace

void FxShake::Play() {
  if (minHits > 1) {
    const double now = world().time().time;
    auto& hits = world().Statics<ShakeGroups>().hits[group];
    // With minHits 3 and window 0.5, hits at 1.0, 1.2 and 1.4 shake on the third; at 1.0, 1.2 and
    // 1.6 the first has expired, leaving two.
    hits.erase(std::remove_if(hits.begin(), hits.end(), [&](double t) { return now - t > window; }),
               hits.end());
    hits.push_back(now);
    if (int(hits.size()) < minHits) return;
    hits.clear();  // one shake per gathering of hits
  }
  Camera* cam = Camera::Main(world());
  if (!cam) return;
  auto* shake = cam->gameObject().GetComponent<CameraShake>();
  if (!shake) shake = cam->gameObject().AddComponent<CameraShake>();
  shake->Shake(amplitude, duration);
}

}  // namespace haunt
