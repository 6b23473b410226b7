// The memory a drop of photographs costs the album editor, under Wine: a
// fresh editor gets every .jpg of a folder dropped at once, as the album
// flow bench does, and the process's counters are printed after the last
// panel shows. Run it under `/usr/bin/time -v` for the minor page faults
// the Wine process took as a whole.
//
//   drop_memory_bench DIR  prints one line of JSON:
//     "panels"        panels open after the drop
//     "kept_bytes"    the bytes the panels keep: working and original
//                     copies of every picture, and the bitmaps they paint with
//     "peak_working_set", "working_set", "page_faults"  GetProcessMemoryInfo's
//                     counters at the end (bytes, bytes, count)
//     "drop_ms", "drop_cpu_ms"  wall and processor time of the drop
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "album/win/album_input_dlg.h"
#include "app/product_resources.h"
#include "image/dib.h"
#include "settings/setting_io_win.h"
#include "ui/app.h"
#include "ui/message_box.h"

namespace fs = std::filesystem;

namespace {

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

size_t BlockBytes(const uint8_t* dib) { return dib ? size_t(DibPackedSize(*DibHead(dib))) : 0; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  InstallProductResources();
  if (argc < 2) {
    std::fprintf(stderr, "usage: drop_memory_bench DIR\n");
    return 2;
  }
  std::vector<std::wstring> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(argv[1], ec))
    if (e.path().extension() == L".jpg") files.push_back(e.path().wstring());
  std::sort(files.begin(), files.end());
  if (files.empty() || files.size() > size_t(CAlbumInputDlg::kSlots)) {
    std::fprintf(stderr, "%zu photographs\n", files.size());
    return 1;
  }
  ui::SetInstance(GetModuleHandleW(nullptr));
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  CSettingIO::SetRegistryKey(L"Vrenn", L"Parlourscape drop memory bench");
  RegDeleteTreeW(HKEY_CURRENT_USER, CSettingIO::RootKey().c_str());
  CSettingIO io;
  io.Write(settings::kSpiFold, L"");
  int boxes = 0;
  ui::SetMessageBoxHook([&boxes](const ui::MessageBoxCall& call) {
    ++boxes;
    std::fprintf(stderr, "message: %ls\n", call.text.c_str());
    return IDOK;
  });

  int status = 0;
  {
    auto editor = std::make_unique<CAlbumInputDlg>(nullptr, nullptr);
    if (!editor->Create()) return 1;
    Pump();
    const double c = CpuNow(), w = Now();
    editor->DropPaths(files);
    Pump();
    const double dropMs = Now() - w, dropCpu = CpuNow() - c;
    size_t kept = 0;
    for (int i = 0; i < CAlbumInputDlg::kSlots; ++i) {
      CImagePanelDlg& p = editor->Panel(i);
      if (!p.path[0]) continue;
      kept += BlockBytes(p.picture.GetDib()) + BlockBytes(p.picture.GetOriginal()) + p.PaintBytes();
    }
    PROCESS_MEMORY_COUNTERS m{};
    m.cb = sizeof m;
    GetProcessMemoryInfo(GetCurrentProcess(), &m, sizeof m);
    std::printf(
        "{\"panels\": %d, \"kept_bytes\": %zu, \"peak_working_set\": %zu, \"working_set\": %zu, "
        "\"page_faults\": %lu, \"drop_ms\": %.1f, \"drop_cpu_ms\": %.1f}\n",
        editor->PanelsInUse(), kept, size_t(m.PeakWorkingSetSize), size_t(m.WorkingSetSize),
        static_cast<unsigned long>(m.PageFaultCount), dropMs, dropCpu);
    if (editor->PanelsInUse() != int(files.size()) || boxes > 0) status = 1;
  }
  ui::SetMessageBoxHook(nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, CSettingIO::RootKey().c_str());
  return status;
}
