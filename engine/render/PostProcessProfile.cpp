#include "engine/render/PostProcessProfile.h"

#include <algorithm>
#include <cmath>

namespace haunt {

HAUNT_ENUM(AntialiasingMethod, {{"Fxaa", 0}, {"Taa", 1}});
HAUNT_ENUM(
    FxaaPreset,
    {{"ExtremePerformance", 0}, {"Performance", 1}, {"Default", 2}, {"Quality", 3}, {"ExtremeQuality", 4}});
HAUNT_ENUM(AmbientOcclusionSampleCount, {{"Lowest", 3}, {"Low", 6}, {"Medium", 10}, {"High", 16}});
HAUNT_ENUM(ReflectionBlendType, {{"PhysicallyBased", 0}, {"Additive", 1}});
HAUNT_ENUM(ReflectionQuality, {{"High", 0}, {"Low", 2}});
HAUNT_ENUM(DepthOfFieldKernelSize, {{"Small", 0}, {"Medium", 1}, {"Large", 2}, {"VeryLarge", 3}});
HAUNT_ENUM(EyeAdaptationType, {{"Progressive", 0}, {"Fixed", 1}});
HAUNT_ENUM(Tonemapper, {{"None", 0}, {"Aces", 1}, {"Neutral", 2}});
HAUNT_ENUM(ColorWheelMode, {{"Linear", 0}, {"Log", 1}});
HAUNT_ENUM(VignetteMode, {{"Classic", 0}, {"Masked", 1}});

#define F(name) t.Field(#name, &Self::name)

HAUNT_REGISTER(AntialiasingSettings) {
  using Self = AntialiasingSettings;
  F(method), F(fxaaPreset), F(taaJitterSpread), F(taaSharpen), F(taaStationaryBlending), F(taaMotionBlending);
}
HAUNT_REGISTER(AmbientOcclusionSettings) {
  using Self = AmbientOcclusionSettings;
  F(intensity), F(radius), F(sampleCount), F(downsampling), F(forceForwardCompatibility), F(highPrecision),
      F(ambientOnly);
}
HAUNT_REGISTER(ScreenSpaceReflectionSettings) {
  using Self = ScreenSpaceReflectionSettings;
  F(blendType), F(reflectionQuality), F(maxDistance), F(iterationCount), F(stepSize), F(widthModifier),
      F(reflectionBlur), F(reflectBackfaces), F(reflectionMultiplier), F(fadeDistance), F(fresnelFade),
      F(fresnelFadePower), F(screenEdgeMaskIntensity);
}
HAUNT_REGISTER(DepthOfFieldSettings) {
  using Self = DepthOfFieldSettings;
  F(focusDistance), F(aperture), F(focalLength), F(useCameraFov), F(kernelSize);
}
HAUNT_REGISTER(MotionBlurSettings) {
  using Self = MotionBlurSettings;
  F(shutterAngle), F(sampleCount), F(frameBlending);
}
HAUNT_REGISTER(EyeAdaptationSettings) {
  using Self = EyeAdaptationSettings;
  F(lowPercent), F(highPercent), F(minLuminance), F(maxLuminance), F(keyValue), F(dynamicKeyValue),
      F(adaptationType), F(speedUp), F(speedDown), F(logMin), F(logMax);
}
HAUNT_REGISTER(BloomSettings) {
  using Self = BloomSettings;
  F(intensity), F(threshold), F(softKnee), F(radius), F(antiFlicker), F(lensDirtTexture),
      F(lensDirtIntensity);
}
HAUNT_REGISTER(ColorGradingCurves) {
  using Self = ColorGradingCurves;
  F(master), F(red), F(green), F(blue), F(hueVsHue), F(hueVsSat), F(satVsSat), F(lumVsSat);
}
HAUNT_REGISTER(ColorGradingSettings) {
  using Self = ColorGradingSettings;
  F(tonemapper), F(neutralBlackIn), F(neutralWhiteIn), F(neutralBlackOut), F(neutralWhiteOut),
      F(neutralWhiteLevel), F(neutralWhiteClip), F(postExposure), F(temperature), F(tint), F(hueShift),
      F(saturation), F(contrast), F(colorFilter), F(channelMixerRed), F(channelMixerGreen),
      F(channelMixerBlue), F(channelMixerEditingChannel), F(wheelMode), F(linearLift), F(linearGamma),
      F(linearGain), F(logSlope), F(logPower), F(logOffset), F(curves);
}
HAUNT_REGISTER(UserLutSettings) {
  using Self = UserLutSettings;
  F(lut), F(contribution);
}
HAUNT_REGISTER(ChromaticAberrationSettings) {
  using Self = ChromaticAberrationSettings;
  F(spectralTexture), F(intensity);
}
HAUNT_REGISTER(GrainSettings) {
  using Self = GrainSettings;
  F(colored), F(intensity), F(luminanceContribution), F(size);
}
HAUNT_REGISTER(VignetteSettings) {
  using Self = VignetteSettings;
  F(mode), F(color), F(center), F(intensity), F(smoothness), F(roundness), F(mask), F(opacity), F(rounded);
}
HAUNT_REGISTER(DitheringSettings) {}

namespace {
template <class S>
void RegisterGroupFields(TypeBuilder<PostProcessGroup<S>>& t) {
  t.Field("active", &PostProcessGroup<S>::active);
  t.Field("settings", &PostProcessGroup<S>::settings);
}
}  // namespace

HAUNT_REGISTER(PostProcessGroup<AntialiasingSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<AmbientOcclusionSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<ScreenSpaceReflectionSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<DepthOfFieldSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<MotionBlurSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<EyeAdaptationSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<BloomSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<ColorGradingSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<UserLutSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<ChromaticAberrationSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<GrainSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<VignetteSettings>) {
  RegisterGroupFields(t);
}
HAUNT_REGISTER(PostProcessGroup<DitheringSettings>) {
  RegisterGroupFields(t);
}

HAUNT_REGISTER(PostProcessProfile) {
  using Self = PostProcessProfile;
  F(antialiasing), F(ambientOcclusion), F(screenSpaceReflection), F(depthOfField), F(motionBlur),
      F(eyeAdaptation), F(bloom), F(colorGrading), F(userLut), F(chromaticAberration), F(grain), F(vignette),
      F(dithering);
}

#undef F

namespace {

template <class T>
T Mix(const T& a, const T& b, float t) {
  return a + (b - a) * t;
}
// Blended, then truncated towards zero.
int32_t MixWhole(int32_t a, int32_t b, float t) {
  return static_cast<int32_t>(float(a) + float(b - a) * t);
}

}  // namespace

float GammaToLinear(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float LinearToGamma(float v) {
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.f / 2.4f) - 0.055f;
}

// In every blend below `a` is the camera's value, `b` the volume's.
bool BlendSettings(AntialiasingSettings& w, const AntialiasingSettings& a, const AntialiasingSettings& b,
                   float t) {
  w.method = b.method;
  if (b.method == AntialiasingMethod::Fxaa) {
    w.fxaaPreset = b.fxaaPreset;
    return true;
  }
  if (b.method == AntialiasingMethod::Taa) {
    w.taaJitterSpread = Mix(a.taaJitterSpread, b.taaJitterSpread, t);
    w.taaStationaryBlending = Mix(a.taaStationaryBlending, b.taaStationaryBlending, t);
    w.taaMotionBlending = Mix(a.taaMotionBlending, b.taaMotionBlending, t);
    w.taaSharpen = Mix(a.taaSharpen, b.taaSharpen, t);
    return true;
  }
  return false;
}

bool BlendSettings(AmbientOcclusionSettings& w, const AmbientOcclusionSettings& a,
                   const AmbientOcclusionSettings& b, float t) {
  w.intensity = Mix(a.intensity, b.intensity, t);
  w.radius = Mix(a.radius, b.radius, t);
  w.sampleCount = b.sampleCount;
  w.downsampling = b.downsampling;
  w.forceForwardCompatibility = b.forceForwardCompatibility;
  w.highPrecision = b.highPrecision;
  w.ambientOnly = b.ambientOnly;
  return true;
}

bool BlendSettings(ScreenSpaceReflectionSettings& w, const ScreenSpaceReflectionSettings& a,
                   const ScreenSpaceReflectionSettings& b, float t) {
  w.maxDistance = Mix(a.maxDistance, b.maxDistance, t);
  w.widthModifier = Mix(a.widthModifier, b.widthModifier, t);
  w.reflectionBlur = Mix(a.reflectionBlur, b.reflectionBlur, t);
  w.reflectionMultiplier = Mix(a.reflectionMultiplier, b.reflectionMultiplier, t);
  w.fadeDistance = Mix(a.fadeDistance, b.fadeDistance, t);
  w.fresnelFade = Mix(a.fresnelFade, b.fresnelFade, t);
  w.fresnelFadePower = Mix(a.fresnelFadePower, b.fresnelFadePower, t);
  w.screenEdgeMaskIntensity = Mix(a.screenEdgeMaskIntensity, b.screenEdgeMaskIntensity, t);
  w.iterationCount = MixWhole(a.iterationCount, b.iterationCount, t);
  w.stepSize = MixWhole(a.stepSize, b.stepSize, t);
  w.blendType = b.blendType;
  w.reflectionQuality = b.reflectionQuality;
  w.reflectBackfaces = b.reflectBackfaces;
  return true;
}

bool BlendSettings(DepthOfFieldSettings& w, const DepthOfFieldSettings& a, const DepthOfFieldSettings& b,
                   float t) {
  w.focusDistance = Mix(a.focusDistance, b.focusDistance, t);
  w.aperture = Mix(a.aperture, b.aperture, t);
  w.focalLength = Mix(a.focalLength, b.focalLength, t);
  w.useCameraFov = b.useCameraFov;
  w.kernelSize = b.kernelSize;
  return true;
}

bool BlendSettings(MotionBlurSettings& w, const MotionBlurSettings& a, const MotionBlurSettings& b, float t) {
  w.shutterAngle = Mix(a.shutterAngle, b.shutterAngle, t);
  w.frameBlending = Mix(a.frameBlending, b.frameBlending, t);
  w.sampleCount = MixWhole(a.sampleCount, b.sampleCount, t);
  return true;
}

bool BlendSettings(EyeAdaptationSettings& w, const EyeAdaptationSettings& a, const EyeAdaptationSettings& b,
                   float t) {
  w.lowPercent = Mix(a.lowPercent, b.lowPercent, t);
  w.highPercent = Mix(a.highPercent, b.highPercent, t);
  w.minLuminance = Mix(a.minLuminance, b.minLuminance, t);
  w.maxLuminance = Mix(a.maxLuminance, b.maxLuminance, t);
  w.keyValue = Mix(a.keyValue, b.keyValue, t);
  w.speedUp = Mix(a.speedUp, b.speedUp, t);
  w.speedDown = Mix(a.speedDown, b.speedDown, t);
  w.logMin = MixWhole(a.logMin, b.logMin, t);
  w.logMax = MixWhole(a.logMax, b.logMax, t);
  w.dynamicKeyValue = b.dynamicKeyValue;
  w.adaptationType = b.adaptationType;
  return true;
}

bool BlendSettings(BloomSettings& w, const BloomSettings& a, const BloomSettings& b, float t) {
  w.intensity = Mix(a.intensity, b.intensity, t);
  w.softKnee = Mix(a.softKnee, b.softKnee, t);
  w.radius = Mix(a.radius, b.radius, t);
  w.lensDirtIntensity = Mix(a.lensDirtIntensity, b.lensDirtIntensity, t);
  // The threshold moves evenly in linear light, not in its gamma-space value.
  w.threshold = LinearToGamma(Mix(GammaToLinear(a.threshold), GammaToLinear(b.threshold), t));
  w.antiFlicker = b.antiFlicker;
  w.lensDirtTexture = a.lensDirtTexture;
  return true;
}

bool BlendSettings(ColorGradingSettings& w, const ColorGradingSettings& a, const ColorGradingSettings& b,
                   float t) {
  w.neutralBlackIn = Mix(a.neutralBlackIn, b.neutralBlackIn, t);
  w.neutralWhiteIn = Mix(a.neutralWhiteIn, b.neutralWhiteIn, t);
  w.neutralBlackOut = Mix(a.neutralBlackOut, b.neutralBlackOut, t);
  w.neutralWhiteOut = Mix(a.neutralWhiteOut, b.neutralWhiteOut, t);
  w.neutralWhiteLevel = Mix(a.neutralWhiteLevel, b.neutralWhiteLevel, t);
  w.neutralWhiteClip = Mix(a.neutralWhiteClip, b.neutralWhiteClip, t);
  w.temperature = Mix(a.temperature, b.temperature, t);
  w.hueShift = Mix(a.hueShift, b.hueShift, t);
  w.contrast = Mix(a.contrast, b.contrast, t);
  w.postExposure = Mix(a.postExposure, b.postExposure, t);
  w.saturation = Mix(a.saturation, b.saturation, t);
  w.tint = Mix(a.tint, b.tint, t);
  w.colorFilter = Mix(a.colorFilter, b.colorFilter, t);
  w.channelMixerRed = Mix(a.channelMixerRed, b.channelMixerRed, t);
  w.channelMixerGreen = Mix(a.channelMixerGreen, b.channelMixerGreen, t);
  w.channelMixerBlue = Mix(a.channelMixerBlue, b.channelMixerBlue, t);
  w.tonemapper = b.tonemapper;
  w.channelMixerEditingChannel = b.channelMixerEditingChannel;
  w.wheelMode = b.wheelMode;
  // Only the wheels of the volume's mode move; the other mode's keep their earlier values.
  if (b.wheelMode == ColorWheelMode::Linear) {
    w.linearLift = Mix(a.linearLift, b.linearLift, t);
    w.linearGamma = Mix(a.linearGamma, b.linearGamma, t);
    w.linearGain = Mix(a.linearGain, b.linearGain, t);
  } else if (b.wheelMode == ColorWheelMode::Log) {
    w.logSlope = Mix(a.logSlope, b.logSlope, t);
    w.logPower = Mix(a.logPower, b.logPower, t);
    w.logOffset = Mix(a.logOffset, b.logOffset, t);
  }
  w.curves = a.curves;
  return true;
}

bool BlendSettings(UserLutSettings& w, const UserLutSettings& a, const UserLutSettings& b, float t) {
  w.contribution = Mix(a.contribution, b.contribution, t);
  w.lut = a.lut;
  return true;
}

bool BlendSettings(ChromaticAberrationSettings& w, const ChromaticAberrationSettings& a,
                   const ChromaticAberrationSettings& b, float t) {
  w.intensity = Mix(a.intensity, b.intensity, t);
  w.spectralTexture = b.spectralTexture;
  return true;
}

bool BlendSettings(GrainSettings& w, const GrainSettings& a, const GrainSettings& b, float t) {
  w.intensity = Mix(a.intensity, b.intensity, t);
  w.luminanceContribution = Mix(a.luminanceContribution, b.luminanceContribution, t);
  w.size = Mix(a.size, b.size, t);
  w.colored = b.colored;
  return true;
}

bool BlendSettings(VignetteSettings& w, const VignetteSettings& a, const VignetteSettings& b, float t) {
  w.color = Mix(a.color, b.color, t);
  w.mode = b.mode;
  if (b.mode == VignetteMode::Classic) {
    w.center = Mix(a.center, b.center, t);
    w.intensity = Mix(a.intensity, b.intensity, t);
    w.smoothness = Mix(a.smoothness, b.smoothness, t);
    w.roundness = Mix(a.roundness, b.roundness, t);
    w.rounded = b.rounded;
  } else if (b.mode == VignetteMode::Masked) {
    w.opacity = Mix(a.opacity, b.opacity, t);
    // A masked vignette inside a volume uses the volume's mask, as the spectral texture does.
    w.mask = b.mask;
  }
  return true;
}

bool BlendSettings(DitheringSettings&, const DitheringSettings&, const DitheringSettings&, float) {
  return true;
}

void PostProcessProfile::ApplyVolume(PostProcessProfile& target, const PostProcessProfile& original,
                                     const PostProcessProfile& volume, float t, PostProcessProfile& working) {
  t = std::isnan(t) ? 0.f : std::clamp(t, 0.f, 1.f);
  ForEachGroup(
      [t](auto& dst, const auto& cam, const auto& vol, auto& work) {
        constexpr bool isAntialiasing =
            std::is_same_v<std::decay_t<decltype(dst.settings)>, AntialiasingSettings>;
        if (!vol.active) {
          if (!isAntialiasing) dst.active = false;
          return;
        }
        dst.active = true;
        dst.settings = vol.settings;
        if (BlendSettings(work.settings, cam.settings, vol.settings, t)) dst.settings = work.settings;
      },
      target, original, volume, working);
}

void PostProcessProfile::Reset(PostProcessProfile& target, const PostProcessProfile& original) {
  ForEachGroup(
      [](auto& dst, const auto& src) {
        dst.active = src.active;
        if (src.active) dst.settings = src.settings;
      },
      target, original);
}

PostProcessProfile PostProcessProfile::Lerp(const PostProcessProfile& a, const PostProcessProfile& b,
                                            float t) {
  PostProcessProfile out = a;
  PostProcessProfile working = a;
  ApplyVolume(out, a, b, t, working);
  return out;
}

}  // namespace haunt
