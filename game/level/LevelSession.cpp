/*
 * Lays a replay index, held in the world's statics, over the level index in the preference store,
 * and derives from both which level is played and which are completed. Indices are checked against
 * the list's present size on use, so one that no longer fits falls back instead of reaching
 * outside the list. The stored index is only read here; the completed count is what gets written.
 */
#include "game/level/LevelSession.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "game/level/LevelsList.h"

namespace haunt {

namespace {
struct ReplayState {
  int index = -1;
};
ReplayState& Replay() {
  return World::Current().Statics<ReplayState>();
}
int LevelCount() {
  LevelsList* list = LevelsList::Instance();
  return list ? int(list->levels.size()) : 0;
}
int StoredIndex() {
  const int n = LevelCount();
  const int stored = Prefs::Store().GetInt(LevelsList::kIndexKey, 0);
  return stored >= 0 && stored < n ? stored : 0;  // as the loader reads it
}
}  // namespace

int LevelSession::PlayedIndex() {
  if (LevelCount() == 0) return -1;
  return Replaying() ? Replay().index : StoredIndex();
}

bool LevelSession::Replaying() {
  const int i = Replay().index;
  return i >= 0 && i < LevelCount();
}

bool LevelSession::StartReplay(int index) {
  if (index < 0 || index >= LevelCount() || StateOf(index) != State::Completed) return false;
  Replay().index = index;
  return true;
}

void LevelSession::EndReplay() {
  Replay().index = -1;
}

LevelSession::State LevelSession::StateOf(int index) {
  const int current = StoredIndex();
  if (index == current) return State::Current;
  const int completed = Prefs::Store().GetInt(kCompletedKey, 0);
  // The count matters after a wrap: with five levels won, the stored index is 0 and the count 5,
  // so 0 is Current and 1 to 4 are still Completed.
  return index >= 0 && index < LevelCount() && (index < current || index < completed) ? State::Completed
                                                                                      : State::Locked;
}

void LevelSession::RecordVictory() {
  // Must run before the stored index is stepped, or the next level would be counted as won.
  const int won = PlayedIndex();
  if (won < 0) return;
  PrefStore& store = Prefs::Store();
  if (store.GetInt(kCompletedKey, 0) < won + 1) store.SetInt(kCompletedKey, won + 1);
}

}  // namespace haunt
