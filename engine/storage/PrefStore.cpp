#include "engine/storage/PrefStore.h"

#include "engine/log/Logger.h"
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

namespace {

// Writes what the session holds and the store does not, oldest key first; each write that gets
// through is reported. A refusal is logged once per run of failures: the session keeps its
// values, so a full disk costs durability, not the game's state.
void Flush(PrefStore::Impl& s, const decltype(PrefStore::onWrite)& onWrite) {
  for (auto it = s.unsaved.begin(); it != s.unsaved.end();) {
    const bool ok = it->second ? s.Put(it->first, *it->second) : s.Erase(it->first);
    if (!ok) {
      if (!s.failing)
        s.log.Error("PrefStore: cannot write '" + it->first + "' to " + s.path + ": " + s.error +
                    "; the value is kept for this session and written again with the next change");
      s.failing = true;
      return;
    }
    auto node = s.unsaved.extract(it++);
    if (onWrite) onWrite(node.key(), node.mapped());
  }
  if (s.failing) s.log.Info("PrefStore: " + s.path + " takes writes again; every value is saved");
  s.failing = false;
}

}  // namespace

void PrefStore::SetInt(std::string_view key, int value) {
  Impl& s = *impl_;
  auto it = s.mirror.find(key);
  // An unchanged value is stored already, unless it waits for a retry.
  if (it != s.mirror.end() && it->second == value && !s.unsaved.contains(key)) {
    if (onWrite) onWrite(it->first, value);
    return;
  }
  if (it == s.mirror.end())
    s.mirror.emplace(std::string(key), value);
  else
    it->second = value;
  s.unsaved.insert_or_assign(std::string(key), value);
  Flush(s, onWrite);
}

void PrefStore::DeleteKey(std::string_view key) {
  Impl& s = *impl_;
  auto it = s.mirror.find(key);
  if (it == s.mirror.end() && !s.unsaved.contains(key)) {
    if (onWrite) onWrite(std::string(key), std::nullopt);
    return;
  }
  if (it != s.mirror.end()) s.mirror.erase(it);
  s.unsaved.insert_or_assign(std::string(key), std::nullopt);
  Flush(s, onWrite);
}

void PrefStore::DeleteAll() {
  Impl& s = *impl_;
  if (s.mirror.empty() && s.unsaved.empty()) return;
  auto removed = std::move(s.mirror);
  s.mirror.clear();
  for (auto& [key, value] : removed) s.unsaved.insert_or_assign(key, std::nullopt);
  if (s.EraseAll()) {
    auto erased = std::move(s.unsaved);
    s.unsaved.clear();
    if (onWrite)
      for (auto& [key, value] : erased) onWrite(key, std::nullopt);
    Flush(s, onWrite);
    return;
  }
  Flush(s, onWrite);  // logs the refusal once; the keys are erased one by one on the next change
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
