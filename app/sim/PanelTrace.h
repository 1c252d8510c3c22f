#pragma once
#include "engine/core/Object.h"

namespace haunt {

class Trace;
class World;

// With --panel: after the frame in which a level starts, the design panel scans the scenes
// (without showing itself) and each row it made becomes a "panel" line: its category path,
// member name, kind and the live value (null for a method).
class PanelTrace {
 public:
  PanelTrace(World& world, Trace& trace, bool on);
  ~PanelTrace();
  void Frame();

 private:
  World& world_;
  Trace& trace_;
  bool on_;
  bool pending_ = false;
};

}  // namespace haunt
