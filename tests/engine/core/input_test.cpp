/*
 * Queues pointer, touch and key events and checks what the input object reports frame by frame.
 * Events take effect at the next Step, so each test queues first, steps, and then reads. Down and
 * up hold for one frame, while held lasts from press to release.
 */
#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

namespace {

using engine::KeyCode;
using engine::TouchPhase;

class InputFrames : public testsupport::WorldFixture {};

TEST_F(InputFrames, PointerDownHeldUpAcrossFrames) {
    Pointer(true, {100, 200});
    Step();
    EXPECT_TRUE(input().PointerDown());
    EXPECT_TRUE(input().PointerHeld());
    EXPECT_FALSE(input().PointerUp());
    EXPECT_EQ(input().PointerPosition(), engine::Vector2(100, 200));
    Step();
    EXPECT_FALSE(input().PointerDown());
    EXPECT_TRUE(input().PointerHeld());
    Pointer(false, {110, 200});
    Step();
    EXPECT_TRUE(input().PointerUp());
    EXPECT_FALSE(input().PointerHeld());
    Step();
    EXPECT_FALSE(input().PointerUp());
}

// Press and release reach the same frame. Both edges must be reported, or a quick tap would be
// lost, but held reads false because the pointer is already up.
TEST_F(InputFrames, ATapWithinOneFrameIsBothDownAndUp) {
    Pointer(true);
    Pointer(false);
    Step();
    EXPECT_TRUE(input().PointerDown());
    EXPECT_TRUE(input().PointerUp());
    EXPECT_FALSE(input().PointerHeld());

    input().QueueTouch(7, TouchPhase::Began, {5, 5});
    input().QueueTouch(7, TouchPhase::Ended, {5, 5});
    Step();
    EXPECT_TRUE(input().PointerDown());
    EXPECT_TRUE(input().PointerUp());
}

TEST_F(InputFrames, TouchPhasesAdvanceAndTheFirstTouchIsThePrimaryPointer) {
    input().QueueTouch(1, TouchPhase::Began, {10, 10});
    Step();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Began);
    input().QueueTouch(2, TouchPhase::Began, {50, 50});
    Step();
    // No event came for this finger in the frame, so its phase moves on from Began by itself.
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input().GetTouch(1).phase, TouchPhase::Began);
    EXPECT_FALSE(input().PointerDown()) << "a second finger is not the primary pointer";
    input().QueueTouch(1, TouchPhase::Moved, {20, 15});
    Step();
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Moved);
    // Movement since the previous frame: from (10, 10) to (20, 15).
    EXPECT_EQ(input().GetTouch(0).deltaPosition, engine::Vector2(10, 5));
    EXPECT_EQ(input().PointerPosition(), engine::Vector2(20, 15));
    input().QueueTouch(1, TouchPhase::Ended, {20, 15});
    Step();
    EXPECT_TRUE(input().PointerUp());
    // An ended touch stays listed for the frame in which it ends. One frame later it is gone and
    // finger 2 moves to index 0.
    Step();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).fingerId, 2);
    EXPECT_EQ(input().GetTouch(5).fingerId, 0) << "out of range reads a default touch";
}

TEST_F(InputFrames, KeysAndTheBackKey) {
    input().QueueKey(KeyCode::Escape, true);
    Step();
    EXPECT_TRUE(input().BackPressed());
    EXPECT_TRUE(input().GetKey(KeyCode::Escape));
    Step();
    // The key is still down, but a back press counts only in the frame where it began.
    EXPECT_FALSE(input().BackPressed());
    EXPECT_TRUE(input().GetKey(KeyCode::Escape));
    input().QueueKey(KeyCode::Escape, false);
    Step();
    EXPECT_TRUE(input().GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(input().GetKey(KeyCode::Escape));
}

}  // namespace
