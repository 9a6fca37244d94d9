#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/object.hpp"
#include "lumenfox/gui/canvas_view.hpp"
#include "lumenfox/gui/e_canvas_screen.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Zephyrcraft {

using Lumenfox::GUI::Assembly::Gameplay::ECanvasScreen;

// What every screen of the game shares: opening and closing screens by name (animated, the
// internal stack left alone), the press sequence of buttons that act after a squeeze, the
// restart of the "Entry" tweens, and the front-screen test of the back key (which ignores the
// press in the frame in which the screen was opened).
class GameScreen : public Lumenfox::CanvasView {
public:
    // Opens a screen through this screen's controller (or the scene's), with its animation.
    void Open(ECanvasScreen screen) const;
    // Closes an open screen, animated, leaving the internal stack as it is.
    void Close(ECanvasScreen screen) const;

protected:
    // Squeezes the button to 0.8 over 0.1 s, back to 1 over 0.1 s, then runs the action.
    void PressSequence(engine::Button& button, std::function<void()> action);
    // Restarts the tween with id "Entry" on every tween component of this screen's object and
    // its active descendants, in hierarchy order.
    void RestartEntryTweens();
    // Whether this screen is the last of the controller's open screens (the back key's rule).
    bool IsFrontScreen() const;
    // Whether the back key pressed this frame is this screen's to act on: it is the front screen
    // and was open before the interface heard the keys. Every screen hears the same press, so the
    // screen that press opened (the exit popup from the menu, the menu from the settings) must
    // not act on it too.
    bool FrontForBackKey() const;
    // Notes, before the interface hears this frame's keys, whether the screen is open; an
    // override calls this first.
    void LateUpdate() override;
    // Button sound k through the sound controller (silent while sound is off).
    static void ButtonSound(int k);
    // Sets a text widget's text, if the widget is there.
    static void Write(const engine::Ref<engine::Text>& text, const std::string& value);
    // Adds coins to the total through the game's coin controller (a negative amount pays).
    static void PayCoins(std::int32_t amount);

private:
    bool IsListedOpen() const;

    bool openBeforeKeys_ = false;
};

}  // namespace Zephyrcraft
