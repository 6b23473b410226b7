// A DLL lying beside the program under the name of a system DLL that is not
// a known DLL (msvfw32.dll, the drawing service) is never loaded: a copy of
// the program in a folder with such a stand-in opens a picture, draws it
// with the system's own library, never the stand-in. Wine is told
// to prefer a native msvfw32.dll (as Windows has no built-in one), so that
// it searches the program's folder first, as Windows does.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/bmp_builder.h"
#include "tests/support/process_win.h"

namespace {

namespace fs = std::filesystem;

constexpr DWORD kWait = 15000;

fs::path TestsFolder() {
  wchar_t buf[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
  return fs::path(buf).parent_path();
}

// Sets an environment variable of this process (and so of the children it
// starts) for the life of the guard.
class EnvironmentGuard {
 public:
  EnvironmentGuard(const wchar_t* name, const std::wstring& value) : name_(name) {
    wchar_t old[4096];
    DWORD n = GetEnvironmentVariableW(name, old, 4096);
    had_ = n > 0 && n < 4096;
    if (had_) old_ = old;
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~EnvironmentGuard() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
  const std::wstring& Old() const { return old_; }

 private:
  const wchar_t* name_;
  bool had_ = false;
  std::wstring old_;
};

std::wstring OldOverrides() {
  wchar_t buf[4096];
  DWORD n = GetEnvironmentVariableW(L"WINEDLLOVERRIDES", buf, 4096);
  return n > 0 && n < 4096 ? std::wstring(buf) + L";" : std::wstring();
}

// The full path of the module named `name` in process `process`, or empty.
std::wstring ModulePath(HANDLE process, const wchar_t* name) {
  HMODULE modules[512];
  DWORD bytes = 0;
  if (!EnumProcessModulesEx(process, modules, sizeof modules, &bytes, LIST_MODULES_ALL)) return L"";
  for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
    wchar_t path[MAX_PATH * 2] = {};
    if (!GetModuleFileNameExW(process, modules[i], path, MAX_PATH * 2)) continue;
    if (Lower(fs::path(path).filename().wstring()) == name) return path;
  }
  return L"";
}

TEST(DllPlanting, AStandInBesideTheProgramIsNotLoaded) {
  const fs::path folder = fs::u8path(TempDir("planted"));
  const fs::path exe = folder / L"Parlourscape.exe";
  const fs::path standIn = TestsFolder() / L"planted" / L"msvfw32.dll";
  ASSERT_TRUE(CopyFileW(ProgramPath().c_str(), exe.c_str(), FALSE)) << GetLastError();
  ASSERT_TRUE(CopyFileW(standIn.c_str(), (folder / L"msvfw32.dll").c_str(), FALSE)) << GetLastError();
  const fs::path picture = folder / L"picture.bmp";
  WriteFileBytes(picture.u8string(), BmpFileBytes(EncodeUncompressed(RandomPicture(64, 48, 5), 24)));

  EnvironmentGuard overrides(L"WINEDLLOVERRIDES", OldOverrides() + L"msvfw32=n,b");
  ChildProcess program;
  ASSERT_TRUE(program.Start(exe.wstring(), L"\"" + picture.wstring() + L"\""));
  HWND window = program.WaitWindow(L"#32770", L"墙纸设置", kWait);
  ASSERT_NE(window, nullptr) << "the single-picture window did not open";

  // The picture's preview is drawn with the drawing service: the system's.
  std::wstring loaded;
  EXPECT_TRUE(WaitFor([&] { return !(loaded = ModulePath(program.Handle(), L"msvfw32.dll")).empty(); }, kWait))
      << "the drawing service was never loaded";
  // Its module: the system's, not the one beside the program.
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(Lower(fs::path(loaded).parent_path().wstring()), Lower(system)) << "the DLL beside the program was loaded";

  PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(program.WaitExit(kWait));
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
