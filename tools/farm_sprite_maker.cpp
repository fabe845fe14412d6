// Writes the farm's pictures (farm_pictures.h) as PNG files below a Resources folder, or, with
// --check, answers whether the files there are what the code draws.
//
//   lumivale-farm-sprites [--check] <Resources folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "farm_pictures.h"

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: lumivale-farm-sprites [--check] <Resources folder>\n");
    return 2;
  }
  const std::filesystem::path root = argv[argc - 1];
  // Failures are counted rather than ending the run, so one run reports all the pictures at fault;
  // the exit code is 0 only when there are none.
  int faults = 0;
  for (const auto& picture : lumivale::tools::DrawFarmPictures()) {
    auto png = lumivale::platform::encodePng(picture.image);
    if (!png) {
      std::fprintf(stderr, "%s: %s\n", picture.name.c_str(), png.error().c_str());
      ++faults;
      continue;
    }
    const auto path = root / (picture.name + ".png");
    if (check) {
      std::ifstream in(path, std::ios::binary);
      // A file that cannot be opened reads as empty and is reported as different.
      const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
      // Compares encoded bytes, not pixels, so a change in the encoder's output also counts. The
      // size test comes first because std::equal takes no end for the second range; the cast is
      // needed where char is signed.
      if (bytes.size() != png->size() || !std::equal(bytes.begin(), bytes.end(), png->begin(),
                                                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; })) {
        std::fprintf(stderr, "%s differs from what is drawn\n", path.c_str());
        ++faults;
      }
      continue;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // A stream that failed to open stays failed through write, so this test catches that too.
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++faults;
    }
  }
  return faults == 0 ? 0 : 1;
}
