// The whole album flow in the program's own windows, under Wine: the album
// editor gets the same 20 photographs of 12 MP that album_bench composes
// natively, dropped as panels and placed at album_bench's sizes and places,
// framed, over the same colour. Then its OK (the toolbar's generate) runs
// to the end: title dialog (answered from inside its own loop), two-bar
// progress, interpolation of every panel at its final size, composition,
// read-back, album file, wallpaper bitmap, the wallpaper set, the editor
// closed. Everything is written into a work folder, and the wallpaper and
// the settings are put back afterwards.
//
//   album_flow_bench DIR WORK RUNS  prints, per run, in milliseconds:
//     "drop"       wall time of the drop (the photographs decoded into panels)
//     "wallpaper"  wall time from the OK to the system's announcement of the
//                  new wallpaper (WM_SETTINGCHANGE)
//     "closed"     wall time from the OK until the editor has closed
//     "drop_cpu", "generate_cpu"  processor time of this process for the
//                  drop and for OK-to-closed
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "album/win/album_input_dlg.h"
#include "app/product_resources.h"
#include "bench/album_layout.h"
#include "desktop/wallpaper.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "ui/app.h"
#include "ui/message_box.h"

namespace fs = std::filesystem;

namespace {

using namespace bench_album;

double Now() {
  static LARGE_INTEGER frequency{};
  if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

double CpuNow() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  auto ms = [](const FILETIME& f) { return double(uint64_t(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 10000.0; };
  return ms(kernel) + ms(user);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The moment the system announces a new wallpaper: broadcasts reach every
// top-level window, shown or not.
double g_wallpaperAt = -1;
LRESULT CALLBACK WatchProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETTINGCHANGE && wp == SPI_SETDESKWALLPAPER && g_wallpaperAt < 0) g_wallpaperAt = Now();
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Answers the title dialog from inside its modal loop: the request is posted
// before the OK and handled once the dialog's loop runs.
constexpr UINT kAnswerTitle = WM_APP + 1;
LRESULT CALLBACK AnswerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != kAnswerTitle) return DefWindowProcW(hwnd, msg, wp, lp);
  HWND dlg = FindWindowW(L"#32770", L"相册标题");
  if (!dlg) {
    // Not open yet: asked again, a bounded number of times.
    if (wp < 1000) PostMessageW(hwnd, kAnswerTitle, wp + 1, 0);
    return 0;
  }
  SetDlgItemTextW(dlg, IDC_ALBUM_TITLE, L"bench");
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dlg, IDOK)));
  return 0;
}

HWND MakeWindow(const wchar_t* cls, WNDPROC proc, HWND parent) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = cls;
  RegisterClassW(&wc);
  return CreateWindowExW(0, cls, L"", WS_POPUP, 0, 0, 1, 1, parent, nullptr, wc.hInstance, nullptr);
}

// The desktop's wallpaper values, as they were, put back at the end.
class DesktopValues {
 public:
  DesktopValues() {
    for (const wchar_t* name : kNames) saved_.push_back(Read(name));
    SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, wallpaper_, 0);
  }
  ~DesktopValues() {
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, wallpaper_, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i].present)
        RegSetValueExW(key, kNames[i], 0, REG_SZ, reinterpret_cast<const BYTE*>(saved_[i].text.c_str()),
                       DWORD((saved_[i].text.size() + 1) * sizeof(wchar_t)));
      else
        RegDeleteValueW(key, kNames[i]);
    }
    RegCloseKey(key);
  }

 private:
  static constexpr const wchar_t* kNames[] = {L"Wallpaper", L"TileWallpaper", L"WallpaperStyle", L"WallpaperOriginX",
                                              L"WallpaperOriginY"};
  struct Value {
    bool present = false;
    std::wstring text;
  };
  static Value Read(const wchar_t* name) {
    Value v;
    wchar_t buffer[MAX_PATH + 1] = {};
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    v.present = RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) ==
                ERROR_SUCCESS;
    v.text = buffer;
    return v;
  }
  std::vector<Value> saved_;
  wchar_t wallpaper_[MAX_PATH] = {};
};

struct RunTimes {
  double drop = 0, wallpaper = -1, closed = 0, dropCpu = 0, generateCpu = 0;
};

// One generation from a fresh editor; false (with a line on stderr) when any
// step fails or any message box would have been shown.
bool RunOnce(const std::vector<std::wstring>& files, const fs::path& work, HWND answerer, RunTimes* t) {
  auto editor = std::make_unique<CAlbumInputDlg>(nullptr, nullptr);
  if (!editor->Create()) {
    std::fprintf(stderr, "the album editor could not be created\n");
    return false;
  }
  Pump();
  double c = CpuNow(), w = Now();
  editor->DropPaths(files);
  t->drop = Now() - w;
  t->dropCpu = CpuNow() - c;
  if (editor->PanelsInUse() != int(files.size())) {
    std::fprintf(stderr, "%d panels of %zu photographs\n", editor->PanelsInUse(), files.size());
    return false;
  }
  for (int i = 0; i < int(files.size()); ++i) {
    CImagePanelDlg& p = editor->Panel(i);
    const Place place = PlaceOf(i, p.orgW, p.orgH);
    p.frameWidth = kFrame;
    p.frameColour = kFrameColour;
    p.curW = place.w;
    p.curH = place.h;
    p.FitWindow();
    p.MoveTo(place.x, place.y);
    p.z = int(files.size()) - i;  // the first backmost, as album_bench draws them
  }
  editor->UpdateToolbar();
  Pump();

  g_wallpaperAt = -1;
  PostMessageW(answerer, kAnswerTitle, 0, 0);
  HWND dlg = editor->hwnd();
  c = CpuNow();
  w = Now();
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(ID_ALBUM_GENERATE, 0), LPARAM(editor->Toolbar()));
  t->closed = Now() - w;
  t->generateCpu = CpuNow() - c;
  t->wallpaper = g_wallpaperAt < 0 ? -1 : g_wallpaperAt - w;
  const bool closed = !IsWindow(dlg);
  editor.reset();
  Pump();

  // The album and the wallpaper bitmap, where the generation put them.
  std::vector<fs::path> albums;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(work / "program" / "ALBUM", ec))
    if (e.path().extension() == L".ALB") albums.push_back(e.path());
  const fs::path bmp = work / "windows" / kWallpaperFileName;
  wchar_t registered[MAX_PATH] = {};
  DWORD size = sizeof(registered) - sizeof(wchar_t);
  RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"Wallpaper", RRF_RT_REG_SZ, nullptr, registered, &size);
  const bool ok = closed && albums.size() == 1 && fs::exists(bmp) && fs::path(registered) == bmp;
  if (!ok)
    std::fprintf(stderr, "generation incomplete: editor %s, %zu albums, bitmap %s, registered %ls\n",
                 closed ? "closed" : "open", albums.size(), fs::exists(bmp) ? "written" : "missing", registered);
  for (const fs::path& a : albums) fs::remove(a, ec);
  fs::remove(bmp, ec);
  return ok;
}

std::string List(const std::vector<double>& v) {
  std::string s;
  for (double x : v) s += (s.empty() ? "" : ", ") + std::to_string(x);
  return s;
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  TerminateProcess(GetCurrentProcess(), 99);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  SetUnhandledExceptionFilter(OnCrash);
  InstallProductResources();
  if (argc < 4) {
    std::fprintf(stderr, "usage: album_flow_bench DIR WORK RUNS\n");
    return 2;
  }
  const fs::path photos = argv[1], work = argv[2];
  const int runs = std::max(1, _wtoi(argv[3]));
  std::vector<std::wstring> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(photos, ec))
    if (e.path().extension() == L".jpg") files.push_back(e.path().wstring());
  std::sort(files.begin(), files.end());
  if (files.empty() || files.size() > size_t(CAlbumInputDlg::kSlots)) {
    std::fprintf(stderr, "%zu photographs in %ls\n", files.size(), photos.c_str());
    return 1;
  }

  ui::SetInstance(GetModuleHandleW(nullptr));
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  // Settings of its own, removed at the end.
  CSettingIO::SetRegistryKey(L"Vrenn", L"Parlourscape album flow bench");
  RegDeleteTreeW(HKEY_CURRENT_USER, CSettingIO::RootKey().c_str());
  CSettingIO io;
  io.Write(settings::kBackMode, 0);
  io.Write(settings::kBackColor, int(kBackground));
  io.Write(settings::kGraphHokanFlg, 1);
  io.Write(settings::kKabeHokanFlg, 1);
  io.Write(settings::kDtPaneModeWp, 0);
  io.Write(settings::kWakuSize, kFrame);
  io.Write(settings::kSpiFold, L"");
  // Every file the flow writes goes into the work folder.
  PathCandidates folders;
  folders.windowsFolder = (work / "windows").wstring();
  folders.programFolder = (work / "program").wstring();
  folders.localDataFolder = (work / "local").wstring();
  for (const std::wstring& f : {folders.windowsFolder, folders.programFolder, folders.localDataFolder})
    fs::create_directories(f, ec);
  SetPathCandidatesForTest(&folders);
  int boxes = 0;
  ui::SetMessageBoxHook([&boxes](const ui::MessageBoxCall& call) {
    ++boxes;
    std::fprintf(stderr, "message: %ls\n", call.text.c_str());
    return IDOK;
  });

  int status = 0;
  std::vector<double> drop, wallpaper, closed, dropCpu, generateCpu;
  {
    DesktopValues desktop;
    HWND watcher = MakeWindow(L"PsFlowBenchWatch", WatchProc, nullptr);
    HWND answerer = MakeWindow(L"PsFlowBenchAnswer", AnswerProc, nullptr);
    for (int r = 0; r < runs && status == 0; ++r) {
      RunTimes t;
      if (!RunOnce(files, work, answerer, &t) || boxes > 0) {
        status = 1;
        break;
      }
      drop.push_back(t.drop);
      wallpaper.push_back(t.wallpaper);
      closed.push_back(t.closed);
      dropCpu.push_back(t.dropCpu);
      generateCpu.push_back(t.generateCpu);
    }
    DestroyWindow(answerer);
    DestroyWindow(watcher);
  }
  ui::SetMessageBoxHook(nullptr);
  SetPathCandidatesForTest(nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, CSettingIO::RootKey().c_str());
  fs::remove_all(work, ec);
  if (status != 0) return status;
  std::printf(
      "{\"files\": %zu, \"screen\": [%d, %d], \"drop\": [%s], \"wallpaper\": [%s], \"closed\": [%s], "
      "\"drop_cpu\": [%s], \"generate_cpu\": [%s]}\n",
      files.size(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), List(drop).c_str(),
      List(wallpaper).c_str(), List(closed).c_str(), List(dropCpu).c_str(), List(generateCpu).c_str());
  return 0;
}
