// Runs a fuzz target over files and folders given on the command line, or
// over its kept inputs when none are given. Prints gtest-style closing lines
// so that scripts/test counts each input as one test.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  std::vector<fs::path> roots;
  for (int i = 1; i < argc; ++i) roots.emplace_back(argv[i]);
  if (roots.empty()) roots.emplace_back(PS_FUZZ_CORPUS);
  for (const fs::path& root : roots) {
    if (fs::is_directory(root)) {
      for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) inputs.push_back(e.path());
    } else if (fs::exists(root)) {
      inputs.push_back(root);
    }
  }
  size_t ran = 0;
  for (const fs::path& p : inputs) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    ++ran;
  }
  // A crash never reaches these lines, which the test runner notices.
  std::printf("[==========] %zu inputs ran.\n[  PASSED  ] %zu tests.\n", ran, ran);
  return 0;
}
