// Tags, layers and sorting layers: reading and writing the TagManager and the lookups over its tables.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/Runtime/BaseClasses/TransferDoubles.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "foundation/Logging/LogAssert.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

// Each test gets a newly produced manager that is also registered in the manager context. The
// lookups under test, such as StringToTag and LayerToName, are free functions that take no
// manager, so their tables have to be cleaned up apart from the object.
class TagManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Destroying comes first, so a manager left by an earlier test is gone before the new one
        // takes its place in the context.
        DestroyAllManagers();
        m_Manager = static_cast<TagManager*>(Produce(kClassIDTagManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInContext(ManagerContext::kTagManager, m_Manager);
    }
    void TearDown() override
    {
        // Destroying the managers is followed by a table reset, because tags and layers registered
        // by this test would otherwise answer lookups in the next one.
        DestroyAllManagers();
        ResetTagsAndLayers();
    }

    // Reads the manager from the fields a data file would hold.
    void Read(const std::vector<std::string>& tags, const std::map<int, std::string>& layers,
              const std::vector<SortingLayerEntry>& sorting)
    {
        // Layers missing from the map stay as empty strings, which is how an unnamed layer is
        // passed. The keys index the array directly, so they must lie from 0 to kLayerTableSize -
        // 1.
        std::string layerNames[kLayerTableSize];
        for (const auto& layer : layers)
            layerNames[layer.first] = layer.second;
        m_Manager->ApplyReadTagsAndLayers(tags, layerNames, sorting);
    }

    TagManager* m_Manager = nullptr;
};

TEST_F(TagManagerTest, UserTagsAreNumberedFrom20000AfterTheBuiltInOnes)
{
    Read({"A", "B"}, {}, {});
    EXPECT_EQ(StringToTag("A"), 20000);
    EXPECT_EQ(StringToTag("B"), 20001);
    EXPECT_EQ(StringToTag("Untagged"), 0);
    EXPECT_EQ(TagToString(6), "Player");
    // An unknown name answers -1, while an unused number such as 4, which lies among the built-in
    // ones, answers an empty name.
    EXPECT_EQ(StringToTag("Neither"), -1);
    EXPECT_EQ(TagToString(4), "");
}

TEST_F(TagManagerTest, AUserTagNamedLikeABuiltInOneKeepsTheBuiltInNumber)
{
    LogCapture capture;
    Read({"Player"}, {}, {});
    EXPECT_EQ(capture.Count("Default GameObject Tag: Player already registered"), 1);
    // The two directions differ after the conflict: the name still leads to 6, yet number 20000 is
    // given the name as well.
    EXPECT_EQ(StringToTag("Player"), 6);
    EXPECT_EQ(TagToString(20000), "Player");
}

TEST_F(TagManagerTest, WrittenTagListEndsWithAnEmptyNameThatReadsBackAsATag)
{
    Read({"A", "B"}, {}, {});
    WriteTransferDouble writer;
    m_Manager->Transfer(writer);
    EXPECT_EQ(writer.fields[0].name, "tags");
    EXPECT_EQ(writer.fields[0].metaFlags, 0x800u);
    // The written list holds the user tags alone, without the built-in ones, followed by one empty
    // name.
    EXPECT_EQ(TagManager::BuildTagListForWrite(), (std::vector<std::string>{"A", "B", ""}));

    ReadTransferDouble reader(writer.bytes);
    m_Manager->Transfer(reader);
    EXPECT_EQ(reader.position, writer.bytes.size());
    // The closing empty name is third in the list, so it is registered as 20000 + 2.
    EXPECT_EQ(StringToTag(""), 20002);
    EXPECT_EQ(StringToTag("B"), 20001);
    // A list that already ends with an empty name gets no second one.
    EXPECT_EQ(TagManager::BuildTagListForWrite(), (std::vector<std::string>{"A", "B", ""}));
}

TEST_F(TagManagerTest, LayerFieldsAreNamedByRangeAndBuiltInNamesCannotBeChanged)
{
    EXPECT_EQ(TagManager::LayerFieldName(7), "Builtin Layer 7");
    EXPECT_EQ(TagManager::LayerFieldName(8), "User Layer 8");
    // Layers 0 and 3 lie in the built-in range, so both names are dropped: 0 stays Default and 3
    // stays unnamed. Layer 9 is a user layer and takes its name. The search for an empty name
    // passes over 3 and stops at 8.
    Read({}, {{3, "Hidden"}, {0, "Renamed"}, {9, "Wheels"}}, {});
    EXPECT_EQ(LayerToName(3), "");
    EXPECT_EQ(NameToLayer("Hidden"), -1);
    EXPECT_EQ(LayerToName(0), "Default");
    EXPECT_EQ(NameToLayer("Wheels"), 9);
    EXPECT_EQ(NameToLayer("Ignore Raycast"), 2);
    // The empty name maps to the lowest unnamed user layer.
    EXPECT_EQ(NameToLayer(""), 8);
}

TEST_F(TagManagerTest, EmptyNameHasNoLayerWhenEveryUserLayerIsNamed)
{
    std::map<int, std::string> layers;
    for (int i = kFirstUserLayer; i < kLayerTableSize; ++i)
        layers[i] = "L" + std::to_string(i);
    Read({}, layers, {});
    EXPECT_EQ(NameToLayer(""), -1);
}

TEST_F(TagManagerTest, LayerIndexOutOfBoundsIsLoggedAndAnsweredEmpty)
{
    LogCapture capture;
    // Index 31 is still valid and merely unnamed, so the answer is empty with nothing logged.
    // Index 32 gives the same answer but logs, and the log is what tells the two apart.
    EXPECT_EQ(LayerToName(31), "");
    EXPECT_EQ(capture.Text(), "");
    EXPECT_EQ(LayerToName(32), "");
    EXPECT_EQ(capture.Count("Layer index out of bounds"), 1);
}

TEST_F(TagManagerTest, SortingLayerIndicesCountFromTheDefaultLayer)
{
    // Entries hold a name, a user ID and a unique ID. An index is the position in the list minus
    // the position of Default: B is 0 - 1 = -1, Default is 0 and F is 2 - 1 = 1.
    Read({}, {}, {{"B", 5, 50}, {"Default", 0, 0}, {"F", 7, 70}});
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerPosition(), 1);
    EXPECT_EQ(GetSortingLayerUserIDFromIndex(-1), 5u);
    EXPECT_EQ(GetSortingLayerUserIDFromIndex(1), 7u);
    // Index 2 would be position 3, past the end, and answers 0. Unknown names and IDs below answer
    // 0 too, the same value as Default, so a caller can't tell a miss from Default.
    EXPECT_EQ(GetSortingLayerUserIDFromIndex(2), 0u);
    EXPECT_EQ(GetSortingLayerIndexFromName("F"), 1);
    EXPECT_EQ(GetSortingLayerIndexFromName("B"), -1);
    EXPECT_EQ(GetSortingLayerIndexFromName("Nope"), 0);
    EXPECT_EQ(GetSortingLayerIndexFromName(""), 0);
    EXPECT_EQ(GetSortingLayerIndexFromUniqueID(50), -1);
    EXPECT_EQ(GetSortingLayerIndexFromUniqueID(0), 0);
    EXPECT_EQ(GetSortingLayerIndexFromUniqueID(99), 0);
    EXPECT_EQ(GetSortingLayerUniqueIDFromUserID(7), 70u);
    EXPECT_EQ(GetSortingLayerUniqueIDFromUserID(8), 0u);
}

TEST_F(TagManagerTest, ListWithoutDefaultGetsItInsertedAtTheFront)
{
    Read({}, {}, {{"Back", 3, 30}, {"Front", 4, 40}});
    ASSERT_EQ(m_Manager->GetSortingLayers().size(), 3u);
    EXPECT_EQ(m_Manager->GetSortingLayers()[0].name, "Default");
    EXPECT_EQ(GetSortingLayerIndexFromName("Default"), 0);
    EXPECT_EQ(GetSortingLayerIndexFromName("Back"), 1);
    EXPECT_EQ(GetSortingLayerIndexFromName("Front"), 2);
}

TEST_F(TagManagerTest, SortingLayersRoundTripThroughTheTransfer)
{
    Read({"A"}, {{12, "Water2"}}, {{"B", 5, 50}, {"Default", 0, 0}});
    WriteTransferDouble writer;
    m_Manager->Transfer(writer);
    // Clearing the tables between writing and reading proves that the values checked afterwards
    // come from the bytes and were not simply left in place.
    ResetTagsAndLayers();
    EXPECT_EQ(m_Manager->GetSortingLayers().size(), 1u) << "a reset keeps only Default";
    EXPECT_EQ(NameToLayer("Water2"), -1);

    ReadTransferDouble reader(writer.bytes);
    m_Manager->Transfer(reader);
    EXPECT_EQ(NameToLayer("Water2"), 12);
    EXPECT_EQ(StringToTag("A"), 20000);
    ASSERT_EQ(m_Manager->GetSortingLayers().size(), 2u);
    EXPECT_EQ(m_Manager->GetSortingLayers()[0].uniqueID, 50u);
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerPosition(), 1);
}

TEST_F(TagManagerTest, RegistrationConflictsAreLoggedAgainstTheTagManager)
{
    // Static so that the handler, a lambda without captures, can still reach it. It therefore
    // outlives the test and is cleared in case the test runs again in the same process.
    static std::vector<int> s_Contexts;
    Read({}, {}, {});
    s_Contexts.clear();
    SetLogEntryHandler([](const char*, int, const char*, int, uint32_t, int instanceID, int) {
        s_Contexts.push_back(instanceID);
    });
    LogCapture capture;
    // The first two calls reuse a taken number and change nothing. The third reuses a taken name:
    // number 20 receives it, but looking up the name still gives 4.
    RegisterTag(6, "Another");
    RegisterLayer(4, "Lake");
    RegisterLayer(20, "Water");
    SetLogEntryHandler(nullptr);
    EXPECT_EQ(capture.Count("Default GameObject Tag for name: Another already registered"), 1);
    EXPECT_EQ(capture.Count("Default GameObject BitMask for name: Lake already registered"), 1);
    EXPECT_EQ(capture.Count("Default GameObject BitMask: Water already registered"), 1);
    // Three conflicts give three entries, and each carries the manager's instance ID as its
    // context.
    EXPECT_EQ(s_Contexts, std::vector<int>(3, m_Manager->GetInstanceID()));
    EXPECT_EQ(LayerToName(4), "Water");
    EXPECT_EQ(LayerToName(20), "Water");
    EXPECT_EQ(NameToLayer("Water"), 4);
}
