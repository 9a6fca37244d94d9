/*
 * Hands the library's identifiers to the message bus as integers and logs posts that carry no
 * payload. The header's templates share the log switch and the line writer defined here.
 */
#include "lumenfox/gui/postbox_extensions.hpp"

#include "engine/core/debug.hpp"
#include "engine/core/world_context.hpp"

namespace Lumenfox {

namespace {
#ifdef NDEBUG
// NDEBUG is tested where this source is compiled, so code including the header cannot change the
// default.
constexpr bool kLogPostsByDefault = false;
#else
constexpr bool kLogPostsByDefault = true;
#endif

// Whether the current world's posts are logged.
bool& logPosts() {
    struct Setting {
        // The initializer gives each world's new setting the build default; switching logging in
        // one world leaves the others as they were.
        bool on = kLogPostsByDefault;
    };
    static engine::WorldLocal<Setting> setting;
    return setting.get().on;
}
}  // namespace

void PostboxExtensions::Observe(const engine::Object& /*a_Sender*/, engine::MessageReceiver<>& a_Receiver,
                                const std::vector<Events>& a_Ids) {
    for (Events id : a_Ids) Bus().AddReceiver(static_cast<int>(id), a_Receiver);
}

void PostboxExtensions::StopObserving(const engine::Object& /*a_Sender*/, engine::MessageReceiver<>& a_Receiver,
                                      const std::vector<Events>& a_Ids) {
    for (Events id : a_Ids) Bus().RemoveReceiver(static_cast<int>(id), a_Receiver);
}

void PostboxExtensions::PostMessage(const engine::Object& /*a_Sender*/, Events a_Id) {
    // The line is written only after Raise returns, so a post made during Raise logs before this
    // one.
    Bus().Raise(static_cast<int>(a_Id));
    if (logPosts()) WriteLine("[PB] Posting event: " + ToString(a_Id));
}

bool PostboxExtensions::LogPosts() { return logPosts(); }
void PostboxExtensions::LogPosts(bool value) { logPosts() = value; }

void PostboxExtensions::WriteLine(const std::string& line) { engine::Debug::Log(line); }

}  // namespace Lumenfox
