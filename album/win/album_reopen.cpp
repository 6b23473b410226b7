#include "album/win/album_reopen.h"

#include <algorithm>
#include <cstring>

#include "album/album_file.h"
#include "album/win/album_input_dlg.h"
#include "album/win/panel_geometry.h"
#include "image/dib.h"
#include "ui/job_runner.h"
#include "ui/message_box.h"
#include "ui/wait_cursor.h"

namespace {
constexpr size_t kPathField = 260;  // a panel's path: 259 characters and the terminator
std::wstring Wide16(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
}  // namespace

const wchar_t* const kEditorAlreadyOpen = L"相册编辑画面已经打开。\n请先生成或放弃正在编辑的相册。";
const wchar_t* const kLayoutUnreadable = L"读取相册的编辑信息失败。";

std::optional<AlbumLayout> ReopenableLayout(const std::filesystem::path& album) {
  if (album.empty()) return std::nullopt;
  return LoadAlbumLayout(LayoutPathFor(album));
}

bool DeleteAlbumWithLayout(const std::filesystem::path& album) {
  if (!DeleteFileW(album.c_str())) return false;
  // The layout describes nothing once its album is gone; one that cannot be
  // removed is left, harmless: nothing lists a layout without its album.
  DeleteFileW(LayoutPathFor(album).c_str());
  return true;
}

bool SourceStamp(const std::wstring& path, uint64_t* size, int64_t* time) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  *size = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  *time = int64_t(uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime);
  return true;
}

bool SourceUnchanged(const LayoutPanel& panel) {
  uint64_t size = 0;
  int64_t time = 0;
  if (!SourceStamp(WideFromLayoutText(panel.path), &size, &time)) return false;
  return size == panel.fileSize && time == panel.fileTime;
}

DibBlock CutOutOfAlbum(const uint8_t* album, int32_t x, int32_t y, int32_t w, int32_t h, ColorRef fill) {
  if (w <= 0 || h <= 0 || w > kPanelMaxWindow || h > kPanelMaxWindow) return DibBlock();
  DibBlock out(DibCreate24(w, h));
  if (!out) return out;
  const uint64_t toStride = DibStride(w, 24);
  uint8_t* to = DibBits(out.get());
  // Filled first: a panel may reach past the album's edges.
  for (int32_t row = 0; row < h; ++row)
    for (int32_t col = 0; col < w; ++col) {
      uint8_t* p = to + uint64_t(row) * toStride + uint64_t(col) * 3;
      p[0] = uint8_t(RgbBlue(fill));
      p[1] = uint8_t(RgbGreen(fill));
      p[2] = uint8_t(RgbRed(fill));
    }
  if (!album || !DibIsCanonical24(album)) return out;
  const DibHeader& from = *DibHead(album);
  const int64_t aw = from.width, ah = DibAbsHeight(from);
  const bool bottomUp = from.height > 0;
  const uint64_t fromStride = DibStride(aw, 24);
  const int64_t left = std::max<int64_t>(x, 0), right = std::min<int64_t>(int64_t(x) + w, aw);
  if (left >= right) return out;
  for (int32_t row = 0; row < h; ++row) {
    const int64_t ay = int64_t(y) + row;  // from the top
    if (ay < 0 || ay >= ah) continue;
    const uint8_t* src = DibBits(album) + uint64_t(bottomUp ? ah - 1 - ay : ay) * fromStride + uint64_t(left) * 3;
    uint8_t* dst = to + uint64_t(h - 1 - row) * toStride + uint64_t(left - x) * 3;
    std::memcpy(dst, src, size_t(right - left) * 3);
  }
  return out;
}

std::wstring ReplacedPanelsMessage(const std::vector<std::wstring>& paths) {
  std::wstring text = L"以下图像文件已不存在或已被更改，\n改为显示相册中原来的图像：";
  for (const std::wstring& p : paths) text += L"\n" + p;
  return text;
}

std::wstring WideFromLayoutText(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

// ---------------------------------------------------------------------------
// The editor's side: the layout's background and panels put back.

bool CAlbumInputDlg::Reopen(const std::filesystem::path& album, const AlbumLayout& layout) {
  ui::WaitCursor wait;
  replaced_.clear();
  recorded_ = layout.background;
  back_.mode = std::clamp(layout.background.mode, 0, 2);
  back_.colour = COLORREF(layout.background.colour) & 0xFFFFFF;
  back_.ignoreOrigin = layout.background.ignoreOrigin;
  back_.recorded = &recorded_;
  // The title the list shows now (it may have been changed there), else
  // the one the layout kept.
  AlbumHeader header{};
  initialTitle_ = ReadAlbumHeader(album, &header) ? Wide16(AlbumTitle(header)) : WideFromLayoutText(layout.title);

  // Every source that is there as it was is read first, off this thread and
  // through the same reader as a drop.
  const size_t n = std::min<size_t>(layout.panels.size(), kSlots);
  std::vector<ReadAhead> reads(n);
  ui::RunJob(hwnd(), [&](ui::JobContext&) {
    for (size_t i = 0; i < n; ++i)
      if (SourceUnchanged(layout.panels[i])) ReadPicture(WideFromLayoutText(layout.panels[i].path), &reads[i]);
  });

  DibBlock albumPicture;
  int made = 0;
  for (size_t i = 0; i < n; ++i) {
    // Backmost first: each panel goes above the ones before it.
    if (!ReopenPanel(int(i), layout.panels[i], layout, album, &albumPicture, &reads[i])) continue;
    panels_[i]->z = int32_t(n - i);
    ++made;
  }
  for (ReadAhead& r : reads)
    r.Release();
  Restack();
  RaiseFront();
  if (!replaced_.empty()) ui::Warn(hwnd(), ReplacedPanelsMessage(replaced_));
  return made > 0;
}

bool CAlbumInputDlg::ReopenPanel(int slot, const LayoutPanel& lp, const AlbumLayout& layout,
                                 const std::filesystem::path& album, DibBlock* albumPicture, ReadAhead* read) {
  CImagePanelDlg& p = *panels_[slot];
  const std::wstring path = WideFromLayoutText(lp.path).substr(0, kPathField - 1);
  const int32_t frame = std::clamp(lp.frame, 0, 30);
  bool fromSource = false;
  if (read->done && read->size >= 0 && read->dib) {
    uint8_t* dib = read->dib;
    uint8_t* original = read->original;
    read->dib = read->original = nullptr;
    if (p.Open(slot, dib, size_t(read->size), previousMain_, read->aspect.x, read->aspect.y, moveUnit_,
               path.c_str(), original) == 0) {
      // The panel noted the file's size and time as it opened it.
      fromSource = p.ReplayEdits(lp.edits);
      if (!fromSource) p.Delete();
    }
  }
  if (!fromSource) {
    // The album's own pixels where the picture was, inside its frame.
    if (!*albumPicture) {
      uint8_t* dib = nullptr;
      const int bytes = ReadAlbumPicture(album, &dib);
      if (bytes >= 0 && dib && !DibIsCanonical24(dib)) {
        uint8_t* converted = DibConvertTo24(dib, size_t(bytes));
        DibFree(dib);
        dib = converted;
      }
      albumPicture->reset(bytes >= 0 ? dib : nullptr);
      if (bytes < 0 && dib) DibFree(dib);
    }
    replaced_.push_back(path);
    DibBlock cut = CutOutOfAlbum(albumPicture->get(), lp.x + frame, lp.y + frame, lp.curW, lp.curH,
                                 layout.background.colour);
    if (!cut) return false;
    const size_t bytes = size_t(DibPackedSize(*DibHead(cut.get())));
    if (p.Open(slot, cut.release(), bytes, previousMain_, 1, 1, moveUnit_, path.c_str()) != 0) {
      p.path[0] = 0;
      return false;
    }
    // No source to read again: a later reopen takes the album's pixels too.
    p.SetSource(0, 0);
  }
  p.frameWidth = frame;
  p.frameColour = COLORREF(lp.frameColour) & 0xFFFFFF;
  p.curW = lp.curW;
  p.curH = lp.curH;
  p.percent = fromSource ? lp.percent : 100;
  p.FitWindow();
  p.MoveTo(layout.left + lp.x, layout.top + lp.y);
  return true;
}
