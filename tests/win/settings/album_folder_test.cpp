// The program keeps its albums and work files in an ALBUM folder beside its
// executable, and some tests make the test program (or the program they
// start) create one. A run must leave the build folder as it found it: the
// folders that did not exist before the run are removed after it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "settings/program_paths_win.h"
#include "tests/support/process_win.h"

namespace {

namespace fs = std::filesystem;

fs::path TestProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path();
}

std::vector<fs::path> AlbumFolders() {
  return {TestProgramFolder() / L"ALBUM", fs::path(ProgramPath()).parent_path() / L"ALBUM"};
}

class AlbumFolderCleanup : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const fs::path& p : AlbumFolders()) {
      std::error_code ec;
      if (!fs::exists(p, ec)) absent_.push_back(p);
    }
  }
  void TearDown() override {
    for (const fs::path& p : absent_) {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  }

 private:
  std::vector<fs::path> absent_;
};

const ::testing::Environment* const kCleanup = ::testing::AddGlobalTestEnvironment(new AlbumFolderCleanup);

// The folder the program's paths name is the one the clean-up looks after.
TEST(AlbumFolder, IsBesideTheTestProgram) {
  ProgramPaths paths{};
  ASSERT_TRUE(FillProgramPaths(&paths));
  EXPECT_EQ(fs::path(paths.albumFolder), TestProgramFolder() / L"ALBUM" / L"");
}

}  // namespace
