/*
 * Builds a live tree of volume groups from plain data fields and works out gains through it. Build
 * links the two sides: it runs when the asset is loaded and in CreateDefault, and has to run again
 * before edits to the data fields take effect. SetFloat and GetFloat touch only the live groups,
 * so a rebuild goes back to the volumes in the data.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace haunt {

HAUNT_REGISTER(AudioMixerGroupData) {
  t.Field("name", &AudioMixerGroupData::name);
  t.Field("parent", &AudioMixerGroupData::parent);
  t.Field("volume", &AudioMixerGroupData::volume);
}
HAUNT_REGISTER(ExposedParameterData) {
  t.Field("name", &ExposedParameterData::name);
  t.Field("group", &ExposedParameterData::group);
}
HAUNT_REGISTER(AudioMixer) {
  t.Field("groups", &AudioMixer::groups);
  t.Field("exposedParameters", &AudioMixer::exposedParameters);
}

namespace {
void LogError(const std::string& msg) {
  // Without a current world the message is dropped.
  if (World* w = World::CurrentOrNull()) w->log().Error(msg);
}
}  // namespace

float DecibelsToLinear(float dB) {
  // The floor gives a true zero, where the formula would still give 0.0001 at -80 dB.
  if (dB <= kMinDecibels) return 0.f;
  return std::pow(10.f, dB / 20.f);
}

float AudioMixerGroup::gain() const {
  float g = 1.f;
  // A group at -20 dB under a root at -20 dB gets 0.1 * 0.1 = 0.01, and one silent ancestor
  // silences everything below it. The walk ends because Build links a group only to one made
  // before it.
  for (const AudioMixerGroup* p = this; p; p = p->parent_) g *= DecibelsToLinear(p->volume_);
  return g;
}

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

std::unique_ptr<AudioMixer> AudioMixer::CreateDefault() {
  auto m = std::make_unique<AudioMixer>();
  m->groups = {{"Master", "", 0}, {"FX", "Master", 0}, {"Music", "Master", 0}};
  m->exposedParameters = {{"VolumeFX", "FX"}, {"VolumeMusic", "Music"}};
  m->Build();
  return m;
}

void AudioMixer::Build() {
  // This frees the old groups, so group pointers taken before the call are dead. params_ holds
  // such pointers and is cleared with them.
  live_.clear();
  params_.clear();
  const std::string where = "AudioMixer " + (path().empty() ? std::string("(built-in)") : path());
  if (groups.empty()) LogError(where + ": no groups; a lone Master group is used");
  // The first group is the root; the others hang under their parents, which must come earlier.
  if (groups.empty()) live_.push_back(std::make_unique<AudioMixerGroup>(*this, "Master"));
  for (const auto& d : groups) {
    if (d.name.empty()) {
      LogError(where + ": a group without a name");
      continue;
    }
    if (!live_.empty() && FindGroup(d.name)) {
      LogError(where + ": duplicate group \"" + d.name + "\"");
      continue;
    }
    auto g = std::make_unique<AudioMixerGroup>(*this, d.name);
    g->volume_ = std::clamp(d.volume, kMinDecibels, kMaxDecibels);
    // The first usable entry becomes the root and its parent field is not read.
    if (!live_.empty()) {
      // FindGroup would answer an empty name with the root, so it is bypassed here and a missing
      // parent gets logged like an unknown one.
      AudioMixerGroup* parent = d.parent.empty() ? nullptr : FindGroup(d.parent);
      if (!parent) {
        LogError(where + ": group \"" + d.name + "\" has unknown parent \"" + d.parent + "\"; put under " +
                 live_.front()->name());
        parent = live_.front().get();
      }
      g->parent_ = parent;
    }
    live_.push_back(std::move(g));
  }
  for (auto& p : exposedParameters) {
    AudioMixerGroup* g = FindGroup(p.group);
    // The empty group name needs its own test, since FindGroup turns it into the root.
    if (p.name.empty() || !g || p.group.empty()) {
      LogError(where + ": exposed parameter \"" + p.name + "\" names unknown group \"" + p.group + "\"");
      continue;
    }
    if (FindParam(p.name)) {
      LogError(where + ": duplicate exposed parameter \"" + p.name + "\"");
      continue;
    }
    params_.push_back({p.name, g});
  }
}

AudioMixerGroup* AudioMixer::FindGroup(const std::string& name) const {
  if (name.empty()) return master();
  for (auto& g : live_)
    if (g->name() == name) return g.get();
  return nullptr;
}

const AudioMixer::Param* AudioMixer::FindParam(const std::string& name) const {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

bool AudioMixer::SetFloat(const std::string& name, float dB) {
  const Param* p = FindParam(name);
  if (!p) return false;
  // NaN is handled apart because clamp would let it through; it counts as silence.
  p->group->volume_ = std::isnan(dB) ? kMinDecibels : std::clamp(dB, kMinDecibels, kMaxDecibels);
  return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& dB) const {
  const Param* p = FindParam(name);
  // The caller's dB is left untouched when the parameter is unknown.
  if (!p) return false;
  dB = p->group->volume_;
  return true;
}

}  // namespace haunt
