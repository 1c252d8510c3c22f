#pragma once
#include "engine/core/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PrefStore.h"
#include "engine/storage/ReportQueue.h"

namespace haunt {

// The world's preference store and persistent data folder, opened on first use
// from the world's options.
class Prefs : public WorldSystem {
 public:
  explicit Prefs(World& world);
  PrefStore& store() { return store_; }
  DataFolder& folder() { return folder_; }
  // The queue of reports for an uploader, beside the store; opened on first use.
  ReportQueue& reports();

  // Shorthands for the running world's store.
  static PrefStore& Store() { return World::Current().GetSystem<Prefs>().store(); }
  static DataFolder& Folder() { return World::Current().GetSystem<Prefs>().folder(); }

 private:
  PrefStore store_;
  DataFolder folder_;
  std::unique_ptr<ReportQueue> reports_;
};

}  // namespace haunt
