/*
 * Checks how a volume's post-processing profile is mixed into a camera's, how a profile is reset,
 * and how it is saved and loaded through its type information. Each blend test sets only the
 * fields it cares about and relies on the defaults for the rest, then calls Apply and reads the
 * target. The working record is carried over between Apply calls, so what one blend leaves there
 * can show up in the next, and the order of the steps within a test matters. The last test covers
 * which camera counts as the main one and when it has a profile.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessProfile.h"
#include "tests/engine/render/JsonContexts.h"

namespace haunt::test {
namespace {

// A camera profile (a), a volume profile (b) and the working records, as a volume blend uses them.
struct Blend {
  // Strength 0 gives the camera's values and 1 the volume's. Fields that a blend does not touch
  // reach the target from working, which is why some tests fill it with a value found on neither
  // side.
  PostProcessProfile camera, volume, target, working;
  void Apply(float t) { PostProcessProfile::ApplyVolume(target, camera, volume, t, working); }
};

TEST(PostProcessBlend, FloatsBlendWholeNumbersTruncateAndSwitchesFollowTheVolume) {
  Blend b;
  b.camera.motionBlur.active = true;
  b.camera.motionBlur.settings = {180.f, 10, 0.f};
  b.volume.motionBlur.active = true;
  b.volume.motionBlur.settings = {360.f, 0, 1.f};
  b.camera.eyeAdaptation.settings.logMin = -8;
  b.volume.eyeAdaptation.settings.logMin = 4;
  b.volume.eyeAdaptation.active = true;
  b.camera.bloom.active = true;  // the volume leaves bloom off
  b.Apply(0.21f);
  EXPECT_TRUE(b.target.motionBlur.active);
  // 180 + (360 - 180) * 0.21 = 217.8.
  EXPECT_FLOAT_EQ(b.target.motionBlur.settings.shutterAngle, 180.f + 180.f * 0.21f);
  EXPECT_FLOAT_EQ(b.target.motionBlur.settings.frameBlending, 0.21f);
  // Whole numbers drop their fraction: 10 + (0 - 10) * 0.21 = 7.9 becomes 7. The negative case
  // below tells truncation from rounding down, which would give -6.
  EXPECT_EQ(b.target.motionBlur.settings.sampleCount, 7);  // 7.9
  EXPECT_EQ(b.target.eyeAdaptation.settings.logMin, -5);   // -5.48, towards zero
  EXPECT_FALSE(b.target.bloom.active);

  b.Apply(3.f);  // strength is clamped
  EXPECT_FLOAT_EQ(b.target.motionBlur.settings.shutterAngle, 360.f);
  // Getting 180 back right after a full-strength blend shows that each blend starts from the
  // camera's record and not from the last target.
  b.Apply(-1.f);
  EXPECT_FLOAT_EQ(b.target.motionBlur.settings.shutterAngle, 180.f);
}

TEST(PostProcessBlend, AntialiasingIsLeftAloneWhenOffAndFollowsTheVolumesMethod) {
  Blend b;
  // The target gets settings of its own first, so a blend that wrote to this group while the
  // volume has it off would be noticed.
  b.target.antialiasing.active = true;
  b.target.antialiasing.settings.fxaaPreset = FxaaPreset::Quality;
  b.Apply(0.5f);
  EXPECT_TRUE(b.target.antialiasing.active);
  EXPECT_EQ(b.target.antialiasing.settings.fxaaPreset, FxaaPreset::Quality);

  b.volume.antialiasing.active = true;
  b.volume.antialiasing.settings.method = AntialiasingMethod::Taa;
  b.volume.antialiasing.settings.taaSharpen = 1.3f;
  b.volume.antialiasing.settings.fxaaPreset = FxaaPreset::ExtremeQuality;
  // A third preset, different from the target's and the volume's, so the result shows which record
  // it came from.
  b.working.antialiasing.settings.fxaaPreset = FxaaPreset::Performance;
  b.Apply(0.5f);
  EXPECT_EQ(b.target.antialiasing.settings.method, AntialiasingMethod::Taa);
  // Halfway between the camera's default of 0.3 and the volume's 1.3.
  EXPECT_FLOAT_EQ(b.target.antialiasing.settings.taaSharpen, 0.8f);
  // Fields outside the method's blend keep the working record's value.
  EXPECT_EQ(b.target.antialiasing.settings.fxaaPreset, FxaaPreset::Performance);

  b.volume.antialiasing.settings.method = AntialiasingMethod::Fxaa;
  // Under Fxaa this value must not be picked up. The 0.8 expected below is what the previous blend
  // left in the working record; the camera's own value is still 0.3.
  b.volume.antialiasing.settings.taaSharpen = 9.f;
  b.Apply(0.5f);
  EXPECT_EQ(b.target.antialiasing.settings.fxaaPreset, FxaaPreset::ExtremeQuality);
  EXPECT_FLOAT_EQ(b.target.antialiasing.settings.taaSharpen, 0.8f);

  // An unknown method: the camera keeps the volume's record as it is.
  b.volume.antialiasing.settings.method = static_cast<AntialiasingMethod>(5);
  b.Apply(0.5f);
  EXPECT_FLOAT_EQ(b.target.antialiasing.settings.taaSharpen, 9.f);
}

TEST(PostProcessBlend, ModesPickWhichFieldsMoveAndTexturesComeFromTheirSide) {
  Blend b;
  auto& camCg = b.camera.colorGrading.settings;
  auto& volCg = b.volume.colorGrading.settings;
  b.volume.colorGrading.active = true;
  camCg.curves.master = {{0, 0}, {1, 1}};
  volCg.curves.master = {{0, 1}};
  volCg.tonemapper = Tonemapper::Aces;
  volCg.wheelMode = ColorWheelMode::Linear;
  volCg.linearLift = glm::vec4(1);
  // The wheel mode is Linear, so this log-mode value must be ignored. The working record gets 0.25
  // below to tell "left alone" from "blended".
  volCg.logSlope = glm::vec4(1);
  volCg.saturation = 2.f;
  b.working.colorGrading.settings.logSlope = glm::vec4(0.25f);
  b.Apply(0.5f);
  const auto& cg = b.target.colorGrading.settings;
  // An enum can't be averaged, so the volume's tonemapper applies in full even at half strength.
  EXPECT_EQ(cg.tonemapper, Tonemapper::Aces);
  EXPECT_EQ(cg.linearLift, glm::vec4(0.5f));
  EXPECT_EQ(cg.logSlope, glm::vec4(0.25f));  // the other mode's wheels stay
  EXPECT_FLOAT_EQ(cg.saturation, 1.5f);
  // Curves aren't mixed either, but here the camera's side wins.
  EXPECT_EQ(cg.curves, camCg.curves);

  b.volume.vignette.active = true;
  auto& vol = b.volume.vignette.settings;
  vol.mode = VignetteMode::Masked;
  vol.mask = "textures/mask";
  vol.opacity = 0.f;
  // In Masked mode only opacity, mask and color are expected to follow the volume. Intensity is
  // set here to prove that it stays at the working record's value.
  vol.intensity = 1.f;
  vol.color = {1, 1, 1, 1};
  b.Apply(0.5f);
  // The camera's default opacity is 1 and the volume's is 0, so half strength gives 0.5.
  EXPECT_FLOAT_EQ(b.target.vignette.settings.opacity, 0.5f);
  EXPECT_EQ(b.target.vignette.settings.mask, "textures/mask");
  EXPECT_FLOAT_EQ(b.target.vignette.settings.intensity, b.working.vignette.settings.intensity);
  EXPECT_EQ(b.target.vignette.settings.color, glm::vec4(0.5f, 0.5f, 0.5f, 1));

  b.camera.bloom.settings.lensDirtTexture = "dirt/camera";
  b.volume.bloom.settings.lensDirtTexture = "dirt/volume";
  b.camera.userLut.settings.lut = "lut/camera";
  b.volume.userLut.settings.lut = "lut/volume";
  b.volume.chromaticAberration.settings.spectralTexture = "spectral/volume";
  // All three groups must be on in the volume for their blends to run. Texture names can't be
  // mixed, and the side differs by group: bloom dirt and the user LUT come from the camera, the
  // spectral texture from the volume.
  b.volume.bloom.active = b.volume.userLut.active = b.volume.chromaticAberration.active = true;
  b.Apply(0.5f);
  EXPECT_EQ(b.target.bloom.settings.lensDirtTexture, "dirt/camera");
  EXPECT_EQ(b.target.userLut.settings.lut, "lut/camera");
  EXPECT_EQ(b.target.chromaticAberration.settings.spectralTexture, "spectral/volume");
}

TEST(PostProcessBlend, BloomThresholdMovesInLinearLight) {
  // The two conversions must undo each other, also near zero and above 1, since a threshold may
  // exceed 1.
  for (float v : {0.f, 0.02f, 0.5f, 1.1f, 3.f}) EXPECT_NEAR(LinearToGamma(GammaToLinear(v)), v, 1e-5) << v;
  Blend b;
  b.camera.bloom.settings.threshold = 0.5f;
  b.volume.bloom.settings.threshold = 1.5f;
  b.volume.bloom.active = true;
  b.Apply(0.5f);
  const float want = LinearToGamma((GammaToLinear(0.5f) + GammaToLinear(1.5f)) / 2);
  EXPECT_FLOAT_EQ(b.target.bloom.settings.threshold, want);
  // Averaging the thresholds directly gives (0.5 + 1.5) / 2 = 1.0, so this limit fails if the
  // conversion to linear is dropped.
  EXPECT_GT(want, 1.05f);  // well away from the gamma-space midpoint
}

TEST(PostProcessBlend, ResetRestoresSwitchesAndTheSettingsOfGroupsThatAreOn) {
  PostProcessProfile original, target;
  original.bloom.active = true;
  original.bloom.settings.intensity = 2.f;
  original.grain.active = false;
  original.grain.settings.size = 3.f;
  target.bloom.active = false;
  target.bloom.settings.intensity = 7.f;
  target.grain.active = true;
  target.grain.settings.size = 0.5f;
  // The original decides which settings are copied, not the target: bloom is off in the target but
  // on in the original, so its intensity goes from 7 back to 2. Grain is the reverse, so only its
  // switch is restored and the size stays 0.5.
  PostProcessProfile::Reset(target, original);
  EXPECT_TRUE(target.bloom.active);
  EXPECT_FLOAT_EQ(target.bloom.settings.intensity, 2.f);
  EXPECT_FALSE(target.grain.active);
  EXPECT_FLOAT_EQ(target.grain.settings.size, 0.5f);

  PostProcessProfile other;
  other.bloom.active = true;
  other.bloom.settings.intensity = 4.f;
  // 2 + (4 - 2) * 0.25 = 2.5.
  EXPECT_FLOAT_EQ(PostProcessProfile::Lerp(original, other, 0.25f).bloom.settings.intensity, 2.5f);
}

TEST(PostProcessProfile, EveryGroupRoundTripsThroughTheRegistry) {
  const TypeInfo& type = PostProcessProfile::StaticType();
  const char* groups[] = {"antialiasing",
                          "ambientOcclusion",
                          "screenSpaceReflection",
                          "depthOfField",
                          "motionBlur",
                          "eyeAdaptation",
                          "bloom",
                          "colorGrading",
                          "userLut",
                          "chromaticAberration",
                          "grain",
                          "vignette",
                          "dithering"};
  // The count catches a registered group that is absent from this list; the lookups below catch a
  // listed one that isn't registered.
  EXPECT_EQ(type.fields.size(), std::size(groups));
  for (const char* g : groups) ASSERT_TRUE(type.FindField(g)) << g;

  PostProcessProfile p;
  p.screenSpaceReflection.active = true;
  p.screenSpaceReflection.settings.iterationCount = 17;
  p.screenSpaceReflection.settings.reflectionQuality = ReflectionQuality::High;
  p.colorGrading.settings.curves.red = {{0.5f, 0.25f}};
  p.vignette.settings.center = {0.1f, 0.9f};
  TestWriteContext w;
  Json j;
  type.WriteStruct(&p, j, w);
  // Enums are written by name, not by number.
  EXPECT_EQ(j["screenSpaceReflection"]["settings"]["reflectionQuality"], "High");

  PostProcessProfile q;
  TestReadContext r;
  type.ReadStruct(&q, j, r);
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  EXPECT_TRUE(q.screenSpaceReflection.active);
  EXPECT_EQ(q.screenSpaceReflection.settings.iterationCount, 17);
  EXPECT_EQ(q.screenSpaceReflection.settings.reflectionQuality, ReflectionQuality::High);
  EXPECT_EQ(q.colorGrading.settings.curves.red, p.colorGrading.settings.curves.red);
  EXPECT_EQ(q.vignette.settings.center, p.vignette.settings.center);

  TestReadContext bad;
  // One wrong type must yield exactly one error. TestReadContext puts Location() before the
  // message, so the text can tell which group the value was in.
  type.ReadStruct(&q, Json::parse(R"({"bloom": {"settings": {"intensity": "loud"}}})"), bad);
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_NE(bad.errors[0].find("bloom"), std::string::npos) << bad.errors[0];
}

TEST(Camera, HasAProfileOnlyWithPostProcessingOnAndMainIsTheLowestDepth) {
  World world;
  auto* a = world.CreateObject("a").AddComponent<Camera>();
  auto* b = world.CreateObject("b").AddComponent<Camera>();
  EXPECT_EQ(a->profile(), nullptr);
  PostProcessProfile p;
  p.grain.active = true;
  a->SetProfile(p);
  ASSERT_TRUE(a->profile());
  EXPECT_TRUE(a->profile()->grain.active);
  a->ClearProfile();
  EXPECT_EQ(a->profile(), nullptr);

  // Both cameras still have the default depth, so the tie goes to the one created first.
  EXPECT_EQ(Camera::Main(world), a);
  b->depth = -1;
  EXPECT_EQ(Camera::Main(world), b);
  // The camera with the lowest depth loses its place once its object is inactive.
  b->gameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(world), a);
}

}  // namespace
}  // namespace haunt::test
