#include "game/services/Services.h"

#include "game/hud/PlatformInfo.h"
#include "game/savedata/Localization.h"
#include "game/savedata/LocalizedText.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <string>

bool Cooldown::get_IsActive()
{
    return endTime > ZozezEngine::Time::get_realtimeSinceStartup();
}

void Cooldown::Begin(float seconds)
{
    endTime = ZozezEngine::Time::get_realtimeSinceStartup() + seconds;
    wasActive = get_IsActive();
    if (wasActive)
        HudEvents::Raise(Changed, true);
}

void Cooldown::Update()
{
    if (wasActive && !get_IsActive())
    {
        wasActive = false;
        HudEvents::Raise(Changed, false);
    }
}

CoroutineHost* CoroutineHost::get_Instance()
{
    if (ZozezEngine::IsAlive(instance))
        return instance;
    instance = static_cast<CoroutineHost*>(ZozezEngine::Object::FindObjectOfType(ZozezEngine::TypeOf<CoroutineHost>()));
    if (instance == nullptr)
    {
        ZozezEngine::GameObject* host = ZozezEngine::GameObject::New(kObjectName);
        ZozezEngine::Object::DontDestroyOnLoad(host);
        instance = host->AddComponent<CoroutineHost>();
    }
    return instance;
}

namespace
{
// The tagged camera's position plus its forward vector times distance; false without one.
bool HubPointBeforeCamera(float distance, ZozezEngine::Vector3& point)
{
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    if (!ZozezEngine::IsAlive(camera))
        return false;
    ZozezEngine::Transform* transform = camera->get_transform();
    point = transform->get_position() + transform->get_forward() * distance;
    return true;
}

// The first method named Open with two parameters on a behaviour of the object.
const Managed::Method* HubFindOpen(ZozezEngine::GameObject* dialog, ZozezEngine::Component*& owner)
{
    Managed::Array<ZozezEngine::Component*>* behaviours =
        dialog->GetComponents(ZozezEngine::TypeOf<ZozezEngine::MonoBehaviour>());
    for (int32_t i = 0; i < behaviours->Length(); ++i)
    {
        ZozezEngine::Component* behaviour = behaviours->Data()[i];
        const Managed::Method* open =
            Managed::FindMethod(Managed::GetObjectClass(behaviour), EventManager::kOpenMethod, 2, 0);
        if (open != nullptr)
        {
            owner = behaviour;
            return open;
        }
    }
    return nullptr;
}
} // namespace

void EventManager::ShowDialog(PanelCallback* closed, System::String* name)
{
    if (name == nullptr)
        return;
    const std::string full = Managed::ToUtf8(name);
    const size_t separator = full.find(kPageSeparator);
    const std::string dialogName = full.substr(0, separator);
    System::String* page =
        separator == std::string::npos ? nullptr : Managed::NewString(full.substr(separator + 1).c_str());
    for (int32_t i = 0; dialogs != nullptr && i < dialogs->Length(); ++i)
    {
        ZozezEngine::GameObject* dialog = dialogs->Data()[i];
        if (!ZozezEngine::IsAlive(dialog) || Managed::ToUtf8(dialog->get_name()) != dialogName)
            continue;
        ZozezEngine::Component* owner = nullptr;
        const Managed::Method* open = HubFindOpen(dialog, owner);
        if (open == nullptr)
        {
            ZozezEngine::Debug::LogError(
                Managed::NewString(("EventManager: dialog \"" + dialogName + "\" has no Open(callback, page)").c_str()));
            return;
        }
        System::Object* args[] = {closed, page};
        System::Object* error = nullptr;
        Managed::InvokeBoxed(open, owner, args, 2, &error);
        if (error != nullptr)
            Managed::Raise(error);
        return;
    }
    ShowMessageDialog(name, closed);
}

void EventManager::ShowFrontPanel()
{
    if (!ZozezEngine::IsAlive(frontPanel))
        return;
    ZozezEngine::Vector3 point;
    if (HubPointBeforeCamera(kFrontPanelDistance, point))
        frontPanel->get_transform()->set_position(point);
    frontPanel->SetActive(true);
    frontPanel->SendMessage(Managed::NewString(kOpenMethod), nullptr, ZozezEngine::SendMessageOptions::DontRequireReceiver);
}

void EventManager::ToggleServiceOverlay()
{
    if (ZozezEngine::IsAlive(serviceView) && serviceView->get_activeSelf())
    {
        serviceView->SetActive(false);
        return;
    }
    HudEvents::Raise(ServiceOverlayRequested, 0);
}

ZozezEngine::GameObject* EventManager::EnsureMessageDialog()
{
    if (ZozezEngine::IsAlive(messageDialog))
        return messageDialog;
    if (!ZozezEngine::IsAlive(messageDialogPrefab))
        return nullptr;
    messageDialog = ZozezEngine::Object::Instantiate(messageDialogPrefab);
    messageDialog->set_name(Managed::NewString(kMessageDialogName));
    // A child of the hub, so it lives as long as the hub does.
    messageDialog->get_transform()->SetParent(get_transform(), true);
    messageDialog->SetActive(false);
    return messageDialog;
}

void EventManager::ShowMessageDialog(System::String* key, PanelCallback* closed)
{
    ZozezEngine::GameObject* dialog = EnsureMessageDialog();
    if (dialog == nullptr)
    {
        ZozezEngine::Debug::LogError(Managed::NewString("EventManager: no message dialog to show a message"));
        HudEvents::RaisePlain(closed);
        return;
    }
    ZozezEngine::Vector3 point;
    if (HubPointBeforeCamera(kFrontPanelDistance, point))
        dialog->get_transform()->set_position(point);
    auto* panel = dialog->GetComponent<ConfirmPanel>();
    if (ZozezEngine::IsAlive(panel))
        panel->Show();
    else
        dialog->SetActive(true);
    // The label's localisation wakes with the dialog, so the key goes in once it is on.
    ZozezEngine::Transform* label = dialog->get_transform()->Find(Managed::NewString(kMessageLabel));
    if (ZozezEngine::IsAlive(label))
    {
        auto* text = label->get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
        if (ZozezEngine::IsAlive(text))
            text->set_text(key);
        auto* localized = label->get_gameObject()->GetComponent<LocalizedText>();
        if (ZozezEngine::IsAlive(text) && ZozezEngine::IsAlive(localized) && ZozezEngine::IsAlive(Localization::get_Instance()))
            localized->Localize(nullptr);
    }
    if (!ZozezEngine::IsAlive(panel))
        HudEvents::RaisePlain(closed);
    else if (closed != nullptr)
        DialogCloseRelay::Attach(panel, closed);
}

DialogCloseRelay* DialogCloseRelay::Attach(ConfirmPanel* panel, PanelCallback* callback)
{
    auto* relay = Managed::New<DialogCloseRelay>();
    relay->panel = panel;
    relay->callback = callback;
    const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<DialogCloseRelay>(), "OnClosed", 0, 0);
    relay->handler =
        static_cast<PanelCallback*>(Managed::CreateDelegate(Managed::ClassOf<PanelCallback>(), relay, method));
    panel->add_Confirmed(relay->handler);
    panel->add_Cancelled(relay->handler);
    return relay;
}

void DialogCloseRelay::OnClosed()
{
    if (ZozezEngine::IsAlive(panel))
    {
        panel->remove_Confirmed(handler);
        panel->remove_Cancelled(handler);
    }
    PanelCallback* run = callback;
    callback = nullptr;
    HudEvents::RaisePlain(run);
}
