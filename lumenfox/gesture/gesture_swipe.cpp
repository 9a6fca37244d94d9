/*
 * Reads the first touch and then the left mouse button, and looks for a direction only on the
 * frame of a release. The press stores where and when the path began; the release measures it,
 * picks a direction from the table and reports it. Because queries drive the detection, one has to
 * come on the press frame and one on the release frame, or that event goes unseen.
 */
#include "lumenfox/gesture/gesture_swipe.hpp"

#include <array>
#include <utility>

#include <glm/geometric.hpp>

#include "lumenfox/gesture/cardinal_direction.hpp"

namespace Lumenfox::Gesture {

namespace {

// Searched in this order: the four straight directions already cover every angle at the
// threshold, so the diagonals are never reached.
const std::array<std::pair<Swipe, engine::Vector2>, 8>& DirectionTable() {
    static const std::array<std::pair<Swipe, engine::Vector2>, 8> table{{
        {Swipe::Up, CardinalDirection::Up},
        {Swipe::Down, CardinalDirection::Down},
        {Swipe::Right, CardinalDirection::Right},
        {Swipe::Left, CardinalDirection::Left},
        {Swipe::UpRight, CardinalDirection::UpRight},
        {Swipe::UpLeft, CardinalDirection::UpLeft},
        {Swipe::DownRight, CardinalDirection::DownRight},
        {Swipe::DownLeft, CardinalDirection::DownLeft},
    }};
    return table;
}

}  // namespace

void GestureSwipe::DetectSwipe() {
    bool ended = false;
    if (input.touchCount() == 0) {
        secondPressPos = engine::Vector2(0.0f);
    } else {
        const engine::Touch touch = input.GetTouch(0);
        if (touch.phase == engine::TouchPhase::Began) {
            firstPressPos = touch.position;
            swipeStartTime = input.Now();
            swipeEnded = false;
        } else if (touch.phase == engine::TouchPhase::Ended) {
            secondPressPos = touch.position;
            ended = true;
        } else {
            secondPressPos = touch.position;
        }
    }
    // A touch that ends this frame goes before the mouse. Without any release the end point is
    // cleared, so SecondPressPos lasts only until the next detection that finds none.
    if (!ended) {
        if (input.MouseDown()) {
            firstPressPos = input.MousePosition();
            swipeStartTime = input.Now();
            swipeEnded = false;
        } else if (input.MouseUp()) {
            secondPressPos = input.MousePosition();
            ended = true;
        }
        if (!ended) secondPressPos = engine::Vector2(0.0f);
    }

    if (!ended) {
        swipeDirection = Swipe::None;
        return;
    }
    // A second query on the release frame stops here and keeps the direction already found.
    if (swipeEnded) return;

    engine::Vector2 current = secondPressPos - firstPressPos;
    // Pixels become centimetres here: 60 pixels at 150 dots per centimetre are 0.4, too short for
    // 0.5.
    if (glm::length(current) / dpcm < minSwipeLength) {
        // There is no editor to warn in: a short swipe is simply no swipe.
        swipeDirection = Swipe::None;
        return;
    }
    current = glm::normalize(current);
    swipeDirection = Swipe::None;
    for (const auto& [direction, vector] : DirectionTable()) {
        // A dot product above 0.5 means within 60 degrees, and the first match wins: (0.8, 0.6)
        // counts as Up, though Right is nearer.
        if (glm::dot(current, vector) > 0.5f) {
            swipeDirection = direction;
            break;
        }
    }
    // Set before the report, so a listener that queries the swipe does not set off a second
    // report.
    swipeEnded = true;
    onReceivedGesture(*this, swipeDirection);
}

}  // namespace Lumenfox::Gesture
