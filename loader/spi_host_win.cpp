#include "loader/spi_host_win.h"

#include "settings/setting_io_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "loader/load_error_win.h"
#include "loader/pe_machine.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "image/file_io.h"
#include "ui/system_library.h"

namespace {

// Plug-ins keep paths in buffers of MAX_PATH bytes.
constexpr size_t kSpiPathLimit = 260;
constexpr int kInfoTextSize = 200;
constexpr int kVersionTextSize = 80;

int WINAPI NeverStop(int, int, LONG_PTR) { return 0; }

// Wide text to the ANSI code page; false when a character had to be
// replaced.
bool ToAnsi(const std::wstring& text, std::string* out) {
  out->clear();
  if (text.empty()) return true;
  BOOL lossy = FALSE;
  int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, &lossy);
  if (n <= 0) return false;
  out->resize(size_t(n));
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), &(*out)[0], n, nullptr, &lossy);
  return !lossy;
}

// Copies a text a plug-in wrote into a buffer of `size` bytes, which may
// lack its terminator, into a field of `fieldSize` bytes.
void CopyText(char* field, size_t fieldSize, const char* text, size_t size) {
  size_t n = strnlen(text, size);
  n = std::min(n, fieldSize - 1);
  std::memcpy(field, text, n);
  std::memset(field + n, 0, fieldSize - n);
}

// The texts of a record from a plug-in, terminated inside their fields.
void TerminateTexts(SpiFileInfo& e) {
  e.path[sizeof e.path - 1] = 0;
  e.fileName[sizeof e.fileName - 1] = 0;
}

bool ContainsNoCase(const char* text, const char* word) {
  const size_t n = std::strlen(word);
  for (const char* p = text; *p; ++p)
    if (_strnicmp(p, word, n) == 0) return true;
  return false;
}

// "x.spix" can match "*.SPI" through its short name; take only the real
// extension.
bool HasExtension(const wchar_t* name, const wchar_t* ext) {
  const wchar_t* dot = wcsrchr(name, L'.');
  return dot && _wcsicmp(dot + 1, ext) == 0;
}

// Reads an info text of the bound plug-in into a zeroed buffer one byte
// longer than the plug-in is told, so it always ends.
std::string InfoText(SpiGetPluginInfoFn getInfo, int number, int size) {
  std::vector<char> buf(size_t(size) + 1, 0);
  getInfo(number, buf.data(), size);
  buf[size_t(size)] = 0;
  return std::string(buf.data());
}

class LocalBlock {
 public:
  explicit LocalBlock(HLOCAL h) : h_(h) {}
  ~LocalBlock() {
    if (p_) LocalUnlock(h_);
    if (h_) LocalFree(h_);
  }
  LocalBlock(const LocalBlock&) = delete;
  LocalBlock& operator=(const LocalBlock&) = delete;
  size_t Size() const { return h_ ? LocalSize(h_) : 0; }
  const uint8_t* Lock() {
    p_ = static_cast<const uint8_t*>(LocalLock(h_));
    return p_;
  }

 private:
  HLOCAL h_;
  const uint8_t* p_ = nullptr;
};

// The path spelt in the ANSI code page as it is, short enough for the
// plug-ins' buffers; false when it cannot be.
bool PlainAnsiPath(const std::filesystem::path& path, std::string* ansi) {
  return ToAnsi(path.wstring(), ansi) && ansi->size() < kSpiPathLimit;
}

// The whole file, at most as large as a picture may be read. 0, or the
// loader's code for an unreadable file or one too large.
int ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>* bytes) {
  FilePtr f = FileOpen(path, "rb");
  if (!f) return kLoadCannotOpen;
  const int64_t size = FileRemaining(f.get());
  if (size <= 0) return kLoadCannotOpen;
  if (uint64_t(size) > PictureReadLimit()) return kLoadPluginBuffer;
  try {
    bytes->resize(size_t(size));
  } catch (const std::bad_alloc&) {
    return kLoadPluginBuffer;
  }
  if (std::fread(bytes->data(), 1, bytes->size(), f.get()) != bytes->size()) return kLoadCannotOpen;
  return 0;
}

}  // namespace

bool SpiAnsiPath(const std::filesystem::path& path, std::string* ansi) {
  const std::wstring wide = path.wstring();
  if (PlainAnsiPath(path, ansi)) return true;
  DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (n == 0) return false;
  std::wstring shortPath(n, L'\0');
  n = GetShortPathNameW(wide.c_str(), &shortPath[0], n);
  if (n == 0) return false;
  shortPath.resize(n);
  return ToAnsi(shortPath, ansi) && ansi->size() < kSpiPathLimit;
}

uint16_t SpiFileMachine(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::vector<uint8_t> head(kPeProbeBytes);
  DWORD got = 0;
  if (!ReadFile(file, head.data(), DWORD(head.size()), &got, nullptr)) got = 0;
  CloseHandle(file);
  return PeMachineOf(head.data(), got);
}

CSpiHost::CSpiHost()
    : plugins_(new SpiPlugin[kSpiMaxPlugins]()), useWic_(CSettingIO().Get(settings::kUseWic) == 1) {}

CSpiHost::~CSpiHost() { UnloadPlugin(-1); }

int CSpiHost::CountPluginFiles(const std::wstring& folder) {
  if (folder.empty()) return 0;
  std::wstring pattern = folder;
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L"*.SPI";
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int n = 0;
  do {
    if (found.cFileName[0] != L'.' && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return n;
}

void CSpiHost::ClearEntryPoints() {
  getPluginInfo_ = nullptr;
  isSupported_ = nullptr;
  getPictureInfo_ = nullptr;
  getPicture_ = nullptr;
  getPreview_ = nullptr;
  getArchiveInfo_ = nullptr;
  getFileInfo_ = nullptr;
  getFile_ = nullptr;
}

bool CSpiHost::BindRecord(SpiPlugin& plugin) {
  ClearEntryPoints();
  if (!plugin.module) return false;
  getPluginInfo_ = ui::LibraryEntry<SpiGetPluginInfoFn>(plugin.module, "GetPluginInfo");
  isSupported_ = ui::LibraryEntry<SpiIsSupportedFn>(plugin.module, "IsSupported");
  if (!getPluginInfo_ || !isSupported_) return false;
  if (InfoText(getPluginInfo_, 0, kVersionTextSize) == kSpiImageVersion) {
    plugin.isArchive = 0;
    getPictureInfo_ = ui::LibraryEntry<SpiGetPictureInfoFn>(plugin.module, "GetPictureInfo");
    getPicture_ = ui::LibraryEntry<SpiGetPictureFn>(plugin.module, "GetPicture");
    getPreview_ = ui::LibraryEntry<SpiGetPreviewFn>(plugin.module, "GetPreview");
    return getPictureInfo_ && getPicture_ && getPreview_;
  }
  plugin.isArchive = 1;
  getArchiveInfo_ = ui::LibraryEntry<SpiGetArchiveInfoFn>(plugin.module, "GetArchiveInfo");
  getFileInfo_ = ui::LibraryEntry<SpiGetFileInfoFn>(plugin.module, "GetFileInfo");
  getFile_ = ui::LibraryEntry<SpiGetFileFn>(plugin.module, "GetFile");
  return getArchiveInfo_ && getFileInfo_ && getFile_;
}

bool CSpiHost::BindPlugin(int index) {
  if (index < 0 || index >= kSpiMaxPlugins) {
    ClearEntryPoints();
    return false;
  }
  return BindRecord(plugins_[index]);
}

bool CSpiHost::TryLoad(const std::wstring& folder, const WIN32_FIND_DATAW& found) {
  SpiPlugin& slot = plugins_[count_];
  slot = SpiPlugin{};
  const std::wstring full = folder + found.cFileName;
  std::string ansiName, ansiPath;
  ToAnsi(found.cFileName, &ansiName);
  ToAnsi(full, &ansiPath);
  // The table keeps both in fixed fields; a path that does not fit would
  // name some other file.
  if (ansiPath.size() >= sizeof slot.path) return false;
  std::memcpy(slot.fileName, ansiName.c_str(), ansiName.size() + 1);
  std::memcpy(slot.path, ansiPath.c_str(), ansiPath.size() + 1);

  // By full path only, its own folder first for the libraries it needs, and
  // with no system box for a library that cannot be loaded.
  DWORD oldMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
  slot.module = LoadLibraryExW(full.c_str(), nullptr, ui::UserLibraryLoadFlags());
  SetThreadErrorMode(oldMode, nullptr);
  if (!slot.module) return false;
  if (!BindRecord(slot)) {
    FreeLibrary(slot.module);
    slot.module = nullptr;
    ClearEntryPoints();
    return false;
  }
  CopyText(slot.description, sizeof slot.description, InfoText(getPluginInfo_, 1, kInfoTextSize).c_str(),
           kInfoTextSize);
  CopyText(slot.fileTypes, sizeof slot.fileTypes, InfoText(getPluginInfo_, 2, kInfoTextSize).c_str(),
           kInfoTextSize);
  const bool pic = ContainsNoCase(slot.fileTypes, "PIC");
  slot.aspectX = pic ? 4 : 1;
  slot.aspectY = pic ? 3 : 1;
  return true;
}

int CSpiHost::LoadPlugins(const std::wstring& folder, HWND progressBar) {
  UnloadPlugin(-1);
  foreign_.clear();
  if (folder.empty()) return 0;
  // Libraries are loaded by full path, never through the search order.
  DWORD n = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
  if (n == 0) return 0;
  std::wstring dir(n, L'\0');
  n = GetFullPathNameW(folder.c_str(), n, &dir[0], nullptr);
  dir.resize(n);
  if (dir.empty()) return 0;
  if (dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';

  for (const wchar_t* ext : {L"SPI", L"SPH"}) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((dir + L"*." + ext).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      if (count_ >= kSpiMaxPlugins) break;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !HasExtension(found.cFileName, ext)) continue;
      if (progressBar) SendMessageW(progressBar, PBM_SETPOS, WPARAM(count_), 0);
      // The loader would refuse a library of the other width anyway (with a
      // system box on some systems); it is named to the user instead.
      const uint16_t machine = SpiFileMachine(dir + found.cFileName);
      if (PeMachineBits(machine) != 0 && PeMachineBits(machine) != PeMachineBits(kSpiOwnMachine)) {
        foreign_.push_back({found.cFileName, machine});
        continue;
      }
      if (TryLoad(dir, found)) ++count_;
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  ClearEntryPoints();
  std::stable_sort(plugins_.get(), plugins_.get() + count_, [](const SpiPlugin& a, const SpiPlugin& b) {
    if (a.isArchive != b.isArchive) return a.isArchive < b.isArchive;
    return std::strcmp(a.fileName, b.fileName) < 0;
  });
  return count_;
}

void CSpiHost::UnloadPlugin(int index) {
  ClearEntryPoints();
  if (index == -1) {
    for (int i = 0; i < count_; ++i) {
      if (plugins_[i].module) FreeLibrary(plugins_[i].module);
      plugins_[i].module = nullptr;
    }
    count_ = 0;
    return;
  }
  if (index < 0 || index >= count_ || !plugins_[index].module) return;
  FreeLibrary(plugins_[index].module);
  plugins_[index].module = nullptr;
}

PluginMatch CSpiHost::Probe(int index, const std::filesystem::path& path, const uint8_t* header) {
  if (index == WicSlot()) return wic_.Accepts(header, kHeaderBufferSize) ? PluginMatch::kImage : PluginMatch::kNone;
  if (index < 0 || index >= count_ || !BindPlugin(index)) return PluginMatch::kNone;
  std::string ansi;
  if (!SpiAnsiPath(path, &ansi)) ansi.clear();
  // IsSupported may write into the buffer; it gets a copy.
  uint8_t copy[kHeaderBufferSize];
  std::memcpy(copy, header, sizeof copy);
  if (!isSupported_(ansi.c_str(), copy)) return PluginMatch::kNone;
  return plugins_[index].isArchive ? PluginMatch::kArchive : PluginMatch::kImage;
}

PixelAspect CSpiHost::Aspect(int index) const {
  if (index < 0 || index >= count_) return PixelAspect{};
  return PixelAspect{plugins_[index].aspectX, plugins_[index].aspectY};
}

int CSpiHost::Decode(int index, const std::filesystem::path& path, const uint8_t* image, size_t imageSize,
                     uint8_t** dib) {
  *dib = nullptr;
  if (index == WicSlot()) return wic_.Decode(path, image, imageSize, dib);
  if (index < 0 || index >= count_ || !BindPlugin(index) || plugins_[index].isArchive) return kLoadPluginData;
  std::string ansi;
  // A path the code page cannot spell reaches the plug-in as the file's
  // bytes (its memory input): a short name is not to be relied on, many
  // volumes keep none.
  std::vector<uint8_t> whole;
  if (!image && !PlainAnsiPath(path, &ansi)) {
    if (const int r = ReadWholeFile(path, &whole)) return r;
    image = whole.data();
    imageSize = whole.size();
  }
  HLOCAL infoHandle = nullptr, bitsHandle = nullptr;
  const int rc = image ? getPicture_(reinterpret_cast<LPCSTR>(image), LONG_PTR(imageSize), kSpiSourceMemory,
                                     &infoHandle, &bitsHandle, NeverStop, 0)
                       : getPicture_(ansi.c_str(), 0, kSpiSourceFile, &infoHandle, &bitsHandle, NeverStop, 0);
  // On failure the plug-in keeps what it made; what it leaves in the two
  // variables then need not be handles at all.
  if (rc != 0) return kLoadPluginData;
  // One block handed back as both would be freed twice.
  if (infoHandle == bitsHandle) bitsHandle = nullptr;
  LocalBlock info(infoHandle), bits(bitsHandle);
  const size_t infoSize = info.Size(), bitsSize = bits.Size();
  if (infoSize == 0 || bitsSize == 0) return kLoadPluginData;
  const uint8_t* infoBytes = info.Lock();
  const uint8_t* bitsBytes = bits.Lock();
  if (!infoBytes || !bitsBytes) return kLoadPluginLock;

  // The header and everything it implies must lie inside the blocks the
  // plug-in really handed over.
  if (infoSize < sizeof(DibHeader)) return kLoadPluginData;
  DibHeader h;
  std::memcpy(&h, infoBytes, sizeof h);
  if (!DibHeaderIsSane(h) || h.size > infoSize) return kLoadPluginData;
  // The picture is handed on with a plain 40-byte header and a full colour
  // table (or the three bit-field masks), whatever the plug-in's header said.
  DibHeader out = h;
  out.size = 40;
  out.clrUsed = 0;
  out.clrImportant = 0;
  const uint32_t outEntries = DibColorEntries(out);
  size_t tableFrom = h.size, tableEntries = std::min(DibColorEntries(h), outEntries);
  if (h.compression == kDibBitfields) {
    tableFrom = 40;  // after a 40-byte header, or inside a longer one
    tableEntries = 3;
  }
  if (tableFrom + 4 * tableEntries > infoSize) return kLoadPluginData;
  const bool rle = h.compression == kDibRle8 || h.compression == kDibRle4;
  // Nothing larger than a reader may allocate is taken, the 24-bit form of
  // a run-length picture included.
  if (!DibFitsReadLimit(out)) return kLoadPluginBuffer;
  size_t bitsBytesUsed;
  if (rle) {
    bitsBytesUsed = size_t(std::min<uint64_t>(bitsSize, PictureReadLimit()));
  } else {
    bitsBytesUsed = size_t(DibImageBytes(out));
    if (bitsSize < bitsBytesUsed) return kLoadPluginData;
  }
  const size_t tableBytes = 4 * size_t(outEntries);
  const size_t total = sizeof(DibHeader) + tableBytes + bitsBytesUsed;
  DibBlock block(DibAlloc(total));
  if (!block) return kLoadPluginBuffer;
  uint8_t* to = block.get();
  std::memcpy(to, &out, sizeof out);
  std::memset(to + sizeof out, 0, tableBytes);
  std::memcpy(to + sizeof out, infoBytes + tableFrom, 4 * tableEntries);
  std::memcpy(to + sizeof out + tableBytes, bitsBytes, bitsBytesUsed);
  if (!rle) {
    *dib = block.release();
    return int(total);
  }
  // A run-length stream is usually shorter than the rows it encodes, and
  // every consumer expects a block that holds all the rows its header
  // implies: such pictures leave the host decoded to 24 bits.
  uint8_t* decoded = DibConvertTo24(block.get(), total);
  if (!decoded) return kLoadPluginBuffer;
  *dib = decoded;
  return int(DibPackedSize(*DibHead(decoded)));
}

int CSpiHost::LoadPicture(const std::filesystem::path& path, uint8_t** dib, int sizeHint, const uint8_t* image,
                          size_t imageSize) {
  return ::LoadPicture(path, dib, sizeHint, image, imageSize, this, &lastAspect_);
}

int CSpiHost::ClassifyFile(const std::filesystem::path& path, const uint8_t* image, size_t imageSize) {
  return ::ClassifyFile(path, image, imageSize, this);
}

void CSpiHost::ShowLoadError(HWND owner, int code) { ShowLoadErrorBox(owner, code); }

int CSpiHost::ListArchive(const std::filesystem::path& archive, SpiFileInfo** entries, size_t* count) {
  *entries = nullptr;
  if (count) *count = 0;
  uint8_t header[kHeaderBufferSize];
  if (!ReadHeaderBuffer(archive, nullptr, 0, header)) return kLoadCannotOpen;
  std::string ansi;
  if (!SpiAnsiPath(archive, &ansi)) return kLoadNoReader;
  int slot = -1;
  for (int i = 0; i < count_ && slot < 0; ++i)
    if (plugins_[i].isArchive && Probe(i, archive, header) == PluginMatch::kArchive) slot = i;
  if (slot < 0) return kLoadNoReader;
  BindPlugin(slot);

  HLOCAL handle = nullptr;
  getArchiveInfo_(ansi.c_str(), 0, kSpiSourceFile, &handle);
  std::unique_ptr<LocalBlock> block(new LocalBlock(handle));
  const size_t blockSize = block->Size();
  if (blockSize == 0) return kArchiveEmpty;
  const uint8_t* bytes = block->Lock();
  if (!bytes) return kArchiveLockFailed;
  // The list ends at its empty record, or at the end of the block when the
  // plug-in forgot that record.
  const size_t whole = blockSize / sizeof(SpiFileInfo);
  size_t n = 0;
  while (n < whole && bytes[n * sizeof(SpiFileInfo)] != 0) ++n;
  auto* list = static_cast<SpiFileInfo*>(std::calloc(n + 2, sizeof(SpiFileInfo)));
  if (!list) return kExtractBufferFailed;  // the archive functions' out-of-memory code
  std::memcpy(list, bytes, n * sizeof(SpiFileInfo));
  block.reset();

  for (size_t i = 0; i < n; ++i) {
    SpiFileInfo& e = list[i];
    TerminateTexts(e);
    const std::string name = std::string(e.path) + e.fileName;
    if (getFileInfo_(ansi.c_str(), 0, name.c_str(), kSpiSourceFile, &e) != 0) {
      std::free(list);
      return kArchiveEntryFailed;
    }
    TerminateTexts(e);
  }
  *entries = list;
  if (count) *count = n;
  return slot;
}

int CSpiHost::ExtractMember(int index, const std::filesystem::path& archive, const SpiFileInfo& entry,
                            uint8_t** data, size_t* size) {
  *data = nullptr;
  *size = 0;
  if (index < 0 || index >= count_ || !BindPlugin(index) || !plugins_[index].isArchive) return kArchiveBindFailed;
  if (entry.fileName[0] == 0) return 0;
  std::string ansi;
  if (!SpiAnsiPath(archive, &ansi)) return kExtractFailed;
  HLOCAL handle = nullptr;
  if (getFile_(ansi.c_str(), LONG_PTR(entry.position), reinterpret_cast<LPSTR>(&handle), kSpiFileToMemory,
               NeverStop, 0) != 0)
    return kExtractFailed;
  LocalBlock block(handle);
  const size_t n = block.Size();
  if (n == 0) return kExtractFailed;
  auto* copy = static_cast<uint8_t*>(std::malloc(n));
  if (!copy) return kExtractBufferFailed;
  const uint8_t* bytes = block.Lock();
  if (!bytes) {
    std::free(copy);
    return kArchiveLockFailed;
  }
  std::memcpy(copy, bytes, n);
  *data = copy;
  *size = n;
  return 0;
}
