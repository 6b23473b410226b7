// Libraries taken from the system folder only. A program unpacked into
// Downloads lies beside whatever else is there, and Windows looks beside the
// program first for every DLL that is not one of its known DLLs: a file
// named like such a DLL would run inside the program. So the program imports
// only known DLLs (and the Common Controls, which its manifest binds), and
// loads any other system library through here, at first use.
#pragma once

#include <windows.h>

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

}  // namespace ui
