// What the folder list shows, as plain functions: the folder path as a build
// takes it, the entry table filled from the folder and its order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace browser {

constexpr size_t kPathField = 260;  // 259 characters and the terminator

enum DirEntryType : int32_t { kDirEnd = 0, kDirFile = 1, kDirFolder = 2, kDirParent = 3 };

struct DirEntry {
  int32_t type;       // DirEntryType; 0 ends the table
  int64_t size;       // file size in bytes (files only), -1 when unknown
  wchar_t path[kPathField];  // folder path + name; for the parent folder path + ".."
  wchar_t name[kPathField];  // the name as found; ".." for the parent
};

// The folder path as a build takes it: a trailing "..", with the folder
// before it, is cut off (C:\A\B\.. becomes C:\A\), and a separator is
// appended when missing. False when the result plus the search pattern
// "*.*" does not fit a path field: such a folder is refused.
bool NormaliseFolderPath(const std::wstring& in, std::wstring* out);

// The table of one folder: entries in the order they are listed, then at
// least one empty entry. Names beginning with '.' are left out, except the
// parent entry ".."; so are names whose full path does not fit its field.
struct DirTable {
  std::unique_ptr<DirEntry[]> entries;
  size_t capacity = 0;
  size_t count = 0;  // entries before the first empty one
};

enum class ListResult { kOk, kNoMemory };
// Counts the folder's names, allocates room for them and ten more, fills it
// from a second search (stopping at the table's end) and sorts it.
ListResult ListFolder(const std::wstring& folder, DirTable* table);

// The listing order: parent, folders, files, empty entries; within a type
// by name, comparing the names' code-page-936 bytes as unsigned values (so
// capitals come before small letters).
void SortEntries(DirEntry* entries, size_t n);

}  // namespace browser
