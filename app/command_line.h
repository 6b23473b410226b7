// The start-up's reading of its command line: which mode to run in, and for
// which path. Kept apart from the window code so it can be tested alone.
#pragma once

#include <functional>
#include <string>

enum class StartMode {
  Refuse,  // more than two double quotes: warn and end
  Tray,    // resident in the tray
  Direct,  // the single-picture window for `path`
};

struct StartDecision {
  StartMode mode = StartMode::Tray;
  std::wstring path;  // Direct only: the command line without its quotes
};

// Longest picture path the program handles (the rest of a 260-character
// buffer is the terminator).
constexpr size_t kMaxPicturePath = 259;

// `cmd` is the raw command line after the program's own name; `exists`
// reports whether a file or folder of that name exists.
StartDecision DecideStart(const std::wstring& cmd, const std::function<bool(const std::wstring&)>& exists);

// The raw command line after the program's name, as the framework gives it:
// the name (quoted or not) and the blanks after it removed.
std::wstring ArgumentsOf(const std::wstring& fullCommandLine);

// False when a switch /Embedding or /Automation (either letter case, '/' or
// '-') is on the command line: such starts show no splash.
bool ShowSplashFor(const std::wstring& cmd);
