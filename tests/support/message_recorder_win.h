// Message boxes recorded instead of shown. Each box is answered with the
// next of the queued answers, then with the standing one (OK unless told
// otherwise); `answer`, when set, decides instead. The hook that was
// installed before comes back when the recorder goes.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/installed.h"
#include "ui/message_box.h"

class MessageRecorder {
 public:
  explicit MessageRecorder(std::deque<int> queued = {}, int standing = IDOK)
      : answers(std::move(queued)), otherwise(standing), hook_([this](const ui::MessageBoxCall& call) {
          calls.push_back(call);
          threads.push_back(GetCurrentThreadId());
          texts.push_back(call.text);
          if (answer) return answer(call);
          if (answers.empty()) return otherwise;
          const int a = answers.front();
          answers.pop_front();
          return a;
        }) {}
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  void Clear() {
    calls.clear();
    texts.clear();
    threads.clear();
  }

  std::vector<ui::MessageBoxCall> calls;
  std::vector<std::wstring> texts;  // the calls' texts, in order
  std::vector<DWORD> threads;       // the thread that showed each
  std::deque<int> answers;
  int otherwise;
  std::function<int(const ui::MessageBoxCall&)> answer;

 private:
  testkit::Installed<ui::SetMessageBoxHook> hook_;
};
