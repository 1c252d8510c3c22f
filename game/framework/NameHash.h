#pragma once

#include <cstdint>
#include <string_view>

namespace haunt {

// The value of a generated enumeration member: a 32-bit hash of the member's name over its UTF-16 code
// units. Saved data and scenes store these numbers, so the algorithm must never change.
int32_t NameHash(std::u16string_view name);

// Same hash over the UTF-16 form of a UTF-8 name; malformed bytes count as U+FFFD.
int32_t NameHash(std::string_view utf8Name);

// A name usable as an enumeration member: an ASCII letter followed by ASCII letters and digits.
bool IsValidEnumName(std::string_view name);

}  // namespace haunt
