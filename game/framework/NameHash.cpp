#include "game/framework/NameHash.h"

// Compiled into the enumeration generator as well, so this file uses the standard library only.

namespace haunt {

namespace {

constexpr uint32_t kSeed = 5381;
constexpr uint32_t kOddFactor = 1566083941u;
constexpr char32_t kReplacement = 0xFFFD;

struct HashState {
  uint32_t h1 = kSeed;
  uint32_t h2 = kSeed;
  size_t position = 0;
  bool stopped = false;

  void Add(char16_t unit) {
    if (stopped) return;
    if (unit == 0) {
      stopped = true;
      return;
    }
    uint32_t& h = (position % 2 == 0) ? h1 : h2;
    h = (h * 33u) ^ unit;
    ++position;
  }

  void AddCodePoint(char32_t cp) {
    if (cp < 0x10000) {
      Add(static_cast<char16_t>(cp));
    } else {
      cp -= 0x10000;
      Add(static_cast<char16_t>(0xD800 + (cp >> 10)));
      Add(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
  }

  int32_t Result() const { return static_cast<int32_t>(h1 + h2 * kOddFactor); }
};

// Decodes one code point at text[i] and advances i. An invalid sequence yields U+FFFD and consumes only
// its longest valid prefix (at least one byte), the usual replacement policy of UTF-8 decoders.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;

  int trailing = 0;
  char32_t cp = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the first trailing byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;  // overlong
    if (lead == 0xED) hi = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;  // overlong
    if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return kReplacement;
  }

  for (int k = 0; k < trailing; ++k) {
    if (i >= text.size()) return kReplacement;
    const unsigned char b = byte(i);
    if (b < lo || b > hi) return kReplacement;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
    lo = 0x80;
    hi = 0xBF;
  }
  return cp;
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int32_t NameHash(std::u16string_view name) {
  HashState state;
  for (char16_t unit : name) {
    state.Add(unit);
    if (state.stopped) break;
  }
  return state.Result();
}

int32_t NameHash(std::string_view utf8Name) {
  HashState state;
  size_t i = 0;
  while (i < utf8Name.size() && !state.stopped) state.AddCodePoint(DecodeUtf8(utf8Name, i));
  return state.Result();
}

bool IsValidEnumName(std::string_view name) {
  if (name.empty() || !IsAsciiLetter(name.front())) return false;
  for (char c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c)) return false;
  }
  return true;
}

}  // namespace haunt
