// compare_pictures SHOT REFERENCE: whether a screenshot matches its reference picture by the rule
// of PictureDifference, for tests outside C++ (the page's browser tests). Prints how many pixels
// differ; exits 0 when the pictures match, 1 when they do not (or differ in size), 2 when a file
// cannot be read.
#include <cstdio>

#include "tests/support/PictureDifference.h"
#include "tests/support/PngFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: compare_pictures SHOT REFERENCE\n");
    return 2;
  }
  const auto shot = testsupport::ReadPng(argv[1]);
  const auto reference = testsupport::ReadPng(argv[2]);
  for (const auto* picture : {&shot, &reference}) {
    if (!*picture) {
      std::fprintf(stderr, "%s\n", picture->error().c_str());
      return 2;
    }
  }
  const engine::Image& a = **shot;
  const engine::Image& b = **reference;
  if (a.width != b.width || a.height != b.height) {
    std::printf("%dx%d against a reference of %dx%d\n", a.width, a.height, b.width, b.height);
    return 1;
  }
  const size_t differing = testsupport::PictureDifference::DifferingPixels(a, b);
  const size_t allowed = testsupport::PictureDifference::Allowance(a);
  std::printf("%zu of %zu pixels differ (at most %zu may)\n", differing, size_t(a.width) * size_t(a.height),
              allowed);
  return differing <= allowed ? 0 : 1;
}
