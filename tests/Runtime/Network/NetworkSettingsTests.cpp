// The network manager's serialized settings: field names and types, and a GUID met
// twice keeping its first prefab.
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"
#include "tests/support/ObjectBytes.h"

#include <algorithm>
#include <cstring>

using NetworkSettingsTest = NetworkTest;

// Looks for each setting as a substring of a described node, so a node may carry more text around
// the expected name and type.
TEST_F(NetworkSettingsTest, TypeTreeNamesTheThreeSettings)
{
    NetworkManager* m = MakeManager();
    std::vector<std::string> nodes = DescribeTypeTreeNodes(*m);
    for (const char* expected : {"m_DebugLevel:int", "m_Sendrate:float", "m_AssetToPrefab:map", "first:GUID",
                                 "data[0]:unsigned int", "data[3]:unsigned int", "second:PPtr<GameObject>"})
        EXPECT_NE(std::find_if(nodes.begin(), nodes.end(),
                               [&](const std::string& n) { return n.find(expected) != std::string::npos; }),
                  nodes.end())
            << expected;
}

// Writes one manager to bytes and reads them into two others: first unchanged, then with the
// second GUID overwritten. The patch relies on the entry for low being written before the one for
// high.
TEST_F(NetworkSettingsTest, SettingsRoundTripAndADuplicateGuidKeepsTheFirstPrefab)
{
    NetworkManager* source = MakeManager();
    Zozez::GameObject* first = CreateGameObject("First", "Transform", nullptr);
    Zozez::GameObject* second = CreateGameObject("Second", "Transform", nullptr);
    m_Objects.Keep(first);
    m_Objects.Keep(second);
    source->SetDebugLevel(2);
    source->SetSendRate(20);
    NetworkAssetGUID low, high;
    low.data[0] = 1;
    high.data[0] = 2;
    source->GetAssetToPrefab()[low] = PPtr<Zozez::GameObject>(first);
    source->GetAssetToPrefab()[high] = PPtr<Zozez::GameObject>(second);
    std::vector<uint8_t> bytes = WriteObjectBytes(*source);
    // The first 12 bytes are the int debug level, the float send rate and the entry count of the
    // map, 4 bytes each.
    ASSERT_GT(bytes.size(), 12u);

    NetworkManager* copy = MakeManager();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetDebugLevel(), 2);
    EXPECT_EQ(copy->GetSendRate(), 20.0f);
    ASSERT_EQ(copy->GetAssetToPrefab().size(), 2u);
    EXPECT_EQ(copy->GetAssetToPrefab()[high].GetInstanceID(), second->GetInstanceID());

    // The second entry's GUID made equal to the first one's: the first prefab wins.
    size_t entry = (bytes.size() - 12) / 2;
    // Both entries have the same size, so half of what follows the 12 bytes is one entry. Each
    // starts with its GUID, four 4-byte words, so 16 bytes are copied and the second prefab
    // reference stays as it was.
    std::memcpy(bytes.data() + 12 + entry, bytes.data() + 12, 16);
    NetworkManager* duplicate = MakeManager();
    ReadObjectBytes(*duplicate, bytes);
    ASSERT_EQ(duplicate->GetAssetToPrefab().size(), 1u);
    // The size is checked first because indexing with a GUID that is not in the map would add an
    // entry.
    EXPECT_EQ(duplicate->GetAssetToPrefab()[low].GetInstanceID(), first->GetInstanceID());
}
