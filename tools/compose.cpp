// The compose tool's entry point (tools/compose_tool.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/compose_tool.h"
#include "tools/tool_main.h"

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

PS_TOOL_MAIN(Run)
