// Photos the right way up and the Fill wallpaper: a portrait photograph
// stored on its side with an Exif orientation, as phones write them, shown in
// the folder browser and the single-picture window; and a wide picture
// rendered as a Fill wallpaper.
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browser/folder_list_dlg.h"
#include "desktop/win/direct_wall_dlg.h"
#include "desktop/wall_geometry.h"
#include "formats/jpeg_io.h"
#include "image/dib.h"
#include "image/filters.h"
#include "loader/spi_host_win.h"
#include "tools/shots/scene.h"

namespace {

namespace fs = std::filesystem;

class Onlooker final : public browser::BrowserOwner {
 public:
  HWND OwnerWindow() const override { return nullptr; }
  bool ReceivePath(const wchar_t*) override { return true; }
};

// A little-endian Exif block that says "turn clockwise to view" (6).
std::vector<uint8_t> ExifTurnClockwise() {
  const uint8_t tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0,   // header, IFD0 at 8
                          1, 0,                          // one entry
                          0x12, 0x01, 3, 0, 1, 0, 0, 0,  // orientation, SHORT, 1
                          6, 0, 0, 0,                    // value 6
                          0, 0, 0, 0};                   // no next IFD
  std::vector<uint8_t> body = {'E', 'x', 'i', 'f', 0, 0};
  body.insert(body.end(), std::begin(tiff), std::end(tiff));
  const size_t length = body.size() + 2;
  std::vector<uint8_t> segment = {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)};
  segment.insert(segment.end(), body.begin(), body.end());
  return segment;
}

// A portrait photograph (sky at the top) stored turned on its side, as a
// phone held upright writes it, with the orientation that turns it back.
std::wstring WritePhonePhoto(const fs::path& folder, const wchar_t* name, uint32_t seed) {
  uint8_t* upright = MakeFixturePhoto(480, 640, seed);
  uint8_t* stored = upright ? DibTurnCounterClockwise(upright) : nullptr;
  DibFree(upright);
  const fs::path plain = folder / L"plain.jpg";
  const bool ok = stored && WriteJpegFile(stored, plain, 90);
  DibFree(stored);
  if (!ok) return {};
  std::ifstream in(plain, std::ios::binary);
  std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  fs::remove(plain);
  const std::vector<uint8_t> exif = ExifTurnClockwise();
  jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());  // right after SOI
  const fs::path out = folder / name;
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
  return out.wstring();
}

}  // namespace

SHOT_SCENE("portrait-folder-list") {
  const fs::path folder = fs::path(ctx.fixtureDir) / L"手机照片";
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (int i = 0; i < 3; ++i) WritePhonePhoto(folder, (L"IMG_00" + std::to_wstring(i + 1) + L".jpg").c_str(), 50 + i);
  WriteFixturePhoto(ctx, L"手机照片\\风景.bmp", 640, 400, 60);
  static Onlooker owner;
  static CSpiHost host;
  auto* dlg = new CFolderListDlg(&owner, &host, nullptr);
  return dlg->OpenFolder(folder.wstring()) ? dlg->hwnd() : nullptr;
}

SHOT_SCENE("portrait-direct-wall") {
  const std::wstring photo = WritePhonePhoto(ctx.fixtureDir, L"IMG_0042.jpg", 42);
  static CDirectWallDlg dlg(photo, nullptr, nullptr);
  return dlg.Create() ? dlg.hwnd() : nullptr;
}

SHOT_SCENE("fill-wallpaper") {
  // A wide picture filling a 1280 x 800 screen: cropped at the sides.
  uint8_t* wide = MakeFixturePhoto(1600, 700, 8);
  if (!wide) return nullptr;
  size_t bytes = 0;
  uint8_t* wall = RenderScaledWallpaper(wide, kScaleFill, 1280, 800, 0x000000, &bytes);
  DibFree(wide);
  const bool ok = wall && WriteScenePng(ctx.outputPng, wall);
  DibFree(wall);
  (void)ok;
  return nullptr;
}
