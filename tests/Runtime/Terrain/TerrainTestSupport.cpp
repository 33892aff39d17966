/*
 * Starts the engine once for the whole test program and supplies the helpers that terrain tests
 * build their scenes with. A global googletest environment registers the classes, starts them,
 * then creates the physics manager, the render manager and the renderer scene; its teardown undoes
 * this from the scene backwards. The fixture's builders hand what they create to the fixture's
 * object scope, which destroys it after each test. Recorder components get terrain change messages
 * through a handler that is registered when their class is initialized.
 */
#include "tests/Runtime/Terrain/TerrainTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Meshes/RegisterMeshClasses.h"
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

ZZ_IMPLEMENT_OBJECT_CLASS(TerrainChangeRecorder, false)

void RegisterRenderingClasses();

namespace
{
void RecordChange(Object* receiver, int32_t, MessageData& data)
{
    TerrainChangeRecorder& recorder = *static_cast<TerrainChangeRecorder*>(receiver);
    const int32_t flags = int32_t(data.data);
    // Stored before the callback runs, so a callback that looks at the recorder finds its own
    // flags as the last entry.
    recorder.flags.push_back(flags);
    if (recorder.onChange)
        recorder.onChange(flags);
}

class TerrainEnvironment : public testing::Environment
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
        // The test's own component class has to be registered before the classes are started, so
        // that it is started along with the engine's.
        RegisterClassCallbacks(kTestTerrainChangeRecorder, &TerrainChangeRecorder::RegisterClass,
                               &TerrainChangeRecorder::InitializeClass);
        StartRegisteredClasses();
        // The physics manager is built by hand: it is put in the context first, then reset and
        // awakened as an object created from code.
        Object* manager = Produce(kClassIDPhysicsManager, 0, kMemManager, kCreateObjectDefault);
        SetManagerInContext(ManagerContext::kPhysicsManager, manager);
        manager->Reset();
        manager->AwakeFromLoad(kAwakeCreatedFromCode);
        CreateRenderManager();
        CreateRendererScene();
    }

    void TearDown() override
    {
        DestroyRendererScene();
        DestroyRenderManager();
        // The context may hold no physics manager, so the pointer is tested before it is
        // unregistered.
        if (Object* manager = GetManagerFromContext(ManagerContext::kPhysicsManager))
            Object::UnregisterObject(manager);
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};

// The initializer runs before main, which is early enough for googletest to call SetUp ahead of
// the first test. Googletest takes ownership of the environment and deletes it, so it must come
// from new.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new TerrainEnvironment);
} // namespace

void TerrainChangeRecorder::InitializeClass()
{
    RegisterMessageHandler(kTestTerrainChangeRecorder, kOnTerrainChanged, &RecordChange, 0);
}

TerrainData* TerrainTest::MakeTerrainData(int levels, const Vector3f& scale,
                                          const std::function<int16_t(int x, int z)>& height)
{
    TerrainData* data = m_Objects.Make<TerrainData>();
    Heightmap& heightmap = data->GetHeightmap();
    heightmap.SetScale(scale);
    heightmap.SetResolution(levels);
    const int side = heightmap.GetWidth();
    // Samples are stored with x as the slow index: with levels 2 a side is 65, so sample (1, 0) is
    // at index 65 and (0, 1) at index 1.
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            heightmap.GetHeights()[size_t(x) * size_t(side) + size_t(z)] = height(x, z);
    // The heights were written straight into the array, so the patch errors and ranges are brought
    // up to date here. The list of refreshed patches is not needed.
    std::vector<int> refreshed;
    heightmap.RefreshStalePatches(refreshed);
    return data;
}

Zozez::GameObject* TerrainTest::MakeUser(const char* name, TerrainChangeRecorder** recorder)
{
    Zozez::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    m_Objects.Keep(gameObject);
    std::string error;
    Zozez::Component* component = AddComponent(*gameObject, kTestTerrainChangeRecorder, nullptr, &error);
    // An ASSERT macro cannot be used in a function that returns a value, so a failure is only
    // recorded and the caller still gets the game object, with a null recorder.
    EXPECT_NE(component, nullptr) << error;
    if (recorder)
        *recorder = static_cast<TerrainChangeRecorder*>(component);
    return gameObject;
}

Zozez::GameObject* TerrainTest::MakeObject(const char* name, const Vector3f& position)
{
    Zozez::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    m_Objects.Keep(gameObject);
    TransformOf(*gameObject).SetPosition(position);
    return gameObject;
}

Zozez::Component* TerrainTest::AddComponentOfClass(Zozez::GameObject& gameObject, int32_t classID)
{
    std::string error;
    Zozez::Component* component = AddComponent(gameObject, classID, nullptr, &error);
    EXPECT_NE(component, nullptr) << error;
    return component;
}

Transform& TerrainTest::TransformOf(Zozez::GameObject& gameObject)
{
    // The cast relies on the object having a Transform, as those from MakeUser and MakeObject do.
    return *static_cast<Transform*>(gameObject.GetTransform());
}

void TerrainTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
        GetPhysicsManager().Simulate(0.02F);
}
