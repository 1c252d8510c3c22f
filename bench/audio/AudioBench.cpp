/*
 * Measures how the cost of one world step grows with the number of playing audio sources. Setup
 * spreads looping sources over two mixer groups, and the timed loop tops up their one-shots before
 * stepping.
 */
#include <benchmark/benchmark.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"

namespace haunt {
namespace {

// One frame with N looping sources, each with a one-shot running: the per-frame mix cost.
void BM_AudioFrame(benchmark::State& state) {
  World world;
  Audio& audio = world.GetSystem<Audio>();
  audio.SetMixer(AudioMixer::CreateDefault());
  AudioClip clip("tone", 1000, 1, std::vector<float>(1000));
  for (int i = 0; i < state.range(0); ++i) {
    auto* s = world.CreateObject("s").AddComponent<AudioSource>();
    s->outputAudioMixerGroup = i % 2 ? "FX" : "Music";
    s->loop = true;
    s->SetClip(&clip);
    s->Play();
  }
  for (auto _ : state) {
    // Starting a one-shot only when none is left keeps the load steady; starting one per frame
    // would pile them up.
    for (auto* s : world.FindObjectsOfType<AudioSource>())
      if (s->oneShotCount() == 0) s->PlayOneShot(&clip, 0.5f);
    world.Step(1.0 / 60);
    benchmark::DoNotOptimize(audio.voices().data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AudioFrame)->RangeMultiplier(4)->Range(4, 256)->Complexity();

}  // namespace
}  // namespace haunt

BENCHMARK_MAIN();
