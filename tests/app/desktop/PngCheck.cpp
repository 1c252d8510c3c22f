// Checks a screenshot: it decodes, has the expected size and is not one flat colour.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: desktop_png_check FILE.png WIDTH HEIGHT\n");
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
  stbi_image_free(px);
  return status;
}
