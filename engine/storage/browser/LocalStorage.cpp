/*
 * Gives C++ synchronous access to window.localStorage through small page scripts, with thin
 * wrappers on top. Keys and values go in as UTF-8 C strings; text comes back in a buffer that the
 * script allocates with _malloc and that Take copies and frees. A failed read reaches the caller
 * as nullopt and a failed write as false, while a failed removal goes unreported.
 */
#include "engine/storage/browser/LocalStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

// The page scripts stay as written (clang-format would split their operators).
// clang-format off
// Each call catches what the browser throws (storage switched off, quota), so C++ only
// ever sees a result code.
EM_JS(int, haunt_ls_usable, (), {
  try {
    const k = "__haunt_probe__";
    // A real write is tried, because the storage object can exist while setItem throws.
    window.localStorage.setItem(k, "1");
    window.localStorage.removeItem(k);
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(char*, haunt_ls_get, (const char* key), {
  try {
    const v = window.localStorage.getItem(UTF8ToString(key));
    // A missing key gives a null pointer, while a stored empty string still gets a one-byte
    // buffer, so the caller can tell them apart.
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, haunt_ls_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(void, haunt_ls_remove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});

// The list travels as JSON text, so a key containing quotes, commas or line breaks comes back
// whole.
EM_JS(char*, haunt_ls_keys, (const char* prefix), {
  const out = [];
  try {
    const p = UTF8ToString(prefix);
    const s = window.localStorage;
    for (let i = 0; i < s.length; ++i) {
      const k = s.key(i);
      if (k !== null && k.startsWith(p)) out.push(k.substring(p.length));
    }
  } catch (e) {
  }
  const text = JSON.stringify(out);
  const n = lengthBytesUTF8(text) + 1;
  const ptr = _malloc(n);
  stringToUTF8(text, ptr, n);
  return ptr;
});
// clang-format on

std::string Take(char* p) {
  std::string s(p);
  std::free(p);
  return s;
}

}  // namespace

namespace haunt::browser {

bool LocalStorageUsable() {
  return haunt_ls_usable() != 0;
}

std::optional<std::string> LocalStorageGet(const std::string& key) {
  char* p = haunt_ls_get(key.c_str());
  if (!p) return std::nullopt;
  return Take(p);
}

bool LocalStorageSet(const std::string& key, const std::string& value) {
  return haunt_ls_set(key.c_str(), value.c_str()) != 0;
}

void LocalStorageRemove(const std::string& key) {
  haunt_ls_remove(key.c_str());
}

std::vector<std::string> LocalStorageKeys(const std::string& prefix) {
  // Exceptions are off: malformed text yields a discarded value, which is not an array, and the
  // result is an empty list.
  auto keys = nlohmann::json::parse(Take(haunt_ls_keys(prefix.c_str())), nullptr, false);
  std::vector<std::string> out;
  if (keys.is_array())
    for (auto& k : keys)
      if (k.is_string()) out.push_back(k.get<std::string>());
  return out;
}

}  // namespace haunt::browser
