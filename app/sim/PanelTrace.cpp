/*
 * Writes the design panel's rows to the trace once a level has started. The level-start callback
 * only sets a flag, and the next Frame call does the scan. When tracing is off nothing subscribes,
 * so Frame returns at once.
 */
#include "app/sim/PanelTrace.h"

#include <nlohmann/json.hpp>

#include "app/sim/Trace.h"
#include "engine/core/World.h"
#include "game/design_panel/GDPanelElement.h"
#include "game/design_panel/GameDesignPanel.h"
#include "game/level/LevelLoader.h"

namespace haunt {

PanelTrace::PanelTrace(World& world, Trace& trace, bool on) : world_(world), trace_(trace), on_(on) {
  if (on_) LevelLoader::onLevelStart().Add(this, [this] { pending_ = true; });
}

PanelTrace::~PanelTrace() {
  // The callback captures `this`, so it must be removed before the object goes.
  if (on_) LevelLoader::onLevelStart().Remove(this);
}

void PanelTrace::Frame() {
  if (!pending_) return;
  // Cleared before the panel lookup, so a scene without a panel warns once per level start, not
  // every frame.
  pending_ = false;
  GameDesignPanel* panel = GameDesignPanel::Instance();
  if (!panel) {
    world_.log().Warning("--panel: the scene has no GameDesignPanel");
    return;
  }
  panel->Scan();
  for (const auto& row : panel->rows()) {
    GDPanelElement* e = row.element.Get();
    if (!e) continue;
    // Stays null when the row has no origin object, no matching field or no readable value; the
    // line is still written.
    nlohmann::ordered_json value = nullptr;
    if (Object* obj = e->originObj()) {
      PanelField f = FindPanelField(*obj, e->attributeSource());
      if (auto v = f.info ? ReadPanelValue(*f.info, f.address) : std::nullopt)
        std::visit([&value](auto x) { value = x; }, *v);
    }
    trace_.Write("panel", {{"category", row.path},
                           {"element", e->attributeSource()},
                           {"kind", e->kindName()},
                           {"value", value}});
  }
}

}  // namespace haunt
