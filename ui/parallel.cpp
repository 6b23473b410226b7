/*
 * Spreads indexed items over threads that draw their next index from a shared counter, the calling
 * thread working along. InOrderDelivery puts finished items back in index order, and
 * ReadAheadLimit holds back workers too far ahead of the consumer.
 */
#include "ui/parallel.h"

#include <algorithm>
#include <thread>

namespace ui {
namespace {

std::atomic<int> coreOverride{0};

}  // namespace

int CoreCount() {
  if (const int cores = coreOverride.load()) return cores;
  // hardware_concurrency() may answer 0 when the count is unknown.
  return std::max(1, int(std::thread::hardware_concurrency()));
}

void SetCoreCountForTesting(int cores) { coreOverride.store(std::max(0, cores)); }

int WorkersFor(int items, int cores) { return std::max(1, std::min(cores, items)); }

void ForEachParallel(int items, int workers, const std::function<void(int)>& each,
                     const std::function<bool()>& stop) {
  std::atomic<int> next{0};
  std::atomic<bool> stopped{false};
  auto work = [&] {
    for (;;) {
      if (stopped.load()) return;
      if (stop && stop()) {
        stopped.store(true);
        return;
      }
      // Each index goes to one thread; a thread stops once it draws one past the end.
      const int i = next.fetch_add(1);
      if (i >= items) return;
      each(i);
    }
  };
  std::vector<std::thread> others;
  const int extra = WorkersFor(items, workers) - 1;
  others.reserve(size_t(std::max(0, extra)));
  for (int k = 0; k < extra; ++k) others.emplace_back(work);
  work();
  for (std::thread& t : others) t.join();
}

InOrderDelivery::InOrderDelivery(int items, std::function<void(int)> deliver)
    : done_(size_t(std::max(0, items)), 0), deliver_(std::move(deliver)) {}

// With Done(2), Done(0), Done(1), the calls deliver nothing, then 0, then 1 and 2. `deliver` runs
// with the mutex held, so it must not call Done or Delivered on this object.
void InOrderDelivery::Done(int i) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (i < 0 || size_t(i) >= done_.size()) return;
  done_[size_t(i)] = 1;
  while (size_t(next_) < done_.size() && done_[size_t(next_)]) deliver_(next_++);
}

int InOrderDelivery::Delivered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return next_;
}

bool ReadAheadLimit::WaitToStart(int j) {
  std::unique_lock<std::mutex> lock(mutex_);
  // With a limit of 4 and 2 taken, item 5 may start and item 6 waits.
  changed_.wait(lock, [&] { return stopped_ || j < taken_ + limit_; });
  if (stopped_) return false;
  mostAhead_ = std::max(mostAhead_, j - taken_);
  return true;
}

void ReadAheadLimit::Taken(int count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count <= taken_) return;
    taken_ = count;
  }
  changed_.notify_all();
}

void ReadAheadLimit::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

int ReadAheadLimit::MostAhead() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mostAhead_;
}

}  // namespace ui
