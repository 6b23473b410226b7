/*
 * Reads the command line by plain text scanning; its one look outside is the `exists` callback.
 * ArgumentsOf strips the program's name, which leaves the form DecideStart and ShowSplashFor take
 * as `cmd`.
 */
#include "app/command_line.h"

#include <cwctype>

// Blanks do not separate paths: a b.jpg without quotes is one path, while "a" "b" has four quotes
// and is refused before `exists` is asked.
StartDecision DecideStart(const std::wstring& cmd, const std::function<bool(const std::wstring&)>& exists) {
  StartDecision d;
  if (cmd.empty()) return d;
  int quotes = 0;
  for (wchar_t c : cmd) {
    if (c == L'"' && ++quotes > 2) {
      d.mode = StartMode::Refuse;
      return d;
    }
  }
  std::wstring path;
  for (wchar_t c : cmd)
    if (c != L'"') path += c;
  // A path the program cannot hold is treated like one that does not exist.
  if (path.empty() || path.size() > kMaxPicturePath || !exists(path)) return d;
  d.mode = StartMode::Direct;
  d.path = path;
  return d;
}

std::wstring ArgumentsOf(const std::wstring& full) {
  size_t i = 0;
  if (i < full.size() && full[i] == L'"') {
    // Without a closing quote the whole line counts as the name, and the result is empty.
    i = full.find(L'"', 1);
    i = i == std::wstring::npos ? full.size() : i + 1;
  } else {
    while (i < full.size() && full[i] != L' ' && full[i] != L'\t') ++i;
  }
  while (i < full.size() && (full[i] == L' ' || full[i] == L'\t')) ++i;
  return full.substr(i);
}

namespace {
bool SameIgnoringCase(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return i == a.size() && !b[i];
}
}  // namespace

bool ShowSplashFor(const std::wstring& cmd) {
  size_t i = 0;
  while (i < cmd.size()) {
    while (i < cmd.size() && std::iswspace(cmd[i])) ++i;
    size_t start = i;
    bool quoted = false;
    // An unclosed quote runs the token to the end. Quotes stay in the token, so a quoted
    // "/Embedding" does not begin with a slash and is no switch.
    while (i < cmd.size() && (quoted || !std::iswspace(cmd[i]))) {
      if (cmd[i] == L'"') quoted = !quoted;
      ++i;
    }
    std::wstring token = cmd.substr(start, i - start);
    if (token.size() > 1 && (token[0] == L'/' || token[0] == L'-')) {
      std::wstring name = token.substr(1);
      if (SameIgnoringCase(name, L"Embedding") || SameIgnoringCase(name, L"Automation")) return false;
    }
  }
  return true;
}
