/*
 * Keeps a single registered manager, gives it a request queue for as long as it lives, and passes
 * failed calls through an overridable error hook.
 */
#include "lumenfox/net/rest_manager.hpp"

#include "engine/core/world.hpp"

namespace Lumenfox {

void RestManager::Awake() {
    // A duplicate leaves before restUtil_ is created, so the registered manager keeps its queue;
    // OnDestroy likewise clears instance_ only when it refers to the object being destroyed.
    if (*instance_ && instance_->Get() != this) {
        world().Destroy(gameObject());
        return;
    }
    *instance_ = this;
    world().DontDestroyOnLoad(gameObject());
    restUtil_ = RestUtil::Initialize(*this);
}

void RestManager::OnDestroy() {
    restUtil_.reset();
    if (instance_->Get() == this) instance_->Reset();
}

void RestManager::SendWebRequest(WebRequestBuilder builder, std::function<void()> onCompletion,
                                 std::function<void(const RestCallError&)> onError) {
    restUtil_->Send(
        std::move(builder),
        [onCompletion](engine::DownloadHandler&) {
            if (onCompletion) onCompletion();
        },
        [this, onError](const RestCallError& error) { InterceptError(error, nullptr, onError); });
}

void RestManager::InterceptError(const RestCallError& error, std::function<void()> /*onSuccess*/,
                                 std::function<void(const RestCallError&)> defaultOnError) {
    if (defaultOnError) defaultOnError(error);
}

}  // namespace Lumenfox
