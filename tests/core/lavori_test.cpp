#include "core/lavori.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace vocara::lavori {
namespace {

using namespace std::chrono_literals;

TEST(Lavori, AJobWaitingForAnotherNeverHoldsItUp) {
  Lavori lavori(10s);
  std::promise<void> secondo_partito;
  std::atomic<bool> primo_finito{false};
  lavori.avvia([&, partito = secondo_partito.get_future().share()] {
    // Waits for a job started after it: both must run at once.
    if (partito.wait_for(10s) == std::future_status::ready) primo_finito = true;
  });
  lavori.avvia([&] { secondo_partito.set_value(); });
  ASSERT_TRUE(lavori.attendi(10s));
  EXPECT_TRUE(primo_finito);
}

TEST(Lavori, WaitingCoversJobsStartedByJobsAndTheirCaptures) {
  Lavori lavori(10s);
  auto cattura = std::make_shared<int>(0);
  std::atomic<int> fatti{0};
  lavori.avvia([&, cattura] {
    std::this_thread::sleep_for(20ms);
    lavori.avvia([&, cattura] {
      std::this_thread::sleep_for(20ms);
      ++fatti;
    });
    ++fatti;
  });
  ASSERT_TRUE(lavori.attendi(10s));
  EXPECT_EQ(fatti, 2);
  // The jobs' captures are gone by the time the owner hears they ended.
  EXPECT_EQ(cattura.use_count(), 1);
}

TEST(Lavori, JobsOneAfterAnotherShareOneKeptThread) {
  Lavori lavori(10s);
  std::mutex blocco;
  std::set<std::thread::id> thread_usati;
  for (int i = 0; i < 20; ++i) {
    lavori.avvia([&] {
      std::scoped_lock l(blocco);
      thread_usati.insert(std::this_thread::get_id());
    });
    ASSERT_TRUE(lavori.attendi(10s));
  }
  EXPECT_EQ(thread_usati.size(), 1u);
  EXPECT_EQ(thread_usati.count(std::this_thread::get_id()), 0u);
}

TEST(Lavori, AJobThatThrowsLeavesTheOthersRunning) {
  Lavori lavori(10s);
  std::atomic<bool> fatto{false};
  lavori.avvia([] { throw std::runtime_error("rete"); });
  ASSERT_TRUE(lavori.attendi(10s));
  lavori.avvia([&] { fatto = true; });
  ASSERT_TRUE(lavori.attendi(10s));
  EXPECT_TRUE(fatto);
}

TEST(Lavori, TheOwnerWaitsForRunningJobsBeforeItGoes) {
  std::atomic<bool> fatto{false};
  {
    Lavori lavori(10s);
    lavori.avvia([&] {
      std::this_thread::sleep_for(100ms);
      fatto = true;
    });
  }
  EXPECT_TRUE(fatto);
}

TEST(Lavori, AJobPastTheLimitFinishesAfterItsOwnerHasGone) {
  auto fatto = std::make_shared<std::atomic<bool>>(false);
  std::promise<void> via;
  auto lascia = via.get_future().share();
  {
    Lavori lavori(50ms);
    lavori.avvia([fatto, lascia] {
      lascia.wait();
      *fatto = true;
    });
  }
  EXPECT_FALSE(*fatto);
  via.set_value();
  for (int i = 0; i < 500 && !*fatto; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(*fatto);
}

}  // namespace
}  // namespace vocara::lavori
