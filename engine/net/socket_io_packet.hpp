#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A frame that is not a well-formed Engine.IO or socket.io packet.
class SocketIoParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Engine.IO v4 packet types (the first character of a text frame).
enum class EngineIoPacketType : char {
    Open = '0',
    Close = '1',
    Ping = '2',
    Pong = '3',
    Message = '4',
    Upgrade = '5',
    Noop = '6',
};

struct EngineIoPacket {
    EngineIoPacketType type = EngineIoPacketType::Noop;
    std::string data;
};

// socket.io v5 packet types.
enum class SocketIoPacketType : int {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6,
};

// One socket.io packet: type, namespace, acknowledgement id and JSON payload.
struct SocketIoPacket {
    SocketIoPacketType type = SocketIoPacketType::Event;
    std::string nsp = "/";
    std::optional<std::uint64_t> id;
    // Event and acknowledgement arguments (an array; an event's name first), a connect payload
    // (an object) or nothing.
    nlohmann::json data;
    // Binary attachments announced by a binary packet; once they are read in, the data holds
    // them as binary values (nlohmann::json::binary) where the placeholders stood.
    int attachments = 0;

    // The event's name (the first element of an event's data), or empty.
    std::string EventName() const;
    // The event's arguments after its name, or an acknowledgement's arguments; always an array.
    nlohmann::json Arguments() const;
};

// JSON of packet payloads, read and written as nlohmann-json does (the same values, the same
// text; nesting limited to kMaxJsonDepth levels) but a string at a time, not a character at a time:
// a payload is mostly long strings, and these made up half an acknowledgement's round trip.
// ReadPacketJson throws SocketIoParseError.
nlohmann::json ReadPacketJson(std::string_view text);
std::string WritePacketJson(const nlohmann::json& value);

EngineIoPacket ParseEngineIoPacket(std::string_view text);
std::string EncodeEngineIoPacket(EngineIoPacketType type, std::string_view data = {});

// Reads "<type>[<attachments>-][<nsp>,][<id>][<json>]"; throws SocketIoParseError. A binary
// packet's placeholders must number its attachments 0 to n-1, each once.
SocketIoPacket ParseSocketIoPacket(std::string_view text);
std::string EncodeSocketIoPacket(const SocketIoPacket& packet);

// Takes the binary values out of a packet's data, leaving placeholders, and returns them in order;
// an event or acknowledgement with any becomes a binary one.
std::vector<std::string> TakeBinaryAttachments(SocketIoPacket& packet);
// Puts a binary packet's attachments back where its placeholders stand; throws SocketIoParseError
// when their number is not the one announced.
void PutBinaryAttachments(SocketIoPacket& packet, const std::vector<std::string>& attachments);

}  // namespace engine
