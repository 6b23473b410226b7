/*
 * Places bytes in another process and uses them to drop files on its windows and to read its list
 * views. RemoteBlock owns the memory for as long as it lives, and its Write and Read copy only
 * within the block. The drop hands its block on to the caller, because the message is posted and
 * read later. The list view query can use a local block, since SendMessageW returns only after the
 * list has answered.
 */
#include "tests/support/remote_memory_win.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstring>

RemoteBlock::RemoteBlock(HANDLE process, size_t bytes) : process_(process), bytes_(bytes) {
  address_ = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBlock::~RemoteBlock() {
  // MEM_RELEASE requires a size of 0 and frees the whole reservation.
  if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
}

bool RemoteBlock::Write(const void* data, size_t bytes, size_t offset) {
  // Testing offset first keeps the subtraction from wrapping: in a block of 100 bytes, offset 40
  // leaves room for 60.
  if (!address_ || offset > bytes_ || bytes > bytes_ - offset) return false;
  SIZE_T done = 0;
  return WriteProcessMemory(process_, reinterpret_cast<void*>(at(offset)), data, bytes, &done) && done == bytes;
}

bool RemoteBlock::Read(void* data, size_t bytes, size_t offset) const {
  if (!address_ || offset > bytes_ || bytes > bytes_ - offset) return false;
  SIZE_T done = 0;
  return ReadProcessMemory(process_, reinterpret_cast<const void*>(at(offset)), data, bytes, &done) && done == bytes;
}

std::vector<uint8_t> DropFilesBlock(const std::vector<std::wstring>& paths) {
  std::vector<wchar_t> names;
  for (const std::wstring& p : paths) {
    names.insert(names.end(), p.begin(), p.end());
    names.push_back(L'\0');
  }
  names.push_back(L'\0');
  DROPFILES head{};
  // The list's byte offset from the start of the header, so the block holds no pointer and works
  // at any address.
  head.pFiles = sizeof head;
  head.fWide = TRUE;
  std::vector<uint8_t> block(sizeof head + names.size() * sizeof(wchar_t));
  std::memcpy(block.data(), &head, sizeof head);
  std::memcpy(block.data() + sizeof head, names.data(), names.size() * sizeof(wchar_t));
  return block;
}

bool PostDropFiles(HWND target, HANDLE process, const std::vector<std::wstring>& paths,
                   std::unique_ptr<RemoteBlock>* block) {
  const std::vector<uint8_t> data = DropFilesBlock(paths);
  auto remote = std::make_unique<RemoteBlock>(process, data.size());
  if (!remote->ok() || !remote->Write(data.data(), data.size())) return false;
  const bool posted = PostMessageW(target, WM_DROPFILES, WPARAM(remote->address()), 0) != FALSE;
  *block = std::move(remote);
  return posted;
}

std::wstring RemoteListViewText(HANDLE process, HWND list, int item, int column) {
  constexpr int kChars = 512;
  RemoteBlock remote(process, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
  if (!remote.ok()) return L"";
  LVITEMW it{};
  it.iSubItem = column;
  it.cchTextMax = kChars;
  // An address in the list's process, just past the record; it must not be dereferenced here.
  it.pszText = reinterpret_cast<wchar_t*>(remote.at(sizeof it));
  const wchar_t none = 0;
  if (!remote.Write(&it, sizeof it) || !remote.Write(&none, sizeof none, sizeof it)) return L"";
  const LRESULT n = SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(item), LPARAM(remote.address()));
  if (n <= 0) return L"";
  std::vector<wchar_t> text(kChars, 0);
  if (!remote.Read(text.data(), kChars * sizeof(wchar_t), sizeof it)) return L"";
  // A terminator is forced in case the text filled all 512 characters.
  text.back() = 0;
  return text.data();
}
