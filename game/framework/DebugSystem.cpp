/*
 * Filters log messages and passes them to the current world's Logger. The public Log and
 * LogWarning calls end in Write, which reads DebugSettings on every call, so changed switches
 * apply to the next message. LogError goes straight to the Logger and depends on no settings.
 */
#include "game/framework/DebugSystem.h"

#include <stdexcept>

#include "game/framework/DebugSettings.h"

namespace haunt {

HAUNT_REGISTER(DebugSystem) {}

namespace {

bool ContainsAny(std::string_view message, const std::vector<std::string>& words) {
  for (auto& w : words)
    if (!w.empty() && message.find(w) != std::string_view::npos) return true;
  return false;
}

bool PassesKeywords(std::string_view message, const std::vector<ConsoleModeElement>& keywords) {
  for (auto& k : keywords)
    if (k.enabled && !k.key.empty() && message.find(k.key) != std::string_view::npos) return true;
  return false;
}

}  // namespace

bool DebugSystem::EnablePlinthMessages() {
  const DebugSettings* settings = DebugSettings::Instance();
  if (!settings)
    throw std::runtime_error("DebugSystem : settings are null! (" + DebugSettings::ResourcePath() + ")");
  return settings->enablePlinthMessages;
}

void DebugSystem::Log(std::string_view message, bool isWarning) {
  Write(message, isWarning, true);
}

void DebugSystem::LogError(std::string_view message) {
  World::Current().log().Error(message);
}

void DebugSystem::Write(std::string_view message, bool isWarning, bool isText) {
  Logger& log = World::Current().log();
  const LogLevel level = isWarning ? LogLevel::Warning : LogLevel::Info;
  const DebugSettings* settings = DebugSettings::Instance();
  // Without settings the message is still written, unfiltered and without the prefix, after a
  // warning. EnablePlinthMessages throws in the same situation.
  if (!settings) {
    log.Warning("DebugSystem : settings are null! Using standart Logger");
    log.Write(level, message);
    return;
  }
  if (!settings->enableConsole) return;
  if (isText) {
    // The keyword filter runs first and the except words can still drop what it let through.
    // Turned on with no enabled, non-empty keyword, it blocks all text.
    if (settings->enableFilter && !PassesKeywords(message, settings->keywords)) return;
    if (settings->enableExceptFilter && ContainsAny(message, settings->consoleExceptWords)) return;
  }
  std::string line(prefixString);
  line += message;
  log.Write(level, line);
}

}  // namespace haunt
