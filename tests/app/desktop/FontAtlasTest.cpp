/*
 * Bakes a real font into a one-channel atlas and checks the glyph metrics, the pixels behind the
 * texture coordinates and text measuring. The baking test depends on a font installed on the
 * machine, while the failure and UTF-8 tests need none. Decoding is checked apart from baking
 * because it is a static function.
 */
#include "engine/gl/FontAtlas.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace haunt {
namespace {

TEST(FontAtlas, BakesLatinAndCyrillicWithAWhiteBlock) {
  // A machine without the font skips the test instead of failing it.
  if (!std::filesystem::exists(FontAtlas::kDefaultFont)) GTEST_SKIP() << "no DejaVu font installed";
  FontAtlas f;
  std::string error;
  ASSERT_TRUE(f.Bake(FontAtlas::kDefaultFont, 32, error)) << error;
  EXPECT_GT(f.glyphCount(), 250u);
  for (uint32_t cp : {uint32_t('A'), uint32_t('g'), 0x416u /* Ж */, 0x44Fu /* я */, 0x2026u /* … */}) {
    const auto* g = f.Find(cp);
    ASSERT_NE(g, nullptr) << cp;
    EXPECT_GT(g->advance, 0.f);
    EXPECT_LT(g->min.y, 0.f) << "ink above the baseline (y down)";
    EXPECT_LT(g->uv0.x, g->uv1.x);
    // The glyph's ink is in the atlas where its uvs point.
    int x0 = int(g->uv0.x * float(f.width())), y0 = int(g->uv0.y * float(f.height()));
    int x1 = int(g->uv1.x * float(f.width())), y1 = int(g->uv1.y * float(f.height()));
    // Counts the pixels brighter than 128 inside the glyph's rectangle, which catches coordinates
    // that point at an empty part of the atlas.
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ink += f.pixels()[size_t(y) * size_t(f.width()) + size_t(x)] > 128;
    EXPECT_GT(ink, 0) << cp;
  }
  EXPECT_EQ(f.Find(0x4E00), nullptr) << "outside the baked ranges";
  EXPECT_GT(f.ascent(), 0.f);
  EXPECT_GT(f.lineHeight(), f.ascent());
  glm::vec2 w = f.whiteUv();
  // The index is row times width plus column, one byte a pixel; the white spot must be at full
  // value.
  EXPECT_EQ(f.pixels()[size_t(w.y * float(f.height())) * size_t(f.width()) + size_t(w.x * float(f.width()))],
            255);

  EXPECT_FLOAT_EQ(f.Measure("AA"), 2 * f.Find('A')->advance);
  // The three bytes encode U+4E00, the character that Find has just failed to return.
  EXPECT_FLOAT_EQ(f.Measure("\xE4\xB8\x80"), f.Find('?')->advance) << "unknown characters measure as '?'";
  EXPECT_GT(f.Measure("Загрузка"), f.Measure("Загр"));
}

TEST(FontAtlas, MissingFontFails) {
  FontAtlas f;
  std::string error;
  EXPECT_FALSE(f.Bake("/nonexistent/font.ttf", 32, error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_EQ(f.Find('A'), nullptr);
}

TEST(FontAtlas, DecodesUtf8) {
  using V = std::vector<uint32_t>;
  EXPECT_EQ(FontAtlas::DecodeUtf8("aЖ€\xF0\x9F\x98\x80"), (V{'a', 0x416, 0x20AC, 0x1F600}));
  EXPECT_EQ(FontAtlas::DecodeUtf8("\xD0"), (V{0xFFFD})) << "cut short";
  EXPECT_EQ(FontAtlas::DecodeUtf8("\x80z"), (V{0xFFFD, 'z'})) << "a stray continuation byte";
  // E2 82 opens a three-byte sequence that z cuts off. Each of the two bytes becomes its own
  // replacement character, and z is kept.
  EXPECT_EQ(FontAtlas::DecodeUtf8("\xE2\x82z"), (V{0xFFFD, 0xFFFD, 'z'}));
}

}  // namespace
}  // namespace haunt
