// A scene file: built, placed (every hook of every component it names runs) and stepped.
#include "engine/assets/SceneBuilder.h"
#include "engine/core/SafeRead.h"
#include "fuzz/FuzzWorld.h"

#include <nlohmann/json.hpp>

using namespace haunt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json doc;
  safe_read::ParseError e;
  if (!safe_read::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size), doc, e)) return 0;
  auto world = fuzz::MakeWorld();
  Scene& scene = world->CreateScene("Fuzz");
  world->SetActiveScene(&scene);
  {
    SceneBuilder builder(*world, scene);
    if (builder.BuildScene(doc, "fuzz.json")) builder.PlaceAll();
  }
  for (int i = 0; i < 3; ++i) world->Step(0.02);
  return 0;
}
