// A configuration section as an ordered map of texts: source order kept, exact keys, the
// lists kept aligned by every change, and the errors of missing and repeated keys.

#include "tests/game/GameTestPlayer.h"
#include "tests/game/flow/FlowTestPlayer.h"

#include "game/flow/ConfigSection.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"

#include <functional>
#include <string>

namespace ConfigSectionTests
{
System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

// "key=value;" per pair, from the two lists.
std::string Pairs(ConfigSection* section)
{
    // Values are read at the keys' indexes, so a value list that slipped out of step shows up as
    // wrong pairs.
    std::string out;
    Managed::Array<System::String*>* keys = section->get_Keys();
    Managed::Array<System::String*>* values = section->get_Values();
    for (int32_t i = 0; i < keys->Length(); ++i)
        out += Managed::ToUtf8(keys->Data()[i]) + "=" +
               (values->Data()[i] != nullptr ? Managed::ToUtf8(values->Data()[i]) : "<null>") + ";";
    return out;
}

// The sections are managed objects, so the player has to be started before a test creates one.
class ConfigSectionTest : public GameTest
{
protected:
    void SetUp() override { StartFlowTestPlayer(); }
};

TEST_F(ConfigSectionTest, ADictionaryKeepsItsOrderAndOnlyTextsAreTaken)
{
    // The keys are deliberately unsorted: sorting would give a, b, c instead of b, a, c.
    ConfigSection* section =
        ConfigSection::FromDictionary(Text("Rewards"), Json::DecodeTable(Text(R"({"b": "2", "a": "1", "c": "3"})")));
    EXPECT_EQ("Rewards", Managed::ToUtf8(section->get_Name()));
    EXPECT_EQ("b=2;a=1;c=3;", Pairs(section));
    EXPECT_EQ(3, section->get_Count());

    // Position 0 means the raised text begins with the exception's type name. In the first case a
    // good text comes before the number, and one bad value is still enough to refuse the
    // dictionary.
    for (const char* json : {R"({"a": "1", "n": 5})", R"({"t": true})", R"({"o": {}})"})
        EXPECT_EQ(0u, RaisedBy([&] { ConfigSection::FromDictionary(Text("s"), Json::DecodeTable(Text(json))); })
                          .find("System.InvalidCastException"))
            << json;

    // Any dictionary of texts: a section's own table reads back in the same order.
    ConfigSection* copy = ConfigSection::FromDictionary(Text("Copy"), section->ToDictionary());
    EXPECT_EQ("b=2;a=1;c=3;", Pairs(copy));
    // A key that is not a text is refused as a value is.
    using ObjectTable = System::Collections::Generic::Dictionary<System::Object*, System::Object*>;
    // The declared types are plain objects, so acceptance depends on what the entries really hold.
    // The same table is accepted with one text pair and refused once the boxed 7 is added as a
    // key, so the accepting check has to come first.
    ObjectTable* objects = ObjectTable::New();
    objects->Add(Text("k"), Text("v"));
    EXPECT_EQ("k=v;", Pairs(ConfigSection::FromDictionary(Text("o"), objects)));
    // Boxing takes the address of the value, so it needs a named variable.
    const int32_t seven = 7;
    objects->Add(Managed::Box(Managed::ClassOf<int32_t>(), &seven), Text("seven"));
    using NumberTable = System::Collections::Generic::Dictionary<int32_t, System::String*>;
    NumberTable* numbers = NumberTable::New();
    numbers->Add(1, Text("one"));
    const std::function<void()> refused[] = {
        [&] { ConfigSection::FromDictionary(Text("o"), objects); },
        [&] { ConfigSection::FromDictionary(Text("n"), numbers); },
    };
    for (const auto& read : refused)
        EXPECT_EQ(0u, RaisedBy(read).find("System.InvalidCastException"));
}

TEST_F(ConfigSectionTest, ChangesKeepKeysAndValuesAlignedAndKeysExact)
{
    ConfigSection* section = ConfigSection::Create(Text("s"));
    section->Add(Text("Reward"), Text("10"));
    section->Add(Text("Middle"), Text("20"));
    section->Add(Text("Last"), Text("30"));
    EXPECT_FALSE(section->ContainsKey(Text("reward"))) << "keys are compared exactly";
    section->Add(Text("reward"), Text("lower"));
    EXPECT_EQ("10", Managed::ToUtf8(section->GetValue(Text("Reward"))));

    // Both lists must close the gap together. If only the keys moved up, "Last" would pair with 20
    // instead of 30.
    section->Remove(Text("Middle"));
    EXPECT_EQ("Reward=10;Last=30;reward=lower;", Pairs(section));
    section->SetValue(Text("Last"), Text("31"));
    // Renaming an absent key does nothing, unlike get, set and remove, which raise an error for
    // one.
    section->RenameKey(Text("absent"), Text("x"));
    // The renamed key keeps its place and its value: "Final" stays second with 31.
    section->RenameKey(Text("Last"), Text("Final"));
    EXPECT_EQ("Reward=10;Final=31;reward=lower;", Pairs(section));

    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* exception;
    };
    // "Last" is gone since the rename, so the first three calls miss, while "Final" now exists and
    // cannot be added again.
    const Case cases[] = {
        {"get", [&] { section->GetValue(Text("Last")); }, "System.Collections.Generic.KeyNotFoundException"},
        {"set", [&] { section->SetValue(Text("Last"), Text("1")); }, "System.Collections.Generic.KeyNotFoundException"},
        {"remove", [&] { section->Remove(Text("Last")); }, "System.Collections.Generic.KeyNotFoundException"},
        {"add", [&] { section->Add(Text("Final"), Text("again")); }, "System.ArgumentException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(0u, RaisedBy(c.call).find(c.exception)) << c.what;
    EXPECT_EQ("Reward=10;Final=31;reward=lower;", Pairs(section)) << "failed calls change nothing";

    ConfigSection::TextTable* table = section->ToDictionary();
    EXPECT_EQ(3, table->get_Count());
    EXPECT_EQ("31", Managed::ToUtf8(table->get_Item(Text("Final"))));
    // The rename itself raises nothing and leaves two "Reward" keys; the clash surfaces when the
    // dictionary is built. This stays the last step because the section holds a repeated key from
    // here on.
    section->RenameKey(Text("reward"), Text("Reward"));
    EXPECT_EQ(0u, RaisedBy([&] { section->ToDictionary(); }).find("System.ArgumentException"))
        << "a rename onto an existing key";
}
} // namespace ConfigSectionTests
