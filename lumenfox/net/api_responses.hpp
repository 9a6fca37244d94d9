/*
 * Plain structs for the JSON bodies the backend sends, each listing its members by name in
 * fields() so that generic JSON code can walk them without knowing the type. The envelope is a
 * template, so one shape carries a caller's own payload, an error record or a bare string.
 */
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "lumenfox/utils/reflectable.hpp"

namespace Lumenfox::Api {

// The backend's envelope around every answer.
template <class T>
struct ApiResponseFormat {
    int Status = 0;
    std::string Message;
    // An empty Data is not a failed read: the typed SendWebRequest then hands T{} to its callback.
    std::optional<T> Data;

    static constexpr auto fields() {
        return std::make_tuple(Utils::Field("Status", &ApiResponseFormat::Status), Utils::Field("Message", &ApiResponseFormat::Message),
                               Utils::Field("Data", &ApiResponseFormat::Data));
    }
};

struct ErrorResponse {
    int Status = 0;
    std::string Message;

    // DataConverter writes this as the "$type" tag instead of demangling the C++ type name.
    static constexpr std::string_view typeName() { return "Lumenfox.Api.ErrorResponse"; }
    static constexpr auto fields() {
        return std::make_tuple(Utils::Field("Status", &ErrorResponse::Status), Utils::Field("Message", &ErrorResponse::Message));
    }
};

struct OauthErrorResponse {
    std::string Error;
    std::string ErrorDescription;
    std::string ErrorUri;

    static constexpr std::string_view typeName() { return "Lumenfox.Api.OauthErrorResponse"; }
    static constexpr auto fields() {
        return std::make_tuple(Utils::Field("Error", &OauthErrorResponse::Error),
                               Utils::Field("ErrorDescription", &OauthErrorResponse::ErrorDescription),
                               Utils::Field("ErrorUri", &OauthErrorResponse::ErrorUri));
    }
};

}  // namespace Lumenfox::Api
