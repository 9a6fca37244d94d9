/*
 * Posts calls to the main thread queue and steps the world to run them, checking order, thread,
 * failures and the end of the world.
 */
#include "engine/core/main_thread_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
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
        // Each call copies its own i; the loop variable is gone by the time the calls run.
        for (int i = 0; i < 100; ++i)
            queue.Post([&, i] {
                order.push_back(i);
                if (std::this_thread::get_id() != mainThread) ++offMain;
            });
    });
    // Joining first means that all hundred calls are queued before the checks read the list.
    producer.join();
    EXPECT_TRUE(order.empty()) << "nothing runs outside a frame";
    Step();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(offMain.load(), 0);
}

TEST_F(MainThreadQueueTest, ACallPostedWhileDrainingWaitsAndAFailingCallDoesNotStopTheRest) {
    auto& queue = world().Extension<engine::MainThreadQueue>();
    int later = 0, after = 0;
    // The inner call is queued while the frame's calls are being run, so it waits for the second
    // Step.
    queue.Post([&] { queue.Post([&] { ++later; }); });
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { ++after; });
    Step();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(later, 0);
    Step();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(Messages(engine::LogType::Exception).size(), 1u);
}

TEST(MainThreadQueuePoster, PostingAfterTheWorldIsGoneDoesNothing) {
    std::function<void(engine::MainThreadQueue::Call)> post;
    {
        engine::World world;
        // The returned function is kept beyond the world, so it must notice that the queue is gone
        // and drop the call.
        post = world.Extension<engine::MainThreadQueue>().Poster();
    }
    bool ran = false;
    post([&] { ran = true; });
    EXPECT_FALSE(ran);
}

}  // namespace
