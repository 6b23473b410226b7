// What a browser window needs from the window that opened it: the owner's
// window (disabled while a listing is built), the hand-over of a chosen or
// dropped file, and the progress window of a build. The album editor and the
// single-picture window implement it; so do the tests.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace browser {

// The thumbnail progress window as a build uses it: a message, the current
// item's name, two bars, a preview box and an interrupt button: the window
// layer's CThumbProgressDlg unless the owner (or a test, through
// SetThumbProgressFactory) supplies another; ThumbProgressOf adapts any
// window class with the usual accessors.
class ThumbProgress {
 public:
  virtual ~ThumbProgress() = default;
  virtual HWND Window() const = 0;
  virtual HWND UpperBar() const = 0;
  virtual HWND LowerBar() const = 0;
  virtual HWND PictureBox() const = 0;
  virtual void SetMessage(const std::wstring& text) = 0;
  virtual void SetItemName(const std::wstring& text) = 0;
  // True once the user pressed the interrupt button; read after pumping.
  virtual bool Interrupted() const = 0;
};

// For a progress window class with UpperBar(), LowerBar(), Text(),
// PictureBox(), ItemName() and Interrupted(), constructed with its parent.
template <class Dlg>
class ThumbProgressOf final : public ThumbProgress {
 public:
  explicit ThumbProgressOf(HWND parent) : dlg_(parent) {}
  HWND Window() const override { return dlg_.hwnd(); }
  HWND UpperBar() const override { return dlg_.UpperBar(); }
  HWND LowerBar() const override { return dlg_.LowerBar(); }
  HWND PictureBox() const override { return dlg_.PictureBox(); }
  void SetMessage(const std::wstring& text) override { SetWindowTextW(dlg_.Text(), text.c_str()); }
  void SetItemName(const std::wstring& text) override { SetWindowTextW(dlg_.ItemName(), text.c_str()); }
  bool Interrupted() const override { return dlg_.Interrupted() != 0; }
  Dlg& dialog() { return dlg_; }

 private:
  Dlg dlg_;
};

using ThumbProgressFactory = std::function<std::unique_ptr<ThumbProgress>(HWND parent)>;
// The progress window every owner uses unless it makes its own; without a
// factory it is the window layer's CThumbProgressDlg.
ThumbProgressFactory SetThumbProgressFactory(ThumbProgressFactory factory);  // returns the one it replaces
std::unique_ptr<ThumbProgress> MakeDefaultThumbProgress(HWND parent);

class BrowserOwner {
 public:
  virtual ~BrowserOwner() = default;
  // The owner's window: disabled during a build of any of its browsers.
  virtual HWND OwnerWindow() const = 0;
  // A chosen file (a chosen folder in new-window mode, the work file of a
  // chosen archive member, or the first file of a drop). `path` is valid
  // during the call only. Returns what the owner made of it (the album
  // editor: true when the picture was added).
  virtual bool ReceivePath(const wchar_t* path) = 0;
  virtual std::unique_ptr<ThumbProgress> CreateThumbProgress(HWND parent) { return MakeDefaultThumbProgress(parent); }

  // A build of one of this owner's browsers is running. While it runs, the
  // build pumps every message, so the owner's other browsers must refuse to
  // open, activate or take a drop: each of those would clear or rebuild a
  // listing under the running build's feet.
  bool Building() const { return buildDepth_ > 0; }

 private:
  friend class BuildGuard;
  int buildDepth_ = 0;
  // Whether the owner's window was enabled when the outermost build began.
  bool ownerWasEnabled_ = true;
};

// Marks the owner building for its lifetime, and disables the browser and the
// owner's window; only the outermost guard of an owner gives the owner back
// its enabled state. A window that was disabled before (the album editor
// under one of its modal dialogs) is left to whoever disabled it: enabling
// it would let the user work under that dialog.
class BuildGuard {
 public:
  BuildGuard(BrowserOwner* owner, HWND browser);
  ~BuildGuard();
  BuildGuard(const BuildGuard&) = delete;
  BuildGuard& operator=(const BuildGuard&) = delete;

 private:
  BrowserOwner* owner_;
  HWND browser_;
  bool browserWasEnabled_ = true;
};

}  // namespace browser
