#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/TypeRegistry.h"

namespace haunt {

// A field's value as the panel carries it: one alternative per editable field type,
// so "exactly that type" is a plain variant check.
using PanelValue = std::variant<bool, int32_t, uint32_t, int64_t, float, double>;

// The registered field `name` of `obj` (its type's own fields and the inherited ones), with its address.
struct PanelField {
  const FieldInfo* info = nullptr;
  void* address = nullptr;
};
PanelField FindPanelField(Object& obj, const std::string& name);

// The value of an editable field; none for other field kinds.
std::optional<PanelValue> ReadPanelValue(const FieldInfo& f, const void* address);
// Stores `v` when it is exactly the field's type; false otherwise.
bool WritePanelValue(const FieldInfo& f, void* address, const PanelValue& v);

// The value's standard text form ("12", "1.5", "true").
std::string PanelValueText(const PanelValue& v);
// The kind name the trace and the warnings use: "Int32", "Single", "Boolean", ...
const char* PanelKindName(const PanelValue& v);

// Parses `text` as the alternative `like` holds: surrounding white space and a leading sign
// are accepted, real numbers take an exponent and a decimal comma. None with `error` set
// when the text is not a number of that type or lies outside its range.
std::optional<PanelValue> ParsePanelValue(const PanelValue& like, const std::string& text,
                                          std::string& error);

}  // namespace haunt
