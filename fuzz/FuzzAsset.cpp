// A settings or other asset file, read with the type its "type" key names.
#include "engine/assets/AssetDatabase.h"
#include "fuzz/FuzzWorld.h"

using namespace haunt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto root = fuzz::Scratch() / "asset-root";
  fuzz::WriteFile(root / "Settings" / "Fuzz.json", data, size);
  auto world = fuzz::MakeWorld(root.string());
  world->GetSystem<AssetDatabase>().Load("Settings/Fuzz");
  world->Step(0.02);
  return 0;
}
