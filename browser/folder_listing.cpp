/*
 * Turns a folder path into a sorted table of its entries. NormaliseFolderPath prepares the path;
 * ListFolder, which expects it to end in a separator, searches the folder once to count and once
 * to fill, then calls SortEntries. Sorting moves entries between slots, so addresses of entries
 * may be kept only after ListFolder returns, and only until the table is filled again or freed.
 */
#include "browser/folder_listing.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace browser {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

constexpr wchar_t kPattern[] = L"*.*";

// The name's bytes in code page 936, which the listing has always sorted by;
// the UTF-16 units when the code page cannot spell it.
std::string SortKey(const wchar_t* name) {
  const int n = WideCharToMultiByte(936, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (n > 0) {
    std::string key(size_t(n), '\0');
    if (WideCharToMultiByte(936, 0, name, -1, key.data(), n, nullptr, nullptr) == n) {
      // The length of -1 made the count include the terminator: "AB" gives n = 3 and a key of 2
      // bytes.
      key.resize(size_t(n) - 1);
      return key;
    }
  }
  std::string key;
  for (const wchar_t* p = name; *p; ++p) {
    // High byte first, so that comparing bytes orders the names by their UTF-16 units.
    key += char((*p >> 8) & 0xFF);
    key += char(*p & 0xFF);
  }
  return key;
}

bool Copy(wchar_t* field, const std::wstring& text) {
  // 259 characters still fit with the terminator; 260 are refused and the field is left untouched.
  if (text.size() >= kPathField) return false;
  std::memcpy(field, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return true;
}

}  // namespace

bool NormaliseFolderPath(const std::wstring& in, std::wstring* out) {
  std::wstring p = in;
  if (p.size() >= 2 && p.compare(p.size() - 2, 2, L"..") == 0) {
    // Two cuts: C:\A\B\.. becomes C:\A\B, then C:\A. At a root there is only one separator to cut,
    // so C:\.. becomes C: and gets its separator back below.
    int cut = 0;
    for (size_t i = p.size(); i-- > 0 && cut < 2;) {
      if (IsSeparator(p[i])) {
        p.resize(i);
        ++cut;
      }
    }
  }
  if (p.empty() || !IsSeparator(p.back())) p += L'\\';
  *out = p;
  // The pattern adds 3 characters, so the longest path accepted has 256. `out` is written even
  // when the answer is false.
  return p.size() + (sizeof kPattern / sizeof kPattern[0] - 1) < kPathField;
}

void SortEntries(DirEntry* entries, size_t n) {
  std::vector<std::pair<std::string, size_t>> keys;
  keys.reserve(n);
  // Keys are made once per entry and sorted with their indexes, which spares moving the large
  // entries during the sort.
  for (size_t i = 0; i < n; ++i) keys.emplace_back(SortKey(entries[i].name), i);
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    const int ta = entries[a.second].type, tb = entries[b.second].type;
    // The higher type value comes first: parent 3, folder 2, file 1.
    if (ta != tb) return ta > tb;
    // std::string compares its chars as unsigned through char_traits.
    return a.first < b.first;
  });
  std::vector<DirEntry> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = entries[keys[i].second];
  std::copy(sorted.begin(), sorted.end(), entries);
}

ListResult ListFolder(const std::wstring& folder, DirTable* table) {
  table->entries.reset();
  table->capacity = table->count = 0;
  const std::wstring pattern = folder + kPattern;

  size_t counted = 0;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // This skips ".." too; the ten spare slots below make room for it.
      if (found.cFileName[0] != L'.') ++counted;
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }

  const size_t capacity = counted + 10;
  // The parentheses zero the array, so unused slots read as kDirEnd.
  table->entries.reset(new (std::nothrow) DirEntry[capacity]());
  if (!table->entries) return ListResult::kNoMemory;
  table->capacity = capacity;

  // The last slot always stays empty: it ends the table even when the folder
  // gained entries since they were counted.
  size_t n = 0;
  find = FindFirstFileW(pattern.c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const wchar_t* name = found.cFileName;
      const bool parent = name[0] == L'.' && name[1] == L'.';
      // In this loop `continue` still runs the condition below, so the search moves on.
      if (name[0] == L'.' && !parent) continue;
      DirEntry& e = table->entries[n];
      // Entries whose full path does not fit the field are left out.
      if (!Copy(e.path, folder + name) || !Copy(e.name, name)) {
        e = DirEntry{};
        continue;
      }
      if (parent) {
        e.type = kDirParent;
      } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        e.type = kDirFolder;
      } else {
        e.type = kDirFile;
        // A high part of 1 and a low part of 0 give 4294967296 bytes.
        e.size = int64_t((uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow);
      }
      // With 5 names counted there are 15 slots, and filling stops at 14 entries.
      ++n;
    } while (n + 1 < capacity && FindNextFileW(find, &found));
    FindClose(find);
  }
  SortEntries(table->entries.get(), n);
  table->count = n;
  // A folder that cannot be searched also ends here, with an empty table.
  return ListResult::kOk;
}

}  // namespace browser
