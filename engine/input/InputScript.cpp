/*
 * Turns JSON text into a checked list of input steps, or throws an InputScriptError at the first
 * problem found. Load reads a file and hands its text to Parse, which walks the array once and
 * sends every refusal through Fail with the place it concerns. The steps gather in a local script
 * that is returned only after the whole array has passed, so a caller gets no partial list.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/SafeRead.h"

namespace haunt {
namespace {

// Marked noreturn because callers carry on as if the check had passed: Number uses the iterator
// right after its missing-key test. For a source "a.json" whose third step goes back in time, the
// text is "input script a.json: /2/t: steps must be in time order".
[[noreturn]] void Fail(const std::string& source, const std::string& where, const std::string& msg) {
  throw InputScriptError("input script " + source + ": " + where + ": " + msg);
}

// Script numbers feed floats: anything a float cannot hold is refused here.
constexpr double kMaxCoordinate = 1e9;

double Number(const nlohmann::json& step, const char* key, const std::string& source, const std::string& at) {
  auto it = step.find(key);
  if (it == step.end()) Fail(source, at, std::string("missing \"") + key + "\"");
  if (!it->is_number()) Fail(source, at + "/" + key, "expected a number");
  const double v = it->get<double>();
  // Tested as a double, before the caller narrows it: 1e9 passes, while 1e300 would not fit a
  // float. Step times go through the same limit.
  if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
    Fail(source, at + "/" + key, "number out of range (at most 1e9 either way)");
  return v;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& source) {
  nlohmann::json doc;
  safe_read::ParseError e;
  if (!safe_read::ParseJson(text, doc, e)) Fail(source, e.where, e.what);
  if (!doc.is_array()) Fail(source, "/", "expected an array of steps");

  InputScript script;
  double last = 0;
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& j = doc[i];
    const std::string at = "/" + std::to_string(i);
    if (!j.is_object()) Fail(source, at, "expected an object");
    InputStep s;
    s.t = Number(j, "t", source, at);
    if (s.t < 0) Fail(source, at + "/t", "time must not be negative");
    // Equal times are allowed, so several fingers can act at once: 0.5 then 0.5 passes, 0.5 then
    // 0.4 is refused.
    if (s.t < last) Fail(source, at + "/t", "steps must be in time order");
    last = s.t;
    const bool hasTouch = j.contains("touch"), hasStick = j.contains("stick");
    // Equal flags mean both keys or neither, so one comparison refuses both cases.
    if (hasTouch == hasStick) Fail(source, at, "a step has exactly one of \"touch\" or \"stick\"");
    if (hasTouch) {
      const auto& a = j["touch"];
      if (!a.is_string()) Fail(source, at + "/touch", "expected \"down\", \"move\" or \"up\"");
      const std::string action = a.get<std::string>();
      if (action == "down")
        s.touch.action = TouchAction::Down;
      else if (action == "move")
        s.touch.action = TouchAction::Move;
      else if (action == "up")
        s.touch.action = TouchAction::Up;
      else
        Fail(source, at + "/touch", "unknown touch action \"" + action + "\"");
      s.touch.position = {float(Number(j, "x", source, at)), float(Number(j, "y", source, at))};
      if (j.contains("id")) {
        const auto& id = j["id"];
        if (!id.is_number_integer()) Fail(source, at + "/id", "expected an integer");
        // The range is checked in the stored 64-bit type before narrowing to int; otherwise
        // 4294967297 could become 1 and pass for a valid finger. A step without an id keeps finger
        // 0.
        if (id.is_number_unsigned() ? id.get<uint64_t>() > 1000
                                    : (id.get<int64_t>() < 0 || id.get<int64_t>() > 1000))
          Fail(source, at + "/id", "finger id out of range (0..1000)");
        s.touch.fingerId = id.get<int>();
      }
    } else {
      s.kind = InputStep::Kind::Stick;
      const auto& v = j["stick"];
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        Fail(source, at + "/stick", "expected [x, y]");
      for (int k = 0; k < 2; ++k) {
        const double c = v[size_t(k)].get<double>();
        if (!std::isfinite(c) || std::fabs(c) > kMaxCoordinate)
          Fail(source, at + "/stick/" + std::to_string(k), "number out of range (at most 1e9 either way)");
      }
      s.stick = {v[0].get<float>(), v[1].get<float>()};
    }
    script.steps_.push_back(s);
  }
  return script;
}

InputScript InputScript::Load(const std::string& path) {
  std::string text, error;
  switch (safe_read::ReadFile(path, text, error)) {
    case safe_read::FileResult::Missing:
      throw InputScriptError("input script " + path + ": cannot open the file");
    case safe_read::FileResult::Refused:
      throw InputScriptError("input script " + path + ": " + error);
    case safe_read::FileResult::Ok:
      break;
  }
  return Parse(text, path);
}

}  // namespace haunt
