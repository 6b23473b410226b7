// The compose tool's entry point (tools/compose_tool.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/compose_tool.h"

#ifdef _WIN32
#include <windows.h>

#include "loader/spi_host_win.h"
#endif

namespace {

int Run(const std::vector<std::string>& args, const std::vector<std::filesystem::path>& paths) {
  PluginSet* plugins = nullptr;
#ifdef _WIN32
  // The host brings the system's imaging component, so sources in formats
  // the built-in readers lack are read as the program reads them.
  CSpiHost host;
  plugins = &host;
#endif
  std::string err;
  const int code = RunComposeTool(args, paths, plugins, &err);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return code;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) {
    paths.emplace_back(argv[i]);
    std::string a;
    for (const wchar_t* p = argv[i]; *p; ++p) a += *p < 0x80 ? char(*p) : '?';
    args.push_back(a);
  }
  return Run(args, paths);
}
#else
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<std::filesystem::path> paths(args.begin(), args.end());
  return Run(args, paths);
}
#endif
