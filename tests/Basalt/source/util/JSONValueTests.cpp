// The JSON value: both number views, typed and keyed access with their errors, object
// building through operator[], deep copies and the visiting order.

#include "Basalt/source/util/JSON.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using util::JSON;

template <class F> std::string errorOf(F action)
{
    try
    {
        action();
    }
    catch (const JSON::JSONException& e)
    {
        return e.what();
    }
    return "no error";
}

TEST(JSONValueTest, NumbersCarryAnIntegerAndADoubleView)
{
    JSON value;
    value = 4294967297LL;
    EXPECT_EQ(1, value.getInt());
    EXPECT_EQ(4294967297LL, value.getInt64());
    value = 2.9;
    EXPECT_EQ(2, value.getInt64());
    EXPECT_DOUBLE_EQ(2.9, value.getDouble());
    value = -2.9;
    EXPECT_EQ(-2, value.getInt64());
    value = 1e300;
    EXPECT_EQ(INT64_MAX, value.getInt64());
    value = true;
    EXPECT_TRUE(value.getBool());
}

TEST(JSONValueTest, WrongTypesAndMissingKeysThrowTheirMessages)
{
    JSON flag;
    flag = true;
    JSON number;
    number = 1;
    JSON object;
    object["x"] = 1;
    JSON array(JSON::Array{});
    JSON text(std::string("s"));
    struct Case
    {
        std::string error;
        const char* expected;
    };
    const Case cases[] = {
        {errorOf([&] { flag.getInt(); }), "Expected type: Number, got: Bool"},
        {errorOf([&] { number.getBool(); }), "Expected type: Bool, got: Number"},
        {errorOf([&] { number.getString(); }), "Expected type: String, got: Number"},
        {errorOf([&] { text["a"]; }), "Expected type: Object, got: String"},
        {errorOf([&] { object.get("y"); }), "Key \"y\" not found"},
        {errorOf([&] { array.get("x"); }), "Expected type: Object, got: Array"},
        {errorOf([&] { object.getString("x"); }), "Expected type: String, got: Number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.error);
    EXPECT_EQ(1, object.getInt("x"));
    EXPECT_EQ("s", text.getString());
}

TEST(JSONValueTest, MembershipTestsNeverThrow)
{
    JSON object;
    object["x"] = 5;
    object["s"] = "text";
    const JSON values[] = {JSON(JSON::Array{}), JSON(), object};
    for (const JSON& value : values)
        EXPECT_FALSE(value.hasString("x"));
    EXPECT_TRUE(object.hasNumber("x"));
    EXPECT_TRUE(object.hasString("s"));
    EXPECT_TRUE(object.hasKey("s"));
    EXPECT_FALSE(object.hasObject("s"));
}

TEST(JSONValueTest, EachTypedMembershipTestAnswersOnlyForItsType)
{
    JSON object;
    object["b"] = true;
    object["n"] = 1;
    object["s"] = "1";
    object["a"] = JSON::Array{JSON(std::string("x"))};
    object["o"]["b"] = true;
    object["z"];
    using Test = bool (JSON::*)(const std::string&) const;
    const std::pair<const char*, Test> tests[] = {{"b", &JSON::hasBool},   {"n", &JSON::hasNumber},
                                                  {"s", &JSON::hasString}, {"a", &JSON::hasArray},
                                                  {"o", &JSON::hasObject}};
    for (const auto& [key, test] : tests)
    {
        for (const char* member : {"b", "n", "s", "a", "o", "z", "missing"})
        {
            EXPECT_EQ(std::string(member) == key, (object.*test)(member)) << key << " asked for " << member;
            EXPECT_NO_THROW((object.get("a").*test)(member)) << "an Array is no Object";
            EXPECT_FALSE((object.get("a").*test)(member));
        }
    }
    EXPECT_TRUE(object.hasKey("z")) << "a Null member is still a member";
}

TEST(JSONValueTest, FloatsComeFromTheDoubleView)
{
    JSON object;
    object["f"] = 2.9;
    object["big"] = 16777217;
    object["flag"] = true;
    EXPECT_EQ(2.9F, object.getFloat("f")) << "not the integer view";
    EXPECT_EQ(2.9F, object.get("f").getFloat());
    EXPECT_EQ(16777216.0F, object.getFloat("big")) << "rounded to single precision";
    EXPECT_THROW(object.getFloat("flag"), JSON::BadType);
    EXPECT_THROW(object.getFloat("missing"), JSON::KeyNotFound);
}

TEST(JSONValueTest, IndexingANullMakesAnObject)
{
    JSON value;
    value["a"];
    ASSERT_TRUE(value.isObject());
    EXPECT_TRUE(value.get("a").isNull());
    value = true;
    EXPECT_TRUE(value.isBool());
    EXPECT_THROW(value.getObject(), JSON::BadType);
}

TEST(JSONValueTest, CopiesAreDeepAndSelfAssignmentChangesNothing)
{
    JSON original;
    original["list"] = JSON::Array{JSON(std::string("a"))};
    original["inner"]["n"] = 1;
    JSON copy = original;
    copy["list"].getArray().push_back(JSON(std::string("b")));
    copy["inner"]["n"] = 2;
    EXPECT_EQ(1u, original.getArray("list").size());
    EXPECT_EQ(1, original.get("inner").getInt("n"));
    original = original;
    EXPECT_EQ(1, original.get("inner").getInt("n"));
    // Assigning a member of a value to the value itself.
    original = original.get("inner");
    EXPECT_EQ(1, original.getInt("n"));
    JSON strings(std::map<std::string, std::string>{{"k", "v"}});
    EXPECT_EQ("v", strings.getString("k"));
}

struct Order : JSON::Visitor
{
    void visit(const std::string& key) override { seen.push_back(key + "=null"); }
    void visit(const std::string& key, bool value) override { seen.push_back(key + (value ? "=true" : "=false")); }
    void visit(const std::string& key, double number, int64_t integer) override
    {
        seen.push_back(key + "=" + std::to_string(number) + "/" + std::to_string(integer));
    }
    void visit(const std::string& key, const std::string& text) override { seen.push_back(key + "=" + text); }
    void beginObject(const std::string& key) override { seen.push_back(key + "{"); }
    void endObject() override { seen.push_back("}"); }
    void beginArray(const std::string& key) override { seen.push_back(key + "["); }
    void endArray() override { seen.push_back("]"); }
    std::vector<std::string> seen;
};

// Each value is visited with what it holds (a Number with both views).
TEST(JSONValueTest, VisitsMembersInByteOrder)
{
    JSON value;
    value["b"] = -2.5;
    value["a"] = "x";
    value["B"] = JSON::Array{JSON(), JSON()};
    value["ab"] = false;
    Order order;
    value.accept("", order);
    EXPECT_EQ((std::vector<std::string>{"{", "B[", "=null", "=null", "]", "a=x", "ab=false", "b=-2.500000/-2", "}"}),
              order.seen);
}
} // namespace
