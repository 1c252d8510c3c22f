#pragma once
#include <string>

#include "engine/core/TypeRegistry.h"

namespace haunt {

// A scene named in settings data. Only the name matters at run time.
struct SceneField {
  HAUNT_STRUCT(SceneField)
  SceneField() = default;
  SceneField(std::string name) : sceneName(std::move(name)) {}  // NOLINT: converts like a name

  const std::string& SceneName() const { return sceneName; }
  operator const std::string&() const { return sceneName; }  // NOLINT

  std::string sceneName;
};

}  // namespace haunt
