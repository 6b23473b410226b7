// Text values of keys that other programs write (the desktop's wallpaper,
// the Susie viewer's folder): REG_SZ as stored, REG_EXPAND_SZ with its
// %VARIABLES% expanded, since such a value names a path only once expanded.
#pragma once

#include <windows.h>

#include <string>

// False when the value is missing, is not text, or is longer than
// `maxChars` characters once expanded; `text` is then unchanged. A value
// stored without its terminator ends where its bytes end.
bool ReadRegistryText(HKEY key, const wchar_t* name, size_t maxChars, std::wstring* text);
