// Manager singletons and the base behaviour's caches in the headless player: which manager
// get_Instance answers and when it searches, and how the cached scene objects follow
// destruction and new objects.

#include "tests/game/core/CoreTestScripts.h"

#include "Runtime/Player/LevelLoading.h"
#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameTags.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"

#include <algorithm>
#include <vector>

namespace GameBehaviourTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

class GameBehaviourTest : public GameTest
{
protected:
    void SetUp() override { CoreTests::StartCorePlayer(); }

    CoreTestManager* MakeManager(const char* name, int32_t tag)
    {
        auto* manager = Make(name)->AddComponent<CoreTestManager>();
        manager->m_Tag = tag;
        return manager;
    }

    Camera* MakeCamera(const char* name, const char* tag)
    {
        GameObject* gameObject = Make(name);
        auto* camera = gameObject->AddComponent<Camera>();
        // The camera getters tested below choose by this tag; the object's name serves only to
        // tell the cameras apart.
        gameObject->set_tag(Managed::NewString(tag));
        return camera;
    }
};

TEST_F(GameBehaviourTest, InstanceIsTheLastWokenAndIsSearchedForWhenGone)
{
    // With no manager in the scene the search finds nothing, and the getter answers null instead
    // of making one.
    EXPECT_EQ(nullptr, Singleton<CoreTestManager>::get_Instance());
    EXPECT_FALSE(Singleton<CoreTestManager>::get_IsInstantiated());

    CoreTestManager* first = MakeManager("first", 1);
    CoreTestManager* second = MakeManager("second", 2);
    EXPECT_EQ(second, CoreTestManager::get_Instance()) << "the last awake replaces the stored manager";
    EXPECT_TRUE(IsAlive(first)) << "the earlier manager is not destroyed";
    for (CoreTestManager* manager : {first, second})
    {
        // The level record holds instance IDs of game objects, so the manager's object is looked
        // up and not the manager component.
        const std::vector<int32_t>& kept = GetLevelRecord().keptObjects;
        EXPECT_NE(kept.end(), std::find(kept.begin(), kept.end(), manager->get_gameObject()->GetInstanceID()))
            << "each awake keeps its object across scene loads";
    }

    Object::DestroyImmediate(second->get_gameObject());
    // The slot still refers to the destroyed second manager, so the truth test says no although
    // the first one is alive. The getter then searches, finds the first and stores it, which is
    // why the same truth test says yes afterwards.
    EXPECT_FALSE(CoreTestManager::get_IsInstantiated()) << "the truth test never searches";
    EXPECT_EQ(first, CoreTestManager::get_Instance()) << "a destroyed manager is replaced by a search";
    EXPECT_TRUE(CoreTestManager::get_IsInstantiated());

    Object::DestroyImmediate(first->get_gameObject());
    EXPECT_EQ(nullptr, CoreTestManager::get_Instance()) << "nothing loaded: empty, and nothing is created";
    CoreTestManager* later = MakeManager("later", 3);
    // Only the component is destroyed here; its game object stays in the scene without a manager.
    Object::DestroyImmediate(later); // gone before anyone asked
    CoreTestManager* found = MakeManager("found", 4);
    // Waking stored the new manager already, so the slot is emptied by hand. Otherwise the getter
    // would answer from the slot and the search would go untested.
    CoreTestManager::instance = nullptr;
    EXPECT_EQ(found, CoreTestManager::get_Instance()) << "an empty slot searches again on the next call";
}

TEST_F(GameBehaviourTest, CachesKeepAStaleObjectUntilANewOneIsLoaded)
{
    auto* pool = Make("pool")->AddComponent<EffectPool>();
    EXPECT_EQ(pool, GameBehaviour::get_EffectPool());
    Object::DestroyImmediate(pool->get_gameObject());
    EffectPool* stale = GameBehaviour::get_EffectPool();
    // The managed object outlives the engine object it stood for, so the pointer still compares
    // equal while IsNull reports it as gone. Callers must therefore test with IsNull and not
    // compare against nullptr.
    EXPECT_EQ(pool, stale) << "an empty search keeps the old value";
    EXPECT_TRUE(IsNull(stale)) << "callers see no pool";

    auto* next = Make("next scene's pool")->AddComponent<EffectPool>();
    EXPECT_EQ(next, GameBehaviour::get_EffectPool());
    // With two live pools in the scene a new search could answer either one; the unchanged result
    // shows that the cached pool was used.
    Make("another")->AddComponent<EffectPool>();
    EXPECT_EQ(next, GameBehaviour::get_EffectPool()) << "a live cache is not searched again";
}

TEST_F(GameBehaviourTest, MainCameraIsTheTaggedObjectsCamera)
{
    // The interface camera is made first, so a getter that took the first camera it met, without
    // looking at tags, would fail.
    MakeCamera("interface", GameTags::kInterfaceCamera);
    Camera* main = MakeCamera("main", GameTags::kMainCamera);
    EXPECT_EQ(main, GameBehaviour::get_MainCamera());
    Object::DestroyImmediate(main->get_gameObject());
    // The cached camera has been destroyed, so the getter has to look for the tag again to find
    // this one.
    Camera* next = MakeCamera("next main", GameTags::kMainCamera);
    EXPECT_EQ(next, GameBehaviour::get_MainCamera());
}

TEST_F(GameBehaviourTest, ScreenToWorldPointGoesThroughTheWorldCameraAndDropsDepth)
{
    EXPECT_EQ(
        0u,
        RaisedBy([] { GameBehaviour::ScreenToWorldPoint(Vector2(1.0F, 2.0F)); }).find("System.NullReferenceException"))
        << "no tagged camera";

    for (bool orthographic : {true, false})
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Camera* camera = MakeCamera("world", GameTags::kWorldCamera);
        camera->set_orthographic(orthographic);
        camera->get_transform()->set_position(Vector3(3.0F, -2.0F, -10.0F));
        // The expected value uses the far clip distance as depth. In perspective the world x and y
        // under a screen point change with the depth, so another distance would give other values;
        // in orthographic projection they do not depend on it.
        const Vector3 expected = camera->ScreenToWorldPoint(Vector3(700.0F, 100.0F, camera->get_farClipPlane()));
        const Vector3 world = GameBehaviour::ScreenToWorldPoint(Vector2(700.0F, 100.0F));
        EXPECT_FLOAT_EQ(expected.x, world.x);
        EXPECT_FLOAT_EQ(expected.y, world.y);
        EXPECT_EQ(0.0F, world.z);
        // Guards the check before it: if the camera's own answer had z 0, a method that failed to
        // drop the depth would pass too.
        EXPECT_NE(0.0F, expected.z) << "the camera's own answer has depth";
        // The camera goes before the next round, so that a single object carries the world tag
        // when the perspective case runs.
        Object::DestroyImmediate(camera->get_gameObject());
    }
}
} // namespace GameBehaviourTests
