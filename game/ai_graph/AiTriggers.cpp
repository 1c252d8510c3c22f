/*
 * Translates triggers between their stored values and names, and passes raised triggers on to a
 * hub's listeners. A single table serves reading, writing and the label that describes a trigger
 * in the call chain.
 */
#include "game/ai_graph/AiTriggers.h"

#include <nlohmann/json.hpp>

#include "engine/core/CallChain.h"
#include "engine/core/GameObject.h"

namespace haunt {

namespace {
// Has to mirror the enum in the header: a member missing here is refused when data gives its
// number, and is labelled "?" in the call chain.
EnumInfo& TriggerNames() {
  static EnumInfo info{"AiTriggerType",
                       {{"AiEnabled", 0},
                        {"AiDisabled", 1},
                        {"TransitionsDisable", 2},
                        {"TransitionsEnable", 3},
                        {"AiStateExit", 4},
                        {"RangeEnter", 5},
                        {"RangeExit", 6},
                        {"TakeDamage", 633971176},
                        {"Die", 339800032},
                        {"Kill", -2047300766},
                        {"Alert", 304512636},
                        {"LosEnter", 1843643262},
                        {"LosExit", -1535937004}}};
  return info;
}
}  // namespace

const EnumInfo* FieldTraits<AiTriggerType>::Info() {
  return &TriggerNames();
}

void FieldTraits<AiTriggerType>::Read(void* f, const Json& j, ReadContext& c) {
  // Starts from the field's present value, so a read that leaves v untouched changes nothing.
  int32_t v = static_cast<int32_t>(*static_cast<AiTriggerType*>(f));
  json_ops::ReadEnum(v, Info(), j, c);
  // A number is accepted only when it is one of the fixed values.
  if (j.is_number_integer() && !Info()->NameOf(v)) {
    c.Error("unknown AiTriggerType value " + std::to_string(v));
    // Returning before the assignment keeps the field's earlier value.
    return;
  }
  *static_cast<AiTriggerType*>(f) = static_cast<AiTriggerType>(v);
}

void FieldTraits<AiTriggerType>::Write(const void* f, Json& o, WriteContext&) {
  json_ops::WriteEnum(static_cast<int32_t>(*static_cast<const AiTriggerType*>(f)), Info(), o);
}

HAUNT_REGISTER(AiTriggers) {}

void AiTriggers::InvokeTrigger(AiTriggerType trigger) {
  // The chain object lives through the Invoke, so triggers raised by listeners nest inside it.
  // When it tests false, the trigger is dropped and no listener hears it.
  CallChain chain(&world(), [&] {
    const char* name = TriggerNames().NameOf(int32_t(trigger));
    return std::string("trigger ") + (name ? name : "?") + " on \"" + CallChain::PathOf(gameObject()) + "\"";
  });
  if (chain) onTrigger.Invoke(trigger);
}
HAUNT_REGISTER(AiTriggersSettings) {
  t.Field("triggersList", &AiTriggersSettings::triggersList);
}

}  // namespace haunt
