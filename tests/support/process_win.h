// Starting and watching real processes from the Windows tests.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Path of the built Parlourscape.exe (from PS_EXE, or beside the tests).
std::wstring ProgramPath();

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // kills a child that is still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `exe` with `args` (the text after the program name).
  bool Start(const std::wstring& exe, const std::wstring& args);
  // Waits up to `ms` for the process to end; true when it has ended.
  bool WaitExit(DWORD ms);
  bool Running() const;
  DWORD ExitCode() const;
  DWORD Pid() const { return pi_.dwProcessId; }
  HANDLE Handle() const { return pi_.hProcess; }
  // Polls up to `ms` for a top-level window of this process with the given
  // class (may be null) and title (may be null).
  HWND WaitWindow(const wchar_t* className, const wchar_t* title, DWORD ms) const;
  void Kill();

 private:
  PROCESS_INFORMATION pi_{};
};

// True under Wine (ntdll exports wine_get_version there, never on Windows).
bool RunningUnderWine();

// True when a named mutex of that name exists now.
bool MutexExists(const wchar_t* name);

// Polls `done` every 50 ms until it holds (true) or `ms` have passed (false).
bool WaitFor(const std::function<bool()>& done, DWORD ms);

// The visible top-level windows of a process.
std::vector<HWND> VisibleWindowsOf(DWORD pid);

// A window's caption, also of another process's window.
std::wstring TitleOf(HWND hwnd);

// Letters made lower case, for comparing paths.
std::wstring Lower(std::wstring s);
