// What tests of work on other threads wait with and write down: a Win32
// event the threads wait for each other on (never a time), and a log of what
// happened, in order, from any thread.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace testkit {

class Event {
 public:
  Event() : h_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() { CloseHandle(h_); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  void Set() { SetEvent(h_); }
  // The timeout only keeps a failing run from hanging the suite.
  bool Wait() { return WaitForSingleObject(h_, 60000) == WAIT_OBJECT_0; }

 private:
  HANDLE h_;
};

class EventLog {
 public:
  void Add(std::string what) {
    std::lock_guard<std::mutex> lock(m_);
    events_.push_back(std::move(what));
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(m_);
    return events_;
  }

 private:
  std::mutex m_;
  std::vector<std::string> events_;
};

}  // namespace testkit
