// Attribute values to JSON and back: types kept, unsupported values left out and logged, and
// numbers typed by how they are written, not by the C locale.

#include "source/talmor/matchmaking/OfflineMatchmaker.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"

#include <gtest/gtest.h>

#include <clocale>

namespace
{

// Splits each record over two parallel lists, so entry i of both comes from the same record: the
// text in messages, and the tag with the level, such as "QuillonOfflineMatchmaker_Impl 3", in
// sources.
struct LogLines : lang::log::Listener
{
    void onLog(const lang::log::Record& record) override
    {
        messages.push_back(record.message);
        sources.push_back(record.tag + " " + std::to_string(record.level));
    }
    std::vector<std::string> messages;
    std::vector<std::string> sources;
};

TEST(OfflineMatchmakerValues, MapsGoToJsonAndBackWithTheirTypes)
{
    bml::VariantMap map{{"b", bml::Variant(true)},
                        {"n", bml::Variant(int64_t(7))},
                        {"r", bml::Variant(0.5)},
                        {"s", bml::Variant(std::string("x"))}};
    const util::JSON json = bml::variantMapToJson(map);
    EXPECT_EQ(json.toString(), "{\"b\":true,\"n\":7,\"r\":0.5,\"s\":\"x\"}");
    const bml::VariantMap back = bml::jsonToMapOfVariant(json.toString().c_str());
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back.at("b").getType(), bml::Variant::Bool);
    EXPECT_EQ(back.at("n").getInt64(), 7);
    EXPECT_EQ(back.at("r").getDouble(), 0.5);
    EXPECT_EQ(back.at("s").getString(), "x");

    LogLines log;
    // With its one value left out the map becomes JSON null, not an empty object, just like the
    // empty map on the next line. The empty map logs nothing: the four messages below are one for
    // "none" and three for a, b and c.
    EXPECT_TRUE(bml::variantMapToJson({{"none", bml::Variant()}}).isNull());
    EXPECT_TRUE(bml::variantMapToJson({}).isNull());
    EXPECT_TRUE(bml::jsonToMapOfVariant("{\"a\":null,\"b\":[1],\"c\":{\"x\":1}}").empty());
    EXPECT_EQ(log.messages,
              (std::vector<std::string>{"JSON parse error: unsupported property value type for none",
                                        "JSON parse error: Ignoring Null value for a.",
                                        "JSON parse error: property value not supported for b. Ignoring the property",
                                        "JSON parse error: property value not supported for c. Ignoring the property"}));
    // Info lines of the converters' own tag.
    EXPECT_EQ(log.sources, std::vector<std::string>(4, "QuillonOfflineMatchmaker_Impl 3"));
    // An unsupported value inside the object is skipped, but a top level that is no object at all
    // throws.
    EXPECT_THROW(bml::jsonToMapOfVariant("[1]"), util::JSON::JSONException);
}

// The form that counts is the number written out again, not the source text: 3.0 becomes 3, an
// Integer, while 150000000000000000 becomes 1.5e+17, whose fraction makes it a Double. 1e20 has no
// fraction either, but lies beyond the int64 maximum of about 9.2e18.
TEST(OfflineMatchmakerValues, NumbersAreTypedByTheirWrittenFormInAnyLocale)
{
    struct Case
    {
        const char* text;
        bml::Variant::Type type;
    };
    const Case cases[] = {{"3", bml::Variant::Integer},     {"3.0", bml::Variant::Integer},
                          {"2.5", bml::Variant::Double},    {"150000000000000000", bml::Variant::Double},
                          {"1e20", bml::Variant::Double},   {"-42", bml::Variant::Integer},
                          // Written 1e+17: no fraction, so a whole number.
                          {"100000000000000000", bml::Variant::Integer}};
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A locale with a decimal comma, when the system has one.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // The probe above may have switched the locale already, so each pass sets its own. Without a
    // comma locale just the "C" pass runs.
    for (int pass = 0; pass < (comma ? 2 : 1); ++pass)
    {
        if (pass == 0)
            std::setlocale(LC_NUMERIC, "C");
        else
            std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        for (const Case& c : cases)
        {
            const bml::VariantMap map = bml::jsonToMapOfVariant((std::string("{\"v\":") + c.text + "}").c_str());
            EXPECT_EQ(map.at("v").getType(), c.type) << c.text << " pass " << pass;
        }
    }
    // The checks in the loop are EXPECTs, which do not leave the function when they fail, so the
    // process-wide locale is still put back for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
