#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace haunt {

class Logger;

// The application's persistent data folder. File names are relative paths that
// must stay inside it: absolute names, "." or ".." parts, empty parts, backslashes
// and symlinks leading out are refused (logged, the call returns false / nullopt).
// Writes are atomic: a reader sees the old file or the new one, never a mix.
class DataFolder {
 public:
  // $XDG_DATA_HOME/haunt, else ~/.local/share/haunt.
  static std::filesystem::path DefaultPath();

  explicit DataFolder(Logger& log, std::filesystem::path root = DefaultPath());

  const std::filesystem::path& Path() const { return root_; }

  // The full path of a confined name, or nullopt (logged) when the name is refused.
  std::optional<std::filesystem::path> Resolve(std::string_view name) const;

  // The whole file; nullopt if it is missing (silently) or unreadable (logged).
  std::optional<std::string> ReadFile(std::string_view name) const;
  bool WriteFile(std::string_view name, std::string_view bytes);
  bool Exists(std::string_view name) const;
  // True when the file was there and is gone.
  bool Delete(std::string_view name);

 private:
  Logger& log_;
  std::filesystem::path root_;
};

}  // namespace haunt
