// The command line of the command-line tools, the same on both systems:
// every argument as a path (wide on Windows, so any file name reaches the
// tool whole) and as a narrow text for options and numbers (on Windows a
// character outside ASCII becomes '?', which no option contains).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

using ToolRun = int (*)(const std::vector<std::string>& args, const std::vector<std::filesystem::path>& paths);

template <typename Char>
int RunToolMain(int argc, Char** argv, ToolRun run) {
  std::vector<std::string> args;
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) {
    paths.emplace_back(argv[i]);
    std::string a;
    for (const Char* p = argv[i]; *p; ++p) a += sizeof(Char) == 1 || unsigned(*p) < 0x80 ? char(*p) : '?';
    args.push_back(a);
  }
  return run(args, paths);
}

// Defines the entry point of a tool whose work is `run`.
#ifdef _WIN32
#define PS_TOOL_MAIN(run) \
  int wmain(int argc, wchar_t** argv) { return RunToolMain(argc, argv, run); }
#else
#define PS_TOOL_MAIN(run) \
  int main(int argc, char** argv) { return RunToolMain(argc, argv, run); }
#endif
