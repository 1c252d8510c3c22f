/*
 * Turns the argument list into a DesktopOptions in one pass, then checks the rules that span
 * several flags. Each flag that takes a value pulls it through TakeValue, which moves the loop
 * index past it. The first problem stops the parse with a message in `error` and no options. A
 * repeated flag overwrites its earlier value.
 */
#include "app/desktop/DesktopOptions.h"

#include "app/common/ArgParse.h"

#include <algorithm>
#include <cmath>

namespace haunt {

std::optional<DesktopOptions> ParseDesktopOptions(const std::vector<std::string>& args, std::string& error) {
  DesktopOptions o;
  std::string clock;  // the flag that set the frame count
  for (size_t i = 0; i < args.size(); ++i) {
    // Bound to the flag's own element, so it still names the flag after TakeValue has moved `i` on
    // to the value.
    const std::string& a = args[i];
    auto value = [&](std::string& out) { return TakeValue(args, i, out, error); };
    std::string v;
    if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto x = v.find('x');
      // The missing-x test must come first, since the substr calls rely on a real position.
      // Splitting at the first x means "540x960x2" leaves "960x2" as the height, which ParseNumber
      // refuses.
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
          !ParseNumber(v.substr(x + 1), o.height) || o.width <= 0 || o.height <= 0) {
        error = "--size wants WIDTHxHEIGHT, got \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--data") {
      if (!value(o.dataRoot)) return std::nullopt;
    } else if (a == "--prefs") {
      if (!value(o.prefs)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(o.input)) return std::nullopt;
    } else if (a == "--frames" || a == "--seconds") {
      if (!value(v)) return std::nullopt;
      // Repeating the same flag is fine and the last one wins; only mixing the two is refused, as
      // both write o.frames.
      if (!clock.empty() && clock != a) {
        error = "--seconds and --frames exclude each other";
        return std::nullopt;
      }
      clock = a;
      double seconds = 0;
      if (a == "--frames" && (!ParseNumber(v, o.frames) || o.frames <= 0)) {
        error = "--frames wants a positive whole number, got \"" + v + "\"";
        return std::nullopt;
      }
      if (a == "--seconds" && (!ParseNumber(v, seconds) || seconds <= 0)) {
        error = "--seconds wants a positive number, got \"" + v + "\"";
        return std::nullopt;
      }
      // Simulated seconds at the fixed screenshot frame time; at least one frame is drawn.
      if (a == "--seconds") o.frames = std::max(1L, long(std::llround(seconds / kScreenshotFrameTime)));
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      // An explicit 0 is refused because 0 is the default that means no level was asked for.
      if (!ParseNumber(v, o.level) || o.level < 1) {
        error = "--level wants a level number from 1, got \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.seed)) {
        error = "--seed wants a whole number, got \"" + v + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // Checked after the loop so that flags may come in any order. Zero frames means neither clock
  // flag was given, since both store at least 1.
  if (!o.screenshot.empty() && o.frames == 0) o.frames = 1;
  if (o.screenshot.empty() && o.frames) {
    error = "--frames and --seconds go with --screenshot";
    return std::nullopt;
  }
  return o;
}

const char* DesktopUsage() {
  return "usage: haunt [--size WxH] [--data DIR] [--prefs PATH] [--scene NAME] [--seed N] [--level N]\n"
         "             [--input SCRIPT.json] [--screenshot PATH.png [--frames N | --seconds S]]\n";
}

}  // namespace haunt
