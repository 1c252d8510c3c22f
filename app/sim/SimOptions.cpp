#include "app/sim/SimOptions.h"

#include "app/common/ArgParse.h"

namespace haunt {

const char* SimUsage() {
  return "usage: haunt-sim [--data DIR] [--prefs PATH|:memory:] [--seed N] [--seconds S | --frames N] [--dt "
         "S]\n"
         "                 [--trace PATH|-] [--scene NAME] [--input SCRIPT.json]\n"
         "                 [--watch NAME[,NAME...]] [--watch-every S] [--panel]\n";
}

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error) {
  SimOptions o;
  bool haveSeconds = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) { return TakeValue(args, i, out, error); };
    std::string v;
    if (a == "--data") {
      if (!value(o.dataRoot)) return std::nullopt;
    } else if (a == "--prefs") {
      if (!value(o.prefs)) return std::nullopt;
    } else if (a == "--trace") {
      if (!value(o.trace)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(o.input)) return std::nullopt;
    } else if (a == "--watch") {
      if (!value(v)) return std::nullopt;
      for (size_t start = 0; start <= v.size();) {
        size_t comma = v.find(',', start);
        if (comma == std::string::npos) comma = v.size();
        if (comma > start) o.watch.push_back(v.substr(start, comma - start));
        start = comma + 1;
      }
    } else if (a == "--panel") {
      o.panel = true;
    } else if (a == "--watch-every") {
      if (!value(v) || !ParseNumber(v, o.watchEvery) || o.watchEvery <= 0) {
        error = error.empty() ? "--watch-every needs a positive number of seconds" : error;
        return std::nullopt;
      }
    } else if (a == "--seed") {
      long long n;
      if (!value(v) || !ParseNumber(v, n) || n < 0) {
        error = error.empty() ? "--seed needs a non-negative integer" : error;
        return std::nullopt;
      }
      o.seed = uint64_t(n);
    } else if (a == "--frames") {
      long long n;
      if (!value(v) || !ParseNumber(v, n) || n < 0) {
        error = error.empty() ? "--frames needs a non-negative integer" : error;
        return std::nullopt;
      }
      o.frames = long(n);
    } else if (a == "--seconds") {
      if (!value(v) || !ParseNumber(v, o.seconds) || o.seconds < 0) {
        error = error.empty() ? "--seconds needs a non-negative number" : error;
        return std::nullopt;
      }
      haveSeconds = true;
    } else if (a == "--dt") {
      if (!value(v) || !ParseNumber(v, o.dt) || o.dt <= 0 || o.dt > 1) {
        error = error.empty() ? "--dt needs a number in (0, 1]" : error;
        return std::nullopt;
      }
    } else {
      error = "unknown argument " + a;
      return std::nullopt;
    }
  }
  if (haveSeconds && o.frames) {
    error = "--seconds and --frames exclude each other";
    return std::nullopt;
  }
  return o;
}

}  // namespace haunt
