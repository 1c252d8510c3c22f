#pragma once
#include <cstring>
#include <functional>
#include <vector>

namespace haunt {

// Multicast notification. Handlers run in subscription order over a snapshot
// taken when the event is raised; an exception from a handler ends that raise.
// Handlers compare equal when they have the same receiver and the same function;
// Remove drops the most recently added equal one.
template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  template <class R>
  void Add(R* receiver, void (R::*method)(Args...)) {
    handlers_.push_back(
        {receiver, Key(method), [receiver, method](Args... a) { (receiver->*method)(a...); }});
  }
  void Add(void (*fn)(Args...)) { handlers_.push_back({nullptr, Key(fn), fn}); }
  // A lambda or other callable: `tag` (usually the subscriber) is what Remove compares.
  void Add(const void* tag, Fn fn) { handlers_.push_back({tag, {}, std::move(fn)}); }

  template <class R>
  bool Remove(R* receiver, void (R::*method)(Args...)) {
    return RemoveKey(receiver, Key(method));
  }
  bool Remove(void (*fn)(Args...)) { return RemoveKey(nullptr, Key(fn)); }
  bool Remove(const void* tag) { return RemoveKey(tag, {}); }

  void Clear() { handlers_.clear(); }
  bool empty() const { return handlers_.empty(); }
  size_t size() const { return handlers_.size(); }

  void Invoke(Args... args) const {
    if (handlers_.empty()) return;
    auto snapshot = handlers_;
    for (auto& h : snapshot) h.fn(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct FnKey {
    unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const FnKey& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
  };
  template <class F>
  static FnKey Key(F f) {
    static_assert(sizeof(F) <= sizeof(FnKey::bytes));
    FnKey k;
    std::memcpy(k.bytes, &f, sizeof(F));
    return k;
  }
  struct Handler {
    const void* receiver;
    FnKey key;
    Fn fn;
  };
  bool RemoveKey(const void* receiver, const FnKey& key) {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
      if (it->receiver == receiver && it->key == key) {
        handlers_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  std::vector<Handler> handlers_;
};

}  // namespace haunt
