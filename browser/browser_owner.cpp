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
    ++owner_->buildDepth_;
    if (HWND w = owner_->OwnerWindow()) EnableWindow(w, FALSE);
  }
  if (browser_) EnableWindow(browser_, FALSE);
}

BuildGuard::~BuildGuard() {
  if (browser_ && IsWindow(browser_)) EnableWindow(browser_, TRUE);
  if (owner_ && --owner_->buildDepth_ == 0)
    if (HWND w = owner_->OwnerWindow()) EnableWindow(w, TRUE);
}

}  // namespace browser
