// decode [--plugins DIR] [--hint N] [--no-orient] FILE [-o OUT]
//
// Loads FILE the way the program does (content detection, built-in readers,
// and in the Windows build the Susie plug-ins of DIR and the system's imaging
// component), stands JPEG photos the
// right way up by their Exif orientation unless --no-orient is given,
// converts the picture to
// 24 bits and writes it as a binary PPM (P6, top row first) to OUT or to
// standard output. On failure prints the loader's code and message to
// standard error and exits with 1; a wrong command line exits with 2.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/jpeg_io.h"
#include "loader/load_error.h"
#include "loader/loader_ppm.h"
#include "image/file_io.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "loader/spi_host_win.h"
#endif

namespace {

namespace fs = std::filesystem;

int Usage(const char* why) {
  if (why) std::fprintf(stderr, "decode: %s\n", why);
  std::fprintf(stderr, "usage: decode [--plugins DIR] [--hint N] [--no-orient] FILE [-o OUT]\n");
  return 2;
}

bool WriteAll(FILE* f, const std::vector<uint8_t>& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
}

int Run(const std::vector<fs::path>& args) {
  fs::path file, out, plugins;
  bool haveFile = false, haveOut = false, havePlugins = false;
  int hint = 0;
  bool orient = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string a = args[i].u8string();
    const bool more = i + 1 < args.size();
    if (a == "--plugins") {
      if (!more) return Usage("--plugins needs a folder");
      plugins = args[++i];
      havePlugins = true;
    } else if (a == "--hint") {
      if (!more) return Usage("--hint needs a number");
      const std::string n = args[++i].u8string();
      char* end = nullptr;
      errno = 0;
      long v = std::strtol(n.c_str(), &end, 10);
      if (n.empty() || *end || errno || v < 0 || v > 65535) return Usage("--hint takes a number from 0 to 65535");
      hint = int(v);
    } else if (a == "--no-orient") {
      orient = false;
    } else if (a == "-o") {
      if (!more) return Usage("-o needs a file");
      out = args[++i];
      haveOut = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else if (haveFile) {
      return Usage("only one FILE");
    } else {
      file = args[i];
      haveFile = true;
    }
  }
  if (!haveFile) return Usage(nullptr);
  SetJpegAutoOrient(orient);

  PluginSet* pluginSet = nullptr;
#ifdef _WIN32
  // The host also brings the system's imaging component, so decode.exe
  // reads GIF, TIFF, ICO and the rest even without plug-ins.
  CSpiHost host;
  pluginSet = &host;
  if (havePlugins && host.LoadPlugins(plugins.wstring()) == 0)
    std::fprintf(stderr, "decode: no plug-ins loaded from %s\n", plugins.u8string().c_str());
#else
  if (havePlugins) {
    std::fprintf(stderr, "decode: plug-ins are Windows libraries; --plugins works in decode.exe only\n");
    return 2;
  }
#endif

  std::vector<uint8_t> ppm;
  const int rc = LoadPictureAsPpm(file, hint, pluginSet, &ppm);
  if (rc != 0) {
    const char* text = rc == kPpmConvertFailed ? "cannot convert the picture to 24 bits" : LoadErrorText(rc);
    std::fprintf(stderr, "decode: %s: error %d: %s\n", file.u8string().c_str(), rc, text ? text : "");
    return 1;
  }
  if (haveOut) {
    FilePtr f = FileOpen(out, "wb");
    if (!f || !WriteAll(f.get(), ppm)) {
      std::fprintf(stderr, "decode: cannot write %s\n", out.u8string().c_str());
      return 1;
    }
    return 0;
  }
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (!WriteAll(stdout, ppm)) {
    std::fprintf(stderr, "decode: cannot write the picture to standard output\n");
    return 1;
  }
  return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<fs::path> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Run(args);
}
#else
int main(int argc, char** argv) {
  std::vector<fs::path> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Run(args);
}
#endif
