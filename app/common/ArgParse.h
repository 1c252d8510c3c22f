#pragma once
// Small pieces both programs' command lines are read with.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

namespace haunt {

// Takes the value after flag args[i] into `out` and moves i onto it; false with
// `error` set when the flag is the last argument.
inline bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& out, std::string& error) {
  if (i + 1 >= args.size()) {
    error = args[i] + " needs a value";
    return false;
  }
  out = args[++i];
  return true;
}

// The whole of `s` as a number: integers exactly, floating point finite only.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || !end || *end != '\0' || !std::isfinite(v)) return false;
    out = T(v);
    return true;
  } else {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
  }
}

// "WIDTHxHEIGHT" in pixels, each 1 to 16384.
inline bool ParseSize(const std::string& v, int& width, int& height) {
  const auto x = v.find('x');
  return x != std::string::npos && ParseNumber(v.substr(0, x), width) &&
         ParseNumber(v.substr(x + 1), height) && width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

}  // namespace haunt
