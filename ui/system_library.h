// Libraries taken from the system folder only. A program unpacked into
// Downloads lies beside whatever else is there, and Windows looks beside the
// program first for every DLL that is not one of its known DLLs: a file
// named like such a DLL would run inside the program. So the program imports
// only known DLLs (and the Common Controls, which its manifest binds), and
// loads any other system library through here, at first use.
#pragma once

#include <windows.h>

#include <cstring>

namespace ui {

// Restricts the search of every later library load to the system folder
// (and the folders a load names itself). Called first thing at start; false
// where the system lacks the call (Windows 7 without its update), which
// LoadSystemLibrary then makes up for.
bool RestrictLibrarySearch();

// The system's own `name` (e.g. L"msvfw32.dll") and its dependencies, from
// the system folder alone; null when it cannot be loaded. The module stays
// loaded for the life of the process.
HMODULE LoadSystemLibrary(const wchar_t* name);

// LoadLibraryEx flags for a library the user put in a folder of his own (a
// plug-in): its own folder for what it needs, then the system folder; or,
// without the search flags, the altered search order of the library's path.
DWORD UserLibraryLoadFlags();

// The entry point `name` of `module` as a function pointer of type Fn; null
// when the library lacks it.
template <typename Fn>
Fn LibraryEntry(HMODULE module, const char* name) {
  FARPROC p = GetProcAddress(module, name);
  Fn fn;
  static_assert(sizeof fn == sizeof p, "entry points are plain code pointers");
  std::memcpy(&fn, &p, sizeof fn);
  return fn;
}

}  // namespace ui
