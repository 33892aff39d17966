// The terrain asset: its users and change messages, its stored form and the refusal of
// data the patch code cannot trust.
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"

#include <cstring>

class TerrainDataTest : public TerrainTest
{
protected:
    // Levels 0 (17 x 17, an odd number of heights), two splats, one tree, a 2 x 2 detail
    // grid whose first patch has three layers of 2 x 2 cells.
    TerrainData* MakeFilledData()
    {
        TerrainData* data = MakeTerrainData(0, Vector3f(2, 50, 3), [](int x, int z) { return int16_t(x * 100 + z); });
        data->SetName("Hills");
        SplatDatabase& splats = data->GetSplatDatabase();
        splats.GetSplatPrototypes().resize(2);
        splats.GetSplatPrototypes()[1].tileSize = Vector2f(4, 5);
        splats.GetAlphaTextures().resize(1);
        splats.SetAlphamapResolution(64);
        TreeStore& trees = data->GetTreeStore();
        trees.GetTreePrototypes().resize(1);
        TreeInstance tree;
        tree.position = Vector3f(0.25F, 0.5F, 0.75F);
        tree.color = ColorRGBA32(10, 20, 30, 40);
        trees.GetTreeInstances().push_back(tree);
        DetailDatabase& details = data->GetDetailDatabase();
        details.GetDetailPrototypes().resize(3);
        details.GetDetailPrototypes()[2].renderMode = kDetailBillboard;
        details.SetResolution(2, 2);
        DetailPatch& patch = details.GetPatches()[0];
        patch.layerIndices = {0, 1, 2};
        patch.numberOfObjects.assign(12, 3);
        patch.bounds = AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
        return data;
    }

    TerrainData* ReadBack(const std::vector<uint8_t>& bytes)
    {
        TerrainData* copy = m_Objects.Make<TerrainData>();
        EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
        return copy;
    }
};

namespace
{
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}
} // namespace

TEST_F(TerrainDataTest, UsersAreASetNotifiedInAscendingOrder)
{
    TerrainData* data = m_Objects.Make<TerrainData>();
    TerrainChangeRecorder* first = nullptr;
    TerrainChangeRecorder* second = nullptr;
    Zozez::GameObject* a = MakeUser("A", &first);
    Zozez::GameObject* b = MakeUser("B", &second);
    data->NotifyUsers(TreesChanged); // no users: nothing happens
    EXPECT_TRUE(first->flags.empty());

    EXPECT_TRUE(data->AddUser(a));
    EXPECT_FALSE(data->AddUser(a));
    EXPECT_TRUE(data->AddUser(b));
    EXPECT_TRUE(data->AddUser(nullptr)); // identifier 0
    EXPECT_TRUE(data->HasUser(nullptr));
    std::vector<int32_t> order;
    first->onChange = [&](int32_t) { order.push_back(a->GetInstanceID()); };
    second->onChange = [&](int32_t) { order.push_back(b->GetInstanceID()); };
    data->NotifyUsers(HeightmapChanged | TreesChanged);
    EXPECT_EQ(first->flags, (std::vector<int32_t>{3}));
    ASSERT_EQ(order.size(), 2U);
    EXPECT_LT(order[0], order[1]);

    EXPECT_EQ(data->RemoveUser(a), 1);
    EXPECT_EQ(data->RemoveUser(a), 0);
    EXPECT_FALSE(data->HasUser(a));
    EXPECT_TRUE(data->HasUser(b));
}

TEST_F(TerrainDataTest, DestructionTellsUsersWhileThePartsStillExist)
{
    TerrainData* data = MakeTerrainData(0, Vector3f(1, 1, 1), [](int, int) { return int16_t(0); });
    TerrainChangeRecorder* recorder = nullptr;
    data->AddUser(MakeUser("User", &recorder));
    int widthSeen = -1;
    recorder->onChange = [&](int32_t) { widthSeen = data->GetHeightmap().GetWidth(); };
    m_Objects.Forget(data->GetInstanceID());
    Object::UnregisterObject(data);
    EXPECT_EQ(recorder->flags, (std::vector<int32_t>{DataDestroyed}));
    EXPECT_EQ(widthSeen, 17);
}

TEST_F(TerrainDataTest, EmptyDataHasTheDocumentedLayout)
{
    TerrainData* data = m_Objects.Make<TerrainData>();
    const std::vector<uint8_t> bytes = WriteObjectBytes(*data);
    // name 4, splats 16, details 60, heightmap 44.
    ASSERT_EQ(bytes.size(), 124U);
    EXPECT_EQ(IntAt(bytes, 12), 512); // alphamap resolution
    EXPECT_EQ(IntAt(bytes, 16), 512); // base map resolution
    EXPECT_EQ(IntAt(bytes, 32), 8);   // patch samples
}

TEST_F(TerrainDataTest, ContentSurvivesAWriteAndReadWithPadding)
{
    TerrainData* data = MakeFilledData();
    const std::vector<uint8_t> bytes = WriteObjectBytes(*data);
    TerrainData* copy = ReadBack(bytes);
    EXPECT_FALSE(copy->WasRefused());
    EXPECT_STREQ(copy->GetName(), "Hills");
    EXPECT_EQ(copy->GetHeightmap().GetHeights(), data->GetHeightmap().GetHeights());
    EXPECT_EQ(copy->GetHeightmap().GetPrecomputedError(), data->GetHeightmap().GetPrecomputedError());
    EXPECT_EQ(copy->GetHeightmap().GetScale(), Vector3f(2, 50, 3));
    EXPECT_EQ(copy->GetSplatDatabase().GetSplatPrototypes()[1].tileSize.y, 5.0F);
    EXPECT_EQ(copy->GetSplatDatabase().GetAlphamapResolution(), 64);
    ASSERT_EQ(copy->GetTreeStore().GetTreeInstances().size(), 1U);
    EXPECT_EQ(copy->GetTreeStore().GetTreeInstances()[0].color, ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(copy->GetTreeStore().GetTreeInstances()[0].position.z, 0.75F);
    const DetailPatch& patch = copy->GetDetailDatabase().GetPatches()[0];
    EXPECT_EQ(patch.layerIndices, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(patch.numberOfObjects.size(), 12U);
    EXPECT_EQ(patch.bounds.m_Extent.z, 6.0F);
    EXPECT_EQ(copy->GetDetailDatabase().GetDetailPrototypes()[2].renderMode, kDetailBillboard);
    // 289 heights are followed by two bytes of padding: the stream stays 4-aligned.
    EXPECT_EQ(bytes.size() % 4, 0U);
}

TEST_F(TerrainDataTest, InconsistentDataIsRefusedAndLeftFlatAndEmpty)
{
    struct Case
    {
        const char* what;
        void (*spoil)(TerrainData&);
    };
    const Case cases[] = {
        {"heights", [](TerrainData& d) { d.GetHeightmap().GetHeights().pop_back(); }},
        {"errors", [](TerrainData& d) { d.GetHeightmap().GetPrecomputedError().push_back(0); }},
        {"splats", [](TerrainData& d) { d.GetSplatDatabase().GetSplatPrototypes().resize(129); }},
        {"alphamap resolution", [](TerrainData& d) { d.GetSplatDatabase().SetAlphamapResolution(0); }},
        {"patch grid", [](TerrainData& d) { d.GetDetailDatabase().GetPatches().pop_back(); }},
        {"layer", [](TerrainData& d) { d.GetDetailDatabase().GetPatches()[0].layerIndices[0] = 3; }},
        {"object counts", [](TerrainData& d) { d.GetDetailDatabase().GetPatches()[0].numberOfObjects.pop_back(); }},
        {"render mode", [](TerrainData& d) { d.GetDetailDatabase().GetDetailPrototypes()[0].renderMode = 3; }},
        {"atlas list", [](TerrainData& d) { d.GetDetailDatabase().GetPreloadTextureAtlasData().resize(1); }},
        {"scale", [](TerrainData& d) { d.GetHeightmap().SetScale(Vector3f(1, 0, 1)); }},
    };
    for (const Case& c : cases)
    {
        TerrainData* data = MakeFilledData();
        c.spoil(*data);
        const std::vector<uint8_t> bytes = WriteObjectBytes(*data);
        LogCapture log;
        TerrainData* copy = ReadBack(bytes);
        EXPECT_TRUE(copy->WasRefused()) << c.what;
        EXPECT_EQ(log.Count("Terrain data 'Hills' refused"), 1) << c.what;
        EXPECT_TRUE(copy->GetHeightmap().IsLayoutConsistent()) << c.what;
        EXPECT_EQ(copy->GetHeightmap().InterpolateHeight(0.5F, 0.5F), 0.0F) << c.what;
        EXPECT_TRUE(copy->GetSplatDatabase().GetSplatPrototypes().empty()) << c.what;
        EXPECT_EQ(copy->GetDetailDatabase().GetPatchCount(), 0) << c.what;
        EXPECT_TRUE(copy->Validate().empty()) << c.what;
    }
}

TEST_F(TerrainDataTest, TruncatedStreamsAreRefusedNotOverread)
{
    TerrainData* data = MakeFilledData();
    std::vector<uint8_t> bytes = WriteObjectBytes(*data);
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 5})
    {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        LogCapture log;
        TerrainData* copy = m_Objects.Make<TerrainData>();
        ReadObjectBytes(*copy, part);
        EXPECT_TRUE(copy->Validate().empty()) << cut;
        EXPECT_TRUE(copy->GetHeightmap().IsLayoutConsistent()) << cut;
    }
}
