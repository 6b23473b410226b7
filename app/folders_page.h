// "目录设置" (dialog 191): how the folder and archive browsers show their
// entries, and which windows they open.
#pragma once

#include "ui/property_sheet.h"

// DirList_SamSize and the slider: position p (0 to 4) is size (p + 2) * 16;
// a stored size between the steps falls to the step below.
int ThumbSizeToSlider(int size);
int SliderToThumbSize(int position);

class CMyPropertyPage4 : public ui::PropertyPage {
 public:
  CMyPropertyPage4();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCommand(int id, int code, HWND control) override;

 private:
  // "为每个文件夹打开新窗口" checked disables the other box.
  void UpdateSeparateBox();
  // "不同画面打开文件夹和压缩文件" checked clears and disables the first box.
  void UpdateNewWindowBox();
  // "列表" disables the thumbnail colours and size.
  void UpdateThumbControls();

  // As read: kept for a group whose stored value checks no button.
  int colours_ = 0, reportMode_ = 0, archiveMode_ = 0;
};
