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
//     "drop"       wall time of the drop (the photographs decoded into panels
//                  by one worker per core) until the last panel has painted
//     "drop_one"   the same drop in a fresh editor with one worker
//     "wallpaper"  wall time from the OK to the system's announcement of the
//                  new wallpaper (WM_SETTINGCHANGE)
//     "closed"     wall time from the OK until the editor has closed
//     "drop_cpu", "generate_cpu"  processor time of this process for the
//                  drop and for OK-to-closed
//   and once:
//     "peak", "panel_bytes"  the process's peak working set after the first
//                  drop (the first heavy work of the process), and the bytes
//                  of the pictures the panels keep then
//     "gap"        in one more run, watched from a second thread that sends
//                  WM_NULL to the editor with SendMessageTimeout in a loop:
//                  the longest time without an answered message, in the
//                  drop and from the OK to the wallpaper set
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "album/win/album_input_dlg.h"
#include "app/product_resources.h"
#include "bench/album_layout.h"
#include "desktop/wallpaper.h"
#include "res/resource.h"
#include "settings/setting_io_win.h"
#include "ui/app.h"
#include "ui/message_box.h"
#include "ui/parallel.h"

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

// Sends WM_NULL to a window from a second thread, one message after the
// other, and keeps the moment each was answered: a window whose thread
// stops reading messages shows as a gap between two answers.
class AnswerWatch {
 public:
  explicit AnswerWatch(HWND window) : window_(window), thread_([this] { Loop(); }) {}
  ~AnswerWatch() {
    stop_ = true;
    thread_.join();
  }
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;

  // The longest time in [from, to] without an answer (the ends count as
  // answers: the watch covers that stretch only).
  double LongestGap(double from, double to) {
    std::lock_guard<std::mutex> lock(mutex_);
    double last = from, longest = 0;
    for (double t : answers_) {
      if (t <= from || t >= to) continue;
      longest = std::max(longest, t - last);
      last = t;
    }
    return std::max(longest, to - last);
  }

 private:
  void Loop() {
    while (!stop_ && IsWindow(window_)) {
      DWORD_PTR result = 0;
      if (!SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) continue;
      const double t = Now();
      std::lock_guard<std::mutex> lock(mutex_);
      answers_.push_back(t);
    }
  }

  HWND window_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<double> answers_;
  std::thread thread_;
};

struct RunTimes {
  double drop = 0, wallpaper = -1, closed = 0, dropCpu = 0, generateCpu = 0;
  double dropGap = -1, generateGap = -1;
  size_t peak = 0, panelBytes = 0;
};

// The bytes of the pictures the editor's panels keep: each panel's working
// copy and, when it has one of its own, its original (a picture not changed
// yet shares one block for both).
size_t PanelBytes(CAlbumInputDlg& editor) {
  size_t bytes = 0;
  for (int i = 0; i < CAlbumInputDlg::kSlots; ++i) {
    const CImagePanelDlg& p = editor.Panel(i);
    if (!p.path[0]) continue;
    const uint8_t* working = p.picture.GetDib();
    const uint8_t* original = p.picture.GetOriginal();
    if (working) bytes += size_t(DibPackedSize(*DibHead(working)));
    if (original && original != working) bytes += size_t(DibPackedSize(*DibHead(original)));
  }
  return bytes;
}

size_t PeakWorkingSet() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

// The drop, timed until the panels have painted. `cores` 0: one worker per
// core of the machine.
bool Drop(CAlbumInputDlg& editor, const std::vector<std::wstring>& files, int cores, double* wall, double* cpu) {
  ui::SetCoreCountForTesting(cores);
  const double c = CpuNow(), w = Now();
  editor.DropPaths(files);
  Pump();
  *wall = Now() - w;
  if (cpu) *cpu = CpuNow() - c;
  ui::SetCoreCountForTesting(0);
  if (editor.PanelsInUse() != int(files.size())) {
    std::fprintf(stderr, "%d panels of %zu photographs\n", editor.PanelsInUse(), files.size());
    return false;
  }
  return true;
}

// The drop alone with one worker, in an editor of its own.
bool DropWithOneWorker(const std::vector<std::wstring>& files, double* wall) {
  auto editor = std::make_unique<CAlbumInputDlg>(nullptr, nullptr);
  if (!editor->Create()) return false;
  Pump();
  const bool ok = Drop(*editor, files, 1, wall, nullptr);
  editor.reset();
  Pump();
  return ok;
}

// One generation from a fresh editor; false (with a line on stderr) when any
// step fails or any message box would have been shown. `first`: the peak
// working set is read after the drop. `watch`: a second thread's messages
// time the gaps.
bool RunOnce(const std::vector<std::wstring>& files, const fs::path& work, HWND answerer, bool first, bool watch,
             RunTimes* t) {
  auto editor = std::make_unique<CAlbumInputDlg>(nullptr, nullptr);
  if (!editor->Create()) {
    std::fprintf(stderr, "the album editor could not be created\n");
    return false;
  }
  Pump();
  std::unique_ptr<AnswerWatch> answers;
  if (watch) answers = std::make_unique<AnswerWatch>(editor->hwnd());
  const double dropStart = Now();
  if (!Drop(*editor, files, 0, &t->drop, &t->dropCpu)) return false;
  if (watch) t->dropGap = answers->LongestGap(dropStart, dropStart + t->drop);
  if (first) {
    t->peak = PeakWorkingSet();
    t->panelBytes = PanelBytes(*editor);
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
  const double c = CpuNow(), w = Now();
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(ID_ALBUM_GENERATE, 0), LPARAM(editor->Toolbar()));
  t->closed = Now() - w;
  t->generateCpu = CpuNow() - c;
  t->wallpaper = g_wallpaperAt < 0 ? -1 : g_wallpaperAt - w;
  if (watch && g_wallpaperAt >= 0) t->generateGap = answers->LongestGap(w, g_wallpaperAt);
  answers.reset();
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
  std::vector<double> drop, dropOne, wallpaper, closed, dropCpu, generateCpu;
  RunTimes gaps;
  size_t peak = 0, panelBytes = 0;
  {
    DesktopValues desktop;
    HWND watcher = MakeWindow(L"PsFlowBenchWatch", WatchProc, nullptr);
    HWND answerer = MakeWindow(L"PsFlowBenchAnswer", AnswerProc, nullptr);
    for (int r = 0; r < runs && status == 0; ++r) {
      RunTimes t;
      double one = 0;
      if (!RunOnce(files, work, answerer, r == 0, false, &t) || !DropWithOneWorker(files, &one) || boxes > 0) {
        status = 1;
        break;
      }
      if (r == 0) {
        peak = t.peak;
        panelBytes = t.panelBytes;
      }
      drop.push_back(t.drop);
      dropOne.push_back(one);
      wallpaper.push_back(t.wallpaper);
      closed.push_back(t.closed);
      dropCpu.push_back(t.dropCpu);
      generateCpu.push_back(t.generateCpu);
    }
    // The gaps in a run of their own: the watching thread's messages cost
    // the user-interface thread a little, and the timed runs go without.
    if (status == 0 && (!RunOnce(files, work, answerer, false, true, &gaps) || boxes > 0)) status = 1;
    DestroyWindow(answerer);
    DestroyWindow(watcher);
  }
  ui::SetMessageBoxHook(nullptr);
  SetPathCandidatesForTest(nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, CSettingIO::RootKey().c_str());
  fs::remove_all(work, ec);
  if (status != 0) return status;
  std::printf(
      "{\"files\": %zu, \"screen\": [%d, %d], \"cores\": %d, \"drop\": [%s], \"drop_one\": [%s], "
      "\"wallpaper\": [%s], \"closed\": [%s], \"drop_cpu\": [%s], \"generate_cpu\": [%s], \"peak\": %zu, "
      "\"panel_bytes\": %zu, \"gap\": {\"drop\": %f, \"generate\": %f}}\n",
      files.size(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), ui::CoreCount(), List(drop).c_str(),
      List(dropOne).c_str(), List(wallpaper).c_str(), List(closed).c_str(), List(dropCpu).c_str(),
      List(generateCpu).c_str(), peak, panelBytes, gaps.dropGap, gaps.generateGap);
  return 0;
}
