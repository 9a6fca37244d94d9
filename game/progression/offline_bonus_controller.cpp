#include "game/progression/offline_bonus_controller.hpp"

#include <sstream>

#include "engine/core/debug.hpp"
#include "engine/core/platform.hpp"
#include "engine/core/player_prefs.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/play_journal.hpp"
#include "game/progression/offline_reward.hpp"
#include "game/progression/packed_date_time.hpp"
#include "game/screens/ui_offline_earning.hpp"

namespace Zephyrcraft {

namespace {
// Longer away than this, the saved moment is taken for damage (the reward's cap is reached after
// a day at most anyway).
constexpr std::chrono::hours kLongestAbsence{24 * 365 * 100};

std::string Readable(OfflineBonusController::Instant instant) {
    return PackedDateTime::Readable(instant, engine::Platform::UtcOffset());
}
}  // namespace

void OfflineBonusController::Start() {
    currentDate = engine::Platform::LocalNow();
    const std::string saved =
        engine::PlayerPrefs::GetString(Constant::LAST_PLAY_TIME, PackedDateTime::ToText(currentDate));
    auto decoded = PackedDateTime::FromText(saved);
    // A damaged value, a moment still to come (a clock set back) or one absurdly far back is
    // taken as a missing one: it pays nothing rather than a fortune.
    const char* wrong = !decoded                                   ? "is not a moment"
                        : *decoded > currentDate                   ? "lies in the future"
                        : *decoded < currentDate - kLongestAbsence ? "lies absurdly far back"
                                                                   : nullptr;
    if (wrong) {
        engine::Debug::LogWarning("The saved last play time \"" + saved + "\" " + wrong + "; no offline reward", this);
        decoded = currentDate;
    }
    oldDate = *decoded;
    engine::Debug::Log("oldDate: " + Readable(oldDate));
    const double elapsed = std::chrono::duration<double, std::ratio<60>>(currentDate - oldDate).count();
    std::ostringstream line;
    line << "Difference: " << elapsed << "Current date: " << Readable(currentDate);
    engine::Debug::Log(line.str());

    reward_ = OfflineReward(elapsed, Constant::OFFLINE_BONUS_INTERVAL_IN_MIN);
    canCollectOfflineBonus = elapsed > static_cast<double>(Constant::OFFLINE_BONUS_INTERVAL_IN_MIN) && reward_ > 0;
    if (canCollectOfflineBonus) {
        PlayJournal::OfflinePaid.Invoke(static_cast<std::int64_t>(elapsed), reward_);
        if (UiOfflineEarning* screen = GetComponent<UiOfflineEarning>()) screen->SetReward(reward_);
    }
}

void OfflineBonusController::MarkPaid() {
    engine::PlayerPrefs::SetString(Constant::LAST_PLAY_TIME, PackedDateTime::ToText(currentDate));
}

void OfflineBonusController::OnApplicationPause(bool paused) {
    // Only going into the background stores a moment. Storing on resume as well would erase the
    // time spent away.
    if (!paused) return;
    const Instant now = engine::Platform::LocalNow();
    engine::PlayerPrefs::SetString(Constant::LAST_PLAY_TIME, PackedDateTime::ToText(now));
    engine::Debug::Log("Saving this date to prefs: " + Readable(now));
}

}  // namespace Zephyrcraft
