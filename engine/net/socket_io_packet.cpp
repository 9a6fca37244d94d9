/*
 * Converts between wire text and packet structures at two nested layers: an Engine.IO packet is
 * one type character plus its data, and a socket.io packet within that data is a type digit,
 * optional attachment count, namespace and acknowledgement id, then JSON. Incoming text goes
 * through ParseEngineIoPacket, then ParseSocketIoPacket, which reads the JSON with a strict reader
 * and checks its shape against the type. Binary values travel outside the JSON, so an outgoing
 * packet needs TakeBinaryAttachments before EncodeSocketIoPacket, and an incoming one needs
 * PutBinaryAttachments once its attachments have come. Malformed input is reported by throwing
 * SocketIoParseError; no state is kept between calls.
 */
#include "engine/net/socket_io_packet.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/utf8.hpp"
#include "engine/net/json_text.hpp"

namespace engine {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits at pos; nothing when there are none. Refuses numbers that overflow.
std::optional<std::uint64_t> ReadNumber(std::string_view text, std::size_t& pos) {
    // Leaves pos where it was, so the caller can go on to read the next part of the packet from
    // the same place.
    if (pos >= text.size() || !IsDigit(text[pos])) return std::nullopt;
    std::uint64_t value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        auto digit = static_cast<std::uint64_t>(text[pos] - '0');
        // Tested before multiplying, because unsigned arithmetic would wrap silently. With value
        // 1844674407370955161, digit 5 gives exactly the 64-bit maximum and passes, while digit 6
        // lowers the bound to 1844674407370955160 and throws.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) throw SocketIoParseError("Number too large in packet");
        value = value * 10 + digit;
        ++pos;
    }
    return value;
}

// hasPayload is passed apart from the data because a payload of the literal null is also a null
// value: a Connect with no payload is accepted, one followed by "null" is refused.
void CheckPayload(const SocketIoPacket& p, bool hasPayload) {
    using T = SocketIoPacketType;
    const auto& d = p.data;
    bool ok = true;
    switch (p.type) {
        case T::Connect: ok = !hasPayload || d.is_object(); break;
        case T::Disconnect: ok = !hasPayload; break;
        case T::ConnectError: ok = hasPayload && (d.is_object() || d.is_string()); break;
        case T::Event:
        // The first element names the event, so an empty array is refused; EventName and Arguments
        // rely on this layout.
        case T::BinaryEvent: ok = hasPayload && d.is_array() && !d.empty() && (d[0].is_string() || d[0].is_number()); break;
        case T::Ack:
        case T::BinaryAck: ok = hasPayload && d.is_array(); break;
    }
    if (!ok) throw SocketIoParseError("Invalid payload for packet type " + std::to_string(static_cast<int>(p.type)));
}

// The match is exact: two members, a flag that is true, and an unsigned num. PacketJsonReader
// stores non-negative integers as unsigned, so 0 matches but 0.0 and -1 do not. An object that
// fails the match is treated as ordinary data.
bool IsPlaceholder(const nlohmann::json& value) {
    if (!value.is_object() || value.size() != 2) return false;
    auto flag = value.find("_placeholder");
    auto num = value.find("num");
    return flag != value.end() && flag->is_boolean() && flag->get<bool>() && num != value.end() && num->is_number_unsigned();
}

// Visits every placeholder of a value, depth first in document order.
template <class Visit>
void ForEachPlaceholder(nlohmann::json& value, const Visit& visit) {
    // A placeholder is not descended into, which lets the visitor replace it with something else,
    // as PutBinaryAttachments does. Both visitors go by num, so the visiting order does not affect
    // their result.
    if (IsPlaceholder(value)) {
        visit(value);
    } else if (value.is_array() || value.is_object()) {
        for (auto& item : value) ForEachPlaceholder(item, visit);
    }
}

// A binary packet's placeholders number its attachments 0..n-1, each exactly once.
void CheckPlaceholders(SocketIoPacket& p) {
    // The size is bounded, as ParseSocketIoPacket refuses counts over 1000 before calling this.
    std::vector<bool> seen(static_cast<std::size_t>(p.attachments), false);
    std::size_t count = 0;
    bool bad = false;
    ForEachPlaceholder(p.data, [&](nlohmann::json& holder) {
        auto num = holder["num"].get<std::uint64_t>();
        // The range test comes first because it guards the index into seen. A repeated number is
        // bad too: with 2 attachments, nums 0 and 0 fail here.
        if (num >= seen.size() || seen[num]) bad = true;
        else seen[num] = true;
        ++count;
    });
    // If nothing was bad, the numbers are distinct and in range, so an equal count proves that
    // none is missing. With 2 attachments and a single placeholder 0, bad stays false but 1
    // differs from 2.
    if (bad || count != seen.size())
        throw SocketIoParseError("Binary packet announces " + std::to_string(p.attachments) + " attachments but holds " +
                                 std::to_string(count) + " placeholders" + (bad ? " (some out of order)" : ""));
}

// Reads JSON text into values, as strictly as nlohmann-json does.
class PacketJsonReader {
public:
    // Keeps pointers into the text and no copy, so the text must outlive the reader.
    explicit PacketJsonReader(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    // The text must hold exactly one value with nothing but whitespace around it; "1 2" fails at
    // the second number.
    nlohmann::json Document() {
        SkipSpace();
        nlohmann::json value = Value(0);
        SkipSpace();
        if (p_ != end_) Fail("unexpected text after the value");
        return value;
    }

private:
    // The offset reported is wherever p_ stands, so a caller that wants to name an earlier place
    // must move p_ back first, as Number does.
    [[noreturn]] void Fail(const std::string& what) const {
        throw SocketIoParseError("Invalid payload: " + what + " at byte " + std::to_string(p_ - begin_));
    }
    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    void Expect(char c, const char* what) {
        if (p_ == end_ || *p_ != c) Fail(std::string("expected ") + what);
        ++p_;
    }
    void Literal(std::string_view word) {
        // The length is compared first so that the view does not run past the end. What follows
        // the word is left to the caller: "truex" matches here and is then refused by the
        // enclosing container or Document.
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) Fail("invalid literal");
        p_ += word.size();
    }

    // Expects whitespace to be skipped already and picks the reader by the first character. depth
    // is the number of containers around the value, so a top-level array is read at depth 1.
    nlohmann::json Value(int depth) {
        if (p_ == end_) Fail("unexpected end of text");
        switch (*p_) {
            case '{': return Object(depth + 1);
            case '[': return Array(depth + 1);
            case '"': return String();
            case 't': Literal("true"); return true;
            case 'f': Literal("false"); return false;
            case 'n': Literal("null"); return nullptr;
            // Characters that begin no JSON value also land here and fail in Number as "invalid
            // value".
            default: return Number();
        }
    }

    // Object, Array and Value call each other once per nesting level, so this limit bounds the
    // stack used. Depth kMaxJsonDepth itself is still accepted.
    void Deeper(int depth) const {
        if (depth > kMaxJsonDepth) Fail("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }

    nlohmann::json Object(int depth) {
        Deeper(depth);
        ++p_;
        nlohmann::json object = nlohmann::json::object();
        SkipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return object;
        }
        for (;;) {
            SkipSpace();
            // This also refuses a trailing comma: after one the loop returns here, and '}' is not
            // a member name.
            if (p_ == end_ || *p_ != '"') Fail("expected a member name");
            std::string key = String();
            SkipSpace();
            Expect(':', "':'");
            SkipSpace();
            // A repeated name overwrites the earlier member, so {"a":1,"a":2} yields 2.
            object[std::move(key)] = Value(depth);
            SkipSpace();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            Expect('}', "',' or '}'");
            return object;
        }
    }

    nlohmann::json Array(int depth) {
        Deeper(depth);
        ++p_;
        nlohmann::json array = nlohmann::json::array();
        SkipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return array;
        }
        for (;;) {
            SkipSpace();
            // After a comma a value is required; in "[1,]" the ']' reaches Number and fails.
            array.push_back(Value(depth));
            SkipSpace();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            Expect(']', "',' or ']'");
            return array;
        }
    }

    unsigned Hex4() {
        if (end_ - p_ < 4) Fail("incomplete \\u escape");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            char c = *p_++;
            value <<= 4;
            if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
            else Fail("invalid \\u escape");
        }
        return value;
    }

    // One well-formed UTF-8 sequence (no overlong forms, no surrogates, at most U+10FFFF).
    void Utf8Sequence(std::string& out) {
        const std::string_view rest(p_, static_cast<std::size_t>(end_ - p_));
        std::size_t length = 0;
        if (!Utf8::Decode(rest, length)) Fail("invalid UTF-8 in a string");
        // The checked bytes are copied as they came, without being encoded again.
        out.append(p_, length);
        p_ += length;
    }

    std::string String() {
        ++p_;  // the opening quote
        std::string out;
        for (;;) {
            // The plain run up to the next quote, escape, control character or non-ASCII byte.
            const char* run = p_;
            while (p_ != end_) {
                // Goes through unsigned char because, where char is signed, a byte such as 0xC3
                // would be negative and pass for a control character.
                auto c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            out.append(run, static_cast<std::size_t>(p_ - run));
            if (p_ == end_) Fail("unterminated string");
            auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return out;
            }
            if (c < 0x20) Fail("control character in a string");
            if (c >= 0x80) {
                Utf8Sequence(out);
                continue;
            }
            ++p_;  // the backslash
            if (p_ == end_) Fail("unterminated string");
            char e = *p_++;
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned cp = Hex4();
                    // A low half is valid just after a high one, and that pair is consumed
                    // together below, so meeting one here means it stands alone.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) Fail("lone low surrogate");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') Fail("high surrogate without its low half");
                        p_ += 2;
                        unsigned low = Hex4();
                        if (low < 0xDC00 || low > 0xDFFF) Fail("high surrogate without its low half");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    Utf8::Append(out, static_cast<char32_t>(cp));
                    break;
                }
                default: Fail("invalid escape");
            }
        }
    }

    // Value calls this with at least one character left, so the first read of *p_ is within the
    // text.
    nlohmann::json Number() {
        const char* start = p_;
        auto digit = [&] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
        bool negative = false, integral = true;
        if (*p_ == '-') {
            negative = true;
            ++p_;
        }
        if (!digit()) Fail("invalid value");
        // A leading zero ends the integer part, so "01" reads as 0 and the '1' is left for the
        // caller to refuse.
        if (*p_ == '0') ++p_;
        else while (digit()) ++p_;
        if (p_ != end_ && *p_ == '.') {
            integral = false;
            ++p_;
            if (!digit()) Fail("invalid number");
            while (digit()) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integral = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digit()) Fail("invalid number");
            while (digit()) ++p_;
        }
        if (integral) {
            // As nlohmann-json: unsigned when not negative, signed when negative, a double when
            // neither holds it.
            if (negative) {
                std::int64_t value = 0;
                auto [end, ec] = std::from_chars(start, p_, value);
                // An out-of-range integer does not fail here but falls through to the double
                // below, as 18446744073709551616 does in the unsigned branch.
                if (ec == std::errc() && end == p_) return value;
            } else {
                std::uint64_t value = 0;
                auto [end, ec] = std::from_chars(start, p_, value);
                if (ec == std::errc() && end == p_) return value;
            }
        }
        // strtod needs a terminated string, which a view into the packet does not promise, hence
        // the copy.
        std::string text(start, p_);
        char* stop = nullptr;
        double value = std::strtod(text.c_str(), &stop);
        // Overflow such as 1e999 comes back as infinity, which JSON cannot express. p_ goes back
        // to the start so that the error names the number's first byte.
        if (!std::isfinite(value)) {
            p_ = start;
            Fail("number out of range");
        }
        return value;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
};

// Writes a string as nlohmann-json's dump does; plain ASCII a run at a time.
void WriteString(const std::string& text, std::string& out) {
    // This scan finishes before anything is written, so a string with one non-ASCII byte can be
    // handed whole to the library without leaving a partial copy in out.
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Other characters, and ill-formed UTF-8, as the library writes them.
            out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return;
        }
    }
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // run marks the first character not yet written. For a"b, the quote at index 1 flushes
        // "a", writes the escape and sets run to 2; the append after the loop writes "b".
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                static const char* hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    }
    out.append(text, run, std::string::npos);
    out += '"';
}

// Walks containers itself so that each string and member name takes WriteString's fast path, and
// leaves the other values to the library. Binary values should have been taken out by then, as the
// library would write them out as an object listing their bytes.
void WriteValue(const nlohmann::json& value, std::string& out) {
    switch (value.type()) {
        case nlohmann::json::value_t::string: WriteString(value.get_ref<const std::string&>(), out); break;
        case nlohmann::json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first) out += ',';
                first = false;
                WriteValue(item, out);
            }
            out += ']';
            break;
        }
        case nlohmann::json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (!first) out += ',';
                first = false;
                WriteString(key, out);
                out += ':';
                WriteValue(item, out);
            }
            out += '}';
            break;
        }
        default: out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

}  // namespace

// Throws SocketIoParseError when the text is not exactly one JSON value; empty text counts as a
// failure.
nlohmann::json ReadPacketJson(std::string_view text) { return PacketJsonReader(text).Document(); }

std::string WritePacketJson(const nlohmann::json& value) {
    std::string out;
    WriteValue(value, out);
    return out;
}

// Moves each binary value into the returned list and leaves a numbered placeholder in its place.
// The data ["img", <bytes>] becomes ["img", {"_placeholder":true,"num":0}] with one attachment.
// The attachments must be sent in the list's order, since num is the index into it.
std::vector<std::string> TakeBinaryAttachments(SocketIoPacket& packet) {
    std::vector<std::string> out;
    // The lambda receives itself as an argument because it has no name to recurse by.
    auto walk = [&](auto& self, nlohmann::json& value) -> void {
        if (value.is_binary()) {
            const auto& bytes = value.get_binary();
            // The bytes are copied out before the next statement overwrites the value that owns
            // them.
            out.emplace_back(bytes.begin(), bytes.end());
            value = nlohmann::json{{"_placeholder", true}, {"num", out.size() - 1}};
        } else if (value.is_array() || value.is_object()) {
            for (auto& item : value) self(self, item);
        }
    };
    walk(walk, packet.data);
    if (!out.empty()) {
        // Without binary values the type and attachment count stay as they were, so the packet
        // goes out in its plain form.
        if (packet.type == SocketIoPacketType::Event) packet.type = SocketIoPacketType::BinaryEvent;
        if (packet.type == SocketIoPacketType::Ack) packet.type = SocketIoPacketType::BinaryAck;
        packet.attachments = static_cast<int>(out.size());
    }
    return out;
}

// The reverse of TakeBinaryAttachments, for use once every announced attachment is there; a
// different number throws before the data is touched.
void PutBinaryAttachments(SocketIoPacket& packet, const std::vector<std::string>& attachments) {
    if (attachments.size() != static_cast<std::size_t>(packet.attachments))
        throw SocketIoParseError("Binary packet announces " + std::to_string(packet.attachments) + " attachments; " +
                                 std::to_string(attachments.size()) + " came");
    ForEachPlaceholder(packet.data, [&](nlohmann::json& holder) {
        // For a packet from ParseSocketIoPacket the index is within range, as CheckPlaceholders
        // has held num below the count compared above. num is read before the holder is replaced,
        // and bytes refers to the caller's list, so the replacement does not disturb it.
        const std::string& bytes = attachments.at(holder["num"].get<std::size_t>());
        holder = nlohmann::json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    });
}

// A numeric name comes back as its JSON text, 5 as "5"; packets that are not events, or have no
// usable name, give an empty string.
std::string SocketIoPacket::EventName() const {
    if ((type == SocketIoPacketType::Event || type == SocketIoPacketType::BinaryEvent) && data.is_array() && !data.empty()) {
        if (data[0].is_string()) return data[0].get<std::string>();
        if (data[0].is_number()) return data[0].dump();
    }
    return {};
}

nlohmann::json SocketIoPacket::Arguments() const {
    nlohmann::json args = nlohmann::json::array();
    if (!data.is_array()) return args;
    bool event = type == SocketIoPacketType::Event || type == SocketIoPacketType::BinaryEvent;
    // An event's name at index 0 is skipped, while an acknowledgement's array is arguments from
    // the start: the event ["chat","hi"] gives ["hi"], the acknowledgement ["ok"] gives ["ok"].
    for (std::size_t i = event ? 1 : 0; i < data.size(); ++i) args.push_back(data[i]);
    return args;
}

EngineIoPacket ParseEngineIoPacket(std::string_view text) {
    if (text.empty()) throw SocketIoParseError("Empty Engine.IO packet");
    char t = text[0];
    if (t < '0' || t > '6') throw SocketIoParseError(std::string("Unknown Engine.IO packet type '") + t + "'");
    // The enum takes the character itself, not its digit value, and EncodeEngineIoPacket casts it
    // straight back. SocketIoPacketType differs: it holds the number, so '0' is subtracted there.
    return {static_cast<EngineIoPacketType>(t), std::string(text.substr(1))};
}

std::string EncodeEngineIoPacket(EngineIoPacketType type, std::string_view data) {
    std::string out(1, static_cast<char>(type));
    out += data;
    return out;
}

// The parts are read strictly in wire order, each starting where the last ended. For
// 51-/admin,12["img",{"_placeholder":true,"num":0}] that gives type 5, 1 attachment, namespace
// /admin, id 12, then the JSON array.
SocketIoPacket ParseSocketIoPacket(std::string_view text) {
    if (text.empty()) throw SocketIoParseError("Empty socket.io packet");
    if (text[0] < '0' || text[0] > '6') throw SocketIoParseError(std::string("Unknown socket.io packet type '") + text[0] + "'");
    SocketIoPacket p;
    p.type = static_cast<SocketIoPacketType>(text[0] - '0');
    std::size_t pos = 1;
    if (p.type == SocketIoPacketType::BinaryEvent || p.type == SocketIoPacketType::BinaryAck) {
        auto count = ReadNumber(text, pos);
        if (!count || pos >= text.size() || text[pos] != '-') throw SocketIoParseError("Illegal attachments in binary packet");
        // Checked while still 64 bits wide, so the narrowing to int below cannot lose anything.
        if (*count > 1000) throw SocketIoParseError("Too many attachments in binary packet");
        p.attachments = static_cast<int>(*count);
        ++pos;
    }
    if (pos < text.size() && text[pos] == '/') {
        std::size_t comma = text.find(',', pos);
        // Without a comma the namespace takes the rest of the text, so "1/admin" has neither id
        // nor payload. When no '/' follows, nsp keeps its initial value.
        std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        p.nsp = std::string(text.substr(pos, end - pos));
        pos = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    // Digits here are taken as the id even if a bare number was meant as payload. That costs
    // nothing, since CheckPayload accepts just objects, arrays and strings.
    p.id = ReadNumber(text, pos);
    bool hasPayload = pos < text.size();
    if (hasPayload) {
        p.data = ReadPacketJson(text.substr(pos));
    }
    CheckPayload(p, hasPayload);
    // Runs after CheckPayload, so the data is known to be an array. In a plain event an object
    // that looks like a placeholder stays ordinary data.
    if (p.type == SocketIoPacketType::BinaryEvent || p.type == SocketIoPacketType::BinaryAck) CheckPlaceholders(p);
    return p;
}

// Writes the parts in the order ParseSocketIoPacket reads them, without checking the payload
// against the type. The root namespace is left out.
std::string EncodeSocketIoPacket(const SocketIoPacket& packet) {
    std::string out = std::to_string(static_cast<int>(packet.type));
    if (packet.type == SocketIoPacketType::BinaryEvent || packet.type == SocketIoPacketType::BinaryAck)
        out += std::to_string(packet.attachments) + "-";
    if (!packet.nsp.empty() && packet.nsp != "/") out += packet.nsp + ",";
    // Tests whether an id is present, not its value, so id 0 is written.
    if (packet.id) out += std::to_string(*packet.id);
    // Null data means no payload at all, whereas an empty array is written as [].
    if (!packet.data.is_null()) out += WritePacketJson(packet.data);
    return out;
}

}  // namespace engine
