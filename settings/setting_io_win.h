// Per-user settings in the registry, under
// HKEY_CURRENT_USER\Software\<company>\<application>\<section>\<key>.
// Stateless: every read goes to the registry, every instance addresses the
// same store. Keys and defaults are listed in settings/setting_keys.h.
#pragma once

#include <windows.h>

#include <string>

#include "settings/placement_text.h"
#include "settings/setting_keys.h"

class CSettingIO {
 public:
  // The settings root, set once at start (company key, then the title).
  static void SetRegistryKey(const std::wstring& company, const std::wstring& application);
  static std::wstring RootKey();  // "Software\\Vrenn\\Parlourscape 3.5"

  int GetInt(const wchar_t* section, const wchar_t* key, int def) const;
  bool WriteInt(const wchar_t* section, const wchar_t* key, int value) const;
  // Copies the result into `dest` (260 characters, cut to 259) when given.
  std::wstring GetString(const wchar_t* section, const wchar_t* key, const wchar_t* def,
                         wchar_t* dest = nullptr) const;
  bool WriteString(const wchar_t* section, const wchar_t* key, const std::wstring& text) const;

  // The named settings of section DefaultData.
  int Get(const IntSetting& s) const { return GetInt(settings::kDefaultData, s.key, s.def); }
  bool Write(const IntSetting& s, int value) const { return WriteInt(settings::kDefaultData, s.key, value); }
  std::wstring Get(const TextSetting& s, wchar_t* dest = nullptr) const {
    return GetString(settings::kDefaultData, s.key, s.def, dest);
  }
  bool Write(const TextSetting& s, const std::wstring& text) const {
    return WriteString(settings::kDefaultData, s.key, text);
  }

  // Window placements, section SystemData. ReadPlacement sets the length
  // field and is true only when all ten numbers were stored.
  bool ReadPlacement(const wchar_t* windowKey, WINDOWPLACEMENT* wp) const;
  bool WritePlacement(const wchar_t* windowKey, const WINDOWPLACEMENT& wp) const;
  // Puts `window` where it was stored; a stored minimised state comes back
  // as the normal one. False when nothing usable was stored.
  bool RestorePlacement(const wchar_t* windowKey, HWND window) const;
};

constexpr size_t kSettingTextBuffer = 260;
