// The game data's part prefabs found by part type and by the type's name, its special levels
// found by name, and the part table read from its text: skipped lines, values in the
// invariant culture, and the failures of a malformed value, a prefab named twice or a
// missing table text.

#include "tests/game/flow/FlowTestPlayer.h"
#include "tests/game/FieldOf.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "tests/managed/engine/RaisedBy.h"

#include <string>

namespace GameFlowTests
{
namespace GameDataCases
{
System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

class GameDataTest : public GameFlowTest
{
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        // The test keeps two handles on one asset: m_Table is the native object whose text the
        // tests set, and m_Data gets its managed wrapper. A new SetScriptText is therefore seen by
        // the next LoadPartTable without assigning partTableText again.
        m_Table = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Table->Reset();
        m_Made.push_back(m_Table->GetInstanceID());
        m_Data->partTableText = static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(m_Table));
        // A prefab without a part component stands first in the list, so each lookup that reaches
        // the wheel or the engine has to pass over it.
        m_Data->partPrefabs->Add(Make("no part"));
        m_Wheel = AddPrefab<WheelPart>("wheel", 3);
        m_Engine = AddPrefab<ContraptionPart>("engine", 7);
    }

    // Prefabs are appended in call order, and GetPart depends on that order when two prefabs share
    // a type.
    template <class Part> ZozezEngine::GameObject* AddPrefab(const char* name, int32_t type)
    {
        ZozezEngine::GameObject* prefab = Make(name);
        prefab->AddComponent<Part>()->partType = type;
        m_Data->partPrefabs->Add(prefab);
        return prefab;
    }

    // The table's two values of the prefab, as "a b", or "none".
    std::string Entry(ZozezEngine::GameObject* prefab)
    {
        // The pointer is filled by TryGetPartEntry and is read only after it returned true.
        PartTableEntry* entry = nullptr;
        if (!m_Data->TryGetPartEntry(prefab, entry))
            return "none";
        return std::to_string(entry->valueA) + " " + std::to_string(entry->valueB);
    }

    ::TextAsset* m_Table = nullptr;
    ZozezEngine::GameObject* m_Wheel = nullptr;
    ZozezEngine::GameObject* m_Engine = nullptr;
};

TEST_F(GameDataTest, PrefabsAreFoundByPartTypeAndByItsName)
{
    EXPECT_EQ(m_Engine, m_Data->GetPart(7));
    EXPECT_EQ(m_Wheel, m_Data->GetPart(3)) << "a part class derived from the part base";
    EXPECT_EQ(nullptr, m_Data->GetPart(9));
    // The text is matched against the name of the part type, not the prefab object's name, which
    // is "wheel" in lower case.
    EXPECT_EQ(m_Wheel, m_Data->FindPartPrefab(Text("Wheel")));
    EXPECT_EQ(nullptr, m_Data->FindPartPrefab(Text("3"))) << "a named type is found by its name only";
    // Type 12 has no name of its own, so its number serves as its name and "12" finds it, while
    // "3" does not find the named wheel type.
    ZozezEngine::GameObject* numbered = AddPrefab<ContraptionPart>("numbered", 12);
    EXPECT_EQ(numbered, m_Data->FindPartPrefab(Text("12")));
    AddPrefab<ContraptionPart>("second engine", 7);
    EXPECT_EQ(m_Engine, m_Data->GetPart(7)) << "the first prefab of a type";
}

TEST_F(GameDataTest, ASpecialLevelIsTheFirstReferenceOfItsName)
{
    // Appends a reference to the special levels and returns it, so the order of the calls is the
    // order searched. A null name stays null and does not become an empty text.
    auto reference = [&](const char* name)
    {
        auto* made = Managed::New<LevelReference>();
        made->name = name != nullptr ? Text(name) : nullptr;
        m_Data->specialLevels->Add(made);
        return made;
    };
    // The null entry and the nameless reference come before the matches, so the search must step
    // over both to reach "bonus".
    m_Data->specialLevels->Add(nullptr);
    reference(nullptr);
    LevelReference* first = reference("bonus");
    LevelReference* other = reference("secret");
    reference("bonus");
    EXPECT_EQ(first, m_Data->FindSpecialLevel(Text("bonus")));
    EXPECT_EQ(other, m_Data->FindSpecialLevel(Text("secret")));
    EXPECT_EQ(nullptr, m_Data->FindSpecialLevel(Text("absent")));
}

TEST_F(GameDataTest, ThePartTableReadsQualifyingLinesAfterTheHeading)
{
    // Of the lines after the heading, Wheel counts despite its carriage return and Engine despite
    // its fourth field. Rocket names no prefab here, the bare Engine has no values and the last
    // line is blank, which leaves two entries.
    m_Table->SetScriptText("Wheel 9 9\nWheel 1.5 2\r\nEngine 0.25 4 extra\nRocket 1 2\nEngine\n   \n");
    m_Data->LoadPartTable();
    // Were the heading read as data, Wheel would occur twice and the load would fail like the
    // duplicate further down.
    EXPECT_EQ(std::to_string(1.5F) + " " + std::to_string(2.0F), Entry(m_Wheel)) << "the first line is a heading";
    EXPECT_EQ(std::to_string(0.25F) + " " + std::to_string(4.0F), Entry(m_Engine));
    EXPECT_EQ(2, FieldOf<GameData::PartTable*>(m_Data, "partTable")->get_Count());

    m_Table->SetScriptText("name a b\n");
    m_Data->LoadPartTable();
    EXPECT_EQ(0, FieldOf<GameData::PartTable*>(m_Data, "partTable")->get_Count()) << "each load starts a new table";

    // Two spaces split the line into "Wheel", "1", "" and "2", so the second value is an empty
    // text that cannot be parsed.
    m_Table->SetScriptText("name a b\nWheel 1  2\n");
    EXPECT_EQ(0u, RaisedBy([&] { m_Data->LoadPartTable(); }).rfind("System.FormatException", 0))
        << "fields are split at every space";
    // In the invariant culture the comma separates groups of digits, so "1,5" is read as 15 and
    // raises nothing. The failure comes from the next line, which adds Wheel a second time.
    m_Table->SetScriptText("name a b\nWheel 1,5 2\nWheel 3 4\n");
    EXPECT_EQ(0u, RaisedBy([&] { m_Data->LoadPartTable(); }).rfind("System.ArgumentException", 0));
    m_Data->partTableText = nullptr;
    EXPECT_EQ(0u, RaisedBy([&] { m_Data->LoadPartTable(); }).rfind("System.NullReferenceException", 0))
        << "without a table text";
    // The load before this one had already entered a Wheel when it failed, so a count of 0 shows
    // that the old table was replaced.
    EXPECT_EQ(0, FieldOf<GameData::PartTable*>(m_Data, "partTable")->get_Count())
        << "the new empty table is made before the failure";
}

// The asset reads its table as it is enabled: a copy made of it (loaded, so enabled) comes
// with the table of its text.
TEST_F(GameDataTest, TheAssetReadsItsPartTableAsItIsEnabled)
{
    // LoadPartTable is not called in this test, so the entry found in the copy can only come from
    // the copy being enabled.
    m_Table->SetScriptText("name a b\nWheel 1.5 2\n");
    auto* copy = static_cast<GameData*>(ZozezEngine::Object::Instantiate(m_Data));
    ASSERT_NE(nullptr, copy);
    m_Made.push_back(copy->GetInstanceID());
    PartTableEntry* entry = nullptr;
    ASSERT_TRUE(copy->TryGetPartEntry(m_Wheel, entry));
    EXPECT_FLOAT_EQ(1.5F, entry->valueA);
    EXPECT_FLOAT_EQ(2.0F, entry->valueB);
}
} // namespace GameDataCases
} // namespace GameFlowTests
