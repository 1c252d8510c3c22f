#pragma once

namespace haunt {

// Frame timing of the page (in the world's statics), for the page's own readout and tests.
struct PageFrameStats {
  long frames = 0;
  double workMs = 0;  // step + draw-list build + GL submission, summed
  void Add(double ms) {
    ++frames;
    workMs += ms;
  }
};

}  // namespace haunt

// What the page (and the browser test) may ask of the running world, as JSON text that the
// caller frees: haunt_page_query("pref", key), ("setpref", "key=value"), ("reports", ""),
// ("object", name) -> {"pos": [x, y, z], "active": b} or null, ("stats", "") -> frames,
// workMs, time and unscaledTime.
extern "C" char* haunt_page_query(const char* what, const char* arg);
