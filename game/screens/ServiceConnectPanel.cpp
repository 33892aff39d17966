/*
 * Shows the state of a connectivity check as a panel with texts, two buttons and animated dots.
 * Start creates the check, hooks the panel's methods to its five callbacks and starts it; from
 * then on those callbacks switch between the checking, connected and offline looks. The checking
 * flag keeps the dots coroutine alive, and the connected flag decides what a button press does.
 * OnDestroy unhooks the callbacks before disposing of the check.
 */
#include "game/screens/ServiceConnectPanel.h"

#include "game/core/GameData.h"
#include "game/flow/GameFlow.h"
#include "game/screens/CloudScreenNames.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

using ZozezEngine::IsAlive;

namespace
{
constexpr float kDotSeconds = 0.6F;

// Finds the method by name at run time with no arguments, so renaming a handler means changing its
// string in Start too.
PanelCallback* PanelHandler(ServiceConnectPanel* panel, const char* method)
{
    return static_cast<PanelCallback*>(Managed::CreateDelegate(
        Managed::ClassOf<PanelCallback>(), panel,
        Managed::FindMethod(Managed::ClassOf<ServiceConnectPanel>(), method, 0, 0)));
}

void SetShown(ZozezEngine::Component* component, bool shown)
{
    if (IsAlive(component))
        component->get_gameObject()->SetActive(shown);
}

void SetShown(ZozezEngine::GameObject* object, bool shown)
{
    if (IsAlive(object))
        object->SetActive(shown);
}

void Clear(MethodBinding* binding)
{
    if (binding != nullptr)
        binding->Clear();
}
} // namespace

void ServiceConnectPanel::Start()
{
    ApplyTexts();
    // A binding that is already there is kept, along with whatever refers to it.
    if (primaryButton == nullptr)
        primaryButton = MethodBinding::New();
    if (secondaryButton == nullptr)
        secondaryButton = MethodBinding::New();
    check = ConnectivityCheck::New();
    check->onChecking = PanelHandler(this, "ShowChecking");
    check->onConnected = PanelHandler(this, "ShowConnected");
    check->onOffline = PanelHandler(this, "ShowOffline");
    check->onReset = PanelHandler(this, "ResetState");
    check->onDone = PanelHandler(this, "OnDone");
    // Started only after the callbacks are set, so that its first report reaches the panel.
    check->Start();
    add_Shown(PanelHandler(this, "OnPanelShown"));
    add_Closed(PanelHandler(this, "OnPanelClosed"));
    // The background panel from the game data, a unit in front of the main camera; a missing
    // prefab, camera or panel raises here, at the end of the start.
    GameFlow* flow = GameFlow::get_Instance();
    GameData* data = IsAlive(flow) ? flow->get_GameData() : nullptr;
    if (!IsAlive(data))
        Managed::RaiseNullReference();
    auto* made = Managed::Cast<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(data->connectionPanelPrefab));
    ZozezEngine::Camera* camera = ZozezEngine::Camera::get_main();
    if (!IsAlive(made) || !IsAlive(camera))
        Managed::RaiseNullReference();
    // The offset is along world z and ignores the camera's rotation: a camera at z -10 puts the
    // panel at z -9.
    made->get_transform()->set_position(camera->get_transform()->get_position() + ZozezEngine::Vector3(0.0F, 0.0F, 1.0F));
    backgroundPanel = made->GetComponent<PanelWidget>();
    if (!IsAlive(backgroundPanel))
        Managed::RaiseNullReference();
    backgroundPanel->Show();
}

void ServiceConnectPanel::OnDestroy()
{
    // Still null when the panel is destroyed before Start ran.
    if (check == nullptr)
        return;
    // Cleared first, so disposing of the check cannot call back into a panel that is going away.
    check->onChecking = check->onConnected = check->onOffline = check->onReset = check->onDone = nullptr;
    check->Dispose();
}

void ServiceConnectPanel::ShowChecking()
{
    SetShown(statusText, false);
    SetShown(offlineObject, false);
    SetShown(contentObject, true);
    // Neither button acts until a result binds one of them again.
    Clear(primaryButton);
    Clear(secondaryButton);
    SetShown(dotsText, true);
    // Raised before the coroutine starts, because AnimateDots ends once it finds the flag down.
    checking = true;
    StartCoroutine(AnimateDots());
}

void ServiceConnectPanel::ShowConnected()
{
    SetShown(offlineObject, false);
    SetShown(contentObject, true);
    SetShown(statusText, true);
    if (primaryButton != nullptr)
        primaryButton->Set(this, Managed::NewString(CloudScreenNames::kConnectButtonHandler));
    SetShown(dotsText, false);
    // The dots coroutine notices this at its next wake-up, up to 0.6 seconds later.
    checking = false;
    connected = true;
}

void ServiceConnectPanel::ShowOffline()
{
    SetShown(offlineObject, true);
    SetShown(contentObject, false);
    if (secondaryButton != nullptr)
        secondaryButton->Set(this, Managed::NewString(CloudScreenNames::kConnectButtonHandler));
    checking = false;
    connected = false;
}

void ServiceConnectPanel::ResetState()
{
    // Stops the dots only; connected keeps its last value, and with it the effect of a press.
    checking = false;
}

void ServiceConnectPanel::OnDone()
{
    // Listeners run while checking is still set.
    HudEvents::Raise(doneCallback, false);
    checking = false;
}

void ServiceConnectPanel::OnButton()
{
    if (connected)
    {
        if (check != nullptr)
            check->OnlineStep();
        return;
    }
    if (IsAlive(backgroundPanel))
        backgroundPanel->Show();
}

void ServiceConnectPanel::Retry()
{
    if (check != nullptr)
        check->Retry();
}

void ServiceConnectPanel::Cancel()
{
    if (check != nullptr)
        check->Cancel();
}

Managed::Enumerator ServiceConnectPanel::AnimateDots()
{
    if (!IsAlive(dotsText))
        co_return;
    dotsText->set_text(Managed::NewString(""));
    co_yield ZozezEngine::WaitForSeconds::New(kDotSeconds);
    // The text is empty for the first 0.6 seconds, then shows entries 0, 1 and 2 at 0.6, 1.2 and
    // 1.8 seconds and entry 0 again at 2.4.
    for (int32_t step = 0;; step = (step + 1) % 3)
    {
        if (!checking)
        {
            SetShown(dotsText, false);
            co_return;
        }
        // The label may have been destroyed or hidden during the wait, so it is tested again
        // before each write.
        if (!IsAlive(dotsText) || !dotsText->get_gameObject()->get_activeInHierarchy())
            co_return;
        dotsText->set_text(Managed::NewString(CloudScreenNames::kDots[step]));
        co_yield ZozezEngine::WaitForSeconds::New(kDotSeconds);
    }
}
