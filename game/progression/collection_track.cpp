/*
 * Steps through the owned items of a collection and unlocks new ones, keeping the owned count and
 * the worn index in the saved preferences. Startup and the change button share Next, which moves
 * the index, has the subclass wear that item and saves the index. Collect raises the count without
 * touching the index, so the worn item stays.
 */
#include "game/progression/collection_track.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "services/analytics/analytics_handler.hpp"

namespace Zephyrcraft {

namespace {
void ShowPicture(engine::Image* picture, const std::vector<std::string>* pictures, std::size_t shown) {
    if (picture && pictures && shown < pictures->size()) picture->sprite((*pictures)[shown]);
}
}  // namespace

bool CollectionTrack::PaintModel(engine::MeshRenderer* model,
                                 const std::vector<std::shared_ptr<engine::Texture>>& textures, std::size_t i) {
    if (!model || i >= textures.size()) return false;
    model->material().mainTexture(textures[i]);
    return true;
}

void CollectionTrack::writeCounter(const CollectionTerms& terms, std::int32_t collected) {
    if (engine::Text* text = counter.Get())
        text->text(std::to_string(engine::SaturatingAdd(collected, 1)) + "/" + std::to_string(terms.total));
}

void CollectionTrack::StartTrack() {
    const CollectionTerms terms = Terms();
    writeCounter(terms, engine::PlayerPrefs::GetInt(terms.collectedKey, 0));
    // One step back, because Next steps forward again: a saved 2 with 3 collected becomes 1, then
    // item 2 is worn. A saved 5 with 3 collected becomes 4, fails Next's test and falls back to 0.
    index = engine::SaturatingAdd(engine::PlayerPrefs::GetInt(terms.currentKey, index), -1);
    Next();
}

void CollectionTrack::Next() {
    const CollectionTerms terms = Terms();
    if (engine::GameObject* ribbon = newRibbon.Get()) ribbon->SetActive(false);
    const std::int32_t collected = engine::PlayerPrefs::GetInt(terms.collectedKey, 0);
    if (index < collected) {
        ++index;
        showNextPicture(terms);
        if (index >= terms.total) index = 0;
        Wear(index);
    } else {
        index = 0;
        Wear(0);
        // Item 0 is worn now, so the picture offers item 1, or item 0 while nothing else is owned.
        ShowPicture(terms.picture, terms.pictures, collected == 0 ? 0 : 1);
    }
    engine::PlayerPrefs::SetInt(terms.currentKey, index);
}

void CollectionTrack::showNextPicture(const CollectionTerms& terms) {
    if (!terms.picture || !terms.pictures || terms.pictures->empty()) return;
    const std::int32_t collected = engine::PlayerPrefs::GetInt(terms.collectedKey, 0);
    // With item 2 worn and 2 collected, 2 < 3 offers item 0; collecting a third switches the
    // picture to item 3, unless the total is 3.
    const bool wraps = collected < index + 1 || index + 1 == terms.total;
    ShowPicture(terms.picture, terms.pictures, wraps ? 0 : static_cast<std::size_t>(index + 1));
}

void CollectionTrack::Collect() {
    const CollectionTerms terms = Terms();
    if (engine::GameObject* ribbon = newRibbon.Get()) ribbon->SetActive(true);
    const std::int32_t n = engine::SaturatingAdd(engine::PlayerPrefs::GetInt(terms.collectedKey, 0), 1);
    engine::PlayerPrefs::SetInt(terms.collectedKey, n);
    PlayJournal::Unlocked.Invoke(terms.kind, n);
    AnalyticsHandler::CustomEvents(terms.name + " Collected: " + std::to_string(n));
    // Item 0 is not counted in n: with a total of 10, n = 9 already means all are owned.
    if (engine::SaturatingAdd(n, 1) == terms.total && terms.milestone) terms.milestone->SetActive(false);
    writeCounter(terms, n);
    showNextPicture(terms);
    if (n < terms.total) Reveal(n);
}

}  // namespace Zephyrcraft
