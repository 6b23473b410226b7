// The calendar tool's entry point (tools/calendar_tool.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/calendar_tool.h"

namespace {

int Run(const std::vector<std::string>& args, const std::vector<std::filesystem::path>& paths) {
  std::string out;
  const int code = RunCalendarTool(args, paths, &out);
  std::fwrite(out.data(), 1, out.size(), stdout);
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
