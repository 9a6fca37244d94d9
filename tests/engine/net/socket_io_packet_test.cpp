/*
 * Checks the Socket.IO packet codec by comparing literal packet texts with the packet objects they
 * stand for, in both directions. The first tests fix the grammar and the rules for binary
 * attachments, where a packet's values are swapped for numbered placeholders before encoding and
 * put back after parsing. The later ones set the packets' own JSON reader and writer against
 * nlohmann-json, then feed changed and random text to the parsers. Refusals are expected as
 * SocketIoParseError, or JsonParseError from ParseJson, so another exception type fails the test.
 * Both random generators have fixed seeds, so a failure repeats on the next run.
 */
#include "engine/net/socket_io_packet.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "engine/net/json_text.hpp"
#include "tests/support/utf8_cases.hpp"

namespace {

using engine::SocketIoPacketType;
using engine::SocketIoParseError;
using nlohmann::json;

TEST(SocketIoPacket, ReadsEveryForm) {
    struct Case {
        const char* text;
        SocketIoPacketType type;
        const char* nsp;
        std::optional<std::uint64_t> id;
        // Null here means the packet has no payload, which differs from an empty array:
        // "3/chat,12[]" gives json::array().
        json data;
    };
    // The order in the text is type digit, namespace closed by a comma, id, payload.
    // "2/chat,12[\"hello\"]" splits into type 2, "/chat", id 12 and ["hello"]; with no namespace
    // written, nsp becomes "/".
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
        // The round trip must give the very same text, so the encoder has to leave out the default
        // namespace "/" and keep the comma in "1/chat," though nothing follows it.
        EXPECT_EQ(engine::EncodeSocketIoPacket(p), c.text);
    }
    // Type 5 puts its attachment count and a dash before the namespace: two attachments, "/b", id
    // 7. The event name is the first array element and is not counted among the arguments, which
    // leaves the two placeholders.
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
    // The accepted "62-5[...]" has type 6, two attachments and id 5. Its placeholders come as 1
    // then 0, the second nested in an object, so neither order nor depth matters as long as 0 to
    // count-1 each appear once.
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
    // One binary value is at the top level and one, of zero bytes, sits inside an object's array,
    // so the search has to descend and an empty value must still take a number.
    p.data = json::array({"up", json::binary({1, 2, 3}), json{{"inner", json::array({json::binary({}), 5})}}});
    // This changes p in place, leaving placeholders where the values were and turning the event
    // into its binary type, so it has to run before encoding. The text below starts with "52-" for
    // that reason.
    auto attachments = engine::TakeBinaryAttachments(p);
    EXPECT_EQ(attachments, (std::vector<std::string>{std::string("\x01\x02\x03"), std::string()}));
    std::string text = engine::EncodeSocketIoPacket(p);
    EXPECT_EQ(text, "52-/chat,4[\"up\",{\"_placeholder\":true,\"num\":0},{\"inner\":[{\"_placeholder\":true,\"num\":1},5]}]");

    auto back = engine::ParseSocketIoPacket(text);
    engine::PutBinaryAttachments(back, attachments);
    EXPECT_EQ(back.type, engine::SocketIoPacketType::BinaryEvent);
    EXPECT_EQ(back.data, json::array({"up", json::binary({1, 2, 3}), json{{"inner", json::array({json::binary({}), 5})}}}));
    // The text announced two attachments, so a list of one is refused.
    EXPECT_THROW(engine::PutBinaryAttachments(back, {"only one"}), SocketIoParseError);

    // Without binary values the packet must keep its type; an Ack that became a binary ack would
    // announce attachments that never come.
    engine::SocketIoPacket plain;
    plain.type = engine::SocketIoPacketType::Ack;
    plain.id = 1;
    plain.data = json::array({1});
    EXPECT_TRUE(engine::TakeBinaryAttachments(plain).empty());
    EXPECT_EQ(plain.type, engine::SocketIoPacketType::Ack);
}

TEST(SocketIoPacket, RefusesMalformedPackets) {
    // Some of these are valid JSON in the wrong place: an event needs a non-empty array led by a
    // string name, a connect payload may not be an array, and a disconnect takes none. The long
    // run of digits is an id that does not fit in 64 bits.
    for (const char* text : {"", "7", "x", "2", "2{}", "2[]", "2[{}]", "0[1]", "1{}", "4", "3{}", "5[\"a\"]", "5-[\"a\"]",
                             "2[\"a\"", "299999999999999999999999[\"a\"]", "51001-[\"a\"]"}) {
        EXPECT_THROW(engine::ParseSocketIoPacket(text), SocketIoParseError) << text;
    }
    EXPECT_THROW(engine::ParseEngineIoPacket(""), SocketIoParseError);
    EXPECT_THROW(engine::ParseEngineIoPacket("9"), SocketIoParseError);
    // The Engine.IO layer strips only its own type digit: "42[\"a\"]" is type 4 carrying
    // "2[\"a\"]", which is the Socket.IO packet.
    EXPECT_EQ(engine::ParseEngineIoPacket("42[\"a\"]").data, "2[\"a\"]");
    // Nesting this deep has to end in a parse error and not in an exhausted stack. The second text
    // closes all its brackets, so depth is the only ground for refusing it.
    std::string deep(100000, '[');
    EXPECT_THROW(engine::ParseSocketIoPacket("2" + deep), SocketIoParseError);
    EXPECT_THROW(engine::ParseJson(deep + std::string(100000, ']')), engine::JsonParseError);
}

TEST(SocketIoPacket, RefusesIllFormedUtf8InAString) {
    for (const auto& c : testsupport::BadUtf8Cases()) {
        EXPECT_THROW(engine::ReadPacketJson("[\"" + c.bytes + "\"]"), SocketIoParseError) << c.kind;
        // The cleaned form must be read back unchanged, which shows that the bad bytes, not the
        // text around them, caused the refusal.
        EXPECT_EQ(engine::ReadPacketJson("[\"" + c.cleaned + "\"]"), json::array({c.cleaned})) << c.kind;
    }
}

// The packets' own JSON reader and writer against nlohmann-json's: the same values read, the same
// texts refused, the same text written, on hand-picked corner cases and on random changes of them.
TEST(SocketIoPacket, PayloadJsonMatchesTheLibrarys) {
    const std::vector<std::string> texts = {
        "[]", "{}", " [ 1 , 2 ] ", "[\"a\",\"\"]", "[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]", "[\"\\u0041\\u00e9\\u20ac\\ud83d\\ude00\"]",
        "[\"\\ud83d\"]", "[\"\\ude00\"]", "[\"\\ud83d\\u0041\"]", "[\"\\u00G0\"]", "[\"\\x\"]", "[\"tab\there\"]", "[\"a\nb\"]",
        "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"]", "[\"\xc3\"]", "[\"\xe0\x80\xaf\"]", "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]",
        "[\"\xff\"]", "[\"\x80\"]", "[0,-0,1,-1,18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809]",
        "[1.5,-0.0,1e3,1E+3,1e-3,2.5e10,1e400]", "[01]", "[1.]", "[.5]", "[1e]", "[-]", "[+1]", "[0x10]", "[NaN]",
        "[true,false,null]", "[tru]", "[nul]", "[True]", "{\"a\":1,\"a\":2}", "{\"b\":[1,{\"c\":null}],\"a\":\"x\"}", "{\"a\"}",
        "{\"a\":}", "{a:1}", "{\"a\":1,}", "[1,]", "[,1]", "[1 2]", "[1]]", "[[1]", "", " ", "\"top\"", "5", "[\"unterminated",
        "[\"a\"] x", "[\"a\\\"]",
    };
    auto check = [](const std::string& text) {
        // Stays empty when the library refuses the text, so one check covers both agreeing to read
        // and agreeing to refuse.
        std::optional<nlohmann::json> expected;
        try {
            expected = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception&) {
        }
        try {
            nlohmann::json read = engine::ReadPacketJson(text);
            // A failed ASSERT returns from this lambda only, before the empty optional is
            // dereferenced; the remaining texts are still checked.
            ASSERT_TRUE(expected.has_value()) << "accepted " << testing::PrintToString(text);
            EXPECT_EQ(read, *expected) << testing::PrintToString(text);
            // Equality alone would miss a change of number kind, since the library holds 1 and 1.0
            // equal; dumped, they are "1" and "1.0".
            EXPECT_EQ(read.dump(), expected->dump()) << testing::PrintToString(text);  // the same number kinds too
        } catch (const SocketIoParseError&) {
            EXPECT_FALSE(expected.has_value()) << "refused " << testing::PrintToString(text);
        }
    };
    for (const auto& text : texts) check(text);
    std::mt19937 random(99);
    const std::string alphabet = "[]{}\",:\\u0123456789abcdefE.+- tnrl\x01\x7f\xc3\xa9\xed\xf0\xff";
    for (int round = 0; round < 20000; ++round) {
        std::string text = texts[random() % texts.size()];
        int changes = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < changes; ++i) {
            // The position may equal the size, so that an insertion can append; erasing and
            // replacing then do nothing. An empty text can therefore only grow.
            std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
            char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                case 1: if (at < text.size()) text.erase(at, 1); break;
                default: if (at < text.size()) text[at] = c;
            }
        }
        check(text);
    }

    // The explicit length 8 covers the control characters of that string. The last value puts a
    // quote and ten control characters after 70000 plain ones, so escaping is also tested late in
    // a long string.
    const nlohmann::json values[] = {
        nlohmann::json::array({"plain", "quote \" backslash \\ slash /", std::string("\x01\x1f\x7f\b\f\n\r\t", 8), "\xc3\xa9\xf0\x9f\x98\x80",
                               "bad \xff utf-8", "", 0, -1, 18446744073709551615ull, 1.5, -0.0, 1e300, true, false, nullptr}),
        nlohmann::json{{"z", 1}, {"a", nlohmann::json::array({nlohmann::json::object(), nlohmann::json::array()})}, {"\n", "k\xc3\xa9y"}},
        nlohmann::json::array({std::string(70000, 'x') + "\"" + std::string(10, '\x02')}),
    };
    // The replace handler makes the library write U+FFFD for ill-formed UTF-8 where its default
    // would throw, so the "bad \xff utf-8" string can be compared too.
    for (const auto& v : values) EXPECT_EQ(engine::WritePacketJson(v), v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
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
            // Both parsers get the whole text. A text counts as read only if both accept it and
            // the packet encodes; a refusal by the first skips the second.
            engine::ParseEngineIoPacket(text);
            auto p = engine::ParseSocketIoPacket(text);
            engine::EncodeSocketIoPacket(p);
            ++read;
        } catch (const SocketIoParseError&) {
            ++refused;
        }
        // A separate try, so that the general JSON parser sees each text even when the packet
        // parsers refused it.
        try {
            engine::ParseJson(text);
        } catch (const engine::JsonParseError&) {
        }
    };
    for (const auto& seed : seeds) {
        // Runs from the empty text up to and including the unchanged seed.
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
    // These floors keep the test meaningful: a parser that refused everything, or accepted nearly
    // everything, would otherwise pass.
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 1000);
}

}  // namespace
