/*
 * Rasterises ranges of a TrueType font into one atlas with stb_truetype, then answers glyph
 * look-ups and width queries from the result. Bake must succeed before Find returns any glyph,
 * since it fills the table that Find and Measure read. Measure decodes UTF-8 first, so both work
 * on code points rather than bytes.
 */
#include "engine/gl/FontAtlas.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace haunt {

namespace {
struct Range {
  uint32_t first, count;
};
// Each pair is a first code point and a count, so {0x20, 0x5F} covers 0x20 through 0x7E.
constexpr Range kRanges[] = {{0x20, 0x5F}, {0xA0, 0x60}, {0x400, 0x60}, {0x2010, 0x20}};
constexpr int kWhite = 4;  // side of the white block
}  // namespace

bool FontAtlas::Bake(const std::string& ttfPath, float pixelHeight, std::string& error) {
  std::ifstream in(ttfPath, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    error = "font " + ttfPath + ": cannot be read";
    return false;
  }
  width_ = height_ = 1024;
  pixels_.assign(size_t(width_) * size_t(height_), 0);
  stbtt_pack_context pc;
  stbtt_PackBegin(&pc, pixels_.data(), width_, height_, 0, 1, nullptr);
  stbtt_PackSetOversampling(&pc, 1, 1);
  std::vector<std::vector<stbtt_packedchar>> packed;
  std::vector<stbtt_pack_range> ranges;
  // Every inner vector gets its full size here, because the packer writes through the raw data
  // pointers taken in the next loop.
  for (const auto& r : kRanges) packed.emplace_back(r.count);
  for (size_t i = 0; i < std::size(kRanges); ++i) {
    stbtt_pack_range pr{};
    pr.font_size = pixelHeight;
    pr.first_unicode_codepoint_in_range = int(kRanges[i].first);
    pr.num_chars = int(kRanges[i].count);
    pr.chardata_for_range = packed[i].data();
    ranges.push_back(pr);
  }
  int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges.data(), int(ranges.size()));
  stbtt_PackEnd(&pc);
  if (!ok) {
    error = "font " + ttfPath + ": glyphs do not fit the atlas";
    return false;
  }
  glyphs_.clear();
  for (size_t i = 0; i < std::size(kRanges); ++i)
    for (uint32_t k = 0; k < kRanges[i].count; ++k) {
      const stbtt_packedchar& c = packed[i][k];
      uint32_t cp = kRanges[i].first + k;
      // Glyph index 0 is the font's missing-glyph box. Leaving it out lets Find return null, so
      // callers can fall back to '?'; the space stays for its advance.
      if (stbtt_FindGlyphIndex(&info, int(cp)) == 0 && cp != ' ') continue;  // not in the font
      Glyph g;
      g.uv0 = {float(c.x0) / float(width_), float(c.y0) / float(height_)};
      g.uv1 = {float(c.x1) / float(width_), float(c.y1) / float(height_)};
      g.min = {c.xoff, c.yoff};
      g.max = {c.xoff2, c.yoff2};
      g.advance = c.xadvance;
      glyphs_[cp] = g;
    }
  float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  ascent_ = float(asc) * scale;
  // The font stores its descent as a negative number below the baseline; the sign is flipped to
  // keep descent_ positive.
  descent_ = float(-desc) * scale;
  lineGap_ = float(gap) * scale;
  pixelHeight_ = pixelHeight;
  // The packer fills from the top; the bottom-right corner stays free at these sizes.
  for (int y = height_ - kWhite; y < height_; ++y)
    for (int x = width_ - kWhite; x < width_; ++x) pixels_[size_t(y) * size_t(width_) + size_t(x)] = 255;
  // The centre of the block, 1022/1024 on both axes, so linear filtering blends only white texels.
  whiteUv_ = {(float(width_) - kWhite * 0.5f) / float(width_),
              (float(height_) - kWhite * 0.5f) / float(height_)};
  return true;
}

const FontAtlas::Glyph* FontAtlas::Find(uint32_t cp) const {
  auto it = glyphs_.find(cp);
  return it == glyphs_.end() ? nullptr : &it->second;
}

float FontAtlas::Measure(std::string_view utf8) const {
  float w = 0;
  for (uint32_t cp : DecodeUtf8(utf8)) {
    const Glyph* g = Find(cp);
    if (!g) g = Find('?');
    if (g) w += g->advance;
  }
  return w;
}

std::vector<uint32_t> FontAtlas::DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    auto b = uint8_t(s[i]);
    // The lead byte gives the number of continuation bytes, 0 to 3; -1 marks a byte that cannot
    // start a character.
    int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (n < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits. For C3 A9, n is 1, the mask is 0x1F and the payload 3;
    // appending 0x29 gives 0xE9.
    uint32_t cp = n == 0 ? b : (b & (0x3F >> n));
    bool bad = false;
    for (int k = 1; k <= n; ++k) {
      if (i + size_t(k) >= s.size() || (uint8_t(s[i + size_t(k)]) & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      cp = (cp << 6) | (uint8_t(s[i + size_t(k)]) & 0x3F);
    }
    if (bad) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so a valid character right after a truncated sequence is
      // still decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(n) + 1;
  }
  return out;
}

}  // namespace haunt
