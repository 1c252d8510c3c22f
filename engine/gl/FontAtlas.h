#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace haunt {

// Glyphs of one TrueType font rasterised once into a single-channel atlas: Latin,
// Latin-1, Cyrillic and common punctuation. A white block in the bottom-right corner
// lets untextured quads share the atlas with text.
class FontAtlas {
 public:
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  struct Glyph {
    glm::vec2 uv0, uv1;  // atlas fractions, top-left and bottom-right
    glm::vec2 min, max;  // quad relative to the pen on the baseline, pixels, y down
    float advance = 0;
  };

  // False with `error` when the file cannot be read or the glyphs do not fit.
  bool Bake(const std::string& ttfPath, float pixelHeight, std::string& error);

  const Glyph* Find(uint32_t codepoint) const;
  size_t glyphCount() const { return glyphs_.size(); }
  float pixelHeight() const { return pixelHeight_; }
  float ascent() const { return ascent_; }    // pixels above the baseline at the bake size
  float descent() const { return descent_; }  // pixels below it (positive)
  float lineHeight() const { return ascent_ + descent_ + lineGap_; }
  // Advance width of one line at the bake size; unknown characters count as '?'.
  float Measure(std::string_view utf8) const;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  glm::vec2 whiteUv() const { return whiteUv_; }

  // Invalid sequences decode as U+FFFD.
  static std::vector<uint32_t> DecodeUtf8(std::string_view s);

 private:
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  float pixelHeight_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0;
  glm::vec2 whiteUv_{0};
};

}  // namespace haunt
