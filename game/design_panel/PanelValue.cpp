/*
 * Moves field values between objects, the panel's variant and text. A lookup by name yields a
 * field's description and address; reading turns that memory into the alternative chosen by the
 * field's kind, and writing accepts only the same alternative. Formatting and parsing also
 * dispatch on the alternative held, which decides the text form and the accepted range.
 */
#include "game/design_panel/PanelValue.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace haunt {

PanelField FindPanelField(Object& obj, const std::string& name) {
  PanelField out;
  obj.Type().ForEachField(obj, [&](const FieldInfo& f, void* field) {
    // The walk does not stop at a match, so the info check keeps the first one if a name repeats.
    if (!out.info && f.name == name) out = {&f, field};
  });
  return out;
}

std::optional<PanelValue> ReadPanelValue(const FieldInfo& f, const void* a) {
  switch (f.kind) {
    case FieldKind::Bool:
      return PanelValue(*static_cast<const bool*>(a));
    case FieldKind::Int:
      return PanelValue(*static_cast<const int32_t*>(a));
    case FieldKind::UInt:
      return PanelValue(*static_cast<const uint32_t*>(a));
    case FieldKind::Long:
      return PanelValue(*static_cast<const int64_t*>(a));
    case FieldKind::Float:
      return PanelValue(*static_cast<const float*>(a));
    case FieldKind::Double:
      return PanelValue(*static_cast<const double*>(a));
    default:
      return std::nullopt;
  }
}

bool WritePanelValue(const FieldInfo& f, void* a, const PanelValue& v) {
  // Read only to learn which alternative the field's kind maps to; equal indexes make the cast
  // below match the field's real type.
  auto current = ReadPanelValue(f, a);
  if (!current || current->index() != v.index()) return false;
  std::visit([a](auto x) { *static_cast<decltype(x)*>(a) = x; }, v);
  return true;
}

std::string PanelValueText(const PanelValue& v) {
  return std::visit(
      [](auto x) -> std::string {
        using X = decltype(x);
        if constexpr (std::is_same_v<X, bool>) {
          return x ? "true" : "false";
        } else if constexpr (std::is_floating_point_v<X>) {
          // The shortest text that reads back the same (every libc++ the game builds with has snprintf;
          // not all have floating-point to_chars).
          char buf[64];
          // The comparison is made in X, so a float 0.1 stops at "0.1" instead of showing its
          // digits as a double. For 1.5, one digit gives "2", which reads back differently, and
          // two give "1.5".
          for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, double(x));
            if (X(std::strtod(buf, nullptr)) == x) break;
          }
          return buf;
        } else {
          char buf[64];
          auto r = std::to_chars(buf, buf + sizeof buf, x);
          return std::string(buf, r.ptr);
        }
      },
      v);
}

const char* PanelKindName(const PanelValue& v) {
  // Indexed by the variant's position, so the order must follow the alternatives of PanelValue.
  static const char* const names[] = {"Boolean", "Int32", "UInt32", "Int64", "Single", "Double"};
  return names[v.index()];
}

namespace {

std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n\f\v";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

template <class T>
std::optional<T> ParseNumber(std::string t, std::string& error) {
  t = Trim(t);
  if (!t.empty() && t[0] == '+') {
    t.erase(0, 1);
    // One sign only: "+-5" is a typo, not -5.
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
      error = "not a number";
      return std::nullopt;
    }
  }
  if constexpr (std::is_floating_point_v<T>) {
    // A lone comma is the decimal point: "1,5" becomes "1.5", and "1,234" is read as 1.234, not as
    // a thousand. Two commas, or a comma beside a point, stay in place and fail the character
    // check below.
    if (t.find('.') == std::string::npos)
      if (size_t c = t.find(','); c != std::string::npos && t.find(',', c + 1) == std::string::npos)
        t[c] = '.';
  }
  if constexpr (std::is_unsigned_v<T>) {
    // from_chars would take "-0" apart from the rest; a sign has no place on an unsigned value.
    if (!t.empty() && t[0] == '-') {
      error = "value out of range";
      return std::nullopt;
    }
  }
  T v{};
  if constexpr (std::is_floating_point_v<T>) {
    // strtod, not from_chars: floating-point from_chars is missing from some libc++ the game builds with.
    const bool plain = !t.empty() && t.find_first_not_of("0123456789.-eE+") == std::string::npos;
    char* end = nullptr;
    errno = 0;
    const double d = plain ? std::strtod(t.c_str(), &end) : 0.0;
    if (!plain || end != t.c_str() + t.size()) {
      error = "not a number";
      return std::nullopt;
    }
    // The limit is tested on the double because narrowing a value beyond float's range is
    // undefined: 1e39 is refused for a float but fits a double.
    if (errno == ERANGE || !std::isfinite(d) || std::abs(d) > double(std::numeric_limits<T>::max())) {
      error = "value out of range";
      return std::nullopt;
    }
    v = T(d);
  } else {
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars moves past all the digits even on overflow, so "99999999999" as an int32 passes
    // this check and is reported below as out of range, while "12x" stops early and is not a
    // number.
    if (t.empty() || r.ec == std::errc::invalid_argument || r.ptr != t.data() + t.size()) {
      error = "not a number";
      return std::nullopt;
    }
    if (r.ec == std::errc::result_out_of_range) {
      error = "value out of range";
      return std::nullopt;
    }
  }
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(v)) {
      error = "value out of range";
      return std::nullopt;
    }
  }
  return v;
}

}  // namespace

std::optional<PanelValue> ParsePanelValue(const PanelValue& like, const std::string& text,
                                          std::string& error) {
  return std::visit(
      [&](auto x) -> std::optional<PanelValue> {
        using T = decltype(x);
        if constexpr (std::is_same_v<T, bool>) {
          const std::string t = Trim(text);
          if (t == "true" || t == "True") return PanelValue(true);
          if (t == "false" || t == "False") return PanelValue(false);
          error = "not a boolean";
          return std::nullopt;
        } else {
          if (auto v = ParseNumber<T>(text, error)) return PanelValue(*v);
          return std::nullopt;
        }
      },
      like);
}

}  // namespace haunt
