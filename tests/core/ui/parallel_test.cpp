#include "ui/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(Parallel, OneWorkerPerCoreAtMostOnePerItem) {
  struct Case {
    int items, cores, workers;
  };
  for (const Case& c : {Case{20, 2, 2}, Case{1, 8, 1}, Case{0, 4, 1}, Case{3, 8, 3}, Case{5, 1, 1}})
    EXPECT_EQ(ui::WorkersFor(c.items, c.cores), c.workers) << c.items << " items, " << c.cores << " cores";
}

TEST(Parallel, CoreCountFollowsTheTestsOverride) {
  ui::SetCoreCountForTesting(3);
  EXPECT_EQ(ui::CoreCount(), 3);
  ui::SetCoreCountForTesting(0);
  EXPECT_GE(ui::CoreCount(), 1);
}

TEST(Parallel, EveryItemRunsOnceOnSeveralThreads) {
  const int n = 200;
  std::vector<std::atomic<int>> runs(n);
  std::mutex m;
  std::set<std::thread::id> threads;
  // Item 0 holds until another thread has taken an item, so two threads
  // provably share the job.
  std::atomic<bool> secondStarted{false};
  ui::ForEachParallel(n, 2, [&](int i) {
    runs[size_t(i)]++;
    {
      std::lock_guard<std::mutex> lock(m);
      threads.insert(std::this_thread::get_id());
      if (threads.size() > 1) secondStarted = true;
    }
    if (i == 0)
      while (!secondStarted) std::this_thread::yield();
  });
  for (int i = 0; i < n; ++i) EXPECT_EQ(runs[size_t(i)].load(), 1) << i;
  EXPECT_EQ(threads.size(), 2u);
}

TEST(Parallel, NoItemStartsAfterStopAnswersTrue) {
  std::atomic<int> started{0};
  ui::ForEachParallel(
      100, 2, [&](int) { started++; }, [&] { return started.load() >= 10; });
  // Each of the two workers may have taken one item past the tenth.
  EXPECT_GE(started.load(), 10);
  EXPECT_LE(started.load(), 11);
}

TEST(Parallel, FinishedItemsAreDeliveredInTheirOrder) {
  std::vector<int> order;
  ui::InOrderDelivery delivery(5, [&](int i) { order.push_back(i); });
  for (int i : {3, 1, 4, 0}) delivery.Done(i);
  EXPECT_EQ(order, (std::vector<int>{0, 1}));
  delivery.Done(2);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  delivery.Done(7);  // out of range: nothing
  EXPECT_EQ(delivery.Delivered(), 5);
}

TEST(Parallel, DeliveryFromManyThreadsKeepsTheOrder) {
  const int n = 500;
  std::vector<int> order;
  ui::InOrderDelivery delivery(n, [&](int i) { order.push_back(i); });
  ui::ForEachParallel(n, 4, [&](int i) { delivery.Done(n - 1 - i); });
  ASSERT_EQ(order.size(), size_t(n));
  for (int i = 0; i < n; ++i) EXPECT_EQ(order[size_t(i)], i);
}

// A consumer that takes delivered items slowly: the workers never start an
// item more than `limit` past what it has taken, every item still arrives,
// in order.
TEST(Parallel, ReadAheadStaysWithinTheLimitOfTakenItems) {
  for (int workers : {1, 2, 4}) {
    const int n = 60, limit = 2 * workers;
    ui::ReadAheadLimit ahead(limit);
    std::mutex m;
    std::condition_variable delivered;
    std::vector<int> ready;
    std::atomic<int> taken{0}, worstAhead{0};
    ui::InOrderDelivery order(n, [&](int i) {
      {
        std::lock_guard<std::mutex> lock(m);
        ready.push_back(i);
      }
      delivered.notify_all();
    });
    std::thread consumer([&] {
      for (int k = 0; k < n; ++k) {
        std::unique_lock<std::mutex> lock(m);
        delivered.wait(lock, [&] { return int(ready.size()) > k; });
        EXPECT_EQ(ready[size_t(k)], k);
        lock.unlock();
        std::this_thread::yield();
        taken = k + 1;
        ahead.Taken(k + 1);
      }
    });
    ui::ForEachParallel(n, workers, [&](int j) {
      if (!ahead.WaitToStart(j)) return;
      // Read under the same rule the limit keeps: never `limit` past taken.
      int seen = j - taken.load();
      int worst = worstAhead.load();
      while (seen > worst && !worstAhead.compare_exchange_weak(worst, seen)) {
      }
      order.Done(j);
    });
    consumer.join();
    EXPECT_LT(worstAhead.load(), limit) << workers << " workers";
    EXPECT_LT(ahead.MostAhead(), limit) << workers << " workers";
    EXPECT_EQ(order.Delivered(), n);
  }
}

// A consumer that stops (a failed picture) leaves workers waiting: Stop()
// lets them go without starting their items.
TEST(Parallel, StoppingReleasesWaitingReaders) {
  ui::ReadAheadLimit ahead(2);
  std::atomic<int> started{0};
  std::thread stopper([&] {
    while (started.load() < 2) std::this_thread::yield();
    ahead.Stop();
  });
  ui::ForEachParallel(10, 3, [&](int j) {
    if (ahead.WaitToStart(j)) started++;
  });
  stopper.join();
  EXPECT_EQ(started.load(), 2) << "nothing is taken: only items 0 and 1 may start";
  EXPECT_FALSE(ahead.WaitToStart(0)) << "stopped for good";
}

}  // namespace
