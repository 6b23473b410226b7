// shots --list               the scene names, one a line
//   A few scenes are listed again as NAME-150: the same window at 150 %
//   (144 DPI), which scripts/screenshots sets on Wine before taking them.
// shots SCENE OUT.png GOFILE FIXTURES
//   Opens the scene's window, lets it paint, prints "RECT x y w h" (screen
//   coordinates) on stdout and keeps the window up, pumping messages, until
//   GOFILE exists; scripts/screenshots cuts the shot from the X display in
//   between. A scene that renders its own bitmap writes OUT.png and the tool
//   prints "DONE".
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "app/product_resources.h"
#include "bench/photo.h"
#include "formats/png_io.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "settings/setting_io_win.h"
#include "tools/shots/scene.h"
#include "ui/app.h"
#include "ui/dpi.h"

namespace {

std::map<std::string, SceneFn>& Scenes() {
  static std::map<std::string, SceneFn> scenes;
  return scenes;
}

// The scenes also taken at 150 %, as "<name>-150".
constexpr const char* kScenesAt150[] = {"album-editor", "holiday", "settings-basic"};
constexpr const char kSuffix150[] = "-150";
constexpr UINT kDpi150 = 144;

bool EndsWith150(const std::string& name) {
  const size_t n = sizeof kSuffix150 - 1;
  return name.size() > n && name.compare(name.size() - n, n, kSuffix150) == 0;
}

std::string Narrow(const wchar_t* w) {
  std::string s;
  for (; *w; ++w) s += char(*w < 128 ? *w : '?');
  return s;
}

// Lets the windows paint: messages for a while, without a timer of its own.
void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start < ms) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(20);
  }
}

}  // namespace

SceneRegistrar::SceneRegistrar(const char* name, SceneFn fn) { Scenes()[name] = fn; }

uint8_t* MakeFixturePhoto(int width, int height, uint32_t seed) { return MakePhoto(width, height, seed); }

std::wstring WriteFixturePhoto(const ShotContext& ctx, const wchar_t* name, int width, int height,
                               uint32_t seed) {
  uint8_t* dib = MakePhoto(width, height, seed);
  std::wstring path = ctx.fixtureDir + L"\\" + name;
  const bool ok = dib && WriteBmpFile(path, dib, size_t(DibPackedSize(*DibHead(dib))));
  DibFree(dib);
  return ok ? path : std::wstring();
}

std::wstring UseBuiltTestPlugins(const ShotContext& ctx) {
  namespace fs = std::filesystem;
  wchar_t exe[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH * 2);
  fs::path built = fs::path(exe).parent_path().parent_path() / "tests" / "plugins" / "spi";
  fs::path folder = fs::path(ctx.fixtureDir) / "Susie";
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const char* name : {"psimg.spi", "pspic.spi", "tar.spi"}) fs::copy_file(built / name, folder / name, ec);
  CSettingIO().Write(settings::kSpiFold, folder.wstring());
  return folder.wstring();
}

bool WriteScenePng(const std::wstring& path, const uint8_t* dib) { return WritePngFile(dib, path); }

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && wcscmp(argv[1], L"--list") == 0) {
    for (const auto& s : Scenes()) std::printf("%s\n", s.first.c_str());
    for (const char* name : kScenesAt150) std::printf("%s%s\n", name, kSuffix150);
    return 0;
  }
  if (argc < 5) {
    std::fprintf(stderr, "usage: shots --list | shots SCENE OUT.png GOFILE FIXTURES\n");
    return 2;
  }
  std::string name = Narrow(argv[1]);
  // As the program does, before any window: each window at its own DPI.
  ui::EnableDpiAwareness();
  if (EndsWith150(name)) {
    name.resize(name.size() - (sizeof kSuffix150 - 1));
    // A picture named 150 % that is not would mislead: refuse instead.
    if (ui::SystemDpi() != kDpi150) {
      std::fprintf(stderr, "scene %s wants %u DPI, the screen has %u\n", Narrow(argv[1]).c_str(), kDpi150,
                   ui::SystemDpi());
      return 2;
    }
  }
  auto it = Scenes().find(name);
  if (it == Scenes().end()) {
    std::fprintf(stderr, "no scene %s\n", Narrow(argv[1]).c_str());
    return 2;
  }
  ui::SetInstance(GetModuleHandleW(nullptr));
  InstallProductResources();
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  OleInitialize(nullptr);
  ShotContext ctx{argv[4], argv[2]};
  HWND w = it->second(ctx);
  if (!w) {
    const bool wrote = GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES;
    std::printf(wrote ? "DONE\n" : "FAILED\n");
    std::fflush(stdout);
    return wrote ? 0 : 1;
  }
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  Pump(1200);
  RECT r;
  GetWindowRect(w, &r);
  std::printf("RECT %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  std::fflush(stdout);
  const DWORD start = GetTickCount();
  while (GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES && GetTickCount() - start < 30000) Pump(50);
  // The scene's windows go with the process.
  ExitProcess(0);
}
