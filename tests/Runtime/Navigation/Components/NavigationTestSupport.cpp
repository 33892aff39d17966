/*
 * Starts the engine's classes and its physics and rendering managers once for the whole test
 * program, and implements the fixture helpers of the navigation component tests. The environment
 * is registered during static initialization, so its SetUp runs before the first test and its
 * TearDown after the last. Within a test, a blob built by MeshSet or FlatMeshSet goes to
 * LoadScene, which wraps it in an asset and scene settings; objects and components are then added
 * and Step advances the navigation manager. The fixture's own TearDown takes the settings out of
 * the shared manager context between tests.
 */
#include "tests/Runtime/Navigation/Components/NavigationTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Meshes/RegisterMeshClasses.h"
#include "Runtime/Navigation/Components/RegisterNavigationClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"
#include "Runtime/Rendering/RegisterRenderTextureClasses.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "Runtime/Terrain/RegisterTerrainClasses.h"
#include "Runtime/Time/RegisterTimeClasses.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/support/ClassStartup.h"

void RegisterRenderingClasses();

namespace
{
class NavigationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        StartBaseClasses();
        RegisterTimeClasses();
        RegisterGraphicsClasses();
        RegisterShaderClasses();
        RegisterRenderTextureClasses();
        RegisterRenderingClasses();
        RegisterPhysicsClasses();
        RegisterMeshClasses();
        RegisterTerrainClasses();
        RegisterNavigationClasses();
        // The registrations above come before this call, and the first Produce comes after it,
        // once the classes are started.
        StartRegisteredClasses();
        Object* manager = Produce(kClassIDPhysicsManager, 0, kMemManager, kCreateObjectDefault);
        // The context is the only place that keeps this pointer; TearDown fetches the manager from
        // there to unregister it.
        SetManagerInContext(ManagerContext::kPhysicsManager, manager);
        manager->Reset();
        manager->AwakeFromLoad(kAwakeCreatedFromCode);
        CreateRenderManager();
        CreateRendererScene();
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: scene, render manager, physics manager, and the class system
        // last, since the objects are instances of its classes.
        DestroyRendererScene();
        DestroyRenderManager();
        if (Object* manager = GetManagerFromContext(ManagerContext::kPhysicsManager))
            Object::UnregisterObject(manager);
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};

// The initializer does the registering. Googletest takes ownership of the environment, so it must
// not be deleted here.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new NavigationEnvironment);
} // namespace

void NavigationTest::TearDown()
{
    m_Objects.DestroyAll();
    if (m_Settings)
    {
        // The slot is cleared before the object goes, so the context never names destroyed
        // settings. Tests that did not call LoadScene have a null m_Settings and skip this.
        SetManagerInContext(ManagerContext::kNavMeshSettings, nullptr);
        Object::UnregisterObject(m_Settings);
        m_Settings = nullptr;
    }
}

std::vector<uint8_t> NavigationTest::FlatMeshSet(const NavTestTileDesc& desc)
{
    const dtMeshParams params{{desc.origin[0], desc.origin[1], desc.origin[2]}, float(desc.cols) * desc.cellX,
                              float(desc.rows) * desc.cellZ, 4, 1 << 12};
    return MeshSet(params, {makeNavTestTile(desc)});
}

std::vector<uint8_t> NavigationTest::MeshSet(const dtMeshParams& params, const std::vector<std::vector<uint8_t>>& tiles)
{
    // A scratch mesh that only supplies handles. No tile is inserted, so each slot still has its
    // initial salt, and tile i gets the handle of slot i, polygon 0.
    dtNavMesh* layout = createNavMesh();
    EXPECT_EQ(layout->initialize(params, int(tiles.size())), kResultSuccess);
    std::vector<NavTestSetEntry> entries;
    for (size_t i = 0; i < tiles.size(); ++i)
        entries.push_back({layout->encodePolyHandle(layout->tiles[i].salt, uint32_t(i), 0), tiles[i]});
    destroyNavMesh(layout);
    return makeNavTestMeshSet(params, entries);
}

NavMesh* NavigationTest::LoadScene(const std::vector<uint8_t>& meshSet)
{
    NavMesh* asset = m_Objects.Make<NavMesh>();
    asset->SetMeshData(meshSet);
    asset->AwakeFromLoad(kAwakeCreatedFromCode);
    m_Settings = static_cast<NavMeshSettings*>(
        Produce(NavMeshSettings::kClassID, 0, kMemManager, kCreateObjectDefault));
    // The asset is set before the settings awake, so it is already there when AwakeFromLoad runs.
    // Call LoadScene once per test: m_Settings holds one pointer and TearDown releases that one.
    m_Settings->SetNavMesh(asset);
    SetManagerInContext(ManagerContext::kNavMeshSettings, m_Settings);
    m_Settings->AwakeFromLoad(kAwakeCreatedFromCode);
    return asset;
}

Zozez::GameObject* NavigationTest::MakeObject(const char* name, const Vector3f& position)
{
    Zozez::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    m_Objects.Keep(gameObject);
    TransformOf(*gameObject).SetPosition(position);
    return gameObject;
}

Zozez::Component* NavigationTest::AddComponentOfClass(Zozez::GameObject& gameObject, int32_t classID)
{
    std::string error;
    Zozez::Component* component = AddComponent(gameObject, classID, nullptr, &error);
    // A failure is recorded with the engine's error text, but the test goes on and the caller, Add
    // included, receives null.
    EXPECT_NE(component, nullptr) << error;
    return component;
}

Transform& NavigationTest::TransformOf(Zozez::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.GetTransform());
}

void NavigationTest::Step(int frames, float dt)
{
    // Only the navigation manager is stepped. At the default dt, 20 frames make one second.
    for (int i = 0; i < frames; ++i)
        GetNavMeshManager().Step(dt);
}
