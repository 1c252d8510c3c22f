// Checks a screenshot: it decodes, has the expected size and is not one flat colour;
// optional probes X,Y=RRGGBB (pixels from the top-left, hex colour) must match
// within a small tolerance.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: desktop_png_check FILE.png WIDTH HEIGHT [X,Y=RRGGBB ...]\n");
    return 2;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(argv[1], &w, &h, &n, 4);
  if (!px) {
    std::fprintf(stderr, "%s: cannot be decoded (%s)\n", argv[1], stbi_failure_reason());
    return 1;
  }
  int status = 0;
  if (w != std::atoi(argv[2]) || h != std::atoi(argv[3])) {
    std::fprintf(stderr, "%s: %dx%d, expected %sx%s\n", argv[1], w, h, argv[2], argv[3]);
    status = 1;
  }
  size_t differing = 0;
  for (size_t i = 1; i < size_t(w) * size_t(h); ++i)
    if (std::memcmp(px + i * 4, px, 3) != 0) ++differing;
  if (differing == 0) {
    std::fprintf(stderr, "%s: a single flat colour\n", argv[1]);
    status = 1;
  }
  constexpr int kTolerance = 12;  // software rasterisers round blends differently
  for (int a = 4; a < argc; ++a) {
    int x = 0, y = 0;
    unsigned rgb = 0;
    if (std::sscanf(argv[a], "%d,%d=%6x", &x, &y, &rgb) != 3 || x < 0 || y < 0 || x >= w || y >= h) {
      std::fprintf(stderr, "%s: bad probe \"%s\"\n", argv[1], argv[a]);
      status = 1;
      continue;
    }
    const unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
    const int want[3] = {int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb) & 255};
    for (int c = 0; c < 3; ++c)
      if (std::abs(p[c] - want[c]) > kTolerance) {
        std::fprintf(stderr, "%s: pixel %d,%d is %02x%02x%02x, expected %06x\n", argv[1], x, y, p[0], p[1],
                     p[2], rgb);
        status = 1;
        break;
      }
  }
  stbi_image_free(px);
  return status;
}
