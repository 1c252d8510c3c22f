/*
 * Opens the preference store and data folder from the world's options on construction, but the
 * report queue only on the first reports() call, placing it beside the path the store actually
 * uses.
 */
#include "engine/storage/Prefs.h"

namespace haunt {

Prefs::Prefs(World& world)
    : WorldSystem(world),
      store_(world.log(), world.options().prefsPath),
      folder_(world.log(), world.options().dataFolder.empty()
                               ? DataFolder::DefaultPath()
                               : std::filesystem::path(world.options().dataFolder)) {}

ReportQueue& Prefs::reports() {
  if (!reports_)
    reports_ = std::make_unique<ReportQueue>(world().log(), ReportQueue::PathBeside(store_.path()));
  return *reports_;
}

}  // namespace haunt
