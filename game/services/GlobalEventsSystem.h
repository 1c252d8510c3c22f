#pragma once
#include <functional>
#include <unordered_map>

#include "GeneratedEnums.h"
#include "engine/core/Event.h"
#include "game/framework/PlinthSystem.h"

namespace haunt {

// Named, argument-less notifications that any object raises or follows. The table holds one entry per
// GlobalEventType member once the system is initialized; an identifier without an entry fails the call
// with std::out_of_range and changes nothing.
class GlobalEventsSystem : public PlinthSystem<GlobalEventsSystem> {
  HAUNT_TYPE(GlobalEventsSystem, PlinthSystem<GlobalEventsSystem>)
 public:
  using Callback = Event<>;

  template <class R>
  static void Subscribe(GlobalEventType type, R* receiver, void (R::*method)()) {
    Entry(type, "Subscribe").Add(receiver, method);
  }
  static void Subscribe(GlobalEventType type, void (*fn)()) { Entry(type, "Subscribe").Add(fn); }
  // `tag` (usually the subscriber) is what Unsubscribe compares.
  static void Subscribe(GlobalEventType type, const void* tag, std::function<void()> fn) {
    Entry(type, "Subscribe").Add(tag, std::move(fn));
  }

  // Removes the most recently added equal callback; nothing happens when there is none.
  template <class R>
  static void Unsubscribe(GlobalEventType type, R* receiver, void (R::*method)()) {
    Entry(type, "Unsubscribe").Remove(receiver, method);
  }
  static void Unsubscribe(GlobalEventType type, void (*fn)()) { Entry(type, "Unsubscribe").Remove(fn); }
  static void Unsubscribe(GlobalEventType type, const void* tag) { Entry(type, "Unsubscribe").Remove(tag); }

  // Calls the entry's callbacks in subscription order, over the list as it stood when the raise began.
  static void Invoke(GlobalEventType type);

  // Follows every member with one callback each; these end only with ClearAllEvents.
  static void SubscribeToAll(std::function<void(GlobalEventType)> fn);
  // Leaves every entry without callbacks.
  static void ClearAllEvents();

  // Told of every raised event before its callbacks run (the simulator's trace follows it). Per world.
  static Event<GlobalEventType>& OnAnyInvoked();

  Task<void> InitializeAsync() override;

 protected:
  void OnDestroy() override;

 private:
  // The running system's entry for `type`, after the operation's plinth message.
  static Callback& Entry(GlobalEventType type, const char* operation);

  std::unordered_map<int32_t, Callback> _events;
};

}  // namespace haunt
