// Work spread over threads, portable: the items of one job run on a few
// worker threads, each item once, and their results are handed on in the
// items' order however the workers finish. The window layer's job runner
// (ui/job_runner.h) keeps the user-interface thread reading messages
// meanwhile; nothing here knows about windows.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace ui {

// The processor count of the machine, at least 1, unless a test or a bench
// set another (0 puts the machine's back). A run with 1 is the reference the
// parallel runs must equal.
int CoreCount();
void SetCoreCountForTesting(int cores);

// One worker per core, at most one per item, at least one.
int WorkersFor(int items, int cores);

// Calls each(i) once for every i in [0, items) on `workers` threads, the
// calling thread among them; the items are started in index order. Once
// stop() answers true no further item starts. Returns when every started item
// has ended.
void ForEachParallel(int items, int workers, const std::function<void(int)>& each,
                     const std::function<bool()>& stop = {});

// Hands finished items on in index order: Done(i) records item i and calls
// deliver for every item from the first not yet delivered up to the first
// not yet finished. Delivery runs under the object's lock, so the calls come
// one at a time and in order whichever thread finishes.
class InOrderDelivery {
 public:
  InOrderDelivery(int items, std::function<void(int)> deliver);
  void Done(int i);
  int Delivered() const;

 private:
  mutable std::mutex mutex_;
  std::vector<char> done_;
  int next_ = 0;
  std::function<void(int)> deliver_;
};

// Keeps workers from reading far ahead of the thread that takes their
// results: item j may start only while j < taken + limit, so finished items
// never pile up in memory beyond `limit`. Items are handed out in order, so
// the first unfinished item can always start once everything before it is
// taken: no deadlock. Stop() wakes every waiting worker for good.
class ReadAheadLimit {
 public:
  explicit ReadAheadLimit(int limit) : limit_(limit < 1 ? 1 : limit) {}
  // Waits until item j may start; false when stopped meanwhile (the item is
  // then not to be started).
  bool WaitToStart(int j);
  // `count` items have been taken in all (it only grows).
  void Taken(int count);
  void Stop();
  int limit() const { return limit_; }
  // The largest j - taken seen when an item started (for tests).
  int MostAhead() const;

 private:
  const int limit_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int taken_ = 0;
  bool stopped_ = false;
  int mostAhead_ = 0;
};

}  // namespace ui
