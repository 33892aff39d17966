/*
 * Awake keeps one instance across scene loads, and Start either builds the news panel at once or
 * leaves a delegate on CloudServices::Initialized that builds it later. From then on two inputs
 * drive the panel: scene loads set its permission through ForwardState, and its own state events
 * reach OnPanelState. Both paths end the input hold through ReleaseInput, where the holdsInput
 * flag keeps Acquire and Release paired.
 */
#include "game/screens/PersistentScreen.h"

#include "game/cloud/CloudServices.h"
#include "game/flow/FlowNames.h"
#include "game/hud/InputLock.h"
#include "game/meshes/news/NewsPanel.h"
#include "managed/engine/Application.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

namespace
{
// Builds a new delegate on every call, so the removal in OnDestroy relies on delegates matching by
// target and method, not by identity. The method is looked up by its name and one parameter, so
// renaming OnCloudStateChanged means changing this string too.
CloudInitializedEvent* CloudHandler(PersistentScreen* screen)
{
    return static_cast<CloudInitializedEvent*>(
        Managed::CreateDelegate(Managed::ClassOf<CloudInitializedEvent>(), screen,
                                Managed::FindMethod(Managed::ClassOf<PersistentScreen>(), "OnCloudStateChanged", 1, 0)));
}

NewsPanel::StateHandler* PanelHandler(PersistentScreen* screen)
{
    return static_cast<NewsPanel::StateHandler*>(
        Managed::CreateDelegate(Managed::ClassOf<NewsPanel::StateHandler>(), screen,
                                Managed::FindMethod(Managed::ClassOf<PersistentScreen>(), "OnPanelState", 1, 0)));
}
} // namespace

void PersistentScreen::Awake()
{
    if (ZozezEngine::IsAlive(instance) && instance != this)
    {
        // Start and OnDestroy test this flag, so the duplicate neither starts a panel nor touches
        // the input hold.
        isDuplicate = true;
        ZozezEngine::Object::Destroy(get_gameObject());
        return;
    }
    instance = this;
    isStarting = true;
    ZozezEngine::Object::DontDestroyOnLoad(get_gameObject());
}

void PersistentScreen::ForwardState(int32_t allowed)
{
    // Until the cloud services are ready there is no panel, and a permission arriving then is
    // dropped, not stored.
    if (!ZozezEngine::IsAlive(panel))
        return;
    panel->set_ShowAllowed(allowed != 0);
    // A panel that may not show cannot be open: the hold it had is given back.
    if (allowed == 0)
        ReleaseInput();
}

bool PersistentScreen::IsPanelSettled()
{
    if (!ZozezEngine::IsAlive(panel))
        return false;
    // A failed panel counts as settled even while busy, so only busy without failure gives false
    // here.
    return !panel->get_IsBusy() || panel->get_HasFailed();
}

bool PersistentScreen::get_PanelAllowed()
{
    return ZozezEngine::IsAlive(panel) && panel->get_ShowAllowed();
}

void PersistentScreen::Start()
{
    if (!isDuplicate)
        StartWhenCloudReady();
}

void PersistentScreen::StartWhenCloudReady()
{
    if (CloudServices::get_IsReady())
    {
        OnCloudStateChanged(true);
        return;
    }
    CloudServices::Initialized =
        static_cast<CloudInitializedEvent*>(Managed::CombineDelegates(CloudServices::Initialized, CloudHandler(this)));
}

void PersistentScreen::OnCloudStateChanged(bool ready)
{
    if (!ready)
        return;
    panel = get_gameObject()->AddComponent<NewsPanel>();
    panel->set_AdsService(CloudServices::get_Ads());
    panel->add_StateChanged(PanelHandler(this));
    panel->set_ShowAllowed(false);
    panel->set_AutoFlag(false);
    // The permission comes with the next scene load: the scene shown now gives none.
    HudEvents::Raise(PanelStateChanged, IsPanelSettled());
    isStarting = false;
}

void PersistentScreen::OnPanelState(int32_t state)
{
    InputLock* lock = InputLock::get_Instance();
    if (state == NewsPanel::kClosed)
    {
        ReleaseInput();
        if (ZozezEngine::IsAlive(lock))
            lock->set_Mode(1);
    }
    else if (state == NewsPanel::kOpen)
    {
        // A repeated open state takes no second count, which the single release could not balance.
        if (!holdsInput)
        {
            InputLock::Acquire(this);
            holdsInput = true;
        }
        if (ZozezEngine::IsAlive(lock))
            lock->set_Mode(0);
    }
}

void PersistentScreen::ReleaseInput()
{
    if (!holdsInput)
        return;
    // Cleared before the release, so a nested call would find no hold to give back.
    holdsInput = false;
    InputLock::Release(this);
}

void PersistentScreen::OnLevelWasLoaded(int32_t)
{
    // A scene that forbids the panel also ends the hold of an open one (ForwardState 0).
    ForwardState(AllowedOnScene() ? 1 : 0);
}

bool PersistentScreen::AllowedOnScene()
{
    System::String* scene = ZozezEngine::Application::get_loadedLevelName();
    return scene != nullptr && Managed::ToUtf8(scene) == FlowNames::kStartScene;
}

void PersistentScreen::OnDestroy()
{
    CloudServices::Initialized = static_cast<CloudInitializedEvent*>(
        Managed::RemoveDelegate(CloudServices::Initialized, CloudHandler(this)));
    if (isDuplicate)
        return;
    ReleaseInput();
    if (ZozezEngine::IsAlive(panel))
    {
        panel->remove_StateChanged(PanelHandler(this));
        ZozezEngine::Object::Destroy(panel);
    }
    panel = nullptr;
    if (instance == this)
        instance = nullptr;
}
