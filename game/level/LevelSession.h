#pragma once
#include <cstddef>

namespace haunt {

// Which level the gameplay scene plays: the stored one, or a completed level the player chose to
// replay. A replay never moves the stored index; it lasts until EndReplay (kept across reloads,
// so a retry replays the same level). Also how far the player has ever got ("LevelsCompleted"),
// which the stored index alone cannot tell once it wraps after the last level.
class LevelSession {
 public:
  static constexpr const char* kCompletedKey = "LevelsCompleted";

  enum class State { Completed, Current, Locked };

  // The index the loader builds: the replayed level, else the stored index (-1 without levels).
  static int PlayedIndex();
  static bool Replaying();
  // Replays `index` from the next load on; false (and nothing changes) unless it is completed.
  static bool StartReplay(int index);
  static void EndReplay();
  // Completed: before the stored index or below the completed count; Current: the stored index.
  static State StateOf(int index);
  // After a victory: the completed count covers the level just won.
  static void RecordVictory();
};

}  // namespace haunt
