// An input script, parsed and played for a second of frames.
#include "engine/input/Input.h"
#include "fuzz/FuzzWorld.h"

using namespace haunt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputScript script;
  try {
    script = InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const InputScriptError&) {
    return 0;
  }
  auto world = fuzz::MakeWorld();
  world->GetSystem<Input>().PlayScript(std::move(script));
  for (int i = 0; i < 30; ++i) world->Step(1.0 / 30);
  return 0;
}
