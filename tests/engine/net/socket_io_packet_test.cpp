#include "engine/net/socket_io_packet.hpp"

#include <gtest/gtest.h>

#include <random>

#include "engine/net/json_text.hpp"

namespace {

using engine::SocketIoPacket;
using engine::SocketIoPacketType;
using engine::SocketIoParseError;
using nlohmann::json;

TEST(SocketIoPacket, ReadsEveryForm) {
    struct Case {
        const char* text;
        SocketIoPacketType type;
        const char* nsp;
        std::optional<std::uint64_t> id;
        json data;
    };
    const Case cases[] = {
        {"0", SocketIoPacketType::Connect, "/", std::nullopt, nullptr},
        {"0/chat,{\"sid\":\"x\"}", SocketIoPacketType::Connect, "/chat", std::nullopt, json{{"sid", "x"}}},
        {"1/chat,", SocketIoPacketType::Disconnect, "/chat", std::nullopt, nullptr},
        {"2[\"hello\",1]", SocketIoPacketType::Event, "/", std::nullopt, json::array({"hello", 1})},
        {"2/chat,12[\"hello\"]", SocketIoPacketType::Event, "/chat", 12, json::array({"hello"})},
        {"3/chat,12[]", SocketIoPacketType::Ack, "/chat", 12, json::array()},
        {"4{\"message\":\"no\"}", SocketIoPacketType::ConnectError, "/", std::nullopt, json{{"message", "no"}}},
    };
    for (const auto& c : cases) {
        auto p = engine::ParseSocketIoPacket(c.text);
        EXPECT_EQ(p.type, c.type) << c.text;
        EXPECT_EQ(p.nsp, c.nsp) << c.text;
        EXPECT_EQ(p.id, c.id) << c.text;
        EXPECT_EQ(p.data, c.data) << c.text;
        EXPECT_EQ(engine::EncodeSocketIoPacket(p), c.text);
    }
    auto binary = engine::ParseSocketIoPacket("52-/b,7[\"up\",{\"_placeholder\":true,\"num\":0},{\"_placeholder\":true,\"num\":1}]");
    EXPECT_EQ(binary.attachments, 2);
    EXPECT_EQ(binary.EventName(), "up");
    EXPECT_EQ(binary.Arguments().size(), 2u);
}

// A binary packet's header must account for its attachments exactly, or the frames after it
// would be taken for attachments.
TEST(SocketIoPacket, BinaryPlaceholdersMustNumberTheAttachments) {
    const std::string one = "{\"_placeholder\":true,\"num\":0}";
    const std::string two = "{\"_placeholder\":true,\"num\":1}";
    struct Case {
        std::string text;
        bool ok;
    } cases[] = {
        {"51-[\"a\"," + one + "]", true},
        {"62-5[" + two + ",{\"deep\":[" + one + "]}]", true},
        {"51000-[\"a\"," + one + "]", false},  // announces far more than it holds
        {"52-[\"a\"," + one + "]", false},
        {"51-[\"a\"," + one + "," + one + "]", false},
        {"52-[\"a\"," + one + "," + one + "]", false},  // the same number twice
        {"51-[\"a\"," + two + "]", false},  // out of range
        {"51-[\"a\"]", false},
    };
    for (const auto& c : cases) {
        if (c.ok) EXPECT_NO_THROW(engine::ParseSocketIoPacket(c.text)) << c.text;
        else EXPECT_THROW(engine::ParseSocketIoPacket(c.text), SocketIoParseError) << c.text;
    }
}

TEST(SocketIoPacket, BinaryValuesTravelAsAttachments) {
    using nlohmann::json;
    engine::SocketIoPacket p;
    p.nsp = "/chat";
    p.id = 4;
    p.data = json::array({"up", json::binary({1, 2, 3}), json{{"inner", json::array({json::binary({}), 5})}}});
    auto attachments = engine::TakeBinaryAttachments(p);
    EXPECT_EQ(attachments, (std::vector<std::string>{std::string("\x01\x02\x03"), std::string()}));
    std::string text = engine::EncodeSocketIoPacket(p);
    EXPECT_EQ(text, "52-/chat,4[\"up\",{\"_placeholder\":true,\"num\":0},{\"inner\":[{\"_placeholder\":true,\"num\":1},5]}]");

    auto back = engine::ParseSocketIoPacket(text);
    engine::PutBinaryAttachments(back, attachments);
    EXPECT_EQ(back.type, engine::SocketIoPacketType::BinaryEvent);
    EXPECT_EQ(back.data, json::array({"up", json::binary({1, 2, 3}), json{{"inner", json::array({json::binary({}), 5})}}}));
    EXPECT_THROW(engine::PutBinaryAttachments(back, {"only one"}), SocketIoParseError);

    engine::SocketIoPacket plain;
    plain.type = engine::SocketIoPacketType::Ack;
    plain.id = 1;
    plain.data = json::array({1});
    EXPECT_TRUE(engine::TakeBinaryAttachments(plain).empty());
    EXPECT_EQ(plain.type, engine::SocketIoPacketType::Ack);
}

TEST(SocketIoPacket, RefusesMalformedPackets) {
    for (const char* text : {"", "7", "x", "2", "2{}", "2[]", "2[{}]", "0[1]", "1{}", "4", "3{}", "5[\"a\"]", "5-[\"a\"]",
                             "2[\"a\"", "299999999999999999999999[\"a\"]", "51001-[\"a\"]"}) {
        EXPECT_THROW(engine::ParseSocketIoPacket(text), SocketIoParseError) << text;
    }
    EXPECT_THROW(engine::ParseEngineIoPacket(""), SocketIoParseError);
    EXPECT_THROW(engine::ParseEngineIoPacket("9"), SocketIoParseError);
    EXPECT_EQ(engine::ParseEngineIoPacket("42[\"a\"]").data, "2[\"a\"]");
    std::string deep(100000, '[');
    EXPECT_THROW(engine::ParseSocketIoPacket("2" + deep), SocketIoParseError);
    EXPECT_THROW(engine::ParseJson(deep + std::string(100000, ']')), engine::JsonParseError);
}

// Random bytes, truncations and single-byte changes of real packets: every input is read or
// refused with the parser's own error, quickly, never anything else.
TEST(SocketIoPacket, FuzzedInputIsReadOrRefusedCleanly) {
    const std::string seeds[] = {"2/chat,12[\"hello\",{\"a\":[1,2,{\"b\":null}]},\"\\u00e9\"]", "0{\"sid\":\"abc\"}",
                                 "451-/x,3[\"up\",{\"_placeholder\":true,\"num\":0}]", "4{\"message\":\"not authorized\"}"};
    const std::string alphabet = "0123456789/,[]{}\":-.eE+tfnul\\ ab\x80\xff";
    std::mt19937 random(1234);
    int read = 0, refused = 0;
    auto attempt = [&](const std::string& text) {
        try {
            engine::ParseEngineIoPacket(text);
            auto p = engine::ParseSocketIoPacket(text);
            engine::EncodeSocketIoPacket(p);
            ++read;
        } catch (const SocketIoParseError&) {
            ++refused;
        }
        try {
            engine::ParseJson(text);
        } catch (const engine::JsonParseError&) {
        }
    };
    for (const auto& seed : seeds) {
        for (std::size_t n = 0; n <= seed.size(); ++n) attempt(seed.substr(0, n));
        for (int i = 0; i < 2000; ++i) {
            std::string changed = seed;
            changed[random() % changed.size()] = alphabet[random() % alphabet.size()];
            attempt(changed);
        }
    }
    for (int i = 0; i < 5000; ++i) {
        std::string text(random() % 40, ' ');
        for (auto& c : text) c = alphabet[random() % alphabet.size()];
        attempt(text);
    }
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 1000);
}

}  // namespace
