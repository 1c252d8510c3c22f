#pragma once
#include <cstdint>

#include "engine/core/TypeRegistry.h"

namespace haunt {

// A set of physics layers (bit n = layer n) used to filter queries.
struct LayerMask {
  uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : value(bits) {}

  static constexpr LayerMask None() { return LayerMask(0u); }
  static constexpr LayerMask All() { return LayerMask(~0u); }
  static constexpr LayerMask Of(int layer) {
    return layer >= 0 && layer < 32 ? LayerMask(1u << layer) : LayerMask(0u);
  }

  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
  constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
  constexpr LayerMask operator~() const { return LayerMask(~value); }
  constexpr bool operator==(const LayerMask&) const = default;
};

// In data a mask is a list of layer names (["Ghost", "Citizen"]) or the bits as an integer.
template <>
struct FieldTraits<LayerMask> : PlainTraits<LayerMask> {
  static constexpr FieldKind kind = FieldKind::Int;
  static void Read(void* f, const Json& j, ReadContext& c);
  static void Write(const void* f, Json& o, WriteContext& c);
};

}  // namespace haunt
