// CDib: a picture in two copies (see DibImage) plus the DrawDib handle that
// draws it.
#pragma once

#include <windows.h>
#include <vfw.h>

#include "image/dib_image.h"

class CDib : public DibImage {
 public:
  CDib() = default;
  ~CDib() override;

  // A reference device context asks for the conversion to 24 bits.
  bool LoadBmpFile(const std::filesystem::path& path, uint64_t offset, HDC reference) {
    return DibImage::LoadBmpFile(path, offset, reference != nullptr);
  }
  // `bytes`: the size of the block, as the loader reports it.
  bool Attach(uint8_t* dib, size_t bytes, HDC reference) {
    return DibImage::Attach(dib, bytes, reference != nullptr);
  }
  void Free() override;

  // The whole picture, stretched into the destination rectangle.
  bool Draw(HDC dc, int x, int y, int width, int height);
  // A part of the picture, unscaled.
  bool DrawPart(HDC dc, int xd, int yd, int xs, int ys, int width, int height);

  HDRAWDIB DrawHandle() const { return drawHandle_; }

  // The filters and Resize with a progress bar control (or none) that gets
  // the positions (image/progress_win.h).
  bool MakeGrey(HWND bar = nullptr);
  bool MakeSepia(HWND bar = nullptr);
  bool InvertColours(HWND bar = nullptr);
  bool RotateChannels(HWND bar = nullptr);
  bool FillColour(COLORREF colour, HWND bar = nullptr);
  bool AdjustHueSatBright(int hueShift, int sat, int bright, HWND bar = nullptr);
  bool Resize(int width, int height, HWND bar = nullptr);

 protected:
  bool OpenDrawHandle() override;

 private:
  bool DrawRect(HDC dc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs);
  HDRAWDIB drawHandle_ = nullptr;
};
