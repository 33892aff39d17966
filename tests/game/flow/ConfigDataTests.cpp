// The configuration's sections read back as ints and texts, with defaults for whatever is
// missing or unreadable, configurations with values that are not texts refused whole, and
// the request's callbacks, which the configuration takes off the request when destroyed.

#include "tests/game/GameTestPlayer.h"
#include "tests/game/flow/FlowTestPlayer.h"

#include "game/flow/ConfigData.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

#include <string>

namespace ConfigDataTests
{
// A null stays null here, while any other text becomes a managed string for the calls below.
System::String* Text(const char* text)
{
    return text != nullptr ? Managed::NewString(text) : nullptr;
}

// The marker keeps a missing text apart from an empty one, and lets both sides of a comparison be
// plain strings.
std::string Utf8(System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : "<null>";
}

class ConfigDataTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartFlowTestPlayer();
        // Each test gets a fresh component. The request test finds the request and both callbacks
        // in place right after this line, without running a frame.
        m_Config = Make("config")->AddComponent<ConfigData>();
    }

    ConfigData* m_Config = nullptr;
};

TEST_F(ConfigDataTest, ValuesReadAsIntsAndTextsWithDefaultsForWhatIsMissing)
{
    // Must come before the first ParseJson: a read with no configuration at all answers the
    // default instead of failing.
    EXPECT_EQ(0, m_Config->GetValue<int32_t>(Text("game"), Text("lives"))) << "nothing parsed yet";
    m_Config->ParseJson(Text(R"({"game": {"lives": "12", "name": "12a", "spaced": " 7 ", "big": "99999999999",
                                           "negative": "-3"},
                                 "other": {}})"));
    struct Case
    {
        const char* section;
        const char* key;
        int32_t asInt;
        const char* asText;
    };
    // A text counts as an int only when all of it is a number that fits: "12a" gives 0, not 12,
    // and 99999999999, above the int32 limit of 2147483647, gives 0 rather than a clamped or
    // wrapped value. The text itself still reads back unchanged. A missing key, a missing section
    // and an empty section all look the same to the caller.
    const Case cases[] = {
        {"game", "lives", 12, "12"},       {"game", "name", 0, "12a"},     {"game", "negative", -3, "-3"},
        {"game", "big", 0, "99999999999"}, {"game", "missing", 0, nullptr},
        {"absent", "lives", 0, nullptr},   {"other", "lives", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.asInt, m_Config->GetValue<int32_t>(Text(c.section), Text(c.key))) << c.section << "/" << c.key;
        // The expected null is turned into the same marker that Utf8 returns, since a null pointer
        // cannot be compared with a std::string.
        EXPECT_EQ(c.asText != nullptr ? c.asText : "<null>",
                  Utf8(m_Config->GetValue<System::String*>(Text(c.section), Text(c.key))))
            << c.section << "/" << c.key;
    }
    // Only ints and texts are read; any other type gives its default even for a number.
    EXPECT_EQ(0.0F, m_Config->GetValue<float>(Text("game"), Text("lives")));
    // The width matters too: a 64-bit int is not treated as an int, so "12" gives 0.
    EXPECT_EQ(0, m_Config->GetValue<int64_t>(Text("game"), Text("lives")));
    EXPECT_FALSE(m_Config->GetValue<bool>(Text("game"), Text("lives")));

    ConfigData::TextTable* table = m_Config->GetSectionTable(Text("game"));
    ASSERT_NE(nullptr, table);
    // The five are lives, name, spaced, big and negative, so a key added to the JSON above changes
    // this count.
    EXPECT_EQ(5, table->get_Count());
    EXPECT_EQ("12a", Utf8(table->get_Item(Text("name"))));
    EXPECT_EQ(nullptr, m_Config->GetSectionTable(Text("absent")));
    ConfigData::TextTable* entries = m_Config->GetSectionEntries(Text("game"));
    ASSERT_NE(nullptr, entries) << "the screens' name for the same table";
    EXPECT_EQ("12a", Utf8(entries->get_Item(Text("name"))));
    EXPECT_EQ(nullptr, m_Config->GetSectionEntries(Text("absent")));
}

TEST_F(ConfigDataTest, EachParseReplacesTheSectionsAndBadTextsLeaveNone)
{
    m_Config->ParseJson(Text(R"({"a": {"k": "1"}})"));
    m_Config->ParseJson(Text(R"({"b": {"k": "2"}})"));
    // Section "a" came only from the first parse; a merge of the two would still give 1 here.
    EXPECT_EQ(0, m_Config->GetInt(Text("a"), Text("k")));
    EXPECT_EQ(2, m_Config->GetInt(Text("b"), Text("k")));
    // An array and a bare string are valid JSON without an object at the root, and the middle text
    // is no JSON. Such texts clear the sections, unlike an object holding a wrong value, which
    // leaves the previous ones in place.
    for (const char* text : {"[1, 2]", "{not json", "\"text\""})
    {
        m_Config->ParseJson(Text(text));
        EXPECT_EQ(0, m_Config->GetInt(Text("b"), Text("k"))) << text;
    }
    // Reads stay allowed after the destroy step and give the defaults, although the sections are
    // null by then.
    m_Config->OnDestroy();
    EXPECT_EQ(nullptr, m_Config->GetText(Text("a"), Text("k")));
}
// The request's text arrives through its loaded callback; destroyed, the configuration takes
// both callbacks off the request, so a late answer reaches nothing.
TEST_F(ConfigDataTest, TheRequestsTextIsParsedAndDestroyingLetsGoOfTheRequest)
{
    // Kept in a local because OnDestroy nulls the component's own pointer, and the callbacks are
    // checked on the request afterwards.
    RemoteDataFile* request = m_Config->request;
    ASSERT_NE(nullptr, request);
    ASSERT_NE(nullptr, request->loadedCallback);
    ASSERT_NE(nullptr, request->secondCallback);
    System::String* text = Text(R"({"game": {"lives": "3"}})");
    // One entry for the loaded callback's single parameter; the second callback is invoked without
    // arguments, hence its null array.
    void* args[] = {text};
    Managed::InvokeDelegate(request->loadedCallback, args);
    EXPECT_EQ(3, m_Config->GetInt(Text("game"), Text("lives")));
    Managed::InvokeDelegate(request->secondCallback, nullptr);
    EXPECT_EQ(3, m_Config->GetInt(Text("game"), Text("lives"))) << "a failed fetch keeps the sections";

    m_Config->OnDestroy();
    EXPECT_EQ(nullptr, request->loadedCallback);
    EXPECT_EQ(nullptr, request->secondCallback);
    EXPECT_EQ(nullptr, m_Config->request);
    EXPECT_EQ(nullptr, m_Config->sections);
}

TEST_F(ConfigDataTest, AConfigurationWithAValueThatIsNoTextIsRefusedWholeWithOneError)
{
    // The known good value that every refused parse below must leave at 7.
    m_Config->ParseJson(Text(R"({"keep": {"k": "7"}})"));
    struct Case
    {
        const char* json;
        const char* named;
    };
    // In each text the good section "a" stands before the bad value. A parse that stored sections
    // as it went would leave a/k at 1, so the whole text has to be checked before anything is
    // replaced.
    const Case cases[] = {
        {R"({"a": {"k": "1"}, "rewards": {"ok": "1", "coins": 5}})", "\"coins\" in the section \"rewards\""},
        {R"({"a": {"k": "1"}, "flags": {"on": true}})", "\"on\" in the section \"flags\""},
        {R"({"a": {"k": "1"}, "b": 3})", "the section \"b\" is not an object"},
    };
    for (const Case& c : cases)
    {
        // A new capture per case, so the count of one covers this parse alone.
        LogCapture log;
        // An empty result means nothing was raised: the refusal is reported in the log and
        // ParseJson returns normally.
        EXPECT_EQ("", RaisedBy([&] { m_Config->ParseJson(Text(c.json)); })) << c.json;
        EXPECT_EQ(1, log.Count("ConfigData: the configuration is refused")) << log.Text();
        EXPECT_TRUE(log.Contains(c.named)) << log.Text();
        EXPECT_EQ(7, m_Config->GetInt(Text("keep"), Text("k"))) << "the previous sections stay: " << c.json;
        EXPECT_EQ(0, m_Config->GetInt(Text("a"), Text("k"))) << c.json;
    }
    // A null value is a value without text, as the section keeps it.
    m_Config->ParseJson(Text(R"({"n": {"none": null, "k": "2"}})"));
    // Reading 2 shows that the null beside it did not get the configuration refused; the null
    // entry itself then reads like a missing key.
    EXPECT_EQ(2, m_Config->GetInt(Text("n"), Text("k")));
    EXPECT_EQ(nullptr, m_Config->GetText(Text("n"), Text("none")));
    EXPECT_EQ(0, m_Config->GetInt(Text("n"), Text("none")));
}
} // namespace ConfigDataTests
