#include "engine/net/socket_io_packet.hpp"

#include <limits>

#include "engine/net/json_text.hpp"

namespace engine {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits at pos; nothing when there are none. Refuses numbers that overflow.
std::optional<std::uint64_t> ReadNumber(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || !IsDigit(text[pos])) return std::nullopt;
    std::uint64_t value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        auto digit = static_cast<std::uint64_t>(text[pos] - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) throw SocketIoParseError("Number too large in packet");
        value = value * 10 + digit;
        ++pos;
    }
    return value;
}

void CheckPayload(const SocketIoPacket& p, bool hasPayload) {
    using T = SocketIoPacketType;
    const auto& d = p.data;
    bool ok = true;
    switch (p.type) {
        case T::Connect: ok = !hasPayload || d.is_object(); break;
        case T::Disconnect: ok = !hasPayload; break;
        case T::ConnectError: ok = hasPayload && (d.is_object() || d.is_string()); break;
        case T::Event:
        case T::BinaryEvent: ok = hasPayload && d.is_array() && !d.empty() && (d[0].is_string() || d[0].is_number()); break;
        case T::Ack:
        case T::BinaryAck: ok = hasPayload && d.is_array(); break;
    }
    if (!ok) throw SocketIoParseError("Invalid payload for packet type " + std::to_string(static_cast<int>(p.type)));
}

bool IsPlaceholder(const nlohmann::json& value) {
    if (!value.is_object() || value.size() != 2) return false;
    auto flag = value.find("_placeholder");
    auto num = value.find("num");
    return flag != value.end() && flag->is_boolean() && flag->get<bool>() && num != value.end() && num->is_number_unsigned();
}

// Visits every placeholder of a value, depth first in document order.
template <class Visit>
void ForEachPlaceholder(nlohmann::json& value, const Visit& visit) {
    if (IsPlaceholder(value)) {
        visit(value);
    } else if (value.is_array() || value.is_object()) {
        for (auto& item : value) ForEachPlaceholder(item, visit);
    }
}

// A binary packet's placeholders number its attachments 0..n-1, each exactly once.
void CheckPlaceholders(SocketIoPacket& p) {
    std::vector<bool> seen(static_cast<std::size_t>(p.attachments), false);
    std::size_t count = 0;
    bool bad = false;
    ForEachPlaceholder(p.data, [&](nlohmann::json& holder) {
        auto num = holder["num"].get<std::uint64_t>();
        if (num >= seen.size() || seen[num]) bad = true;
        else seen[num] = true;
        ++count;
    });
    if (bad || count != seen.size())
        throw SocketIoParseError("Binary packet announces " + std::to_string(p.attachments) + " attachments but holds " +
                                 std::to_string(count) + " placeholders" + (bad ? " (some out of order)" : ""));
}

}  // namespace

std::vector<std::string> TakeBinaryAttachments(SocketIoPacket& packet) {
    std::vector<std::string> out;
    auto walk = [&](auto& self, nlohmann::json& value) -> void {
        if (value.is_binary()) {
            const auto& bytes = value.get_binary();
            out.emplace_back(bytes.begin(), bytes.end());
            value = nlohmann::json{{"_placeholder", true}, {"num", out.size() - 1}};
        } else if (value.is_array() || value.is_object()) {
            for (auto& item : value) self(self, item);
        }
    };
    walk(walk, packet.data);
    if (!out.empty()) {
        if (packet.type == SocketIoPacketType::Event) packet.type = SocketIoPacketType::BinaryEvent;
        if (packet.type == SocketIoPacketType::Ack) packet.type = SocketIoPacketType::BinaryAck;
        packet.attachments = static_cast<int>(out.size());
    }
    return out;
}

void PutBinaryAttachments(SocketIoPacket& packet, const std::vector<std::string>& attachments) {
    if (attachments.size() != static_cast<std::size_t>(packet.attachments))
        throw SocketIoParseError("Binary packet announces " + std::to_string(packet.attachments) + " attachments; " +
                                 std::to_string(attachments.size()) + " came");
    ForEachPlaceholder(packet.data, [&](nlohmann::json& holder) {
        const std::string& bytes = attachments.at(holder["num"].get<std::size_t>());
        holder = nlohmann::json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    });
}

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
    for (std::size_t i = event ? 1 : 0; i < data.size(); ++i) args.push_back(data[i]);
    return args;
}

EngineIoPacket ParseEngineIoPacket(std::string_view text) {
    if (text.empty()) throw SocketIoParseError("Empty Engine.IO packet");
    char t = text[0];
    if (t < '0' || t > '6') throw SocketIoParseError(std::string("Unknown Engine.IO packet type '") + t + "'");
    return {static_cast<EngineIoPacketType>(t), std::string(text.substr(1))};
}

std::string EncodeEngineIoPacket(EngineIoPacketType type, std::string_view data) {
    std::string out(1, static_cast<char>(type));
    out += data;
    return out;
}

SocketIoPacket ParseSocketIoPacket(std::string_view text) {
    if (text.empty()) throw SocketIoParseError("Empty socket.io packet");
    if (text[0] < '0' || text[0] > '6') throw SocketIoParseError(std::string("Unknown socket.io packet type '") + text[0] + "'");
    SocketIoPacket p;
    p.type = static_cast<SocketIoPacketType>(text[0] - '0');
    std::size_t pos = 1;
    if (p.type == SocketIoPacketType::BinaryEvent || p.type == SocketIoPacketType::BinaryAck) {
        auto count = ReadNumber(text, pos);
        if (!count || pos >= text.size() || text[pos] != '-') throw SocketIoParseError("Illegal attachments in binary packet");
        if (*count > 1000) throw SocketIoParseError("Too many attachments in binary packet");
        p.attachments = static_cast<int>(*count);
        ++pos;
    }
    if (pos < text.size() && text[pos] == '/') {
        std::size_t comma = text.find(',', pos);
        std::size_t end = comma == std::string_view::npos ? text.size() : comma;
        p.nsp = std::string(text.substr(pos, end - pos));
        pos = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    p.id = ReadNumber(text, pos);
    bool hasPayload = pos < text.size();
    if (hasPayload) {
        try {
            p.data = ParseJson<nlohmann::json>(text.substr(pos));
        } catch (const JsonParseError& e) {
            throw SocketIoParseError(std::string("Invalid payload: ") + e.what());
        }
    }
    CheckPayload(p, hasPayload);
    if (p.type == SocketIoPacketType::BinaryEvent || p.type == SocketIoPacketType::BinaryAck) CheckPlaceholders(p);
    return p;
}

std::string EncodeSocketIoPacket(const SocketIoPacket& packet) {
    std::string out = std::to_string(static_cast<int>(packet.type));
    if (packet.type == SocketIoPacketType::BinaryEvent || packet.type == SocketIoPacketType::BinaryAck)
        out += std::to_string(packet.attachments) + "-";
    if (!packet.nsp.empty() && packet.nsp != "/") out += packet.nsp + ",";
    if (packet.id) out += std::to_string(*packet.id);
    if (!packet.data.is_null()) out += WriteJson(packet.data, false);
    return out;
}

}  // namespace engine
