/*
 * Keeps a table from event number to callback list and raises events through it. InitializeAsync
 * creates the entries; before that, subscribing, unsubscribing and raising throw. The static calls
 * reach the table through Running, which throws when there is no system instance. Invoke tells the
 * OnAnyInvoked observers first and then the event's own callbacks, while SubscribeToAll adds a
 * callback to every member's entry.
 */
#include "game/services/GlobalEventsSystem.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "game/framework/DebugSystem.h"

namespace haunt {

namespace {

std::vector<std::pair<std::string, int32_t>> GlobalEventNames() {
  std::vector<std::pair<std::string, int32_t>> out;
  for (auto& m : EnumMembers<GlobalEventType>())
    out.emplace_back(std::string(m.name), static_cast<int32_t>(m.value));
  return out;
}

std::string NameOf(GlobalEventType type) {
  std::string name = ToString(type);
  // A value that is no member has no name, so messages show its number.
  return name.empty() ? std::to_string(static_cast<int32_t>(type)) : name;
}

// Placeholder that InitializeAsync adds to each entry it creates.
void DoNothing() {}

// Owner of the SubscribeToAll callbacks, so no Unsubscribe can match them.
const char kToAllTag = 0;

// Lives in the world's statics and not in the system, so observers can register before a system is
// running.
struct Observers {
  Event<GlobalEventType> onAnyInvoked;
};

GlobalEventsSystem& Running() {
  GlobalEventsSystem* system = GlobalEventsSystem::Instance();
  if (!system) throw std::runtime_error("GlobalEventsSystem - no running instance");
  return *system;
}

}  // namespace

HAUNT_ENUM(GlobalEventType, GlobalEventNames());
HAUNT_REGISTER(GlobalEventsSystem) {}

Event<GlobalEventType>& GlobalEventsSystem::OnAnyInvoked() {
  return World::Current().Statics<Observers>().onAnyInvoked;
}

GlobalEventsSystem::Callback& GlobalEventsSystem::Entry(GlobalEventType type, const char* operation) {
  // Logged before the lookup, so a call that then throws still leaves its message.
  if (DebugSystem::EnablePlinthMessages())
    DebugSystem::Log(std::string("GlobalEventsSystem - ") + operation + " (" + NameOf(type) + ")");
  auto& events = Running()._events;
  // Uses find because operator[] would quietly create an entry for an unknown type.
  auto it = events.find(static_cast<int32_t>(type));
  if (it == events.end())
    throw std::out_of_range("GlobalEventsSystem - no entry for global event " + NameOf(type));
  return it->second;
}

void GlobalEventsSystem::Invoke(GlobalEventType type) {
  if (DebugSystem::EnablePlinthMessages())
    DebugSystem::Log("GlobalEventsSystem - Invoke Global Event (" + NameOf(type) + ")");
  auto& events = Running()._events;
  auto it = events.find(static_cast<int32_t>(type));
  if (it == events.end())
    throw std::out_of_range("GlobalEventsSystem - no entry for global event " + NameOf(type));
  // A copy: a handler that clears or reshapes the table does not pull the list from under this raise.
  const Callback callbacks = it->second;
  // Comes after the lookup, so a type without an entry throws before any observer hears of it.
  OnAnyInvoked().Invoke(type);
  callbacks.Invoke();
}

void GlobalEventsSystem::SubscribeToAll(std::function<void(GlobalEventType)> fn) {
  if (DebugSystem::EnablePlinthMessages()) DebugSystem::Log("GlobalEventsSystem - Subscribe to all");
  auto& events = Running()._events;
  for (auto& m : EnumMembers<GlobalEventType>()) {
    auto it = events.find(static_cast<int32_t>(m.value));
    if (it == events.end())
      throw std::out_of_range("GlobalEventsSystem - no entry for global event " + std::string(m.name));
    // A fresh copy for each pass, so every callback reports the member it was added for.
    const GlobalEventType type = m.value;
    it->second.Add(&kToAllTag, [fn, type] { fn(type); });
  }
}

void GlobalEventsSystem::ClearAllEvents() {
  // Empties the lists but keeps the keys, so later Subscribe calls still find their entries.
  for (auto& [type, callbacks] : Running()._events) callbacks.Clear();
}

void GlobalEventsSystem::OnDestroy() {
  // Goes to its own table directly, so teardown does not depend on Running finding an instance.
  for (auto& [type, callbacks] : _events) callbacks.Clear();
}

Task<void> GlobalEventsSystem::InitializeAsync() {
  Ref<GlobalEventsSystem> self(this);
  // The worker builds a table of its own; the system may be destroyed meanwhile, so it
  // is touched only back on the main thread and only while it lives.
  auto types = std::make_shared<std::vector<int32_t>>();
  co_await SwitchToWorker{};
  for (auto& m : EnumMembers<GlobalEventType>()) types->push_back(static_cast<int32_t>(m.value));
  co_await WaitForUpdate{};
  if (!self) co_return;
  // Here operator[] is wanted: it creates the entries that Entry and Invoke look for.
  for (int32_t type : *types) _events[type].Add(&DoNothing);
  // The base initialization comes last, when the table is already complete.
  co_await PlinthSystem<GlobalEventsSystem>::InitializeAsync();
}

}  // namespace haunt
