/*
 * Gives derived API classes what they need to call a REST backend: address building, authorization
 * headers and two ways to send. A call passes from a derived operation to the RestUtil queue, and
 * its answer comes back either through onCompletion or through InterceptError, the one place where
 * failures can be overridden. The tokens and the instance are static, so they do not belong to a
 * particular manager object.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world_context.hpp"
#include "lumenfox/net/api_responses.hpp"
#include "lumenfox/net/config.hpp"
#include "lumenfox/net/data_converter.hpp"
#include "lumenfox/net/rest_util.hpp"
#include "lumenfox/utils/composite_format.hpp"

namespace Lumenfox {

// The process-wide owner of the REST queue. An application derives from it and adds its API
// operations, built on the protected helpers below.
class RestManager : public engine::Component {
public:
    static RestManager* Instance() { return instance_->Get(); }

    static const std::string& ClientAccessToken() { return *clientAccessToken_; }
    static const std::string& UserAccessToken() { return *userAccessToken_; }
    static const std::string& UserRefreshToken() { return *userRefreshToken_; }

    // Null until Awake has run, in a duplicate that Awake rejects, and again after OnDestroy; both
    // SendWebRequest forms use the pointer unchecked.
    RestUtil* restUtil() const { return restUtil_.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

    static void ClientAccessToken(std::string value) { *clientAccessToken_ = std::move(value); }
    static void UserAccessToken(std::string value) { *userAccessToken_ = std::move(value); }
    static void UserRefreshToken(std::string value) { *userRefreshToken_ = std::move(value); }

    void SendWebRequest(WebRequestBuilder builder, std::function<void()> onCompletion,
                        std::function<void(const RestCallError&)> onError);

    // On success the body is read as ApiResponseFormat<T> and onCompletion gets its Data; a body
    // that does not read so goes to the error path as "no_connection".
    template <class T>
    void SendWebRequest(WebRequestBuilder builder, std::function<void(T)> onCompletion, std::function<void(const RestCallError&)> onError) {
        restUtil_->Send(
            std::move(builder),
            [this, onCompletion, onError](engine::DownloadHandler& handler) {
                std::optional<T> data;
                // Kept apart from data because a body can read well and still hold no Data. An
                // empty body or "null" also counts as read, and onCompletion then gets T{}.
                bool read = false;
                try {
                    auto response = DataConverter::DeserializeObject<Api::ApiResponseFormat<T>>(handler.text());
                    data = std::move(response.Data);
                    read = true;
                } catch (const std::exception&) {
                }
                if (!read) {
                    // The HTTP call itself succeeded here, so only Raw and the two texts are set;
                    // Code and Headers keep their defaults.
                    RestCallError error;
                    error.Raw = handler.text();
                    error.Error = error.Description = "no_connection";
                    InterceptError(error, nullptr, onError);
                    return;
                }
                // Stays outside the try, so an exception thrown by onCompletion is not taken for
                // an unreadable body.
                if (onCompletion) onCompletion(data ? std::move(*data) : T{});
            },
            [this, onError](const RestCallError& error) { InterceptError(error, nullptr, onError); });
    }

    // Hands the error to the default handler; onSuccess is kept for overrides that retry.
    virtual void InterceptError(const RestCallError& error, std::function<void()> onSuccess,
                                std::function<void(const RestCallError&)> defaultOnError);

    static std::string GetApiUrl(std::string_view path) { return Config::Api().Host + std::string(path); }
    template <class... Args>
    static std::string FormatApiUrl(std::string_view path, const Args&... args) {
        // The extra last element keeps the array from having length zero when there are no
        // arguments. The span leaves it out: two arguments make an array of three and a span of
        // two.
        Utils::FormatArg list[] = {Utils::ToFormatArg(args)..., Utils::FormatArg(std::string())};
        return Utils::CompositeFormat(GetApiUrl(path), std::span<const Utils::FormatArg>(list, sizeof...(Args)));
    }

    // The token is copied into the header text at this moment; one set later does not reach a
    // builder prepared earlier.
    static void AddUserAuthHeader(WebRequestBuilder& builder) { builder.Header("Authorization", "Bearer " + *userAccessToken_); }
    static void AddClientAuthHeader(WebRequestBuilder& builder) { builder.Header("Authorization", "Bearer " + *clientAccessToken_); }
    static void AddSecurityHeaders(WebRequestBuilder& /*builder*/) {}

private:
    inline static engine::WorldLocal<engine::Ref<RestManager>> instance_;
    inline static engine::WorldLocal<std::string> clientAccessToken_;
    inline static engine::WorldLocal<std::string> userAccessToken_;
    inline static engine::WorldLocal<std::string> userRefreshToken_;
    std::unique_ptr<RestUtil> restUtil_;
};

}  // namespace Lumenfox
