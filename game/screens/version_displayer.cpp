/*
 * Joins the application's version and the scene's tag once, at start, and writes the result to the
 * text widget on the same object.
 */
#include "game/screens/version_displayer.hpp"

#include "engine/core/debug.hpp"
#include "engine/ui/text.hpp"
#include "game/screens/game_settings.hpp"

namespace Zephyrcraft {

std::string VersionDisplayer::Label(std::string_view a_Version, std::string_view a_Tag) {
    std::string label(a_Version);
    // The brackets do not depend on the tag: an empty one still gives "2.3()".
    label += '(';
    label += a_Tag;
    label += ')';
    return label;
}

void VersionDisplayer::Start() {
    engine::Text* text = GetComponent<engine::Text>();
    if (!text) {
        engine::Debug::LogError("VersionDisplayer: no text widget on its object", this);
        return;
    }
    text->text(Label(ApplicationVersion(), versionText));
}

}  // namespace Zephyrcraft
