/*
 * Turns the argument list into SimOptions, or into nothing plus an error text, and holds the usage
 * text. The parser makes one pass from left to right in which each flag checks its own value.
 * Rules that join several flags wait until the loop is over, because flags may come in any order.
 * Any failure drops the half-filled options, so values can be parsed straight into them.
 */
#include "app/sim/SimOptions.h"

#include "app/common/ArgParse.h"
#include "engine/net/ReportUploader.h"

namespace haunt {

// The defaults and ranges in this text are typed by hand. A change to a SimOptions default or to a
// check in ParseSimOptions needs the same change here.
const char* SimUsage() {
  return "usage: haunt-sim [--data DIR] [--prefs PATH|:memory:] [--reports-url URL] [--seed N] [--seconds S "
         "| --frames N] [--dt "
         "S]\n"
         "                 [--trace PATH|-] [--scene NAME] [--input SCRIPT.json | --random-input SEED | "
         "--bot SEED]\n"
         "                 [--watch NAME[,NAME...]]"
         " [--watch-every S] [--size WxH] [--level N] [--panel] [--shell]\n"
         "                 | --demos | --difficulty [--runs N] | --check-data | --help\n"
         "  --data DIR         the data root (default data)\n"
         "  --prefs PATH       the preference store, or :memory: (default) for one that is never saved\n"
         "  --reports-url URL  send the queued analytics reports to this collector (default: the build\n"
         "                     settings' reportsUrl, else none); up to 5 s at exit to deliver them\n"
         "  --seed N           the seed of the world's random source (default 1)\n"
         "  --seconds S        simulated seconds to run (default 10)\n"
         "  --frames N         frames to run instead of --seconds (at most 100000000)\n"
         "  --dt S             the frame time in seconds, 0.000001 to 1 (default 1/60)\n"
         "  --trace PATH|-     where the trace goes (default - : standard output)\n"
         "  --scene NAME       the scene to boot instead of the first one the build settings name\n"
         "  --input FILE       an input script of timed touch and stick steps\n"
         "  --random-input SEED  a random player's touches instead of a script, with the soak's invariants\n"
         "                     checked every frame (a \"violation\" line each, exit status 5)\n"
         "  --bot SEED         the bot player's touches instead of a script (the soak's invariants checked "
         "too)\n"
         "  --record FILE      with --bot: write its touches until the first result as an input script\n"
         "  --watch NAMES      trace the named objects' position and state (comma-separated)\n"
         "  --watch-every S    seconds of game time between watch lines (default 0.1)\n"
         "  --size WxH         the screen in pixels, which the input script's touches are on (default "
         "1080x1920)\n"
         "  --level N          start at level N of the level list (one-based)\n"
         "  --panel            trace the design panel's rows once each level is up\n"
         "  --shell            boot through the title screen as the player programs do\n"
         "  --demos            play every level with its demo script, a line each and a total\n"
         "  --difficulty       play every level with the bot and the random player (--runs seeds each) and\n"
         "                     with no input, a \"difficulty\" line each; exit status 1 if a level breaks a "
         "rule\n"
         "  --runs N           seeds per player for --difficulty, 1 to 100 (default 5)\n"
         "  --check-data       validate every file under the data root and exit\n"
         "  --help             this text\n"
         "exit status: 0 done (--demos: every demo won, --difficulty: every rule held; 1 if not), 2 bad "
         "arguments, 3 data that "
         "cannot be loaded at start-up, 4 the trace cannot be written, 5 a soak invariant broke "
         "(--random-input)\n";
}

// `error` must be empty on entry: several branches keep a text they find there in place of their
// own, so a stale one would be reported. A repeated flag overwrites its earlier value, except
// --watch, which adds to the list. --help does not end the parsing, so a bad argument after it
// still fails.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error) {
  SimOptions o;
  bool haveSeconds = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The loop has no step of its own over a flag's value. TakeValue gets `i` itself and has to
    // move it on, or the value would be read as the next flag.
    auto value = [&](std::string& out) { return TakeValue(args, i, out, error); };
    std::string v;
    if (a == "--data") {
      if (!value(o.dataRoot)) return std::nullopt;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--check-data") {
      o.checkData = true;
    } else if (a == "--reports-url") {
      if (!value(o.reportsUrl)) return std::nullopt;
      // Refused here, before anything runs, rather than when the first report is due.
      if (!ReportUploader::UsableUrl(o.reportsUrl)) {
        error = "--reports-url needs an http:// or https:// URL";
        return std::nullopt;
      }
    } else if (a == "--prefs") {
      if (!value(o.prefs)) return std::nullopt;
      if (o.prefs.empty()) {
        error = "--prefs needs a path or :memory:";
        return std::nullopt;
      }
    } else if (a == "--trace") {
      if (!value(o.trace)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(o.input)) return std::nullopt;
    } else if (a == "--random-input") {
      // Read as signed so that a negative seed can be refused; cast directly, -1 would become
      // 18446744073709551615. Seeds therefore end at 2^63 - 1.
      long long n;
      if (!value(v) || !ParseNumber(v, n) || n < 0) {
        // When the value itself could not be taken, `error` already says why and is kept. A value
        // that does not parse or is out of range leaves it empty, and the flag's own message is
        // used. The other numeric flags do the same.
        error = error.empty() ? "--random-input needs a non-negative integer seed" : error;
        return std::nullopt;
      }
      o.randomInput = uint64_t(n);
    } else if (a == "--bot") {
      long long n;
      if (!value(v) || !ParseNumber(v, n) || n < 0) {
        error = error.empty() ? "--bot needs a non-negative integer seed" : error;
        return std::nullopt;
      }
      o.bot = uint64_t(n);
    } else if (a == "--record") {
      if (!value(o.record)) return std::nullopt;
    } else if (a == "--difficulty") {
      o.difficulty = true;
    } else if (a == "--runs") {
      long long n;
      if (!value(v) || !ParseNumber(v, n) || n < 1 || n > 100) {
        error = error.empty() ? "--runs needs an integer from 1 to 100" : error;
        return std::nullopt;
      }
      o.runs = int(n);
    } else if (a == "--watch") {
      if (!value(v)) return std::nullopt;
      // Splits at commas and drops empty names: "A,,B" gives A and B. The last piece has no comma,
      // so its end is set to the length of the text; `start` then becomes one more than that
      // length, which ends the loop.
      for (size_t start = 0; start <= v.size();) {
        size_t comma = v.find(',', start);
        if (comma == std::string::npos) comma = v.size();
        if (comma > start) o.watch.push_back(v.substr(start, comma - start));
        start = comma + 1;
      }
    } else if (a == "--panel") {
      o.panel = true;
    } else if (a == "--shell") {
      o.shell = true;
    } else if (a == "--watch-every") {
      // Zero is refused as well, since the lines need a real interval between them.
      if (!value(v) || !ParseNumber(v, o.watchEvery) || o.watchEvery <= 0) {
        error = error.empty() ? "--watch-every needs a positive number of seconds" : error;
        return std::nullopt;
      }
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      // Kept apart from the missing-value test because this message quotes the text that was
      // given.
      if (!ParseSize(v, o.width, o.height)) {
        error = "--size wants WIDTHxHEIGHT, got \"" + v + "\"";
        return std::nullopt;
      }
    } else if (a == "--level") {
      long long n;
      // Zero is refused because SimOptions uses it to mean that the stored index stays. The upper
      // bound keeps the cast to int exact; whether the level list has such a level is not checked
      // here.
      if (!value(v) || !ParseNumber(v, n) || n < 1 || n > 1000000) {
        error = error.empty() ? "--level needs a level number from 1" : error;
        return std::nullopt;
      }
      o.level = int(n);
    } else if (a == "--demos") {
      o.demos = true;
    } else if (a == "--seed") {
      long long n;
      if (!value(v) || !ParseNumber(v, n) || n < 0) {
        error = error.empty() ? "--seed needs a non-negative integer" : error;
        return std::nullopt;
      }
      o.seed = uint64_t(n);
    } else if (a == "--frames") {
      long long n;
      // Zero frames is a valid request. The bound is tested on the long long, before the cast to
      // long, which may be narrower.
      if (!value(v) || !ParseNumber(v, n) || n < 0 || n > kMaxFrames) {
        error = error.empty() ? "--frames needs an integer from 0 to " + std::to_string(kMaxFrames) : error;
        return std::nullopt;
      }
      o.frames = long(n);
    } else if (a == "--seconds") {
      if (!value(v) || !ParseNumber(v, o.seconds) || o.seconds < 0) {
        error = error.empty() ? "--seconds needs a non-negative number" : error;
        return std::nullopt;
      }
      // `seconds` has a default, so its value cannot tell whether the flag was given.
      haveSeconds = true;
    } else if (a == "--dt") {
      // The lower bound also keeps the division by `dt` after the loop away from zero.
      if (!value(v) || !ParseNumber(v, o.dt) || o.dt < 1e-6 || o.dt > 1) {
        error = error.empty() ? "--dt needs a number from 0.000001 to 1" : error;
        return std::nullopt;
      }
    } else {
      error = "unknown argument " + a;
      return std::nullopt;
    }
  }
  // Counts the sources of touches that were given. The seeds count by presence, not value, so
  // --bot 0 is a bot run like any other.
  if (int(o.randomInput.has_value()) + int(o.bot.has_value()) + int(!o.input.empty()) > 1) {
    error = "--input, --random-input and --bot exclude each other";
    return std::nullopt;
  }
  if (!o.record.empty() && !o.bot) {
    error = "--record needs --bot";
    return std::nullopt;
  }
  // Tests whether `frames` is set, not its number, so --frames 0 beside --seconds is refused too.
  if (haveSeconds && o.frames) {
    error = "--seconds and --frames exclude each other";
    return std::nullopt;
  }
  // The frame count implied by the time: the defaults give 10 / (1/60) = 600, while 1000 s at
  // 0.000001 s would give 1000000000 and is refused. Written as a negated <= so that a quotient
  // that is not a number fails too. With --frames the count has already been checked.
  if (!o.frames && !(o.seconds / o.dt <= double(kMaxFrames))) {
    error = "--seconds / --dt makes more than " + std::to_string(kMaxFrames) + " frames";
    return std::nullopt;
  }
  return o;
}

}  // namespace haunt
