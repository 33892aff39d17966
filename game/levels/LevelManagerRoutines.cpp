// The level's waits: the cloud services and bundle cache before start-up, the services'
// logging-in pause after it, and the watch for colliders on the watched layer.

#include "game/levels/LevelManager.h"

#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudServices.h"
#include "game/core/BundleCache.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/LevelCodes.h"
#include "game/hud/GameTime.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelNames.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <cstring>

namespace
{
template <class D> D* Handler(LevelManager* target, const char* method, int arguments)
{
    return static_cast<D*>(Managed::CreateDelegate(
        Managed::ClassOf<D>(), target, Managed::FindMethod(Managed::ClassOf<LevelManager>(), method, arguments, 0)));
}
} // namespace

void LevelManager::WaitForServices()
{
    if (ZozezEngine::IsAlive(levelSetup) && ZozezEngine::IsAlive(levelSetup->waitPrefab))
        ZozezEngine::Object::Instantiate(levelSetup->waitPrefab);
    waitingForServices = true;
    StartCoroutine(ServicesWait());
}

Managed::Enumerator LevelManager::ServicesWait()
{
    for (;;)
    {
        // The bundle cache works once started and has finished once ready. The services
        // count as ready once started: a login they are still working on is not waited for.
        const bool working = BundleCache::started;
        const bool finished = BundleCache::ready;
        const bool servicesReady = CloudServices::get_IsReady();
        if ((servicesReady && finished) || !working)
        {
            waitingForServices = false;
            Initialize();
            co_return;
        }
        co_yield nullptr;
    }
}

void LevelManager::PauseForServices()
{
    if (skipServicesPause)
    {
        skipServicesPause = false;
        return;
    }
    // A login in flight is waited for: its answer, or the services giving up on it after
    // their patience (they go offline), ends the pause.
    const int32_t state = CloudServices::get_State();
    if (!CloudServices::get_IsInstantiated() || state <= CloudServices::kStateNotStarted ||
        state > CloudServices::kStateOffline ||
        std::strcmp(CloudNames::kServicesStateNames[state], CloudNames::kServicesBlockingState) != 0)
        return;
    pausedForServices = true;
    CloudServices::add_StateChanged(Handler<CloudAdStateEvent>(this, "OnServicesStateChanged", 2));
}

void LevelManager::OnServicesStateChanged(System::String* state, bool flag)
{
    if (state == nullptr || !Managed::StringEqualsUtf8(state, CloudNames::kServicesBlockingState) || !pausedForServices ||
        flag)
        return;
    GameTime::set_IsPaused(false);
    pausedForServices = false;
    CloudServices::remove_StateChanged(Handler<CloudAdStateEvent>(this, "OnServicesStateChanged", 2));
}

void LevelManager::OnDestroy()
{
    // A level left while waiting must not be called by the services later.
    if (pausedForServices)
        CloudServices::remove_StateChanged(Handler<CloudAdStateEvent>(this, "OnServicesStateChanged", 2));
}

void LevelManager::WatchLayerObjects()
{
    StartCoroutine(LayerWatch());
}

Managed::Enumerator LevelManager::LayerWatch()
{
    while (LevelDataBuilder::get_IsBuilding())
        co_yield nullptr;
    auto* found = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::Collider>());
    hasLayerObjects = false;
    const int32_t layer = ZozezEngine::LayerMask::NameToLayer(Managed::NewString(LevelNames::kWatchedLayer));
    for (int32_t i = 0; found != nullptr && i < found->m_Length; ++i)
    {
        auto* collider = Managed::As<ZozezEngine::Collider>((*found)[i]);
        if (ZozezEngine::IsAlive(collider) && collider->get_gameObject()->get_layer() == layer)
        {
            hasLayerObjects = true;
            break;
        }
    }
}

Managed::Enumerator LevelManager::DelayedEvent()
{
    int32_t zero = 0;
    co_yield Managed::Box(Managed::ClassOf<int32_t>(), &zero);
    EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::DemonstrationRequest));
}
