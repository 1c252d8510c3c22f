/*
 * Reads the command line in two stages. One pass over the arguments fills the options and checks
 * each value by itself; the rules that tie flags together come after the loop, so the order in
 * which flags are given does not matter to them. The first fault ends the parse with a message in
 * `error`. The file also holds the usage text, whose defaults and rules have to be kept in step
 * with the parser by hand.
 */
#include "app/desktop/DesktopOptions.h"

#include "app/common/ArgParse.h"
#include "engine/net/ReportUploader.h"

#include <algorithm>
#include <cmath>

namespace haunt {

std::optional<DesktopOptions> ParseDesktopOptions(const std::vector<std::string>& args, std::string& error) {
  DesktopOptions o;
  // Kept to tell the two flags apart later, since both end up in o.frames, and to name the right
  // one in an error.
  std::string clock;  // the flag that set the frame count
  bool shellAsked = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // Refers to the flag itself, so it still names the flag after `value` has moved i onto the
    // value.
    const std::string& a = args[i];
    // Steps i past the value, so the loop's own ++i lands on the next flag.
    auto value = [&](std::string& out) { return TakeValue(args, i, out, error); };
    std::string v;
    if (a == "--size") {
      if (!value(v)) return std::nullopt;
      if (!ParseSize(v, o.width, o.height)) {
        error = "--size wants WIDTHxHEIGHT, got \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--data") {
      if (!value(o.dataRoot)) return std::nullopt;
    } else if (a == "--reports-url") {
      if (!value(o.reportsUrl)) return std::nullopt;
      // Checked here as well as in ReportsUrl, so a bad flag counts as a bad argument, before a
      // window opens or data is read.
      if (!ReportUploader::UsableUrl(o.reportsUrl)) {
        error = "--reports-url needs an http:// or https:// URL";
        return std::nullopt;
      }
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
      // Repeating the same flag is allowed and the last value wins; only a mix of the two is
      // refused.
      if (!clock.empty() && clock != a) {
        error = "--seconds and --frames exclude each other";
        return std::nullopt;
      }
      clock = a;
      double seconds = 0;
      // ParseNumber takes the whole text or fails, so "10x", "1.5" and a number too big for a long
      // are all refused.
      if (a == "--frames" && (!ParseNumber(v, o.frames) || o.frames <= 0)) {
        error = "--frames wants a positive whole number, got \"" + v + "\"";
        return std::nullopt;
      }
      // The seconds become frames below: 2.5 gives 150, and 0.001 rounds to 0 and is raised to 1.
      // A frame count of 0 therefore means, after the loop, that neither flag was given.
      if (a == "--seconds" && (!ParseNumber(v, seconds) || seconds <= 0)) {
        error = "--seconds wants a positive number, got \"" + v + "\"";
        return std::nullopt;
      }
      // Simulated seconds at the fixed screenshot frame time; at least one frame is drawn.
      if (a == "--seconds") o.frames = std::max(1L, long(std::llround(seconds / kScreenshotFrameTime)));
    } else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      // Only the lower end is checked, as the length of the level list is not known here.
      if (!ParseNumber(v, o.level) || o.level < 1) {
        error = "--level wants a level number from 1, got \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--shell") {
      shellAsked = true;
    } else if (a == "--design") {
      o.design = true;
    } else if (a == "--quit-after") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.quitAfter) || !(o.quitAfter > 0)) {
        error = "--quit-after wants a positive number of seconds, got \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // The seed is unsigned, so a minus sign is refused along with fractions. Zero is accepted.
      if (!ParseNumber(v, o.seed)) {
        error = "--seed wants a whole number, got \"" + v + "\"";
        return std::nullopt;
      }
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  const bool straightIn = o.level > 0 || !o.scene.empty();
  // Worked out after the loop because it depends on three flags: "--level 3" turns the shell off,
  // "--level 3 --shell" keeps it on, and no flags at all leave it on.
  o.shell = shellAsked || !straightIn;
  // Both say when the run ends, one in real time and one in frames, so only one may be given.
  // Non-zero frames mean that `clock` holds a flag to name.
  if (o.quitAfter > 0 && o.frames) {
    error = "--quit-after and " + clock + " exclude each other";
    return std::nullopt;
  }
  // A screenshot with no end given is taken after one frame. With --quit-after the count stays 0,
  // as the main loop then goes by the clock.
  if (!o.screenshot.empty() && o.frames == 0 && o.quitAfter == 0) o.frames = 1;
  // --quit-after is not held to this: it may end a run that takes no screenshot.
  if (o.screenshot.empty() && o.frames) {
    error = "--frames and --seconds go with --screenshot";
    return std::nullopt;
  }
  return o;
}

// Lists --help, which the parser itself does not know: main answers it before parsing, and here it
// would be an unknown option.
const char* DesktopUsage() {
  return "usage: haunt [--size WxH] [--data DIR] [--prefs PATH] [--reports-url URL] [--scene NAME] [--seed "
         "N]\n"
         "             [--level N] [--shell] [--design] [--input SCRIPT.json]\n"
         "             [--quit-after S]\n"
         "             [--screenshot PATH.png [--frames N | --seconds S]] | --help\n"
         "  --size WxH         the window size in pixels (default 540x960)\n"
         "  --data DIR         the data root (default data)\n"
         "  --prefs PATH       the preference store (default: the user's own)\n"
         "  --reports-url URL  send the queued analytics reports to this collector (default: the build\n"
         "                     settings' reportsUrl, else none)\n"
         "  --scene NAME       the scene to boot instead of the first one the build settings name\n"
         "  --seed N           the seed of the world's random source (default 1)\n"
         "  --level N          start at level N of the level list (one-based), straight into play\n"
         "  --shell            boot through the title even with --level or --scene (the default without "
         "them)\n"
         "  --design           design mode: the design panel opens as play starts, and an edit saved under\n"
         "                     the data root is checked and then reloads the level (problems show instead)\n"
         "  --quit-after S     end after S seconds of real time, as if the window were closed (with\n"
         "                     --screenshot: played in real time, the shot taken then)\n"
         "  --input SCRIPT     play an input script (window pixels, bottom-left origin)\n"
         "  --screenshot PATH  draw, save a PNG and exit\n"
         "  --frames N         frames drawn before the screenshot (default 1)\n"
         "  --seconds S        simulated seconds drawn before the screenshot, in frames of 1/60 s\n"
         "  --help             this text\n"
         "exit status: 0 done, 2 bad arguments, 3 data that cannot be loaded at start-up, 4 a window, "
         "renderer or screenshot failure\n";
}

}  // namespace haunt
