/*
 * Holds the image-effect settings as plain values and declares the operations that combine whole
 * profiles. PostProcessGroup pairs one settings record with an on/off switch, and
 * PostProcessProfile strings the groups together. ForEachGroup is the path for code that treats
 * the groups alike, handing over the matching group of several profiles at once. ApplyVolume,
 * Reset and Lerp work on profiles passed in by the caller, so no state is shared between calls.
 * When a frame is built, MakePost in the render system reads the camera's profile and clamps
 * values there, so the records themselves may hold numbers outside the drawn range.
 */
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace haunt {

// The camera's image-effect settings: thirteen groups, each a switch and a
// settings record. Textures are resource paths. Defaults are the stack's own.

enum class AntialiasingMethod : int32_t { Fxaa = 0, Taa = 1 };
// The numbers are spelled out, so reordering the names leaves the underlying values as they are.
enum class FxaaPreset : int32_t {
  ExtremePerformance = 0,
  Performance = 1,
  Default = 2,
  Quality = 3,
  ExtremeQuality = 4
};
struct AntialiasingSettings {
  // Each record used as S in PostProcessGroup needs the kGroupName constant below, because
  // StaticType reads it.
  HAUNT_STRUCT(AntialiasingSettings)
  static constexpr const char* kGroupName = "AntialiasingGroup";
  AntialiasingMethod method = AntialiasingMethod::Fxaa;
  FxaaPreset fxaaPreset = FxaaPreset::Default;
  float taaJitterSpread = 0.75f;
  float taaSharpen = 0.3f;
  float taaStationaryBlending = 0.95f;
  float taaMotionBlending = 0.85f;
};

// The enumerators are the counts themselves, not 0 to 3: casting Medium to int32_t gives 10. They
// can't serve as table indices.
enum class AmbientOcclusionSampleCount : int32_t { Lowest = 3, Low = 6, Medium = 10, High = 16 };
struct AmbientOcclusionSettings {
  HAUNT_STRUCT(AmbientOcclusionSettings)
  static constexpr const char* kGroupName = "AmbientOcclusionGroup";
  float intensity = 1.f;
  float radius = 0.3f;
  AmbientOcclusionSampleCount sampleCount = AmbientOcclusionSampleCount::Medium;
  bool downsampling = true;
  bool forceForwardCompatibility = false;
  bool highPrecision = false;
  bool ambientOnly = true;
};

enum class ReflectionBlendType : int32_t { PhysicallyBased = 0, Additive = 1 };
// The values skip 1, so an integer 1 cast to this type equals neither enumerator.
enum class ReflectionQuality : int32_t { High = 0, Low = 2 };
struct ScreenSpaceReflectionSettings {
  HAUNT_STRUCT(ScreenSpaceReflectionSettings)
  static constexpr const char* kGroupName = "ScreenSpaceReflectionGroup";
  ReflectionBlendType blendType = ReflectionBlendType::PhysicallyBased;
  ReflectionQuality reflectionQuality = ReflectionQuality::Low;
  float maxDistance = 100.f;
  int32_t iterationCount = 256;
  int32_t stepSize = 3;
  float widthModifier = 0.5f;
  float reflectionBlur = 1.f;
  bool reflectBackfaces = false;
  float reflectionMultiplier = 1.f;
  float fadeDistance = 100.f;
  float fresnelFade = 1.f;
  float fresnelFadePower = 1.f;
  float screenEdgeMaskIntensity = 0.03f;
};

enum class DepthOfFieldKernelSize : int32_t { Small = 0, Medium = 1, Large = 2, VeryLarge = 3 };
struct DepthOfFieldSettings {
  HAUNT_STRUCT(DepthOfFieldSettings)
  static constexpr const char* kGroupName = "DepthOfFieldGroup";
  float focusDistance = 10.f;
  float aperture = 5.6f;
  float focalLength = 50.f;
  bool useCameraFov = false;
  DepthOfFieldKernelSize kernelSize = DepthOfFieldKernelSize::Medium;
};

struct MotionBlurSettings {
  HAUNT_STRUCT(MotionBlurSettings)
  static constexpr const char* kGroupName = "MotionBlurGroup";
  float shutterAngle = 270.f;
  int32_t sampleCount = 10;
  float frameBlending = 0.f;
};

enum class EyeAdaptationType : int32_t { Progressive = 0, Fixed = 1 };
struct EyeAdaptationSettings {
  HAUNT_STRUCT(EyeAdaptationSettings)
  static constexpr const char* kGroupName = "EyeAdaptationGroup";
  float lowPercent = 45.f;
  float highPercent = 95.f;
  float minLuminance = -5.f;
  float maxLuminance = 1.f;
  float keyValue = 0.25f;
  bool dynamicKeyValue = true;
  EyeAdaptationType adaptationType = EyeAdaptationType::Progressive;
  float speedUp = 2.f;
  float speedDown = 1.f;
  int32_t logMin = -8;
  int32_t logMax = 4;
};

struct BloomSettings {
  HAUNT_STRUCT(BloomSettings)
  static constexpr const char* kGroupName = "BloomGroup";
  float intensity = 0.5f;
  // MakePost raises a negative value to 0 before converting it to linear.
  float threshold = 1.1f;  // gamma space
  // Clamped to 0..1 when drawn.
  float softKnee = 0.5f;
  // Clamped to 1..7 when drawn, so 9 looks the same as 7.
  float radius = 4.f;
  bool antiFlicker = false;
  std::string lensDirtTexture;
  float lensDirtIntensity = 3.f;
};

enum class Tonemapper : int32_t { None = 0, Aces = 1, Neutral = 2 };
enum class ColorWheelMode : int32_t { Linear = 0, Log = 1 };
// Keyframes (time, value) of the grading curves.
struct ColorGradingCurves {
  // Nested inside ColorGradingSettings rather than a group of its own, hence no kGroupName here.
  HAUNT_STRUCT(ColorGradingCurves)
  std::vector<glm::vec2> master, red, green, blue;
  std::vector<glm::vec2> hueVsHue, hueVsSat, satVsSat, lumVsSat;
  // Compares keyframes exactly and in order: the same points listed in another order count as
  // different, and a NaN makes a curve unequal even to itself.
  bool operator==(const ColorGradingCurves&) const = default;
};
struct ColorGradingSettings {
  HAUNT_STRUCT(ColorGradingSettings)
  static constexpr const char* kGroupName = "ColorGradingGroup";
  Tonemapper tonemapper = Tonemapper::Neutral;
  float neutralBlackIn = 0.02f;
  float neutralWhiteIn = 10.f;
  float neutralBlackOut = 0.f;
  float neutralWhiteOut = 10.f;
  float neutralWhiteLevel = 5.3f;
  float neutralWhiteClip = 10.f;
  // In stops: MakePost uses 2 to this power, so 0 leaves brightness alone, 1 doubles it and -1
  // halves it.
  float postExposure = 0.f;
  // Clamped to -100..100 and scaled to at most 0.3 either way. At 50 red is multiplied by 1.15 and
  // blue by 0.85.
  float temperature = 0.f;
  // Same range and scale as temperature, but subtracted from green: 100 multiplies green by 0.7.
  float tint = 0.f;
  float hueShift = 0.f;
  float saturation = 1.f;
  float contrast = 1.f;
  // Only the rgb part reaches the post pass, already multiplied by the temperature and tint
  // factors.
  glm::vec4 colorFilter{1, 1, 1, 1};  // multiplies the graded image
  // The three mixer vectors become the columns of a glm::mat3 in this order. These defaults form
  // the identity, which leaves the colours unmixed.
  glm::vec3 channelMixerRed{1, 0, 0};
  glm::vec3 channelMixerGreen{0, 1, 0};
  glm::vec3 channelMixerBlue{0, 0, 1};
  int32_t channelMixerEditingChannel = 0;
  ColorWheelMode wheelMode = ColorWheelMode::Log;
  glm::vec4 linearLift{0}, linearGamma{0}, linearGain{0};
  glm::vec4 logSlope{0}, logPower{0}, logOffset{0};
  ColorGradingCurves curves;
};

struct UserLutSettings {
  HAUNT_STRUCT(UserLutSettings)
  static constexpr const char* kGroupName = "UserLutGroup";
  std::string lut;
  float contribution = 1.f;
};

struct ChromaticAberrationSettings {
  HAUNT_STRUCT(ChromaticAberrationSettings)
  static constexpr const char* kGroupName = "ChromaticAberrationGroup";
  std::string spectralTexture;
  float intensity = 0.1f;
};

struct GrainSettings {
  HAUNT_STRUCT(GrainSettings)
  static constexpr const char* kGroupName = "GrainGroup";
  bool colored = true;
  float intensity = 0.5f;
  float luminanceContribution = 0.8f;
  // Clamped to 0.3..3 when drawn.
  float size = 1.f;
};

enum class VignetteMode : int32_t { Classic = 0, Masked = 1 };
struct VignetteSettings {
  HAUNT_STRUCT(VignetteSettings)
  static constexpr const char* kGroupName = "VignetteGroup";
  // The post pass draws a vignette only for Classic; with Masked its vignette stays off even when
  // the group is active.
  VignetteMode mode = VignetteMode::Classic;
  glm::vec4 color{0, 0, 0, 1};
  glm::vec2 center{0.5f, 0.5f};
  float intensity = 0.45f;
  // Drawn with a floor of 0.01, so 0 never reaches the shader.
  float smoothness = 0.2f;
  float roundness = 1.f;
  std::string mask;
  float opacity = 1.f;
  bool rounded = false;
};

// No fields: the group's switch is the whole setting. The record still exists to give
// PostProcessGroup its type and name.
struct DitheringSettings {
  HAUNT_STRUCT(DitheringSettings)
  static constexpr const char* kGroupName = "DitheringGroup";
};

// One effect group: its switch and its settings.
template <class S>
struct PostProcessGroup {
  // The function-local static gives each S its own TypeInfo, built on the first call and returned
  // by reference afterwards. Its name comes from S, so the bloom group's is "BloomGroup".
  static ::haunt::TypeInfo& StaticType() {
    static ::haunt::TypeInfo info(S::kGroupName,
                                  [] { return static_cast<const ::haunt::TypeInfo*>(nullptr); });
    return info;
  }
  // Off by default, so a freshly built profile makes MakePost report post-processing as disabled.
  bool active = false;
  S settings;
};

struct PostProcessProfile {
  HAUNT_STRUCT(PostProcessProfile)
  PostProcessGroup<AntialiasingSettings> antialiasing;
  PostProcessGroup<AmbientOcclusionSettings> ambientOcclusion;
  PostProcessGroup<ScreenSpaceReflectionSettings> screenSpaceReflection;
  PostProcessGroup<DepthOfFieldSettings> depthOfField;
  PostProcessGroup<MotionBlurSettings> motionBlur;
  PostProcessGroup<EyeAdaptationSettings> eyeAdaptation;
  PostProcessGroup<BloomSettings> bloom;
  PostProcessGroup<ColorGradingSettings> colorGrading;
  PostProcessGroup<UserLutSettings> userLut;
  PostProcessGroup<ChromaticAberrationSettings> chromaticAberration;
  PostProcessGroup<GrainSettings> grain;
  PostProcessGroup<VignetteSettings> vignette;
  PostProcessGroup<DitheringSettings> dithering;

  // Calls fn(group of a, group of b, ...) for each group, in the order above.
  template <class F, class... P>
  static void ForEachGroup(F&& fn, P&... profiles) {
    // The pack expands to the same member of each profile: with profiles a and b this is
    // fn(a.antialiasing, b.antialiasing). Group types differ from line to line, so fn must be
    // generic, such as a lambda with auto& parameters. A const profile yields const groups. A
    // group added to the struct needs a line here too, or callers of ForEachGroup will pass it
    // over.
    fn(profiles.antialiasing...);
    fn(profiles.ambientOcclusion...);
    fn(profiles.screenSpaceReflection...);
    fn(profiles.depthOfField...);
    fn(profiles.motionBlur...);
    fn(profiles.eyeAdaptation...);
    fn(profiles.bloom...);
    fn(profiles.colorGrading...);
    fn(profiles.userLut...);
    fn(profiles.chromaticAberration...);
    fn(profiles.grain...);
    fn(profiles.vignette...);
    fn(profiles.dithering...);
  }

  // A volume's look applied to `target` at strength t (clamped to 0..1): for each
  // group the volume switches on, the target's group is switched on and gets the
  // blend of `original` (the camera's own settings) towards `volume`, assembled in
  // `working`, whose fields outside the blend keep what they held. A group the
  // volume switches off is switched off, except anti-aliasing, which is left alone.
  static void ApplyVolume(PostProcessProfile& target, const PostProcessProfile& original,
                          const PostProcessProfile& volume, float t, PostProcessProfile& working);
  // Gives `target` the switches of `original` and, for the groups switched on, its settings.
  static void Reset(PostProcessProfile& target, const PostProcessProfile& original);
  // `a` blended towards `b` by t, with a's records as the working start.
  static PostProcessProfile Lerp(const PostProcessProfile& a, const PostProcessProfile& b, float t);
};

// sRGB transfer, used for the bloom threshold.
float GammaToLinear(float v);
float LinearToGamma(float v);

}  // namespace haunt
