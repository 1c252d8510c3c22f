#pragma once
#include <cstring>
#include <functional>
#include <memory>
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
    Mut().push_back({receiver, Key(method), [receiver, method](Args... a) { (receiver->*method)(a...); }});
  }
  void Add(void (*fn)(Args...)) { Mut().push_back({nullptr, Key(fn), fn}); }
  // A lambda or other callable: `tag` (usually the subscriber) is what Remove compares.
  void Add(const void* tag, Fn fn) { Mut().push_back({tag, {}, std::move(fn)}); }

  template <class R>
  bool Remove(R* receiver, void (R::*method)(Args...)) {
    return RemoveKey(receiver, Key(method));
  }
  bool Remove(void (*fn)(Args...)) { return RemoveKey(nullptr, Key(fn)); }
  bool Remove(const void* tag) { return RemoveKey(tag, {}); }

  void Clear() { handlers_.reset(); }
  bool empty() const { return !handlers_ || handlers_->empty(); }
  size_t size() const { return handlers_ ? handlers_->size() : 0; }

  void Invoke(Args... args) const {
    if (empty()) return;
    auto snapshot = handlers_;  // changes during the raise copy the list, not this
    for (auto& h : *snapshot) h.fn(args...);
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
    if (empty()) return false;
    for (size_t i = handlers_->size(); i-- > 0;) {
      const Handler& h = (*handlers_)[i];
      if (h.receiver == receiver && h.key == key) {
        auto& list = Mut();
        list.erase(list.begin() + long(i));
        return true;
      }
    }
    return false;
  }
  // Copy-on-write: a raise in progress keeps the list it started with.
  std::vector<Handler>& Mut() {
    if (!handlers_)
      handlers_ = std::make_shared<std::vector<Handler>>();
    else if (handlers_.use_count() > 1)
      handlers_ = std::make_shared<std::vector<Handler>>(*handlers_);
    return *handlers_;
  }
  std::shared_ptr<std::vector<Handler>> handlers_;
};

}  // namespace haunt
