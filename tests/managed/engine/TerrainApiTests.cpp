// The terrain's script API as scripts use it: the native terrain made on first need with
// every setting, the script's value winning over the native one, height sampling over the
// collider a body lands on, the active terrains, and handles that fail softly once freed.

#include "tests/managed/engine/PhysicsApiTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Terrain/NativeTerrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "managed/engine/Terrain.h"
#include "managed/engine/calls/TerrainCalls.h"
#include "platform/runtime/InternalCalls.h"
#include "tests/support/LogCapture.h"

#include <cmath>

namespace TerrainApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

class TerrainApiTest : public PhysicsApiTest
{
protected:
    void TearDown() override
    {
        for (int32_t id : m_Made)
            if (::Object* object = ::Object::IDToPointer(id))
                DestroyObjectHighLevel(object, true);
        PhysicsApiTest::TearDown();
        for (int32_t id : m_Data)
            if (::Object* object = ::Object::IDToPointer(id))
                ::Object::UnregisterObject(object);
    }

    // 65 x 65 samples 2 m apart, rising along x, as a script object.
    ZozezEngine::TerrainData* MakeData()
    {
        ::TerrainData* data =
            static_cast<::TerrainData*>(Produce(::TerrainData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        data->Reset();
        data->AwakeFromLoad(kAwakeCreatedFromCode);
        m_Data.push_back(data->GetInstanceID());
        Heightmap& heightmap = data->GetHeightmap();
        heightmap.SetScale(Vector3f(2, 30, 2));
        heightmap.SetResolution(2);
        for (int x = 0; x < 65; ++x)
            for (int z = 0; z < 65; ++z)
                heightmap.GetHeights()[size_t(x) * 65 + size_t(z)] = int16_t(100 * x + 3000);
        std::vector<int> refreshed;
        heightmap.RefreshStalePatches(refreshed);
        m_Native = data;
        return reinterpret_cast<ZozezEngine::TerrainData*>(ScriptingWrapperFor(data));
    }

    ::TerrainData* m_Native = nullptr;
    std::vector<int32_t> m_Data;
    std::vector<int32_t> m_Made;
};

TEST_F(TerrainApiTest, FirstUseMakesTheNativeTerrainAndTheScriptValueWins)
{
    auto* terrain = Make("Terrain")->AddComponent<Terrain>();
    terrain->m_TreeDistance = 321.0F; // a field set before the native terrain exists
    const float distance = terrain->get_treeDistance();
    EXPECT_EQ(distance, 321.0F);
    NativeTerrain* native = NativeTerrain::Resolve(terrain->m_TerrainInstance);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetTreeDistance(), 321.0F);
    EXPECT_EQ(native->GetBasemapDistance(), 1000.0F);
    EXPECT_EQ(native->GetComponentInstanceID(), terrain->GetInstanceID());

    // Changed behind the script's back: the next read puts the script's value back.
    native->SetHeightmapPixelError(99.0F);
    EXPECT_EQ(terrain->get_heightmapPixelError(), 5.0F);
    EXPECT_EQ(native->GetHeightmapPixelError(), 5.0F);
    terrain->set_detailObjectDensity(3.0F);
    EXPECT_EQ(native->GetDetailObjectDensity(), 1.0F); // clamped natively
    terrain->set_editorRenderFlags(3);
    EXPECT_EQ(terrain->get_editorRenderFlags(), 3);
    // The lightmap size of a native terrain stays the one it was made with.
    Calls::Terrain_Internal_SetLightmapSize(terrain, terrain->m_TerrainInstance, 512);
    EXPECT_EQ(native->GetLightmapSize(), 1024);
}

TEST_F(TerrainApiTest, OlderNamesReachTheSameSettings)
{
    auto* terrain = Make("Terrain")->AddComponent<Terrain>();
    terrain->set_splatmapDistance(250.0F);
    EXPECT_EQ(terrain->get_basemapDistance(), 250.0F);
    terrain->set_basemapDistance(300.0F);
    EXPECT_EQ(terrain->get_splatmapDistance(), 300.0F);
    terrain->SetLightmapIndex(4);
    EXPECT_EQ(terrain->get_lightmapIndex(), 4);
    EXPECT_EQ(NativeTerrain::Resolve(terrain->m_TerrainInstance)->GetLightmapIndex(), 4);

    for (const char* accessor : {"get_splatmapDistance", "set_splatmapDistance"})
    {
        SCOPED_TRACE(accessor);
        const Managed::Method* method =
            Managed::FindMethod(Managed::ClassOf<Terrain>(), accessor, std::string(accessor)[0] == 'g' ? 0 : 1, 0);
        ASSERT_NE(method, nullptr);
        ASSERT_EQ(method->m_Attributes.size(), 1u);
        const Managed::CustomAttribute& marker = method->m_Attributes[0];
        ASSERT_EQ(marker.m_Class, Managed::ClassOf<System::ObsoleteAttribute>());
        auto* obsolete = static_cast<System::ObsoleteAttribute*>(Managed::NewObject(marker.m_Class));
        marker.m_Init(obsolete);
        EXPECT_EQ(Managed::ToUtf8(obsolete->get_Message()), "use basemapDistance");
    }
}

TEST_F(TerrainApiTest, BodiesLandWhereSampleHeightSays)
{
    ZozezEngine::TerrainData* data = MakeData();
    GameObject* owner = Make("Terrain", Vector3(-20, 2, -30));
    auto* terrain = owner->AddComponent<Terrain>();
    auto* collider = owner->AddComponent<ZozezEngine::TerrainCollider>();
    collider->set_terrainData(data);
    terrain->set_terrainData(data);
    EXPECT_TRUE(Object::op_Equality(collider->get_terrainData(), data));
    EXPECT_FALSE(data->HasUser(owner)); // storing the data does nothing else
    terrain->set_enabled(false);
    terrain->set_enabled(true);
    EXPECT_TRUE(data->HasUser(owner)); // the enabled terrain registered its game object

    auto* ball = Make("Ball", Vector3(-20 + 50, 30, -30 + 64));
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>()->set_radius(0.5F);
    for (int i = 0; i < 150; ++i)
        RunPhysicsFrame();
    const Vector3 p = ball->get_transform()->get_position();
    // A slope of 100 samples per 2 m sample step over 30 / 32766 m: about 4.6%.
    const float slope = 100.0F * 30.0F / 32766.0F / 2.0F;
    const float expected = 2.0F + terrain->SampleHeight(p) + 0.5F * std::sqrt(1.0F + slope * slope);
    EXPECT_NEAR(p.y, expected, 0.06F);
    EXPECT_NEAR(terrain->SampleHeight(Vector3(-20, 0, -30)), 3000.0F * 30.0F / 32766.0F, 1e-3F);

    // Trees added from scripts stand on the ground of the data.
    ZozezEngine::TreeInstance tree;
    tree.position = Vector3(0.5F, 0, 0.5F);
    tree.widthScale = tree.heightScale = 1.0F;
    tree.index = 0;
    m_Native->GetTreeStore().GetTreePrototypes().resize(1);
    terrain->AddTreeInstance(tree);
    ASSERT_EQ(m_Native->GetTreeStore().GetTreeInstances().size(), 1U);
    EXPECT_NEAR(m_Native->GetTreeStore().GetTreeInstances()[0].position.y, 6200.0F / 32766.0F, 1e-4F);
    terrain->RemoveTrees(Vector2(0.5F, 0.5F), 0.01F, -1);
    EXPECT_TRUE(m_Native->GetTreeStore().GetTreeInstances().empty());
}

TEST_F(TerrainApiTest, ActiveTerrainsFollowEnablingOrder)
{
    auto* a = Make("A")->AddComponent<Terrain>();
    auto* b = Make("B")->AddComponent<Terrain>();
    EXPECT_EQ(Terrain::get_activeTerrain(), b);
    Managed::Array<Terrain*>* all = Terrain::get_activeTerrains();
    ASSERT_EQ(all->Length(), 2);
    EXPECT_EQ((*all)[0], a);
    EXPECT_EQ((*all)[1], b);
    b->set_enabled(false);
    EXPECT_EQ(Terrain::get_activeTerrain(), nullptr);
    EXPECT_EQ(Terrain::get_activeTerrains()->Length(), 1);
    a->set_enabled(false);
    a->set_enabled(true);
    EXPECT_EQ(Terrain::get_activeTerrain(), a);
}

TEST_F(TerrainApiTest, ReadyMadeTerrainsAndReconnection)
{
    ZozezEngine::TerrainData* data = MakeData();
    GameObject* made = Terrain::CreateTerrainGameObject(data);
    m_Made.push_back(made->GetInstanceID());
    auto* terrain = made->GetComponent<Terrain>();
    auto* collider = made->GetComponent<ZozezEngine::TerrainCollider>();
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(Object::op_Equality(collider->get_terrainData(), data));
    EXPECT_TRUE(data->HasUser(made));
    EXPECT_EQ(Terrain::get_activeTerrain(), terrain);

    // Data that lost its user: the terrain is enabled again and becomes the active one.
    auto* other = Make("Other")->AddComponent<Terrain>();
    EXPECT_EQ(Terrain::get_activeTerrain(), other);
    m_Native->RemoveUser(static_cast<Zozez::GameObject*>(::Object::IDToPointer(made->GetInstanceID())));
    // A terrain without data drops out of the list.
    Terrain::ReconnectTerrainData();
    EXPECT_EQ(Terrain::get_activeTerrain(), terrain);
    EXPECT_TRUE(data->HasUser(made));
    Managed::Array<Terrain*>* all = Terrain::get_activeTerrains();
    ASSERT_EQ(all->Length(), 1);
    EXPECT_EQ((*all)[0], terrain);
}

TEST_F(TerrainApiTest, FreedHandlesFailSoftly)
{
    auto* terrain = Make("Terrain")->AddComponent<Terrain>();
    const intptr_t handle = terrain->get_terrainInstance();
    terrain->OnDestroy();
    EXPECT_EQ(terrain->m_TerrainInstance, 0);
    EXPECT_EQ(NativeTerrain::Resolve(handle), nullptr);
    using Get = float (*)(Terrain*, intptr_t);
    auto get = reinterpret_cast<Get>(Managed::ResolveInternalCall("ZozezEngine.Terrain::Internal_GetTreeDistance(System.IntPtr)"));
    ASSERT_NE(get, nullptr);
    LogCapture log;
    EXPECT_EQ(get(terrain, handle), 0.0F);
    EXPECT_EQ(get(terrain, handle + 12345), 0.0F);
    EXPECT_EQ(log.Count("The terrain instance is gone"), 2);
    // The component makes a new instance on its next use.
    EXPECT_EQ(terrain->get_treeDistance(), 5000.0F);
    EXPECT_NE(terrain->m_TerrainInstance, handle);
}
} // namespace TerrainApiTests
