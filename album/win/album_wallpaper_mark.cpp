/*
 * Records which album was last set as wallpaper and later tells whether that same picture is still
 * showing. RememberAlbumWallpaper asks the system for the registered wallpaper, hashes that file
 * and stores the album name, the mark and the time as settings. WallpaperIsRememberedAlbum parses
 * the stored mark, compares paths, then hashes the file again. The clock can be swapped through
 * one global, which AlbumClockMinutes reads at each call.
 */
#include "album/win/album_wallpaper_mark.h"

#include <cstring>
#include <cwchar>
#include <vector>
#include <utility>

#include "album/album_rotation.h"
#include "desktop/wallpaper.h"
#include "settings/setting_io_win.h"

namespace {

AlbumClock g_clock = nullptr;

void SystemClock(SYSTEMTIME* now) { GetLocalTime(now); }

// The file handle of one read, closed whatever happens.
class ReadHandle {
 public:
  // Full sharing lets other programs write, rename or delete the file while it is being hashed.
  explicit ReadHandle(const std::wstring& path)
      : h_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}
  ~ReadHandle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// FNV-1a over 64 bits: not a defence against anyone, only a cheap witness
// that the bytes are the ones written (a calendar drawn into the same file
// at the same size differs in them).
constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

// Takes digits and lowercase a-f only, and leaves `*value` alone on failure. Twenty characters is
// the length of the largest 64-bit number in decimal.
bool ParseUnsigned(const std::wstring& text, int base, uint64_t* value) {
  if (text.empty() || text.size() > 20) return false;
  uint64_t v = 0;
  for (wchar_t c : text) {
    int digit = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'a' && c <= L'f' ? c - L'a' + 10 : -1;
    if (digit < 0 || digit >= base) return false;
    // Tests before multiplying, so `v` never wraps: in base 10, 1844674407370955161 may take a
    // final 5 but not a 6.
    if (v > (UINT64_MAX - uint64_t(digit)) / uint64_t(base)) return false;
    v = v * uint64_t(base) + uint64_t(digit);
  }
  *value = v;
  return true;
}

}  // namespace

// Returns the clock it replaces, so a test can put it back; null selects the system clock.
AlbumClock SetAlbumClockForTest(AlbumClock clock) { return std::exchange(g_clock, clock); }

// At 12.345 seconds past the minute, `millisIntoMinute` receives 12345; out-of-range seconds or
// milliseconds give 0.
int64_t AlbumClockMinutes(UINT* millisIntoMinute) {
  SYSTEMTIME now{};
  (g_clock ? g_clock : SystemClock)(&now);
  if (millisIntoMinute)
    *millisIntoMinute = now.wSecond < 60 && now.wMilliseconds < 1000 ? now.wSecond * 1000u + now.wMilliseconds : 0;
  return LocalMinutes(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute);
}

// `mark` is filled only after the whole file was read, so a failed read leaves it as it was.
bool MarkWallpaperFile(const std::wstring& path, WallpaperFileMark* mark) {
  ReadHandle file(path);
  if (file.get() == INVALID_HANDLE_VALUE) return false;
  uint64_t hash = kFnvOffset, size = 0;
  constexpr DWORD kChunk = 1 << 16;
  std::vector<uint8_t> buffer(kChunk);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer.data(), kChunk, &got, nullptr)) return false;
    if (got == 0) break;
    for (DWORD i = 0; i < got; ++i) hash = (hash ^ buffer[i]) * kFnvPrime;
    size += got;
  }
  mark->size = size;
  mark->hash = hash;
  mark->path = path;
  return true;
}

// Size 1234 and hash 0xab give "1234*00000000000000ab*" and then the path. The parser insists on
// those 16 padded digits.
std::wstring FormatWallpaperMark(const WallpaperFileMark& mark) {
  wchar_t hash[17];
  swprintf(hash, 17, L"%016llx", static_cast<unsigned long long>(mark.hash));
  return std::to_wstring(mark.size) + L"*" + hash + L"*" + mark.path;
}

bool ParseWallpaperMark(const std::wstring& text, WallpaperFileMark* mark) {
  const size_t first = text.find(L'*');
  if (first == std::wstring::npos) return false;
  const size_t second = text.find(L'*', first + 1);
  if (second == std::wstring::npos) return false;
  WallpaperFileMark m;
  const std::wstring hash = text.substr(first + 1, second - first - 1);
  if (hash.size() != 16 || !ParseUnsigned(text.substr(0, first), 10, &m.size) || !ParseUnsigned(hash, 16, &m.hash))
    return false;
  m.path = text.substr(second + 1);
  // An embedded null would cut the path short wherever it is used through c_str().
  if (m.path.empty() || m.path.size() >= MAX_PATH || m.path.find(L'\0') != std::wstring::npos) return false;
  *mark = std::move(m);
  return true;
}

void RememberAlbumWallpaper(const std::filesystem::path& album) {
  CSettingIO io;
  WallpaperInfo info;
  std::memset(&info, 0, sizeof info);
  WallpaperFileMark mark;
  // What the system registered, which is what a later look compares with.
  const bool marked = ReadWallpaper(&info) >= 0 && info.path[0] && MarkWallpaperFile(info.path, &mark);
  // Without a mark an empty string is still written, replacing the previous album's; it fails to
  // parse, so WallpaperIsRememberedAlbum answers false.
  io.Write(settings::kAlbumRotateLast, album.filename().wstring());
  io.Write(settings::kAlbumRotateMark, marked ? FormatWallpaperMark(mark) : std::wstring());
  io.Write(settings::kAlbumRotateTime, int(AlbumClockMinutes()));
}

bool WallpaperIsRememberedAlbum() {
  WallpaperFileMark stored, now;
  if (!ParseWallpaperMark(CSettingIO().Get(settings::kAlbumRotateMark), &stored)) return false;
  WallpaperInfo info;
  std::memset(&info, 0, sizeof info);
  // The path is compared first, ignoring case, so a different wallpaper is ruled out without
  // reading a file.
  if (ReadWallpaper(&info) < 0 || _wcsicmp(info.path, stored.path.c_str()) != 0) return false;
  return MarkWallpaperFile(stored.path, &now) && now.size == stored.size && now.hash == stored.hash;
}

// A stored name that IsRotationAlbumName rejects comes back empty, the same as none.
std::wstring RememberedAlbumName() {
  std::wstring name = CSettingIO().Get(settings::kAlbumRotateLast);
  const std::u16string_view view(reinterpret_cast<const char16_t*>(name.data()), name.size());
  return IsRotationAlbumName(view) ? name : std::wstring();
}
