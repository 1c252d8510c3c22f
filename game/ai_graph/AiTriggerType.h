#pragma once
#include <cstdint>

#include "engine/core/TypeRegistry.h"

namespace haunt {

// What moves a graph. Transitions are stored by value, so the values never change: the small ones
// are the graph's own, the large ones the name hashes of their members.
enum class AiTriggerType : int32_t {
  AiEnabled = 0,
  AiDisabled = 1,
  TransitionsDisable = 2,
  TransitionsEnable = 3,
  AiStateExit = 4,
  RangeEnter = 5,
  RangeExit = 6,
  TakeDamage = 633971176,
  Die = 339800032,
  Kill = -2047300766,
  Alert = 304512636,
  LosEnter = 1843643262,
  LosExit = -1535937004,
};

// In data a trigger is its member name (or its value); anything else is a load error.
template <>
struct FieldTraits<AiTriggerType> : PlainTraits<AiTriggerType> {
  static constexpr FieldKind kind = FieldKind::Enum;
  static const EnumInfo* Info();
  static void Read(void* f, const Json& j, ReadContext& c);
  static void Write(const void* f, Json& o, WriteContext& c);
};

}  // namespace haunt
