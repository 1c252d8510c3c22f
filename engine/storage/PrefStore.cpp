/*
 * Serves integer reads from the in-memory mirror and passes changes to the backend first, the
 * mirror second and onWrite last. A failed backend write returns before the other two steps, so
 * the mirror never shows a value that was not stored.
 */
#include "engine/storage/PrefStore.h"

#include "engine/storage/PrefStoreBackend.h"

namespace haunt {

PrefStore::PrefStore(Logger& log, std::string path) : impl_(Impl::Open(log, std::move(path))) {}

// Defaulted here rather than in the header because unique_ptr needs the complete Impl to delete
// it.
PrefStore::~PrefStore() = default;
// A moved-from store has a null impl_, so it may only be destroyed or assigned to.
PrefStore::PrefStore(PrefStore&&) noexcept = default;
PrefStore& PrefStore::operator=(PrefStore&&) noexcept = default;

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = impl_->mirror.find(key);
  return it == impl_->mirror.end() ? defaultValue : it->second;
}

bool PrefStore::HasKey(std::string_view key) const {
  return impl_->mirror.contains(key);
}

void PrefStore::SetInt(std::string_view key, int value) {
  Impl& s = *impl_;
  auto it = s.mirror.find(key);
  // An unchanged value is stored already.
  if (it == s.mirror.end() || it->second != value) {
    if (!s.Put(key, value)) return;
    if (it == s.mirror.end())
      it = s.mirror.emplace(std::string(key), value).first;
    else
      it->second = value;
  }
  // An unchanged value skips the write but is still reported.
  if (onWrite) onWrite(it->first, value);
}

void PrefStore::DeleteKey(std::string_view key) {
  Impl& s = *impl_;
  auto it = s.mirror.find(key);
  if (it != s.mirror.end()) {
    // A key not in the mirror skips the backend and goes straight to the callback.
    if (!s.Erase(key)) return;
    s.mirror.erase(it);
  }
  if (onWrite) onWrite(std::string(key), std::nullopt);
}

void PrefStore::DeleteAll() {
  Impl& s = *impl_;
  if (s.mirror.empty() || !s.EraseAll()) return;
  // The entries are moved out before the callbacks run, so a callback sees an empty store and can
  // set keys without disturbing the loop. The clear makes the moved-from map definitely empty.
  auto removed = std::move(s.mirror);
  s.mirror.clear();
  if (!onWrite) return;
  for (auto& [key, value] : removed) onWrite(key, std::nullopt);
}

std::vector<std::string> PrefStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(impl_->mirror.size());
  for (auto& [key, value] : impl_->mirror) keys.push_back(key);
  return keys;
}

const std::string& PrefStore::path() const {
  return impl_->path;
}
bool PrefStore::persistent() const {
  return impl_->persistent;
}

}  // namespace haunt
