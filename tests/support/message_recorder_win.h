// Message boxes recorded instead of shown, each answered with OK; the hook is
// removed again when the recorder goes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/message_box.h"

class MessageRecorder {
 public:
  MessageRecorder() {
    ui::SetMessageBoxHook([this](const ui::MessageBoxCall& call) {
      texts.push_back(call.text);
      threads.push_back(GetCurrentThreadId());
      return IDOK;
    });
  }
  ~MessageRecorder() { ui::SetMessageBoxHook(nullptr); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;
  std::vector<std::wstring> texts;
  std::vector<DWORD> threads;  // the thread that showed each
};
