/*
 * Registers the image-effect settings and blends a camera's profile towards a volume's.
 * ApplyVolume visits the groups one by one: BlendRecord walks the registered fields and applies
 * the rule each was declared with, then SpecialRules fills in the fields whose treatment depends
 * on a mode. Results are built in a working record and copied to the target, so fields that no
 * rule touches keep what the working record held before. Reset brings the target back to the
 * camera's own profile, and Lerp does one blend on fresh copies.
 */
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

// Each field once, with how the volume blend treats it: M mixes, W mixes to a whole number, V takes
// the volume's, C keeps the camera's; F fields follow a mode or a rule of their own (below).
#define F(name) t.Field(#name, &Self::name)
// Mix reads the memory as floats, so this suits float and vector fields only.
#define M(name) F(name).Blend(FieldBlend::Mix)
// MixWhole reads and writes an int32_t, so the field must have that type.
#define W(name) F(name).Blend(FieldBlend::MixWhole)
#define V(name) F(name).Blend(FieldBlend::To)
#define C(name) F(name).Blend(FieldBlend::From)

HAUNT_REGISTER(AntialiasingSettings) {
  using Self = AntialiasingSettings;
  // The fields after `method` are set in SpecialRules, which picks them by the volume's method.
  V(method), F(fxaaPreset), F(taaJitterSpread), F(taaSharpen), F(taaStationaryBlending), F(taaMotionBlending);
}
HAUNT_REGISTER(AmbientOcclusionSettings) {
  using Self = AmbientOcclusionSettings;
  M(intensity), M(radius), V(sampleCount), V(downsampling), V(forceForwardCompatibility), V(highPrecision),
      V(ambientOnly);
}
HAUNT_REGISTER(ScreenSpaceReflectionSettings) {
  using Self = ScreenSpaceReflectionSettings;
  V(blendType), V(reflectionQuality), M(maxDistance), W(iterationCount), W(stepSize), M(widthModifier),
      M(reflectionBlur), V(reflectBackfaces), M(reflectionMultiplier), M(fadeDistance), M(fresnelFade),
      M(fresnelFadePower), M(screenEdgeMaskIntensity);
}
HAUNT_REGISTER(DepthOfFieldSettings) {
  using Self = DepthOfFieldSettings;
  M(focusDistance), M(aperture), M(focalLength), V(useCameraFov), V(kernelSize);
}
HAUNT_REGISTER(MotionBlurSettings) {
  using Self = MotionBlurSettings;
  M(shutterAngle), W(sampleCount), M(frameBlending);
}
HAUNT_REGISTER(EyeAdaptationSettings) {
  using Self = EyeAdaptationSettings;
  M(lowPercent), M(highPercent), M(minLuminance), M(maxLuminance), M(keyValue), V(dynamicKeyValue),
      V(adaptationType), M(speedUp), M(speedDown), W(logMin), W(logMax);
}
HAUNT_REGISTER(BloomSettings) {
  using Self = BloomSettings;
  // The threshold has no mixing rule here because SpecialRules blends it in linear light.
  M(intensity), F(threshold), M(softKnee), M(radius), V(antiFlicker), C(lensDirtTexture),
      M(lensDirtIntensity);
}
HAUNT_REGISTER(ColorGradingCurves) {
  using Self = ColorGradingCurves;
  // These need no rule of their own: ColorGradingSettings copies the whole curves record from the
  // camera.
  F(master), F(red), F(green), F(blue), F(hueVsHue), F(hueVsSat), F(satVsSat), F(lumVsSat);
}
HAUNT_REGISTER(ColorGradingSettings) {
  using Self = ColorGradingSettings;
  // The lift, gamma and gain wheels and the slope, power and offset ones are left to SpecialRules,
  // which moves one set according to wheelMode.
  V(tonemapper), M(neutralBlackIn), M(neutralWhiteIn), M(neutralBlackOut), M(neutralWhiteOut),
      M(neutralWhiteLevel), M(neutralWhiteClip), M(postExposure), M(temperature), M(tint), M(hueShift),
      M(saturation), M(contrast), M(colorFilter), M(channelMixerRed), M(channelMixerGreen),
      M(channelMixerBlue), V(channelMixerEditingChannel), V(wheelMode), F(linearLift), F(linearGamma),
      F(linearGain), F(logSlope), F(logPower), F(logOffset), C(curves);
}
HAUNT_REGISTER(UserLutSettings) {
  using Self = UserLutSettings;
  C(lut), M(contribution);
}
HAUNT_REGISTER(ChromaticAberrationSettings) {
  using Self = ChromaticAberrationSettings;
  V(spectralTexture), M(intensity);
}
HAUNT_REGISTER(GrainSettings) {
  using Self = GrainSettings;
  V(colored), M(intensity), M(luminanceContribution), M(size);
}
HAUNT_REGISTER(VignetteSettings) {
  using Self = VignetteSettings;
  V(mode), M(color), F(center), F(intensity), F(smoothness), F(roundness), F(mask), F(opacity), F(rounded);
}
// With no fields to blend, this group carries nothing but its `active` switch.
HAUNT_REGISTER(DitheringSettings) {}

#undef C
#undef V
#undef W
#undef M

namespace {
// Every PostProcessGroup instantiation is a separate type and needs its own registration; this
// holds the fields they share.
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
  // No blend rules at this level, since ApplyVolume goes through the groups with ForEachGroup and
  // blends the settings inside them.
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
  // From 3 to 6 at t = 0.5 the mix is 4.5 and the result 4; from -3 to -4 it is -3.5 and the
  // result -3.
  return static_cast<int32_t>(float(a) + float(b - a) * t);
}

}  // namespace

float GammaToLinear(float v) {
  // The sRGB curve: a straight piece near black, a power above it. 0.5 becomes about 0.214.
  // Negative values take the straight piece, so pow never gets a negative base.
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float LinearToGamma(float v) {
  // The inverse of GammaToLinear. The two must stay matched, or a bloom threshold would shift even
  // when both sides of the blend are equal.
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.f / 2.4f) - 0.055f;
}

namespace {

// Tells the field cloner to keep object references as they are, so a copied setting points at the
// same object as its source.
struct SameObjects : CloneContext {
  Object* Remap(Object* original) override { return original; }
};

// The registry's part of a blend: every field of the record by its declared rule.
void BlendRecord(const TypeInfo& type, void* w, const void* a, const void* b, float t) {
  SameObjects same;
  // `address` wants a mutable pointer, so const is cast away here even for the two source records.
  auto at = [](const FieldInfo& f, const void* self) { return f.address(const_cast<void*>(self)); };
  for (const FieldInfo& f : type.fields) {
    void* dst = at(f, w);
    switch (f.blend) {
      // The working record's value stays, either for SpecialRules to overwrite or as the result of
      // an earlier blend.
      case FieldBlend::Keep:
        break;
      case FieldBlend::To:
        f.clone(dst, at(f, b), same);
        break;
      case FieldBlend::From:
        f.clone(dst, at(f, a), same);
        break;
      case FieldBlend::MixWhole:
        *static_cast<int32_t*>(dst) =
            MixWhole(*static_cast<const int32_t*>(at(f, a)), *static_cast<const int32_t*>(at(f, b)), t);
        break;
      case FieldBlend::Mix: {
        // Any kind that is not a vector counts as one float, so an integer or bool field must be
        // declared with another rule.
        const int n = f.kind == FieldKind::Vec2   ? 2
                      : f.kind == FieldKind::Vec3 ? 3
                      : f.kind == FieldKind::Vec4 ? 4
                                                  : 1;
        const auto* pa = static_cast<const float*>(at(f, a));
        const auto* pb = static_cast<const float*>(at(f, b));
        auto* pw = static_cast<float*>(dst);
        for (int i = 0; i < n; ++i) pw[i] = Mix(pa[i], pb[i], t);
        break;
      }
    }
  }
}

// The rules no single field can carry: fields that move only in one mode, and the bloom threshold.
// `a` is the camera's record, `b` the volume's. False when the result must not be used.
template <class S>
bool SpecialRules(S&, const S&, const S&, float) {
  // Groups without a specialization below need nothing beyond the registry's rules.
  return true;
}

// The specializations have to be declared before BlendSettings is instantiated for their types, so
// keep new ones above it.
template <>
bool SpecialRules(AntialiasingSettings& w, const AntialiasingSettings& a, const AntialiasingSettings& b,
                  float t) {
  // A preset has no halfway value, so the volume's applies at once, even at t = 0. The temporal
  // fields are left alone.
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
  // For a method outside the enum the working record is rejected and ApplyVolume leaves the
  // volume's settings in the target.
  return false;
}

// Between thresholds 0 and 1 at t = 0.5 the linear value is 0.5, which is stored as about 0.735 in
// gamma space.
template <>
bool SpecialRules(BloomSettings& w, const BloomSettings& a, const BloomSettings& b, float t) {
  // The threshold moves evenly in linear light, not in its gamma-space value.
  w.threshold = LinearToGamma(Mix(GammaToLinear(a.threshold), GammaToLinear(b.threshold), t));
  return true;
}

template <>
bool SpecialRules(ColorGradingSettings& w, const ColorGradingSettings& a, const ColorGradingSettings& b,
                  float t) {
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
  // An unknown wheel mode moves no wheels, but the rest of the blend is still used.
  return true;
}

template <>
bool SpecialRules(VignetteSettings& w, const VignetteSettings& a, const VignetteSettings& b, float t) {
  // Opacity and mask are not touched in this mode, and the Masked branch in turn leaves the
  // classic shape fields alone.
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

template <class S>
bool BlendSettings(S& w, const S& a, const S& b, float t) {
  // BlendRecord works on untyped pointers, so the type passed must be that of all three records.
  BlendRecord(S::StaticType(), &w, &a, &b, t);
  return SpecialRules(w, a, b, t);
}

}  // namespace

// `target` and `original` must be separate records: the target's settings are overwritten with the
// volume's before the camera's are read. Passing the same `working` to successive calls carries
// over the fields that the current mode does not move.
void PostProcessProfile::ApplyVolume(PostProcessProfile& target, const PostProcessProfile& original,
                                     const PostProcessProfile& volume, float t, PostProcessProfile& working) {
  // clamp lets NaN through, and it would then spread into every mixed field; 0 stands for the
  // camera's end of the blend.
  t = std::isnan(t) ? 0.f : std::clamp(t, 0.f, 1.f);
  ForEachGroup(
      [t](auto& dst, const auto& cam, const auto& vol, auto& work) {
        constexpr bool isAntialiasing =
            std::is_same_v<std::decay_t<decltype(dst.settings)>, AntialiasingSettings>;
        if (!vol.active) {
          // A group the volume has off is switched off in the target whatever t is. Antialiasing
          // is the exception and stays as the target had it.
          if (!isAntialiasing) dst.active = false;
          return;
        }
        // Switches do not fade: even at t = 0 the group is on and its V fields are the volume's.
        // The camera's own `active` is not asked, so a group it has off still blends from its
        // stored settings.
        dst.active = true;
        // The fallback for when BlendSettings returns false.
        dst.settings = vol.settings;
        if (BlendSettings(work.settings, cam.settings, vol.settings, t)) dst.settings = work.settings;
      },
      target, original, volume, working);
}

void PostProcessProfile::Reset(PostProcessProfile& target, const PostProcessProfile& original) {
  ForEachGroup(
      [](auto& dst, const auto& src) {
        dst.active = src.active;
        // Settings of a group that is off are not copied, so the target may still hold blended
        // values there.
        if (src.active) dst.settings = src.settings;
      },
      target, original);
}

PostProcessProfile PostProcessProfile::Lerp(const PostProcessProfile& a, const PostProcessProfile& b,
                                            float t) {
  // Starting from `a` keeps its antialiasing when `b` has that group off.
  PostProcessProfile out = a;
  // Also a copy of `a`, so fields of the mode not in use come from there: if `b` uses the Log
  // wheels, the linear ones are those of `a`.
  PostProcessProfile working = a;
  ApplyVolume(out, a, b, t, working);
  return out;
}

}  // namespace haunt
