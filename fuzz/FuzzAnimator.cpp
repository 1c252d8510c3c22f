// An animator controller file, loaded and played: every trigger set, frames stepped.
#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "fuzz/FuzzWorld.h"

using namespace haunt;

// The input becomes the controller file of a data root of its own, and the load names it by path
// without the extension; input that yields no controller ends the run here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto root = fuzz::Scratch() / "anim-root";
  fuzz::WriteFile(root / "animators" / "Fuzz.json", data, size);
  auto world = fuzz::MakeWorld(root.string());
  const auto* ctrl = world->GetSystem<AssetDatabase>().Load<AnimatorController>("animators/Fuzz");
  if (!ctrl) return 0;
  auto* anim = world->CreateObject("unit").AddComponent<Animator>();
  anim->SetController(ctrl);
  // Values change before each step: in round 3 floats and integers are 3 and bools are true, and
  // triggers are set again every round.
  for (int i = 0; i < 8; ++i) {
    for (auto& p : ctrl->parameters) {
      if (p.type == AnimatorParameterType::Trigger) anim->SetTrigger(p.name);
      if (p.type == AnimatorParameterType::Float) anim->SetFloat(p.name, float(i));
      if (p.type == AnimatorParameterType::Bool) anim->SetBool(p.name, i & 1);
      if (p.type == AnimatorParameterType::Int) anim->SetInteger(p.name, i);
    }
    world->Step(0.1);
  }
  return 0;
}
