/*
 * Gives scripts shared access to scene objects and game data through static caches, so a getter
 * whose object is alive costs little more than an aliveness test. Otherwise it searches: by type
 * for the level manager, camera controller and effect pool, by tag for the main camera, and
 * through methods found by name for the game data. A failed scene search leaves the cache as it
 * was, while a missing scene flow raises. ScreenToWorldPoint uses no cache and looks its camera up
 * on every call.
 */
#include "game/core/GameBehaviour.h"

#include "game/core/EffectPool.h"
#include "game/core/GameTags.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Strings.h"

namespace
{
// The type object of a game class registered under that name, or null while none is.
System::Type* GameTypeNamed(const char* name)
{
    Managed::Class* klass = Managed::FindClassInAnyImage("", name);
    return klass != nullptr ? static_cast<System::Type*>(Managed::GetTypeObject(klass)) : nullptr;
}

// Managed classes derive singly and have no virtual functions, so an object's address is
// the address of every class it is an instance of.
template <class T> T* AsDeclared(ZozezEngine::Object* object)
{
    // The step through void* is needed because LevelManager and CameraController are only forward
    // declared here, and a direct downcast needs the complete type. Nothing checks the object, so
    // pass only one that was found by T's own type.
    return static_cast<T*>(static_cast<void*>(object));
}
} // namespace

ZozezEngine::MonoBehaviour* GameBehaviour::FindCached(ZozezEngine::MonoBehaviour*& cache, System::Type* type)
{
    // A null type means the class is not loaded; the cache then comes back unchanged, possibly
    // null or destroyed, so callers still have to test the result.
    if (ZozezEngine::IsAlive(cache) || type == nullptr)
        return cache;
    Managed::Array<ZozezEngine::Object*>* found = ZozezEngine::Object::FindObjectsOfType(type);
    if (found != nullptr && found->Length() > 0)
        cache = static_cast<ZozezEngine::MonoBehaviour*>((*found)[0]);
    return cache;
}

LevelManager* GameBehaviour::get_LevelManager()
{
    // FindCached repeats this test, but its arguments are evaluated first; testing here avoids the
    // class lookup by name while the cache is alive.
    if (!ZozezEngine::IsAlive(levelManager))
        FindCached(levelManager, GameTypeNamed("LevelManager"));
    return AsDeclared<LevelManager>(levelManager);
}

CameraController* GameBehaviour::get_CameraController()
{
    if (!ZozezEngine::IsAlive(cameraController))
        FindCached(cameraController, GameTypeNamed("CameraController"));
    return AsDeclared<CameraController>(cameraController);
}

ZozezEngine::Camera* GameBehaviour::get_MainCamera()
{
    if (!ZozezEngine::IsAlive(mainCamera))
    {
        ZozezEngine::GameObject* tagged =
            ZozezEngine::GameObject::FindGameObjectWithTag(Managed::LiteralString(GameTags::kMainCamera));
        if (ZozezEngine::IsAlive(tagged))
            mainCamera = static_cast<ZozezEngine::Camera*>(tagged->get_camera());
    }
    return mainCamera;
}

EffectPool* GameBehaviour::get_EffectPool()
{
    return static_cast<EffectPool*>(FindCached(effectPool, ZozezEngine::TypeOf<EffectPool>()));
}

GameData* GameBehaviour::get_GameData()
{
    if (!ZozezEngine::IsAlive(gameData))
    {
        // The scene flow lives above this library: its manager is reached by name.
        Managed::Class* flowClass = Managed::FindClassInAnyImage("", "GameFlow");
        const Managed::Method* instance =
            flowClass != nullptr ? Managed::FindMethod(flowClass, "get_Instance", 0, 0) : nullptr;
        const Managed::Method* data =
            flowClass != nullptr ? Managed::FindMethod(flowClass, "get_GameData", 0, 0) : nullptr;
        System::Object* flow = instance != nullptr ? Managed::InvokeThrowing(instance, nullptr, nullptr) : nullptr;
        // The getter runs on the flow object, so that object must be alive before the call below.
        // A null result is still stored and returned, and the next access asks again.
        if (!ZozezEngine::IsAlive(static_cast<ZozezEngine::Object*>(flow)) || data == nullptr)
            Managed::RaiseNullReference();
        gameData = static_cast<GameData*>(Managed::InvokeThrowing(data, flow, nullptr));
    }
    return gameData;
}

ZozezEngine::Vector3 GameBehaviour::ScreenToWorldPoint(ZozezEngine::Vector2 screenPoint)
{
    ZozezEngine::GameObject* tagged =
        ZozezEngine::GameObject::FindGameObjectWithTag(Managed::LiteralString(GameTags::kWorldCamera));
    if (tagged == nullptr)
        Managed::RaiseNullReference();
    auto* camera = static_cast<ZozezEngine::Camera*>(tagged->get_camera());
    if (camera == nullptr)
        Managed::RaiseNullReference();
    // Only z is replaced afterwards: x and y stay those at the far clip distance, which can differ
    // from where the view ray crosses z = 0.
    const ZozezEngine::Vector3 world =
        camera->ScreenToWorldPoint(ZozezEngine::Vector3(screenPoint.x, screenPoint.y, camera->get_farClipPlane()));
    return ZozezEngine::Vector3(world.x, world.y, 0.0F);
}
