// Checks a screenshot: it decodes, has the expected size and is not one flat colour.
// Optional checks, pixels from the top-left:
//   X,Y=RRGGBB                      the pixel matches the colour within a small tolerance;
//   has=RRGGBB                      some pixel of the picture does;
//   differs=OTHER.png,X0,Y0,X1,Y1,F at least the fraction F of the box's pixels differ from OTHER's.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

// Exits with 2 for too few arguments, 1 if a check fails and 0 otherwise. Only an undecodable
// picture ends the run early; the later checks just set status, so one run reports every failed
// check.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: desktop_png_check FILE.png WIDTH HEIGHT [X,Y=RRGGBB ...]\n");
    return 2;
  }
  int w = 0, h = 0, n = 0;
  // Asking for 4 channels makes a pixel 4 bytes whatever the file holds, which the index
  // arithmetic below relies on; n receives the file's own channel count.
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
  // Compares each pixel with the first one, over three bytes, so a difference in alpha alone still
  // counts as flat.
  for (size_t i = 1; i < size_t(w) * size_t(h); ++i)
    if (std::memcmp(px + i * 4, px, 3) != 0) ++differing;
  if (differing == 0) {
    std::fprintf(stderr, "%s: a single flat colour\n", argv[1]);
    status = 1;
  }
  constexpr int kTolerance = 12;  // software rasterisers round blends differently
  auto near = [&](const unsigned char* p, unsigned rgb, int tolerance) {
    // Splits the packed colour into channels: ff8000 becomes 255, 128, 0. Each channel is judged
    // on its own, so with a tolerance of 12 a wanted 128 accepts 116 to 140.
    const int want[3] = {int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb) & 255};
    for (int c = 0; c < 3; ++c)
      if (std::abs(p[c] - want[c]) > tolerance) return false;
    return true;
  };
  for (int a = 4; a < argc; ++a) {
    unsigned rgb = 0;
    // The argument forms are tried in turn, and the first two end with continue, so only what
    // matches neither is read as a pixel probe.
    if (std::sscanf(argv[a], "has=%6x", &rgb) == 1) {
      bool found = false;
      for (size_t i = 0; i < size_t(w) * size_t(h) && !found; ++i) found = near(px + i * 4, rgb, kTolerance);
      if (!found) {
        std::fprintf(stderr, "%s: no pixel near %06x\n", argv[1], rgb);
        status = 1;
      }
      continue;
    }
    char other[512];
    int x0, y0, x1, y1;
    float fraction;
    // The 511 leaves room for the terminating zero in the buffer. The name ends at the first
    // comma, so the other picture's path cannot contain one.
    if (std::sscanf(argv[a], "differs=%511[^,],%d,%d,%d,%d,%f", other, &x0, &y0, &x1, &y1, &fraction) == 6) {
      int ow = 0, oh = 0, on = 0;
      unsigned char* o = stbi_load(other, &ow, &oh, &on, 4);
      // The box excludes x1 and y1, so they may equal the width and height. Refusing an empty box
      // also keeps the division below from having a zero divisor.
      if (!o || ow != w || oh != h || x0 < 0 || y0 < 0 || x1 > w || y1 > h || x0 >= x1 || y0 >= y1) {
        std::fprintf(stderr, "%s: cannot compare with %s\n", argv[1], other);
        status = 1;
      } else {
        size_t changed = 0;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) {
            const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
            // Packs the other picture's pixel so that near can compare the two; a pixel counts as
            // changed only when some channel is more than 12 apart.
            const unsigned c = unsigned(o[i]) << 16 | unsigned(o[i + 1]) << 8 | o[i + 2];
            changed += !near(px + i, c, kTolerance);
          }
        // With 25 changed pixels in a 10 by 10 box this is 0.25, which passes a required fraction
        // of 0.25.
        const float got = float(changed) / float((x1 - x0) * (y1 - y0));
        if (got < fraction) {
          std::fprintf(stderr, "%s: %.3f of the box differs from %s, expected at least %.3f\n", argv[1], got,
                       other, fraction);
          status = 1;
        }
      }
      // Also reached when the other picture failed to decode and o is null, which the library's
      // free accepts.
      stbi_image_free(o);
      continue;
    }
    int x = 0, y = 0;
    // The range test must come before the pixel is read, as the coordinates come straight from the
    // argument.
    if (std::sscanf(argv[a], "%d,%d=%6x", &x, &y, &rgb) != 3 || x < 0 || y < 0 || x >= w || y >= h) {
      std::fprintf(stderr, "%s: bad probe \"%s\"\n", argv[1], argv[a]);
      status = 1;
      continue;
    }
    const unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
    if (!near(p, rgb, kTolerance)) {
      std::fprintf(stderr, "%s: pixel %d,%d is %02x%02x%02x, expected %06x\n", argv[1], x, y, p[0], p[1],
                   p[2], rgb);
      status = 1;
    }
  }
  stbi_image_free(px);
  return status;
}
