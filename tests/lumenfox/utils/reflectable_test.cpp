/*
 * Types list their members in a static fields() tuple, and JSON writing, JSON reading, cloning and
 * value copying all work from that list. The tests pin where these differ on empty values: reading
 * JSON skips missing and null members, while copying skips null pointers and empty optionals but
 * takes empty text and containers. A member left out of the list is invisible to reading, writing
 * and copying.
 */
#include "lumenfox/utils/reflectable.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lumenfox/utils/generic_functions.hpp"

namespace {

using Lumenfox::Utils::Field;
using Lumenfox::Utils::GenericFunctions;

struct Stats {
    int level = 1;
    std::vector<float> scores;
    // The names become the JSON keys and the tuple's order becomes the writing order.
    static constexpr auto fields() {
        return std::make_tuple(Field("level", &Stats::level), Field("scores", &Stats::scores));
    }
    friend bool operator==(const Stats&, const Stats&) = default;
};

struct Player {
    std::string name;
    std::optional<std::string> guild;
    Stats stats;
    std::map<std::string, int> items;
    std::shared_ptr<int> badge;
    int notListed = 7;
    static constexpr auto fields() {
        // The key differs from the member's name and would sort last, so the output shows that the
        // listed names and order are the ones used.
        return std::make_tuple(Field("zName", &Player::name), Field("guild", &Player::guild), Field("stats", &Player::stats),
                               Field("items", &Player::items), Field("badge", &Player::badge));
    }
};

Player Sample() {
    Player p;
    p.name = "Ava \u00e9";
    p.guild = "Owls";
    p.stats = {12, {1.5f, 2.0f}};
    p.items = {{"gear", 3}, {"jetpack", 1}};
    p.badge = std::make_shared<int>(5);
    p.notListed = 99;
    return p;
}

TEST(Reflectable, WritesMembersInTheListedOrderAndReadsThemBack) {
    const Player p = Sample();
    // The plain JSON type sorts its keys, so the order of the list can be seen in the ordered one
    // alone.
    const nlohmann::ordered_json ordered = p;
    EXPECT_EQ(ordered.dump(),
              R"({"zName":"Ava é","guild":"Owls","stats":{"level":12,"scores":[1.5,2.0]},"items":{"gear":3,"jetpack":1},"badge":5})");
    Player back = nlohmann::json(p).get<Player>();
    EXPECT_EQ(back.name, p.name);
    EXPECT_EQ(back.guild, p.guild);
    EXPECT_EQ(back.stats, p.stats);
    EXPECT_EQ(back.items, p.items);
    ASSERT_TRUE(back.badge);
    EXPECT_EQ(*back.badge, 5);
    EXPECT_EQ(back.notListed, 7);  // not a field: never written or read
}

TEST(Reflectable, ReadingLeavesMissingAndNullMembersAndRefusesWrongKinds) {
    Player p = Sample();
    // Reads into an existing object. The nested stats are merged too: level is replaced, while the
    // absent scores keep their values.
    nlohmann::json::parse(R"({"zName":"Bo","guild":null,"stats":{"level":3}})").get_to(p);
    EXPECT_EQ(p.name, "Bo");
    EXPECT_EQ(p.guild, "Owls");
    EXPECT_EQ(p.stats.level, 3);
    EXPECT_EQ(p.stats.scores, (std::vector<float>{1.5f, 2.0f}));
    EXPECT_THROW(nlohmann::json::parse(R"({"zName":5})").get<Player>(), nlohmann::json::type_error);
    EXPECT_THROW(nlohmann::json::parse(R"([1,2])").get<Player>(), nlohmann::json::type_error);
    // Empty optionals and null pointers are written as null, so the keys are present in the
    // output.
    Player empty;
    const nlohmann::json written = empty;
    EXPECT_TRUE(written.at("guild").is_null());
    EXPECT_TRUE(written.at("badge").is_null());
}

TEST(GenericFunctions, CloneIsDeep) {
    Player p = Sample();
    // The badge is a shared pointer, so an ordinary copy would share its integer and see the
    // change made below. The clone gets an integer of its own.
    Player copy = GenericFunctions::Clone(p);
    *p.badge = 6;
    p.stats.scores.push_back(9.0f);
    ASSERT_TRUE(copy.badge);
    EXPECT_EQ(*copy.badge, 5);  // not the same object
    EXPECT_EQ(copy.stats.scores.size(), 2u);
    Player other;
    // This form fills an existing object and takes the source as it is now, with the third score
    // added above.
    GenericFunctions::Clone(p, other);
    EXPECT_EQ(other.stats.scores.size(), 3u);
    EXPECT_EQ(other.name, p.name);
}

TEST(GenericFunctions, CopyValuesSkipsEmptyValuesOnly) {
    Player target = Sample();
    Player source;
    source.name = "";  // an empty text is a value
    source.stats = {2, {}};
    // The target comes first and the source second. Stats is replaced whole, so its two scores are
    // gone, unlike a JSON read, which would merge.
    GenericFunctions::CopyValues(target, source);
    EXPECT_EQ(target.name, "");
    EXPECT_EQ(target.guild, "Owls");      // empty optional skipped
    ASSERT_TRUE(target.badge);           // null pointer skipped
    EXPECT_EQ(target.stats, source.stats);
    EXPECT_TRUE(target.items.empty());   // an empty map is a value
    EXPECT_EQ(target.notListed, 99);
}

struct WithConstant {
    // Being const, this member can be written out but not assigned to, and the field's type
    // records that at compile time.
    const int version = 3;
    int value = 0;
    static constexpr auto fields() {
        return std::make_tuple(Field("version", &WithConstant::version), Field("value", &WithConstant::value));
    }
};

TEST(Reflectable, ConstFieldsAreWrittenButNeverReadOrCopied) {
    static_assert(!decltype(Field("version", &WithConstant::version))::kWritable);
    WithConstant w;
    w.value = 4;
    EXPECT_EQ(nlohmann::json(w).dump(), R"({"value":4,"version":3})");
    // The 9 in the input is passed over without an error, and the members after it are still read.
    WithConstant read = nlohmann::json::parse(R"({"version":9,"value":8})").get<WithConstant>();
    EXPECT_EQ(read.version, 3);
    EXPECT_EQ(read.value, 8);
}

}  // namespace
