#include "engine/input/InputScript.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace haunt {
namespace {

[[noreturn]] void Fail(const std::string& source, const std::string& where, const std::string& msg) {
  throw InputScriptError("input script " + source + ": " + where + ": " + msg);
}

double Number(const nlohmann::json& step, const char* key, const std::string& source, const std::string& at) {
  auto it = step.find(key);
  if (it == step.end()) Fail(source, at, std::string("missing \"") + key + "\"");
  if (!it->is_number()) Fail(source, at + "/" + key, "expected a number");
  return it->get<double>();
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& source) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    Fail(source, "byte " + std::to_string(e.byte), e.what());
  }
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
    if (s.t < last) Fail(source, at + "/t", "steps must be in time order");
    last = s.t;
    const bool hasTouch = j.contains("touch"), hasStick = j.contains("stick");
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
        if (!j["id"].is_number_integer()) Fail(source, at + "/id", "expected an integer");
        s.touch.fingerId = j["id"].get<int>();
      }
    } else {
      s.kind = InputStep::Kind::Stick;
      const auto& v = j["stick"];
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        Fail(source, at + "/stick", "expected [x, y]");
      s.stick = {v[0].get<float>(), v[1].get<float>()};
    }
    script.steps_.push_back(s);
  }
  return script;
}

InputScript InputScript::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputScriptError("input script " + path + ": cannot open the file");
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), path);
}

}  // namespace haunt
