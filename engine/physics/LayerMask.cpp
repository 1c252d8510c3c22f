/*
 * Reads a layer mask from an integer or a list of layer names and writes it as an integer, so
 * names do not survive a save.
 */
#include "engine/physics/LayerMask.h"

#include <nlohmann/json.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace haunt {

void FieldTraits<LayerMask>::Read(void* f, const Json& j, ReadContext& c) {
  auto& mask = *static_cast<LayerMask*>(f);
  if (j.is_number_integer()) {
    mask = LayerMask(uint32_t(j.get<int64_t>()));
    return;
  }
  if (!j.is_array()) {
    c.Error("expected a list of layer names or an integer mask");
    return;
  }
  World* world = World::CurrentOrNull();
  // Collected aside and assigned only at the end, so a bad entry leaves the field unchanged. An
  // empty list gives an empty mask; without a current world every name fails.
  LayerMask out;
  for (size_t i = 0; i < j.size(); ++i) {
    int layer = j[i].is_string() && world
                    ? world->GetSystem<PhysicsWorld>().NameToLayer(j[i].get<std::string>())
                    : -1;
    if (layer < 0) {
      c.path.push_back(std::to_string(i));
      c.Error("unknown layer " + j[i].dump());
      c.path.pop_back();
      return;
    }
    out = out | LayerMask::Of(layer);
  }
  mask = out;
}

void FieldTraits<LayerMask>::Write(const void* f, Json& o, WriteContext&) {
  o = static_cast<const LayerMask*>(f)->value;
}

}  // namespace haunt
