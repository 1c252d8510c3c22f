#pragma once
#include <optional>
#include <string>
#include <vector>

namespace haunt::browser {

// The page's localStorage, the browser's synchronous store: a setItem that returns has been
// handed to the browser, which keeps it across reloads and restarts.
bool LocalStorageUsable();
std::optional<std::string> LocalStorageGet(const std::string& key);
// False when the browser refused the write (quota, storage switched off).
bool LocalStorageSet(const std::string& key, const std::string& value);
void LocalStorageRemove(const std::string& key);
// Every stored key that starts with `prefix`, without the prefix.
std::vector<std::string> LocalStorageKeys(const std::string& prefix);

}  // namespace haunt::browser
