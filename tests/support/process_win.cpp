/*
 * Finds the program to test, runs it as a child process and observes it from outside through its
 * process handle, its top-level windows and named mutexes. ChildProcess keeps the handles from a
 * successful Start until its destructor; before that they are null, and the waiting and state
 * queries answer as for a process that is not there. Waits poll or block up to a limit given in
 * milliseconds.
 */
#include "tests/support/process_win.h"

#include <vector>

std::wstring ProgramPath() {
  wchar_t buf[MAX_PATH * 2] = {};
  if (GetEnvironmentVariableW(L"PS_EXE", buf, MAX_PATH * 2)) {
    // A Unix path from the harness: Wine maps it through drive Z:.
    std::wstring p = buf;
    if (!p.empty() && p[0] == L'/') {
      for (wchar_t& c : p)
        if (c == L'/') c = L'\\';
      p = L"Z:" + p;
    }
    return p;
  }
  GetModuleFileNameW(nullptr, buf, MAX_PATH);
  std::wstring p = buf;
  // Cuts the file name, then the last folder: C:\out\tests\t.exe leads to C:\out\Parlourscape.exe.
  p.resize(p.find_last_of(L'\\'));
  p.resize(p.find_last_of(L'\\') + 1);
  return p + L"Parlourscape.exe";
}

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

ChildProcess::~ChildProcess() {
  if (pi_.hProcess) {
    if (Running()) Kill();
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
}

bool ChildProcess::Start(const std::wstring& exe, const std::wstring& args) {
  std::wstring cmd = L"\"" + exe + L"\"";
  if (!args.empty()) cmd += L" " + args;
  // CreateProcessW may write to its command line, so it gets a writable, terminated copy.
  std::vector<wchar_t> line(cmd.begin(), cmd.end());
  line.push_back(0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  return CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_) != FALSE;
}

bool ChildProcess::WaitExit(DWORD ms) { return pi_.hProcess && WaitForSingleObject(pi_.hProcess, ms) == WAIT_OBJECT_0; }

bool ChildProcess::Running() const {
  return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD ChildProcess::ExitCode() const {
  // STILL_ACTIVE comes back both for a running child and for one never started.
  DWORD code = STILL_ACTIVE;
  if (pi_.hProcess) GetExitCodeProcess(pi_.hProcess, &code);
  return code;
}

namespace {
struct Search {
  DWORD pid;
  const wchar_t* className;
  const wchar_t* title;
  HWND found;
};
BOOL CALLBACK Visit(HWND hwnd, LPARAM lp) {
  Search* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != s->pid) return TRUE;
  wchar_t text[256];
  // A null class or title matches every window; returning TRUE moves on to the next one.
  if (s->className && (!GetClassNameW(hwnd, text, 256) || lstrcmpW(text, s->className) != 0)) return TRUE;
  // The length is ignored because 0 is also right for an empty caption.
  if (s->title && (GetWindowTextW(hwnd, text, 256), lstrcmpW(text, s->title) != 0)) return TRUE;
  s->found = hwnd;
  return FALSE;
}
}  // namespace

HWND ChildProcess::WaitWindow(const wchar_t* className, const wchar_t* title, DWORD ms) const {
  DWORD start = GetTickCount();
  for (;;) {
    Search s{pi_.dwProcessId, className, title, nullptr};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    // The unsigned difference stays correct when the tick count wraps. A child that has ended
    // stops the wait early.
    if (GetTickCount() - start > ms || !Running()) return nullptr;
    Sleep(50);
  }
}

void ChildProcess::Kill() {
  if (pi_.hProcess) {
    TerminateProcess(pi_.hProcess, 1);
    // TerminateProcess only starts the ending, so this waits up to 5 seconds for it.
    WaitForSingleObject(pi_.hProcess, 5000);
  }
}

bool MutexExists(const wchar_t* name) {
  HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, name);
  if (!h) return false;
  // An open handle would itself keep the mutex in existence.
  CloseHandle(h);
  return true;
}

bool WaitFor(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = GetTickCount();
  // The condition is tested before the clock, so it gets one try even with `ms` at 0.
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    Sleep(50);
  }
  return true;
}

std::vector<HWND> VisibleWindowsOf(DWORD pid) {
  struct Found {
    DWORD pid;
    std::vector<HWND> windows;
  } f{pid, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Found*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == f->pid && IsWindowVisible(hwnd)) f->windows.push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.windows;
}

std::wstring TitleOf(HWND hwnd) {
  wchar_t text[600] = {};
  GetWindowTextW(hwnd, text, 600);
  return text;
}

std::wstring Lower(std::wstring s) {
  CharLowerW(s.data());
  return s;
}
