/*
 * Registers the console filter data under the names the type registry uses. The keywords list
 * holds ConsoleModeElement entries, each with its own switch, while the except words are plain
 * strings without one.
 */
#include "game/framework/DebugSettings.h"

namespace haunt {

HAUNT_REGISTER(ConsoleModeElement) {
  t.Field("enabled", &ConsoleModeElement::enabled);
  t.Field("key", &ConsoleModeElement::key);
}

HAUNT_REGISTER(DebugSettings) {
  t.Field("enableConsole", &DebugSettings::enableConsole);
  t.Field("enablePlinthMessages", &DebugSettings::enablePlinthMessages);
  t.Field("enableFilter", &DebugSettings::enableFilter);
  t.Field("keywords", &DebugSettings::keywords);
  t.Field("enableExceptFilter", &DebugSettings::enableExceptFilter);
  t.Field("consoleExceptWords", &DebugSettings::consoleExceptWords);
}

}  // namespace haunt
