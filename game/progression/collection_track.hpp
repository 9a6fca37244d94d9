#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "game/foundation/play_journal.hpp"

namespace engine {
class GameObject;
class Image;
class MeshRenderer;
class Text;
class Texture;
}  // namespace engine

namespace Zephyrcraft {

// One collection of the main menu, owned in order: item 0 from the start, the others unlocked one
// at a time at the milestones. The change button puts on the next owned item (wrapping to 0) and
// shows the item the next press puts on; a collect unlocks the next item, shows it on the reveal
// model and leaves the worn item as it is. The gears and the jetpacks differ only in their keys,
// their size and their models: each names its keys, size and pictures in its CollectionTerms and
// dresses its own models (the gears over three garment models, the jetpacks one model whose
// texture is swapped).
class CollectionTrack : public engine::Component {
public:
    engine::Ref<engine::GameObject> newRibbon;
    // "owned/total".
    engine::Ref<engine::Text> counter;
    // The item worn.
    std::int32_t index = 0;

protected:
    struct CollectionTerms {
        std::string collectedKey;  // how many beyond item 0 are owned
        std::string currentKey;    // the item worn
        std::int32_t total = 0;
        UnlockKind kind = UnlockKind::Gear;
        // "Gear" or "Jetpack", for the unlock's analytics event.
        std::string name;
        // The change button's picture and the item pictures it shows (picture i shows item i).
        engine::Image* picture = nullptr;
        const std::vector<std::string>* pictures = nullptr;
        // The marker of the next unlock, retired at the last.
        engine::GameObject* milestone = nullptr;
    };
    virtual CollectionTerms Terms() const = 0;
    // Puts item i on the worn model; the first pass after item total - 1 wraps to 0 first.
    virtual void Wear(std::int32_t i) = 0;
    // Shows the newly unlocked item n on the reveal model (n < total).
    virtual void Reveal(std::int32_t n) = 0;

    // Paints a model (when there is one) with texture i of its list; false, and nothing painted,
    // without a model or past the list. The items are worn and revealed by swapping textures.
    static bool PaintModel(engine::MeshRenderer* model, const std::vector<std::shared_ptr<engine::Texture>>& textures,
                           std::size_t i);

    // The counter from the save and the worn item put on again.
    void StartTrack();
    // The change button.
    void Next();
    // The unlock of the next item.
    void Collect();

private:
    void showNextPicture(const CollectionTerms& terms);
    void writeCounter(const CollectionTerms& terms, std::int32_t collected);
};

}  // namespace Zephyrcraft
