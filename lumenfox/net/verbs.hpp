/*
 * Gives the request builder its vocabulary: verbs with their text form, and content type strings.
 */
#pragma once

#include <string>

namespace Lumenfox {

// Request verbs; a builder keeps the member's name as text.
enum class Verbs { PUT = 0, GET = 1, POST = 2, PATCH = 3, DELETE = 4, CREATE = 5, HEAD = 6 };

inline std::string ToString(Verbs verb) {
    // There is no default label, so a compiler that checks enum switches can point out a verb
    // added without its text.
    switch (verb) {
        case Verbs::PUT: return "PUT";
        case Verbs::GET: return "GET";
        case Verbs::POST: return "POST";
        case Verbs::PATCH: return "PATCH";
        case Verbs::DELETE: return "DELETE";
        case Verbs::CREATE: return "CREATE";
        case Verbs::HEAD: return "HEAD";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "GET";
}

// Content types the builder is given.
struct ContentTypes {
    static constexpr const char* JSON = "application/json";
    static constexpr const char* BINARY = "application/octet-stream";
    static constexpr const char* XML = "application/xml";
    // This is the audio type; MP4 video has a different one.
    static constexpr const char* MP4 = "audio/mp4";
    static constexpr const char* OGG = "audio/ogg";
    static constexpr const char* BITMAP = "image/bmp";
    static constexpr const char* PNG = "image/png";
    static constexpr const char* TIFF = "image/tiff";
    static constexpr const char* CSV = "text/csv";
    static constexpr const char* HTML = "text/html";
    static constexpr const char* TEXT = "text/plain";
    static constexpr const char* FORM = "application/x-www-form-urlencoded";
    static constexpr const char* MULTIPART = "multipart/form-data";
    // The boundary is part of the header value, so a body sent with this type must separate its
    // parts with the same string.
    static constexpr const char* MULTIPARTWITHBOUNDARY = "multipart/form-data; boundary=----WebKitFormBoundaryKTewU7J9DW1rNfmm";
};

}  // namespace Lumenfox
