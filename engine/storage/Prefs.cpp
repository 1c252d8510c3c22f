#include "engine/storage/Prefs.h"

namespace haunt {

Prefs::Prefs(World& world)
    : WorldSystem(world),
      store_(world.log(), world.options().prefsPath),
      folder_(world.log(), world.options().dataFolder.empty() ? DataFolder::DefaultPath()
                                                              : std::filesystem::path(world.options().dataFolder)) {}

}  // namespace haunt
