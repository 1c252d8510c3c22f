#pragma once
#include <glm/vec2.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Touch.h"

namespace haunt {

// A malformed input script; what() names the source and the JSON location.
class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One timed step of a recorded or hand-written input session.
struct InputStep {
  enum class Kind { Touch, Stick };
  double t = 0;  // unscaled seconds since the world started
  Kind kind = Kind::Touch;
  TouchEvent touch;
  glm::vec2 stick{0.f};
};

// A list of input steps in time order (see engine/input/README.md for the format).
class InputScript {
 public:
  // `source` names the text in error messages (a file path, "<inline>").
  static InputScript Parse(std::string_view json, const std::string& source = "<inline>");
  static InputScript Load(const std::string& path);

  const std::vector<InputStep>& steps() const { return steps_; }
  bool empty() const { return steps_.empty(); }

 private:
  std::vector<InputStep> steps_;
};

}  // namespace haunt
