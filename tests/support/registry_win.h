// Registry fixtures of the Windows tests: reading and writing single values,
// and guards that put back what a test changes. Every test that touches the
// registry restores it, so running the tests on one's own Windows keeps
// one's wallpaper and the program's settings.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "settings/setting_io_win.h"
#include "settings/setting_keys.h"

namespace testkit {

inline bool KeyExists(const std::wstring& path) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A value as stored, or absent.
struct StoredValue {
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> data;
};

inline StoredValue ReadStored(const std::wstring& keyPath, const wchar_t* name) {
  StoredValue v;
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return v;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
    v.data.resize(size);
    v.present = RegQueryValueExW(key, name, nullptr, &v.type, v.data.data(), &size) == ERROR_SUCCESS;
    v.data.resize(size);
  }
  RegCloseKey(key);
  return v;
}

// A text value (REG_SZ), or "<absent>".
inline std::wstring ReadText(const std::wstring& keyPath, const wchar_t* name) {
  StoredValue v = ReadStored(keyPath, name);
  if (!v.present) return L"<absent>";
  std::wstring s(reinterpret_cast<const wchar_t*>(v.data.data()), v.data.size() / sizeof(wchar_t));
  while (!s.empty() && s.back() == L'\0') s.pop_back();
  return s;
}

// Stores a value of any type, creating the key.
inline bool WriteStored(const std::wstring& keyPath, const wchar_t* name, DWORD type, const void* data, DWORD size) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  bool ok = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

inline bool WriteText(const std::wstring& keyPath, const wchar_t* name, const std::wstring& text) {
  return WriteStored(keyPath, name, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
}

inline void DeleteValue(const std::wstring& keyPath, const wchar_t* name) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

// Copies a whole key with everything below it; false when `from` is absent.
inline bool CopyKey(const std::wstring& from, const std::wstring& to) {
  HKEY source, target;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, from.c_str(), 0, KEY_READ, &source) != ERROR_SUCCESS) return false;
  bool ok = RegCreateKeyExW(HKEY_CURRENT_USER, to.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                            nullptr) == ERROR_SUCCESS;
  if (ok) {
    ok = RegCopyTreeW(source, nullptr, target) == ERROR_SUCCESS;
    RegCloseKey(target);
  }
  RegCloseKey(source);
  return ok;
}

// Puts the named values of a key back as they were (or removes them), and
// removes the key itself when it did not exist before.
class RegistryGuard {
 public:
  RegistryGuard(std::wstring keyPath, std::vector<std::wstring> names)
      : path_(std::move(keyPath)), names_(std::move(names)), existed_(KeyExists(path_)) {
    for (const std::wstring& n : names_) saved_.push_back(ReadStored(path_, n.c_str()));
  }
  ~RegistryGuard() {
    if (!existed_) {
      RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
      return;
    }
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    for (size_t i = 0; i < names_.size(); ++i) {
      if (saved_[i].present)
        RegSetValueExW(key, names_[i].c_str(), 0, saved_[i].type, saved_[i].data.data(), DWORD(saved_[i].data.size()));
      else
        RegDeleteValueW(key, names_[i].c_str());
    }
    RegCloseKey(key);
  }
  RegistryGuard(const RegistryGuard&) = delete;
  RegistryGuard& operator=(const RegistryGuard&) = delete;

 private:
  std::wstring path_;
  std::vector<std::wstring> names_;
  bool existed_;
  std::vector<StoredValue> saved_;
};

// The program's own settings of section DefaultData and SystemData.
inline std::wstring DefaultDataKey() { return CSettingIO::RootKey() + L"\\" + settings::kDefaultData; }
inline std::wstring SystemDataKey() { return CSettingIO::RootKey() + L"\\" + settings::kSystemData; }

// The named DefaultData values, whatever their type, put back at the end.
class SettingsGuard : public RegistryGuard {
 public:
  explicit SettingsGuard(std::vector<std::wstring> names) : RegistryGuard(DefaultDataKey(), std::move(names)) {}
};

// A whole key moved aside for the test and put back afterwards: for a test
// that needs a program to start from nothing stored (its defaults, no
// viewer key) without losing what the user keeps there.
class KeyAside {
 public:
  explicit KeyAside(std::wstring keyPath) : path_(std::move(keyPath)), aside_(path_ + L" (aside for a test)") {
    // An aside left by a test that was killed holds the user's own key: it
    // goes back first, over whatever that test had written.
    if (KeyExists(aside_)) {
      RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
      if (CopyKey(aside_, path_)) RegDeleteTreeW(HKEY_CURRENT_USER, aside_.c_str());
    }
    moved_ = CopyKey(path_, aside_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  ~KeyAside() {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    if (moved_ && CopyKey(aside_, path_)) RegDeleteTreeW(HKEY_CURRENT_USER, aside_.c_str());
  }
  KeyAside(const KeyAside&) = delete;
  KeyAside& operator=(const KeyAside&) = delete;
  // Empties the key again (the test's own writes go; the user's stay aside).
  void Clear() const { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }

 private:
  std::wstring path_, aside_;
  bool moved_ = false;
};

// The program's whole settings tree, moved aside (see KeyAside).
class SettingsAside : public KeyAside {
 public:
  SettingsAside() : KeyAside(CSettingIO::RootKey()) {}
};

// The settings store pointed at a root of the test's own, empty at the start
// and removed at the end; the program's root is pointed back afterwards.
class SettingsTestRoot {
 public:
  SettingsTestRoot(const std::wstring& company, const std::wstring& application)
      : previous_(CSettingIO::RootKey()), company_(L"Software\\" + company) {
    CSettingIO::SetRegistryKey(company, application);
    RegDeleteTreeW(HKEY_CURRENT_USER, CSettingIO::RootKey().c_str());
  }
  ~SettingsTestRoot() {
    RegDeleteTreeW(HKEY_CURRENT_USER, CSettingIO::RootKey().c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, company_.c_str());  // only when nothing else is under it
    // "Software\<company>\<application>"
    const size_t companyAt = previous_.find(L'\\') + 1;
    const size_t applicationAt = previous_.find(L'\\', companyAt) + 1;
    CSettingIO::SetRegistryKey(previous_.substr(companyAt, applicationAt - 1 - companyAt),
                               previous_.substr(applicationAt));
  }
  SettingsTestRoot(const SettingsTestRoot&) = delete;
  SettingsTestRoot& operator=(const SettingsTestRoot&) = delete;
  // The root in force before this one.
  const std::wstring& Previous() const { return previous_; }

 private:
  std::wstring previous_;
  std::wstring company_;
};

}  // namespace testkit
