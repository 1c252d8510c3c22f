#pragma once
// Internal to engine/storage: what the store and the report queue share about SQLite files on disk.
#include <optional>
#include <string>

namespace haunt {

class Logger;

// A SQLite result code that says the file is not a usable database.
bool IsCorruptionCode(int rc);

// Why the file at `path` cannot be a database (too short, a foreign header), or null. SQLite reads
// a file shorter than one page as an empty database and would write over it, so a short or
// foreign file is caught before SQLite sees it.
const char* HeaderProblem(const std::string& path);

// SQLite may read a name that starts with "file:" as a URI with options of its own; a store's
// path is a plain path, always.
std::string PlainPath(const std::string& path);

// The wall clock as 20270102-181500, for the names of files kept aside.
std::string WallClockStamp();

// Renames the unusable file at `path` to `path.corrupt-<time>` (its log and journal with it) and
// returns the new name, or logs why it could not under `who` and returns nullopt.
std::optional<std::string> MoveAsideStore(const std::string& path, Logger& log, const char* who);

}  // namespace haunt
