// CSpiHost: the Susie plug-in host and, on top of the portable loader, the
// program's picture loader. Every window that reads pictures owns one, loads
// the plug-ins of the plug-in folder when it opens and releases them when it
// closes.
//
// Plug-ins are outside code: loading and calling them is the point, but
// everything they hand back (texts, handles, entry lists, bitmap headers) is
// treated as outside input and checked against the size of the block that
// really holds it before the host reads a byte of it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loader/loader.h"
#include "loader/spi_host.h"
#include "loader/wic_win.h"
#include "image/convert_win.h"

// The interface's entry points. Texts are byte strings of the ANSI code page.
// Lengths and positions are pointer-sized so that the same parameter can
// carry a memory image's size or an address in a 64-bit process.
using SpiProgressCallback = int(WINAPI*)(int num, int denom, LONG_PTR data);
using SpiGetPluginInfoFn = int(WINAPI*)(int infoNo, LPSTR buf, int bufLen);
using SpiIsSupportedFn = int(WINAPI*)(LPCSTR fileName, void* header);
using SpiGetPictureInfoFn = int(WINAPI*)(LPCSTR buf, LONG_PTR len, unsigned flag, void* info);
using SpiGetPictureFn = int(WINAPI*)(LPCSTR buf, LONG_PTR len, unsigned flag, HLOCAL* info, HLOCAL* bits,
                                     SpiProgressCallback progress, LONG_PTR data);
using SpiGetPreviewFn = SpiGetPictureFn;
using SpiGetArchiveInfoFn = int(WINAPI*)(LPCSTR buf, LONG_PTR len, unsigned flag, HLOCAL* info);
using SpiGetFileInfoFn = int(WINAPI*)(LPCSTR buf, LONG_PTR len, LPCSTR fileName, unsigned flag, SpiFileInfo* info);
using SpiGetFileFn = int(WINAPI*)(LPCSTR src, LONG_PTR len, LPSTR dest, unsigned flag,
                                  SpiProgressCallback progress, LONG_PTR data);

// One slot of the plug-in table.
struct SpiPlugin {
  char fileName[260];     // file name without folder (ANSI)
  char path[260];         // folder + file name, as loaded (ANSI)
  char description[80];   // GetPluginInfo text 1
  char fileTypes[80];     // GetPluginInfo text 2: the first file-type filter
  int32_t isArchive;      // 1 archive plug-in, 0 image plug-in
  int32_t aspectX;        // pixel aspect of its pictures: 4:3 for "PIC" types
  int32_t aspectY;
  HMODULE module;         // the loaded library, or null
};

// A plug-in file built for the other processor width (a 32-bit one in the
// 64-bit program, or the reverse): this process cannot load it, the other
// program can.
struct SpiForeignPlugin {
  std::wstring fileName;  // without folder
  uint16_t machine;       // its PE machine (loader/pe_machine.h)
};

// The PE machine of this program's own plug-ins.
#ifdef _WIN64
constexpr uint16_t kSpiOwnMachine = 0x8664;
#else
constexpr uint16_t kSpiOwnMachine = 0x014C;
#endif

class CSpiHost : public PluginSet {
 public:
  CSpiHost();
  ~CSpiHost() override;
  CSpiHost(const CSpiHost&) = delete;
  CSpiHost& operator=(const CSpiHost&) = delete;

  // Loads every "*.SPI" and then every "*.SPH" library of `folder` that has
  // the entry points of its kind, at most kSpiMaxPlugins, and sorts the
  // table: image plug-ins first, each group by file name. `progressBar`, if
  // given, is moved to the number accepted so far. Returns that number.
  // Files built for another processor are not tried: they are listed in
  // ForeignPlugins(), by file name.
  int LoadPlugins(const std::wstring& folder, HWND progressBar = nullptr);
  const std::vector<SpiForeignPlugin>& ForeignPlugins() const { return foreign_; }
  // The "*.SPI" files directly in `folder` (names starting with a dot and
  // folders left out): the range of a progress bar over LoadPlugins.
  static int CountPluginFiles(const std::wstring& folder);
  // Releases the library of slot `index`, or of every slot for -1 (which
  // also empties the table).
  void UnloadPlugin(int index);
  // Binds the entry points of slot `index` as the current ones; true when
  // all of its kind are there. Sets the slot's isArchive.
  bool BindPlugin(int index);

  // Lists the members of an archive through the first archive plug-in that
  // accepts it. *entries receives `count` records followed by two empty ones
  // (free it with std::free); `count` is optional. Returns the plug-in's slot
  // or kLoadCannotOpen, kLoadNoReader, kArchiveLockFailed, kExtractBufferFailed (no memory for the list),
  // kArchiveEntryFailed, kArchiveEmpty.
  int ListArchive(const std::filesystem::path& archive, SpiFileInfo** entries, size_t* count = nullptr);
  // Extracts one member into memory with the archive plug-in of slot
  // `index`. *data receives the bytes (free with std::free), *size their
  // number. An entry with an empty file name extracts nothing and succeeds.
  // Returns 0 or kExtractFailed, kArchiveBindFailed, kArchiveLockFailed,
  // kExtractBufferFailed.
  int ExtractMember(int index, const std::filesystem::path& archive, const SpiFileInfo& entry, uint8_t** data,
                    size_t* size);

  // The loader with this host's plug-ins (see loader.h).
  int LoadPicture(const std::filesystem::path& path, uint8_t** dib, int sizeHint = 0,
                  const uint8_t* image = nullptr, size_t imageSize = 0);
  int ClassifyFile(const std::filesystem::path& path, const uint8_t* image = nullptr, size_t imageSize = 0);
  // A warning box for a negative loader or host result; nothing otherwise.
  static void ShowLoadError(HWND owner, int code);

  // Pixel aspect of the picture loaded last (1:1 unless a plug-in said
  // otherwise).
  PixelAspect LastAspect() const { return lastAspect_; }
  int PluginCount() const { return count_; }
  const SpiPlugin& Plugin(int index) const { return plugins_[index]; }

  // PluginSet, for the portable loader: the plug-ins in table order, then
  // one more slot, the Windows Imaging Component (see wic_win.h), which the
  // loader thus tries last. PluginCount() and Plugin() list the plug-ins only.
  int Count() const override { return count_ + (useWic_ ? 1 : 0); }
  int WicSlot() const { return count_; }
  PluginMatch Probe(int index, const std::filesystem::path& path, const uint8_t* header) override;
  int Decode(int index, const std::filesystem::path& path, const uint8_t* image, size_t imageSize,
             uint8_t** dib) override;
  PixelAspect Aspect(int index) const override;

 private:
  bool BindRecord(SpiPlugin& plugin);
  void ClearEntryPoints();
  bool TryLoad(const std::wstring& folder, const WIN32_FIND_DATAW& found);

  // The entry points of the plug-in bound last.
  SpiGetPluginInfoFn getPluginInfo_ = nullptr;
  SpiIsSupportedFn isSupported_ = nullptr;
  SpiGetPictureInfoFn getPictureInfo_ = nullptr;
  SpiGetPictureFn getPicture_ = nullptr;
  SpiGetPreviewFn getPreview_ = nullptr;
  SpiGetArchiveInfoFn getArchiveInfo_ = nullptr;
  SpiGetFileInfoFn getFileInfo_ = nullptr;
  SpiGetFileFn getFile_ = nullptr;

  std::unique_ptr<SpiPlugin[]> plugins_;
  std::vector<SpiForeignPlugin> foreign_;
  CWicReader wic_;
  bool useWic_;  // the UseWic setting when the host was made
  int count_ = 0;
  PixelAspect lastAspect_;
};

// The path as the plug-ins take it: a byte string of the ANSI code page.
// Names the code page cannot spell, or too long for the plug-ins' buffers,
// are given by their short form; false when even that does not work.
// (Archives only: a picture with such a path reaches a plug-in as a memory
// image, since many volumes keep no short names.)
bool SpiAnsiPath(const std::filesystem::path& path, std::string* ansi);

// The PE machine of the file at `path` (0: unreadable or no PE image).
uint16_t SpiFileMachine(const std::wstring& path);
