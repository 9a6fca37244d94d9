/*
 * Checks the collection helpers: a lazy distinct view, keyed lookup and insertion, checked casts,
 * enum names, shuffling and a dictionary that remembers entry order. The distinct view reads its
 * source through a pointer and starts again on each walk, so later changes to the source show up.
 * Shuffling draws from a generator shared by the calls, which is why the tests seed it. The
 * dictionary hands back its latest entries first and treats adding a key again as a new entry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "lumenfox/utils/enum_extensions.hpp"
#include "lumenfox/utils/linq_extensions.hpp"
#include "lumenfox/utils/list_ext.hpp"
#include "lumenfox/utils/ordered_dictionary.hpp"

namespace {

using Lumenfox::GenericExtensions;
using Lumenfox::Utils::EnumExtensions;
using Lumenfox::Utils::LinqExtensions;
using Lumenfox::Utils::ListExt;
using Lumenfox::Utils::OrderedDictionary;

struct Item {
    std::string name;
    int group;
};

// Takes any range of items, so it can list a vector or walk a lazy view from the start.
std::vector<std::string> Names(const auto& items) {
    std::vector<std::string> out;
    for (const Item& i : items) out.push_back(i.name);
    return out;
}

TEST(DistinctBy, KeepsTheFirstOfEachKeyLazilyAndAfresh) {
    std::vector<Item> items = {{"a", 1}, {"b", 2}, {"c", 1}, {"d", 3}, {"e", 2}};
    int calls = 0;
    // The counter in the key selector shows when elements are really read.
    auto distinct = LinqExtensions::DistinctBy(&items, [&calls](const Item& i) {
        ++calls;
        return i.group;
    });
    EXPECT_EQ(calls, 0);  // nothing is read before the walk
    auto it = distinct.begin();
    EXPECT_EQ((*it).name, "a");
    // Reaching the first element costs one key call; the rest of the source is still unread.
    EXPECT_EQ(calls, 1);
    // The keys are 1, 2, 1, 3, 2, so c and e repeat earlier ones and drop out.
    EXPECT_EQ(Names(distinct), (std::vector<std::string>{"a", "b", "d"}));
    items.push_back({"f", 4});
    EXPECT_EQ(Names(distinct), (std::vector<std::string>{"a", "b", "d", "f"}));  // each walk starts afresh

    // A comparer: keys equal when they match without case.
    std::vector<std::string> words = {"Apple", "apple", "Berry", "APPLE", "berry", "cherry"};
    // The hash must agree with the equality below: if Apple and apple hashed differently, they
    // could land in different buckets and both be kept.
    struct NoCaseHash {
        std::size_t operator()(const std::string& s) const {
            std::string l = s;
            std::transform(l.begin(), l.end(), l.begin(), ::tolower);
            return std::hash<std::string>()(l);
        }
    };
    struct NoCaseEqual {
        bool operator()(const std::string& a, const std::string& b) const {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return ::tolower(x) == ::tolower(y); });
        }
    };
    std::vector<std::string> kept;
    for (const std::string& w : LinqExtensions::DistinctBy(&words, std::identity{}, NoCaseHash{}, NoCaseEqual{})) kept.push_back(w);
    EXPECT_EQ(kept, (std::vector<std::string>{"Apple", "Berry", "cherry"}));

    // The keys modulo 2 are 1, 0, 1, 1, 0, 0, so only a and b bring a new one.
    EXPECT_EQ(Names(GenericExtensions::DistinctBy(items, [](const Item& i) { return i.group % 2; })),
              (std::vector<std::string>{"a", "b"}));
}

TEST(DistinctBy, MissingArgumentsAreNamed) {
    std::vector<Item> items;
    try {
        // The result is never walked, so the exception must come from the call itself, although
        // the reading of elements is lazy.
        LinqExtensions::DistinctBy(static_cast<const std::vector<Item>*>(nullptr), [](const Item& i) { return i.group; });
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "source");
    }
    try {
        LinqExtensions::DistinctBy(&items, std::function<int(const Item&)>());
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "keySelector");
    }
    // A null function pointer is refused just like the empty std::function above.
    int (*none)(const Item&) = nullptr;
    EXPECT_THROW(LinqExtensions::DistinctBy(&items, none), std::invalid_argument);
}

TEST(LinqExtensions, ContainsAddAndCast) {
    std::vector<Item> items = {{"a", 1}, {"b", 2}};
    EXPECT_TRUE(LinqExtensions::Contains(items, &Item::group, 2));
    EXPECT_FALSE(LinqExtensions::Contains(items, &Item::group, 3));
    // Key 2 already belongs to b, so the item is refused and the list stays as it was; key 3 is
    // new and goes at the end.
    EXPECT_FALSE(LinqExtensions::Add(items, &Item::group, Item{"c", 2}));
    EXPECT_TRUE(LinqExtensions::Add(items, &Item::group, Item{"c", 3}));
    EXPECT_EQ(Names(items), (std::vector<std::string>{"a", "b", "c"}));

    // The virtual destructor makes the type polymorphic, which a run-time checked cast needs.
    struct Base {
        virtual ~Base() = default;
    };
    struct Derived : Base {};
    struct Other : Base {};
    Derived d;
    Base* asBase = &d;
    EXPECT_EQ(LinqExtensions::Cast<Derived>(asBase), &d);
    EXPECT_EQ(LinqExtensions::Cast<Derived>(static_cast<Base*>(nullptr)), nullptr);
    // A null pointer casts to null, but a live object of the wrong type throws, so the two cases
    // stay apart.
    EXPECT_THROW(LinqExtensions::Cast<Other>(asBase), std::bad_cast);
}

// The gap before Cherry keeps its value 5 distinct from its position 2 in the name list.
enum class EFruit : int { Apple = 0, Banana = 1, Cherry = 5 };
LUMENFOX_ENUM(EFruit, Apple, Banana, Cherry)

TEST(EnumExtensions, ParseByExactNamesWithTheDefaultOtherwise) {
    EXPECT_EQ(EnumExtensions::Parse(EFruit::Apple, "Cherry"), EFruit::Cherry);
    EXPECT_EQ(EnumExtensions::Parse(EFruit::Cherry, "cherry"), EFruit::Apple);  // the default, not theEnum
    EFruit out = EFruit::Cherry;
    EXPECT_TRUE(EnumExtensions::TryParse(EFruit::Apple, "Banana", out));
    EXPECT_EQ(out, EFruit::Banana);
    // The text 5 is Cherry's number, not a name, so parsing fails and overwrites the earlier
    // Banana with the default.
    EXPECT_FALSE(EnumExtensions::TryParse(EFruit::Apple, "5", out));
    EXPECT_EQ(out, EFruit::Apple);
    EXPECT_EQ(EnumExtensions::GetListOfEnums<EFruit>(), (std::vector<std::string>{"Apple", "Banana", "Cherry"}));
    EXPECT_EQ(EnumExtensions::EnumFromString<EFruit>("Cherry"), EFruit::Cherry);
    // Unlike Parse, this form has no fallback: an unknown name throws, and so does a known one
    // with a leading space, since nothing is trimmed.
    EXPECT_THROW(EnumExtensions::EnumFromString<EFruit>("Durian"), std::invalid_argument);
    EXPECT_THROW(EnumExtensions::EnumFromString<EFruit>(" Apple"), std::invalid_argument);
}

TEST(ListExt, ShuffleGivesEveryOrderAndLosesNothing) {
    ListExt::Seed(7);
    std::set<std::vector<int>> orders;
    // With six equally likely orders, the chance that 600 runs miss one is negligible, and the
    // fixed seed makes the outcome repeatable.
    for (int run = 0; run < 600; ++run) {
        std::vector<int> list = {1, 2, 3};
        ListExt::Shuffle(list);
        orders.insert(list);
    }
    // All six orders, the unchanged one included (a k drawn from [0, n - 1) never yields it).
    EXPECT_EQ(orders.size(), 6u);
    std::vector<int> big(1000);
    for (int i = 0; i < 1000; ++i) big[static_cast<std::size_t>(i)] = i;
    std::vector<int> shuffled = big;
    ListExt::Shuffle(shuffled);
    EXPECT_NE(shuffled, big);
    // Sorting must give back the original list, which shows that no value was lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, big);
    std::vector<int> empty, one = {9};
    ListExt::Shuffle(empty);
    ListExt::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{9});
    // A seed repeats the order.
    std::vector<int> x = big, y = big;
    ListExt::Seed(42);
    ListExt::Shuffle(x);
    // Without seeding again the second shuffle would carry on from where the first left the
    // generator.
    ListExt::Seed(42);
    ListExt::Shuffle(y);
    EXPECT_EQ(x, y);
}

TEST(OrderedDictionary, KeysAddedAtOnceAreAllKeptInEntryOrder) {
    OrderedDictionary<std::string, int> dict;
    EXPECT_FALSE(dict.Any());
    EXPECT_TRUE(dict.GetLastEnteredItems(3).empty());
    // Far faster than a clock tick apart: a map from tick to key would keep one of them.
    for (int i = 0; i < 100; ++i) dict.Add("k" + std::to_string(i), i);
    EXPECT_TRUE(dict.Any());
    EXPECT_EQ(dict.Count(), 100u);
    const auto last = dict.GetLastEnteredItems(3);
    ASSERT_EQ(last.size(), 3u);
    // The newest entry comes first, so three items are k99, k98 and k97.
    EXPECT_EQ(last[0], (std::pair<std::string, int>{"k99", 99}));
    EXPECT_EQ(last[2], (std::pair<std::string, int>{"k97", 97}));
    // Asking for more than is stored returns what there is.
    EXPECT_EQ(dict.GetLastEnteredItems(1000).size(), 100u);

    dict.Add("k0", -1);  // again: new value, and now the latest
    EXPECT_EQ(dict.Count(), 100u);
    EXPECT_EQ(dict.GetLastEnteredItems(1)[0], (std::pair<std::string, int>{"k0", -1}));
    // With k0 moved to the newest place, k1 is the oldest entry and comes last.
    EXPECT_EQ(dict.GetLastEnteredItems(100).back().first, "k1");
    EXPECT_EQ(*dict.Find("k0"), -1);
    EXPECT_EQ(dict.Find("nope"), nullptr);
    EXPECT_GT(dict.EntryTicks("k0"), 0);
    // Equal ticks are allowed, because the clock may not have advanced between the two entries.
    EXPECT_GE(dict.EntryTicks("k0"), dict.EntryTicks("k1"));
}

}  // namespace
