// Owners for the GDI objects a drawing borrows: a window's device context,
// a memory context, fonts, brushes and bitmaps, a 24-bit DIB section, and
// the selection of an object into a context. Each gives its object back when
// it goes, in the reverse order of their declaration, so a drawing can leave
// at any step without leaking or deleting an object still selected.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

namespace ui {

// The device context of a window (of the screen for no window).
class ScreenDc {
 public:
  ScreenDc() = default;
  explicit ScreenDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ScreenDc() { Release(); }
  ScreenDc(ScreenDc&& other) noexcept
      : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
  ScreenDc& operator=(ScreenDc&& other) noexcept {
    if (this != &other) {
      Release();
      window_ = other.window_;
      dc_ = std::exchange(other.dc_, nullptr);
    }
    return *this;
  }
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  void Release() {
    if (dc_) ReleaseDC(window_, dc_);
    dc_ = nullptr;
  }
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

// A memory device context compatible with another one.
class MemoryDc {
 public:
  MemoryDc() = default;
  explicit MemoryDc(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
  ~MemoryDc() { Delete(); }
  MemoryDc(MemoryDc&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
  MemoryDc& operator=(MemoryDc&& other) noexcept {
    if (this != &other) {
      Delete();
      dc_ = std::exchange(other.dc_, nullptr);
    }
    return *this;
  }
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  void Delete() {
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
  }
  HDC dc_ = nullptr;
};

// A font, brush, pen or bitmap, deleted with DeleteObject.
template <class Handle>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(Handle h) : h_(h) {}
  ~GdiObject() { reset(); }
  GdiObject(GdiObject&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) reset(std::exchange(other.h_, nullptr));
    return *this;
  }
  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void reset(Handle h = nullptr) {
    if (h_) DeleteObject(h_);
    h_ = h;
  }

 private:
  Handle h_ = nullptr;
};
using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Bitmap = GdiObject<HBITMAP>;

// An object selected into a context for one scope; the object it replaced
// goes back when the scope ends, or earlier through Restore (GetDIBits wants
// a bitmap selected nowhere).
class SelectScope {
 public:
  SelectScope() = default;
  SelectScope(HDC dc, HGDIOBJ object) : dc_(dc), old_(object && dc ? SelectObject(dc, object) : nullptr) {
    if (old_ == HGDI_ERROR) old_ = nullptr;
  }
  ~SelectScope() { Restore(); }
  SelectScope(SelectScope&& other) noexcept : dc_(other.dc_), old_(std::exchange(other.old_, nullptr)) {}
  SelectScope& operator=(SelectScope&& other) noexcept {
    if (this != &other) {
      Restore();
      dc_ = other.dc_;
      old_ = std::exchange(other.old_, nullptr);
    }
    return *this;
  }
  // False when the selection failed (nothing to put back then).
  bool ok() const { return old_ != nullptr; }
  void Restore() {
    if (old_) SelectObject(dc_, old_);
    old_ = nullptr;
  }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// A bottom-up 24-bit DIB section: its bits are the pixel rows of a packed
// DIB of the same size, padded to whole 32-bit words.
class DibSection {
 public:
  DibSection() = default;
  DibSection(DibSection&& other) noexcept { *this = std::move(other); }
  DibSection& operator=(DibSection&& other) noexcept {
    if (this != &other) {
      bitmap_ = std::move(other.bitmap_);
      bits_ = std::exchange(other.bits_, nullptr);
      width_ = std::exchange(other.width_, 0);
      height_ = std::exchange(other.height_, 0);
    }
    return *this;
  }
  HBITMAP get() const { return bitmap_.get(); }
  uint8_t* bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }
  size_t stride() const { return (size_t(width_) * 24 + 31) / 32 * 4; }
  size_t imageBytes() const { return stride() * size_t(height_); }
  explicit operator bool() const { return bits_ != nullptr; }
  // True when the system describes the section as made: 24 bits, the size
  // asked for and rows padded as in a packed DIB, so its bits can be copied
  // as a picture's.
  bool Matches() const;

 private:
  friend DibSection CreateDibSection24(HDC dc, int width, int height);
  Bitmap bitmap_;
  uint8_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

// The one way the program makes a section: width x height pixels, 24 bits,
// bottom-up, for drawing with `dc`'s palette. Empty when the system refuses.
DibSection CreateDibSection24(HDC dc, int width, int height);

// A memory context with a 24-bit section selected into it: where the
// program draws a picture with GDI before taking its rows.
enum class SurfaceStep { kDone, kMemoryDc, kSection, kSelect, kDescribe };
class Surface24 {
 public:
  Surface24() = default;
  Surface24(const Surface24&) = delete;
  Surface24& operator=(const Surface24&) = delete;
  // Makes the context (compatible with `dc`), the section and the selection,
  // and checks the section's description; the step that failed, or kDone.
  // `refuse` (for tests) is a step that fails as if the system refused it.
  SurfaceStep Open(HDC dc, int width, int height, SurfaceStep refuse = SurfaceStep::kDone);
  HDC dc() const { return dc_.get(); }
  const DibSection& section() const { return section_; }
  // Takes the section out of the context, as GetDIBits wants it.
  void Deselect() { selected_.Restore(); }
  // Gives everything back now: the selection, the section, the context.
  void Close();

 private:
  // In this order, so that the section is deselected before it is deleted
  // and deleted before its context.
  MemoryDc dc_;
  DibSection section_;
  SelectScope selected_;
};
// What the user is told when a step of Surface24::Open fails.
const wchar_t* SurfaceFailureText(SurfaceStep step);

}  // namespace ui
