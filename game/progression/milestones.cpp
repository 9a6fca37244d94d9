/*
 * Places the gear and jetpack markers at the next unlock. The collected index is read from
 * PlayerPrefs on each call, so a new index must be stored before UpdateMilestone runs. Enabling a
 * marker either switches it off, when everything is collected, or places it; the jetpack marker
 * also repaints its preview.
 */
#include "engine/core/math.hpp"
#include "engine/core/player_prefs.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/renderer.hpp"
#include "game/foundation/constant.hpp"
#include "game/progression/gear_mile_stone.hpp"
#include "game/progression/jetpack_milestone.hpp"

namespace Zephyrcraft {

namespace {
// Puts a marker at the milestone of the collected index (kept where it is when the list is short).
void PlaceAt(engine::Transform& marker, const std::vector<float>& milestones, std::int32_t collected) {
    if (collected < 0 || static_cast<std::size_t>(collected) >= milestones.size()) return;
    engine::Vector3 at = marker.position();
    at.z = milestones[static_cast<std::size_t>(collected)];
    marker.position(at);
}
}  // namespace

void GearMileStone::OnEnable() {
    // The stored value is the highest index owned, counted from 0: with 18 gears, 17 + 1 == 18
    // means none is left. The saturating sum keeps a huge stored value from overflowing.
    if (engine::SaturatingAdd(engine::PlayerPrefs::GetInt(Constant::COLLECTED_GEAR, 0), 1) == Constant::TOTAL_NUMBER_OF_GEAR)
        gameObject().SetActive(false);
    else
        UpdateMilestone();
}

void GearMileStone::UpdateMilestone() {
    PlaceAt(transform(), milestoneZPos, engine::PlayerPrefs::GetInt(Constant::COLLECTED_GEAR, 0));
}

void JetpackMilestone::OnEnable() {
    if (engine::SaturatingAdd(engine::PlayerPrefs::GetInt(Constant::COLLECTED_JETPACK, 0), 1) ==
        Constant::TOTAL_NUMBER_OF_JETPACK)
        gameObject().SetActive(false);
    else
        UpdateMilestone();
}

void JetpackMilestone::UpdateMilestone() {
    const std::int32_t collected = engine::PlayerPrefs::GetInt(Constant::COLLECTED_JETPACK, 0);
    PlaceAt(transform(), milestoneZPos, collected);
    if (engine::MeshRenderer* preview = tJetpackForCollect.Get()) {
        // The list is read at the collected index, in step with milestoneZPos: at index 2 both use
        // entry 2. Past the end of the list the preview keeps its old texture.
        if (collected >= 0 && static_cast<std::size_t>(collected) < tJetpackTextureList.size())
            preview->material().mainTexture(tJetpackTextureList[static_cast<std::size_t>(collected)]);
        preview->material().color({1.0f, 1.0f, 1.0f, 0.5f});
    }
}

}  // namespace Zephyrcraft
