/*
 * Composes an album picture from a layout file and writes it as PNG, BMP or album. The command
 * line and the output's extension are checked before anything is loaded, so a bad call costs no
 * work. The layout then gives the size, unless --screen overrides it, and a 24-bit picture is
 * allocated and drawn into through a canvas. Sources come in through a callback around
 * ReadLayoutPicture, which carries the plug-ins along. Each failure adds a message to `err` and
 * returns at once, so the output is written only after composing has succeeded.
 */
#include "tools/compose_tool.h"

#include <cctype>
#include <charconv>
#include <ctime>
#include <optional>

#include "album/album_file.h"
#include "album/album_layout.h"
#include "album/compose_layout.h"
#include "formats/png_io.h"
#include "image/bmp_file.h"
#include "image/canvas24.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "settings/album_name.h"

namespace fs = std::filesystem;

namespace {

// An empty `why` prints the usage line alone. The result is the exit code for bad arguments, so
// callers can return it directly.
int Usage(std::string* err, const std::string& why) {
  if (!why.empty()) *err += "compose: " + why + "\n";
  *err += "usage: compose LAYOUT [--screen WxH] -o OUT.png|OUT.bmp|OUT.ALB\n";
  return 2;
}

// "WxH" with both sides from 1 to the largest picture side.
bool ParseScreen(const std::string& text, int32_t* w, int32_t* h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars reports where it stopped, and each side must be used up entirely: "800x600" splits
  // into "800" and "600", while "800x600px" fails because p2 stops before the end.
  auto [p1, e1] = std::from_chars(begin, begin + x, *w);
  auto [p2, e2] = std::from_chars(begin + x + 1, end, *h);
  // The sides are tested for being at least 1 before they are multiplied, and the product is taken
  // in 64 bits, since two large sides would overflow 32.
  return e1 == std::errc() && p1 == begin + x && e2 == std::errc() && p2 == end && x > 0 && *w >= 1 &&
         *h >= 1 && *w <= kDibMaxEdge && *h <= kDibMaxEdge && uint64_t(*w) * uint64_t(*h) <= kDibMaxPixels;
}

enum class OutKind { kPng, kBmp, kAlbum, kUnknown };

OutKind KindOf(const fs::path& out) {
  std::string ext = out.extension().u8string();
  // tolower is undefined for negative values other than EOF, and bytes of non-ASCII UTF-8 can be
  // negative as plain char, hence the cast.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".png") return OutKind::kPng;
  if (ext == ".bmp") return OutKind::kBmp;
  if (ext == ".alb") return OutKind::kAlbum;
  return OutKind::kUnknown;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  // The two platform functions take their arguments in opposite order.
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return AlbumTimestamp(local);
}

// The title matters only for albums. kUnknown merely completes the switch, as RunComposeTool has
// refused it by then.
bool Write(OutKind kind, const fs::path& out, const uint8_t* dib, const std::string& title) {
  switch (kind) {
    case OutKind::kPng: return WritePngFile(dib, out);
    case OutKind::kBmp: return WriteBmpFile(out, dib, size_t(DibPackedSize(*DibHead(dib))));
    case OutKind::kAlbum:
      // The title as the layout keeps it (well-formed UTF-8, checked when read).
      return WriteAlbumFile(out, dib, 24, fs::u8path(title).u16string(), Timestamp(), nullptr) ==
             AlbumWriteResult::kOk;
    case OutKind::kUnknown: break;
  }
  return false;
}

const char* FailureText(ComposeResult r) {
  switch (r) {
    case ComposeResult::kWallpaperUnreadable: return "cannot read or lay out the wallpaper";
    case ComposeResult::kSourceUnreadable: return "cannot read the panel's picture";
    case ComposeResult::kEditFailed: return "cannot replay the panel's edits";
    case ComposeResult::kOk: break;
  }
  return "";
}

}  // namespace

DibBlock ReadLayoutPicture(const fs::path& path, PluginSet* plugins) {
  DibBlock dib;
  const int size = LoadPicture(path, dib.out(), 0, nullptr, 0, plugins, nullptr);
  // A negative size is the loader's failure code. It must be ruled out before the cast to size_t
  // below, which would turn it into a huge length.
  if (size < 0 || !dib) return DibBlock();
  // A picture already in the canonical 24-bit form is handed on untouched; others are converted
  // into a new block.
  if (DibIsCanonical24(dib.get())) return dib;
  return DibBlock(DibConvertTo24(dib.get(), size_t(size)));
}

int RunComposeTool(const std::vector<std::string>& args, const std::vector<fs::path>& paths, PluginSet* plugins,
                   std::string* err) {
  fs::path layoutPath, out;
  bool haveLayout = false, haveOut = false, haveScreen = false;
  int32_t screenW = 0, screenH = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == "-o") {
      if (!more) return Usage(err, "-o needs a file");
      out = paths[++i];
      haveOut = true;
    } else if (a == "--screen") {
      // The value is read at i + 1 and skipped only after it has parsed.
      if (!more || !ParseScreen(args[i + 1], &screenW, &screenH))
        return Usage(err, "--screen takes WxH, each side from 1 to 65535");
      ++i;
      haveScreen = true;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short to count as an option and is taken as the LAYOUT name.
      return Usage(err, "unknown option " + a);
    } else if (haveLayout) {
      return Usage(err, "only one LAYOUT");
    } else {
      layoutPath = paths[i];
      haveLayout = true;
    }
  }
  // With no LAYOUT the usage line appears without a reason, even if -o is missing too.
  if (!haveLayout || !haveOut) return Usage(err, haveLayout ? "-o OUT is needed" : "");
  const OutKind kind = KindOf(out);
  if (kind == OutKind::kUnknown) return Usage(err, "OUT must end in .png, .bmp or .alb");

  const std::optional<AlbumLayout> layout = LoadAlbumLayout(layoutPath);
  if (!layout) {
    *err += "compose: " + layoutPath.u8string() + ": not a layout file (missing, too long or out of bounds)\n";
    return 1;
  }
  const DibBlock picture(DibCreate24(haveScreen ? screenW : layout->width, haveScreen ? screenH : layout->height));
  if (!picture) {
    *err += "compose: not enough memory for the picture\n";
    return 1;
  }
  // The canvas draws into the pixels of `picture`, so the block has to outlive it, and Write later
  // finds the finished drawing there.
  Canvas24 canvas = CanvasOfDib(picture.get());
  std::string failed;
  // `failed` receives the name that goes into the message, and FailureText adds the reason.
  const ComposeResult r = ComposeAlbumLayout(
      canvas, *layout, [plugins](const std::string& path) { return ReadLayoutPicture(fs::u8path(path), plugins); },
      &failed);
  if (r != ComposeResult::kOk) {
    *err += "compose: " + failed + ": " + FailureText(r) + "\n";
    return 1;
  }
  if (!Write(kind, out, picture.get(), layout->title)) {
    *err += "compose: cannot write " + out.u8string() + "\n";
    return 1;
  }
  return 0;
}
