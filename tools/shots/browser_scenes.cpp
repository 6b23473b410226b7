// The folder and archive browsers, each in both views, over a fixture folder
// of photographs with a sub-folder and a ustar archive.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "browser/archive_list_dlg.h"
#include "browser/folder_list_dlg.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "loader/spi_host_win.h"
#include "settings/setting_io_win.h"
#include "tests/support/tar_builder.h"
#include "tools/shots/scene.h"

namespace {

namespace fs = std::filesystem;

// The browsers hand chosen files to their owner; the scenes only look.
class Onlooker final : public browser::BrowserOwner {
 public:
  HWND OwnerWindow() const override { return nullptr; }
  bool ReceivePath(const wchar_t*) override { return true; }
};

// Builds in memory what WriteBmpFile puts on disk: a file header followed by the packed DIB
// unchanged. The result is a copy, so the caller still owns `dib` and may free it straight
// afterwards; `dib` must not be null.
std::vector<uint8_t> BmpBytes(const uint8_t* dib) {
  const size_t bytes = size_t(DibPackedSize(*DibHead(dib)));
  BmpFileHeader file{};
  file.type = kBmpMagic;
  file.size = uint32_t(sizeof file + bytes);
  // offBits counts from the start of the file, DibPixelOffset from the start of the DIB, hence the
  // added header size: with a 14-byte file header, pixels at 40 in the DIB are at 54 in the file.
  file.offBits = uint32_t(sizeof file + DibPixelOffset(*DibHead(dib)));
  std::vector<uint8_t> out(sizeof file + bytes);
  std::memcpy(out.data(), &file, sizeof file);
  std::memcpy(out.data() + sizeof file, dib, bytes);
  return out;
}

// The fixture folder: six photographs, a sub-folder and an archive of three.
std::wstring MakeFolder(const ShotContext& ctx) {
  fs::path folder = fs::path(ctx.fixtureDir) / L"照片";
  std::error_code ec;
  fs::create_directories(folder / L"旅行", ec);
  const wchar_t* names[] = {L"湖边.bmp", L"山谷.bmp", L"黄昏.bmp", L"花园.bmp", L"雪地.bmp", L"港口.bmp"};
  std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
  for (int i = 0; i < 6; ++i) {
    // Pictures 1 and 4 are portrait, 240 x 320; the other four are 320 x 240.
    const bool portrait = i % 3 == 1;
    uint8_t* photo = MakeFixturePhoto(portrait ? 240 : 320, portrait ? 320 : 240, uint32_t(30 + i));
    if (!photo) continue;
    WriteBmpFile(folder / names[i], photo, size_t(DibPackedSize(*DibHead(photo))));
    // Pictures 0 to 2 also go into the archive, as photo1.bmp to photo3.bmp. BmpBytes must copy
    // them before the DibFree below.
    if (i < 3) members.push_back({"photo" + std::to_string(i + 1) + ".bmp", BmpBytes(photo)});
    DibFree(photo);
  }
  // The temporary stream closes at the end of this statement, so the archive is complete before
  // its folder is returned. Data and size come from two TarOf calls, which must therefore agree on
  // the length.
  std::ofstream(folder / L"假期.tar", std::ios::binary).write(
      reinterpret_cast<const char*>(TarOf(members).data()), std::streamsize(TarOf(members).size()));
  return folder.wstring();
}

// The view setting is written before the dialog exists, so it is in place whenever the dialog
// reads it. Owner and host are static because the dialog gets their addresses and its window stays
// up after this returns.
HWND OpenFolderScene(const ShotContext& ctx, int reportMode) {
  CSettingIO().Write(settings::kDirListReportMode, reportMode);
  static Onlooker owner;
  static CSpiHost host;
  host.LoadPlugins(UseBuiltTestPlugins(ctx));
  auto* dlg = new CFolderListDlg(&owner, &host, nullptr);
  return dlg->OpenFolder(MakeFolder(ctx)) ? dlg->hwnd() : nullptr;
}

HWND OpenArchiveScene(const ShotContext& ctx, int reportMode) {
  CSettingIO().Write(settings::kDirListReportMode, reportMode);
  static Onlooker owner;
  static CSpiHost host;
  host.LoadPlugins(UseBuiltTestPlugins(ctx));
  const std::wstring folder = MakeFolder(ctx);
  auto* dlg = new CArchiveListDlg(&owner, &host, nullptr);
  // The name must match the archive MakeFolder writes.
  return dlg->OpenArchive(folder + L"\\假期.tar") ? dlg->hwnd() : nullptr;
}

}  // namespace

SHOT_SCENE("folder-list") { return OpenFolderScene(ctx, 0); }
SHOT_SCENE("folder-list-report") { return OpenFolderScene(ctx, 1); }
SHOT_SCENE("archive-list") { return OpenArchiveScene(ctx, 0); }
SHOT_SCENE("archive-list-report") { return OpenArchiveScene(ctx, 1); }
