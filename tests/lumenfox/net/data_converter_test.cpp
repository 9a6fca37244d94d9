/*
 * Checks turning C++ values into JSON text and back, comparing whole strings when writing and
 * single members when reading. Item and Node describe themselves through fields(), which supplies
 * the JSON keys, and typeName(), which supplies the $type tag. The tests write such values, read
 * them back, and feed in text with foreign tags, odd letter case or broken syntax. Each test keeps
 * its data in locals, so none relies on another having run.
 */
#include "lumenfox/net/data_converter.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "lumenfox/net/api_responses.hpp"

namespace {

using Lumenfox::DataConverter;

// The tuple in fields() sets the order in which members are written, so reordering it breaks the
// exact strings expected below.
struct Item {
    std::string name;
    int count = 0;
    static constexpr std::string_view typeName() { return "Shop.Item"; }
    static constexpr auto fields() {
        return std::make_tuple(Lumenfox::Utils::Field("name", &Item::name), Lumenfox::Utils::Field("count", &Item::count));
    }
};

// parent is a plain pointer that owns nothing, while children are shared pointers. A child can
// therefore point back at its parent without the two keeping each other alive.
struct Node {
    std::string name;
    Node* parent = nullptr;
    std::vector<std::shared_ptr<Node>> children;
    std::map<std::string, int> tags;
    std::optional<Item> item;
    static constexpr std::string_view typeName() { return "Tree.Node"; }
    static constexpr auto fields() {
        return std::make_tuple(Lumenfox::Utils::Field("name", &Node::name), Lumenfox::Utils::Field("parent", &Node::parent),
                               Lumenfox::Utils::Field("children", &Node::children), Lumenfox::Utils::Field("tags", &Node::tags),
                               Lumenfox::Utils::Field("item", &Node::item));
    }
};

// Type tags are strings like any other, so their angle brackets are escaped too.
TEST(DataConverter, TagsObjectsAndCollectionsCompactly) {
    std::vector<Item> items{{"sword", 1}, {"shield", 2}};
    EXPECT_EQ(DataConverter::SerializeObject(items),
              R"({"$type":"List\u003cShop.Item\u003e","$values":[{"$type":"Shop.Item","name":"sword","count":1},)"
              R"({"$type":"Shop.Item","name":"shield","count":2}]})");
    // A map carries its tag beside its entries, unlike a list, which needs $values to hold its
    // elements.
    std::map<std::string, int> scores{{"a", 1}};
    EXPECT_EQ(DataConverter::SerializeObject(scores), R"({"$type":"Dictionary\u003cString, int\u003e","a":1})");
    EXPECT_EQ(DataConverter::SerializeObject(42), "42");
    EXPECT_EQ(DataConverter::SerializeObject(std::string("plain")), R"("plain")");
}

TEST(DataConverter, SkipsMembersThatLoopBack) {
    // The root's null parent is written as null; only a pointer back to an object still being
    // written drops the key altogether.
    Node root{"root", nullptr, {}, {{"x", 1}}, Item{"gem", 3}};
    auto child = std::make_shared<Node>();
    child->name = "child";
    child->parent = &root;  // back to an object being written: left out
    root.children.push_back(child);
    // The child's empty members still appear: children with an empty $values, tags with nothing
    // but its $type, and the unset item as null.
    EXPECT_EQ(DataConverter::SerializeObject(root),
              R"({"$type":"Tree.Node","name":"root","parent":null,"children":{"$type":"List\u003cTree.Node\u003e",)"
              R"("$values":[{"$type":"Tree.Node","name":"child","children":{"$type":"List\u003cTree.Node\u003e","$values":[]},)"
              R"("tags":{"$type":"Dictionary\u003cString, int\u003e"},"item":null}]},"tags":{"$type":"Dictionary\u003cString, int\u003e","x":1},)"
              R"("item":{"$type":"Shop.Item","name":"gem","count":3}})");
}

TEST(DataConverter, EscapesHtmlCharactersInStrings) {
    Item item{"<b>Tom & Jerry's</b> \"quoted\"\n", 1};
    EXPECT_EQ(DataConverter::SerializeObject(item),
              R"({"$type":"Shop.Item","name":"\u003cb\u003eTom \u0026 Jerry\u0027s\u003c/b\u003e \"quoted\"\n","count":1})");
    auto back = DataConverter::DeserializeObject<Item>(DataConverter::SerializeObject(item));
    EXPECT_EQ(back.name, item.name);
}

TEST(DataConverter, ReadingIgnoresTypeTags) {
    // Tags naming other types do not change what is made; tagged lists read as their values.
    auto items = DataConverter::DeserializeObject<std::vector<Item>>(
        R"({"$type":"Evil.Type, Assembly","$values":[{"$type":"Other","name":"a","count":2}]})");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].name, "a");
    EXPECT_EQ(items[0].count, 2);
    // No type is named here; the empty response passed in supplies the one to make.
    auto response = DataConverter::DeserializeAnonymousType(R"({"Status":422,"Message":"bad","Data":null})",
                                                            Lumenfox::Api::ApiResponseFormat<std::string>{});
    EXPECT_EQ(response.Status, 422);
    EXPECT_FALSE(response.Data);
    // The text null gives a default Item instead of an exception, so count keeps its initial 0.
    EXPECT_EQ(DataConverter::DeserializeObject<Item>("null").count, 0);
}

TEST(DataConverter, MemberNamesMatchWithoutRegardToCaseExactFirst) {
    using Lumenfox::Api::ApiResponseFormat;
    auto camel = DataConverter::DeserializeObject<ApiResponseFormat<Item>>(
        R"({"status":422,"message":"camel","data":{"NAME":"gem","Count":3}})");
    EXPECT_EQ(camel.Status, 422);
    EXPECT_EQ(camel.Message, "camel");
    ASSERT_TRUE(camel.Data);
    EXPECT_EQ(camel.Data->name, "gem");
    EXPECT_EQ(camel.Data->count, 3);
    // Two keys fit each member. The exact one wins although it stands second in the text: count
    // becomes 2, not 1.
    auto both = DataConverter::TryDeserializeObject<Item>(R"({"Name":"other","name":"exact","COUNT":1,"count":2})");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->name, "exact");
    EXPECT_EQ(both->count, 2);
    // Reading outside the converter stays exact.
    auto plain = nlohmann::json::parse(R"({"NAME":"gem","count":3})").get<Item>();
    // NAME does not match name here, so the member keeps its empty default.
    EXPECT_EQ(plain.name, "");
    EXPECT_EQ(plain.count, 3);
}

TEST(DataConverter, BadInputIsAClearError) {
    // Text cut off in the middle fails in the parser. The next case is well-formed JSON with a
    // number where text belongs, so it fails later, with another exception type.
    EXPECT_THROW(DataConverter::DeserializeObject<Item>("{\"name\":"), engine::JsonParseError);
    EXPECT_THROW(DataConverter::DeserializeObject<Item>(R"({"name":5})"), nlohmann::json::exception);
    EXPECT_FALSE(DataConverter::TryDeserializeObject<Item>("[1]"));
    EXPECT_FALSE(DataConverter::TryDeserializeObject<Item>(""));
    // Ten thousand nested brackets must also end in an empty result, not in an exception or an
    // exhausted stack.
    EXPECT_FALSE(DataConverter::TryDeserializeObject<Item>(std::string(10000, '[')));
}

}  // namespace
