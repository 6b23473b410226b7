/*
 * Keeps integers, texts and window placements as registry values below one per-user root. A call
 * builds its section path from two process-wide strings, opens the key, reads or writes one value
 * and closes the key again, so no handle outlives a call. Integers travel as REG_DWORD and texts
 * as REG_SZ through the two private helpers, while a placement is first turned into one text and
 * then takes the text route. A read that finds nothing of the wanted type ends in the caller's
 * default. The root strings have no lock, so they must be set before other threads use the store.
 */
#include "settings/setting_io_win.h"

#include <vector>

namespace {

std::wstring& Company() {
  static std::wstring company = L"Vrenn";
  return company;
}
std::wstring& Application() {
  static std::wstring application = L"Parlourscape 3.5";
  return application;
}

std::wstring SectionPath(const wchar_t* section) { return CSettingIO::RootKey() + L"\\" + section; }

// Reads a value of the given type; false when absent or of another type.
bool QueryValue(const wchar_t* section, const wchar_t* key, DWORD wantType, std::vector<BYTE>* data) {
  HKEY hkey;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionPath(section).c_str(), 0, KEY_READ, &hkey) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, size = 0;
  bool ok = RegQueryValueExW(hkey, key, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == wantType;
  if (ok) {
    // The spare character keeps the buffer non-empty for a zero-length value. `size` still holds
    // the first answer, so a value that grew in between fails the second query; the final resize
    // drops the spare bytes.
    data->assign(size + sizeof(wchar_t), 0);
    ok = RegQueryValueExW(hkey, key, nullptr, &type, data->data(), &size) == ERROR_SUCCESS && type == wantType;
    data->resize(size);
  }
  RegCloseKey(hkey);
  return ok;
}

bool SetValue(const wchar_t* section, const wchar_t* key, DWORD type, const void* data, DWORD size) {
  HKEY hkey;
  // Creates the section, and missing keys above it, on the first write, and opens it when it
  // exists.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionPath(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hkey,
                      nullptr) != ERROR_SUCCESS)
    return false;
  bool ok = RegSetValueExW(hkey, key, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
  RegCloseKey(hkey);
  return ok;
}

}  // namespace

void CSettingIO::SetRegistryKey(const std::wstring& company, const std::wstring& application) {
  Company() = company;
  // An empty application name leaves the earlier one in force.
  if (!application.empty()) Application() = application;
}

std::wstring CSettingIO::RootKey() { return L"Software\\" + Company() + L"\\" + Application(); }

int CSettingIO::GetInt(const wchar_t* section, const wchar_t* key, int def) const {
  std::vector<BYTE> data;
  // REG_DWORD is only a label, and a value of another length can carry it, hence the size check
  // before the copy.
  if (!QueryValue(section, key, REG_DWORD, &data) || data.size() != sizeof(DWORD)) return def;
  DWORD v;
  memcpy(&v, data.data(), sizeof v);
  return int(v);
}

bool CSettingIO::WriteInt(const wchar_t* section, const wchar_t* key, int value) const {
  // Negative numbers survive the trip: -1 is stored as 0xFFFFFFFF and GetInt turns it back into
  // -1.
  DWORD v = DWORD(value);
  return SetValue(section, key, REG_DWORD, &v, sizeof v);
}

std::wstring CSettingIO::GetString(const wchar_t* section, const wchar_t* key, const wchar_t* def,
                                   wchar_t* dest) const {
  std::vector<BYTE> data;
  std::wstring text;
  if (QueryValue(section, key, REG_SZ, &data)) {
    text.assign(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    // The stored bytes normally include the terminator: "ab" arrives as three characters and is
    // cut to two. A stored empty text stays empty and does not become the default.
    size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
  } else {
    text = def ? def : L"";
  }
  if (dest) {
    // Only the copy is cut: of 300 characters `dest` gets 259 and the terminator, the returned
    // string all 300.
    size_t n = text.size() < kSettingTextBuffer - 1 ? text.size() : kSettingTextBuffer - 1;
    memcpy(dest, text.data(), n * sizeof(wchar_t));
    dest[n] = L'\0';
  }
  return text;
}

bool CSettingIO::WriteString(const wchar_t* section, const wchar_t* key, const std::wstring& text) const {
  return SetValue(section, key, REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
}

bool CSettingIO::RestorePlacement(const wchar_t* windowKey, HWND window) const {
  WINDOWPLACEMENT wp{};
  if (!ReadPlacement(windowKey, &wp)) return false;
  if (wp.showCmd == SW_SHOWMINIMIZED || wp.showCmd == SW_MINIMIZE || wp.showCmd == SW_SHOWMINNOACTIVE)
    wp.showCmd = SW_SHOWNORMAL;
  SetWindowPlacement(window, &wp);
  return true;
}

bool CSettingIO::ReadPlacement(const wchar_t* windowKey, WINDOWPLACEMENT* wp) const {
  std::wstring text = GetString(settings::kSystemData, windowKey, L"");
  if (text.empty()) return false;
  PlacementRecord p;
  if (!ParsePlacement(text, &p)) return false;
  // SetWindowPlacement refuses a structure whose length is not set. `wp` is untouched on the
  // failing paths above.
  wp->length = sizeof(WINDOWPLACEMENT);
  wp->flags = UINT(p.flags);
  wp->showCmd = UINT(p.showCmd);
  wp->ptMinPosition = {p.minX, p.minY};
  wp->ptMaxPosition = {p.maxX, p.maxY};
  wp->rcNormalPosition = {p.left, p.top, p.right, p.bottom};
  return true;
}

bool CSettingIO::WritePlacement(const wchar_t* windowKey, const WINDOWPLACEMENT& wp) const {
  PlacementRecord p;
  p.flags = int32_t(wp.flags);
  p.showCmd = int32_t(wp.showCmd);
  p.minX = wp.ptMinPosition.x;
  p.minY = wp.ptMinPosition.y;
  p.maxX = wp.ptMaxPosition.x;
  p.maxY = wp.ptMaxPosition.y;
  p.left = wp.rcNormalPosition.left;
  p.top = wp.rcNormalPosition.top;
  p.right = wp.rcNormalPosition.right;
  p.bottom = wp.rcNormalPosition.bottom;
  return WriteString(settings::kSystemData, windowKey, FormatPlacement(p));
}
