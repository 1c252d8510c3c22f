// Name tables of the generated enumerations that the services' data uses, so
// data files may name a sound, music, reward or feature instead of its hash.
#include "GeneratedEnums.h"
#include "engine/core/TypeRegistry.h"

namespace haunt {
namespace {

template <class E>
std::vector<std::pair<std::string, int32_t>> MembersOf() {
  std::vector<std::pair<std::string, int32_t>> out;
  for (const EnumMember<E>& m : EnumMembers<E>())
    out.emplace_back(std::string(m.name), static_cast<int32_t>(m.value));
  return out;
}

HAUNT_ENUM(Sound, MembersOf<Sound>());
HAUNT_ENUM(Music, MembersOf<Music>());
HAUNT_ENUM(RewardType, MembersOf<RewardType>());
HAUNT_ENUM(GameFeatureType, MembersOf<GameFeatureType>());

}  // namespace
}  // namespace haunt
