// Handing data to a window of another process. Pointers in messages such as
// WM_DROPFILES (an HDROP) or a list view's LVM_GETITEMTEXTW (an LVITEMW and
// its buffer) mean nothing outside the process that owns the window, so the
// data is placed in that process's memory first, as the shell does when it
// drops files.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A block of read-write memory committed in another process, released with
// the object. The process handle needs PROCESS_VM_OPERATION, _READ, _WRITE.
class RemoteBlock {
 public:
  RemoteBlock(HANDLE process, size_t bytes);
  ~RemoteBlock();
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;

  bool ok() const { return address_ != nullptr; }
  // The block's address in the other process (only meaningful there).
  void* address() const { return address_; }
  uintptr_t at(size_t offset) const { return reinterpret_cast<uintptr_t>(address_) + offset; }
  // False when the range leaves the block or the copy fails.
  bool Write(const void* data, size_t bytes, size_t offset = 0);
  bool Read(void* data, size_t bytes, size_t offset = 0) const;

 private:
  HANDLE process_;
  void* address_ = nullptr;
  size_t bytes_ = 0;
};

// The block a drop hands over: a DROPFILES header followed by the wide paths,
// each terminated, and an empty one closing the list.
std::vector<uint8_t> DropFilesBlock(const std::vector<std::wstring>& paths);

// Places DropFilesBlock(paths) in `block`'s process and posts WM_DROPFILES
// with its address as the HDROP. The receiver's DragFinish cannot free it (it
// is no heap block; Wine refuses that harmlessly): `block` stays the caller's
// and must outlive the drop's handling. False when any step fails.
bool PostDropFiles(HWND target, HANDLE process, const std::vector<std::wstring>& paths,
                   std::unique_ptr<RemoteBlock>* block);

// The text of a list view cell in another process (LVM_GETITEMTEXTW with the
// item record and the buffer placed there). Empty when the cell is empty or
// anything fails.
std::wstring RemoteListViewText(HANDLE process, HWND list, int item, int column);
