// Runs a fuzz target over files and folders given on the command line, or
// over its kept inputs ($PS_TEST_DATA/fuzz/<target>/) when none are given.
// Prints gtest-style closing lines so that scripts/test counts each input as
// one test. A run that finds no input at all, or is given a path that does
// not exist, fails: a replay that checks nothing must not look like a pass.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace fs = std::filesystem;

namespace {
int Fail(const std::string& why) {
  std::printf("%s\n[==========] 0 inputs ran.\n[  FAILED  ] 1 test, listed below:\n", why.c_str());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> roots;
  for (int i = 1; i < argc; ++i) roots.emplace_back(argv[i]);
  if (roots.empty()) {
    const char* data = std::getenv("PS_TEST_DATA");
    if (!data || !*data) return Fail("PS_TEST_DATA is not set: no kept inputs to run");
    roots.push_back(fs::path(data) / "fuzz" / PS_FUZZ_NAME);
  }
  std::vector<fs::path> inputs;
  for (const fs::path& root : roots) {
    std::error_code ec;
    if (fs::is_directory(root, ec)) {
      for (const auto& e : fs::recursive_directory_iterator(root, ec))
        if (e.is_regular_file()) inputs.push_back(e.path());
    } else if (fs::is_regular_file(root, ec)) {
      inputs.push_back(root);
    } else {
      return Fail("no such file or folder: " + root.string());
    }
  }
  if (inputs.empty()) return Fail("no inputs found");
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
