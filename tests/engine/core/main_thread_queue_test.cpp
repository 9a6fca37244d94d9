/*
 * Checks that calls posted to a world's queue run on the main thread, in posting order, when the
 * world steps. The fixture tests take the queue from world(), post from producer threads or from a
 * queued call, and drive it with Step(). The calls write to locals captured by reference, so
 * producers are joined and frames stepped before those locals go. The last test builds its own
 * world so that it can destroy it and keep using the poster.
 */
#include "engine/core/main_thread_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/world_fixture.hpp"

namespace {

class MainThreadQueueTest : public testsupport::WorldFixture {};

TEST_F(MainThreadQueueTest, CallsFromOtherThreadsRunInOrderAtTheNextFrameOnTheMainThread) {
    auto& queue = world().Extension<engine::MainThreadQueue>();
    std::vector<int> order;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> offMain{0};
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i)
            queue.Post([&, i] {
                order.push_back(i);
                if (std::this_thread::get_id() != mainThread) ++offMain;
            });
    });
    // With the producer joined, the 100 posts are complete before the one Step() that must run
    // them.
    producer.join();
    EXPECT_TRUE(order.empty()) << "nothing runs outside a frame";
    Step();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(offMain.load(), 0);
}

// Posting races the frames here: producers post while the main thread steps and drains (the
// ThreadSanitizer run checks the queue's locking on this one).
TEST_F(MainThreadQueueTest, CallsPostedWhileTheWorldStepsAllRunOnTheMainThreadInEachPostersOrder) {
    auto& queue = world().Extension<engine::MainThreadQueue>();
    constexpr int kProducers = 3, kCalls = 300;
    std::vector<std::vector<int>> seen(kProducers);  // touched on the main thread only
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> ran{0}, offMain{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kCalls; ++i) {
                queue.Post([&, p, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[static_cast<std::size_t>(p)].push_back(i);
                    ++ran;
                });
                // Yielding at calls 0, 50, 100 and so on lets posts mix with frames.
                if (i % 50 == 0) std::this_thread::yield();
            }
        });
    // The deadline turns a lost call into a failed count instead of an endless loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ran.load() < kProducers * kCalls && std::chrono::steady_clock::now() < deadline) Step();
    for (std::thread& t : producers) t.join();
    // If the deadline ended the loop early, calls posted since the last frame still run here.
    Step();
    EXPECT_EQ(ran.load(), kProducers * kCalls);
    EXPECT_EQ(offMain.load(), 0);
    for (const std::vector<int>& calls : seen) {
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(kCalls));
        for (int i = 0; i < kCalls; ++i) EXPECT_EQ(calls[static_cast<std::size_t>(i)], i);
    }
}

TEST_F(MainThreadQueueTest, ACallPostedWhileDrainingWaitsAndAFailingCallDoesNotStopTheRest) {
    auto& queue = world().Extension<engine::MainThreadQueue>();
    int later = 0, after = 0;
    // The inner call arrives while the queue drains, so it waits: later is 0 after the first
    // Step() and 1 after the second.
    queue.Post([&] { queue.Post([&] { ++later; }); });
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { ++after; });
    Step();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(later, 0);
    Step();
    EXPECT_EQ(later, 1);
    // The exception ends up in the log and does not escape from Step().
    EXPECT_EQ(Messages(engine::LogType::Exception).size(), 1u);
}

TEST(MainThreadQueuePoster, PostingAfterTheWorldIsGoneDoesNothing) {
    // Declared outside the block so that it outlives the world it posts to.
    std::function<void(engine::MainThreadQueue::Call)> post;
    {
        engine::World world;
        post = world.Extension<engine::MainThreadQueue>().Poster();
    }
    bool ran = false;
    post([&] { ran = true; });
    EXPECT_FALSE(ran);
}

}  // namespace
