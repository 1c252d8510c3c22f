#pragma once
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/framework/PlinthSystem.h"

namespace haunt {

// The framework's logging front. Log and LogWarning go through the DebugSettings filters and get the
// "DEBUG : " prefix; LogError always writes, unchanged. Everything lands in the world's Logger.
class DebugSystem : public PlinthSystem<DebugSystem> {
  HAUNT_TYPE(DebugSystem, PlinthSystem<DebugSystem>)
 public:
  static constexpr std::string_view prefixString = "DEBUG : ";

  // enablePlinthMessages of the debug settings; throws std::runtime_error when the asset is missing.
  static bool EnablePlinthMessages();

  static void Log(std::string_view message, bool isWarning = false);
  static void LogWarning(std::string_view message) { Log(message, true); }
  static void LogError(std::string_view message);

  // A message that is not text (a number, say) skips the keyword filters.
  template <class V>
  requires(!std::is_convertible_v<const V&, std::string_view>) static void Log(const V& message,
                                                                               bool isWarning = false) {
    std::ostringstream text;
    text << message;
    Write(text.str(), isWarning, false);
  }
  template <class V>
  requires(!std::is_convertible_v<const V&, std::string_view>) static void LogWarning(const V& message) {
    Log(message, true);
  }

 private:
  static void Write(std::string_view message, bool isWarning, bool isText);
};

}  // namespace haunt
