// The calendar tool's entry point (tools/calendar_tool.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/calendar_tool.h"
#include "tools/tool_main.h"

namespace {

int Run(const std::vector<std::string>& args, const std::vector<std::filesystem::path>& paths) {
  std::string out;
  // The text is collected first and written by its length. Since the exit code isn't checked,
  // lines produced before a failure still reach stdout.
  const int code = RunCalendarTool(args, paths, &out);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return code;
}

}  // namespace

PS_TOOL_MAIN(Run)
