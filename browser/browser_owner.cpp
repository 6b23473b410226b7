#include "browser/browser_owner.h"

#include "ui/progress_dlg.h"

#include <utility>

namespace browser {

namespace {
ThumbProgressFactory& Factory() {
  static ThumbProgressFactory factory;
  return factory;
}
}  // namespace

ThumbProgressFactory SetThumbProgressFactory(ThumbProgressFactory factory) {
  return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<ThumbProgress> MakeDefaultThumbProgress(HWND parent) {
  if (Factory()) return Factory()(parent);
  return std::make_unique<ThumbProgressOf<CThumbProgressDlg>>(parent);
}

BuildGuard::BuildGuard(BrowserOwner* owner, HWND browser) : owner_(owner), browser_(browser) {
  if (owner_) {
    HWND w = owner_->OwnerWindow();
    if (owner_->buildDepth_++ == 0) owner_->ownerWasEnabled_ = !w || IsWindowEnabled(w);
    if (w) EnableWindow(w, FALSE);
  }
  if (browser_) {
    browserWasEnabled_ = IsWindowEnabled(browser_) != FALSE;
    EnableWindow(browser_, FALSE);
  }
}

// Only a window that was enabled is enabled again; one that was disabled
// stays as whoever disabled it has left it meanwhile (a modal dialog that
// closed during the build has enabled its owner already).
BuildGuard::~BuildGuard() {
  if (browser_ && browserWasEnabled_ && IsWindow(browser_)) EnableWindow(browser_, TRUE);
  if (owner_ && --owner_->buildDepth_ == 0 && owner_->ownerWasEnabled_)
    if (HWND w = owner_->OwnerWindow()) EnableWindow(w, TRUE);
}

}  // namespace browser
