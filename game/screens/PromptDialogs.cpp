/*
 * Creates prompts and message panels from prefabs, with the object's name as the key: a show call
 * first looks for an object of that name and makes a new one only if none is found. A new dialog
 * is placed before the camera, receives its text as a script message, and then gets its callbacks
 * attached to its component. MessagePanel, the one-callback panel, holds the input lock and the
 * key listener while enabled and raises its callbacks after hiding itself.
 */
#include "game/screens/PromptDialogs.h"

#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SharedEvents.h"
#include "game/savedata/LocalizedText.h"
#include "game/screens/PromptDialog.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

namespace
{
// Placed kDistance in front of the interface camera.
ZozezEngine::GameObject* MakeDialog(const char* resource, System::String* name)
{
    auto* prefab = ZozezEngine::Resources::Load<ZozezEngine::GameObject>(resource);
    if (!ZozezEngine::IsAlive(prefab))
        Managed::RaiseNullReference("PromptDialogs: the dialog prefab is missing from the resources");
    auto* dialog = Managed::Cast<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(prefab));
    // The show methods find an open dialog by this name, so it must be the one the caller passed.
    dialog->set_name(name);
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    if (!ZozezEngine::IsAlive(camera))
        Managed::RaiseNullReference("PromptDialogs: no interface camera");
    ZozezEngine::Transform* view = camera->get_transform();
    // Placed once, by position only: the dialog keeps the prefab's rotation and does not follow
    // the camera if it moves later.
    dialog->get_transform()->set_position(view->get_position() + view->get_forward() * PromptDialogs::kDistance);
    return dialog;
}

void ApplyKind(ZozezEngine::GameObject* dialog, int32_t kind)
{
    // Kind 2 switches the buttons to their second labels, kind 3 does that and hides the second
    // button, and other kinds leave the dialog as it is.
    if (kind == 3)
        PromptDialogs::HideSecondButton(dialog);
    if (kind == 2 || kind == 3)
        dialog->SendMessage(Managed::NewString(PromptDialog::kSecondButtonMessage), nullptr);
}
} // namespace

ZozezEngine::GameObject* PromptDialogs::ShowNotice(int32_t kind, System::String* name, System::String* message,
                                                   PanelCallback* primary, PanelCallback* secondary)
{
    // Find returns only active objects, so a dialog that a button has hidden is not reused and a
    // new one is made.
    ZozezEngine::GameObject* found = ZozezEngine::GameObject::Find(name);
    if (ZozezEngine::IsAlive(found))
    {
        // A dialog that is found keeps its text and actions: message, primary and secondary are
        // not applied to it. Only the kind is.
        found->SetActive(true);
        ApplyKind(found, kind);
        return found;
    }
    ZozezEngine::GameObject* dialog = MakeDialog(kPromptResource, name);
    dialog->SendMessage(Managed::NewString(PromptDialog::kSetTextMessage), message);
    ApplyKind(dialog, kind);
    PromptDialog* prompt = dialog->GetComponent<PromptDialog>();
    // The component is required only when there is an action to attach; the text and the kind go
    // by message.
    if ((primary != nullptr || secondary != nullptr) && !ZozezEngine::IsAlive(prompt))
        Managed::RaiseNullReference("PromptDialogs: the prompt prefab has no PromptDialog");
    if (primary != nullptr)
        prompt->add_PrimaryAction(primary);
    if (secondary != nullptr)
        prompt->add_SecondaryAction(secondary);
    return dialog;
}

ZozezEngine::GameObject* PromptDialogs::ShowMessage(System::String* name, System::String* message,
                                                    PanelCallback* closed)
{
    ZozezEngine::GameObject* found = ZozezEngine::GameObject::Find(name);
    // An open panel is returned untouched, so neither the new message nor the closed callback
    // reaches it.
    if (ZozezEngine::IsAlive(found))
        return found;
    ZozezEngine::GameObject* panel = MakeDialog(kMessageResource, name);
    panel->SendMessage(Managed::NewString(PromptDialog::kSetTextMessage), message);
    if (closed != nullptr)
    {
        // Inside this block message names the panel and hides the text parameter, which has
        // already been sent.
        MessagePanel* message = panel->GetComponent<MessagePanel>();
        if (!ZozezEngine::IsAlive(message))
            Managed::RaiseNullReference("PromptDialogs: the message prefab has no MessagePanel");
        message->add_Closed(closed);
    }
    return panel;
}

void PromptDialogs::HideSecondButton(ZozezEngine::GameObject* dialog)
{
    if (!ZozezEngine::IsAlive(dialog))
        return;
    // A dialog without such a child is left alone. In a PromptDialog, hiding the button also turns
    // off the back key, since OnKey checks that it is active.
    ZozezEngine::Transform* second = dialog->get_transform()->Find(Managed::NewString(kSecondButton));
    if (ZozezEngine::IsAlive(second))
        second->get_gameObject()->SetActive(false);
}

PanelCallback* MessagePanel::NothingHandler()
{
    // Made on first use and then shared by the panels. The null target fits a static method.
    if (s_Nothing == nullptr)
        s_Nothing = static_cast<PanelCallback*>(Managed::CreateDelegate(
            Managed::ClassOf<PanelCallback>(), nullptr, Managed::FindMethod(Managed::ClassOf<MessagePanel>(), "DoNothing", 0, 0)));
    return s_Nothing;
}

void MessagePanel::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    // Starting from a do-nothing handler means closed is not null even when no caller adds a
    // callback.
    closed = NothingHandler();
}

void MessagePanel::SetText(System::String* key)
{
    // The label's text mesh and localised text are the panel's own: without either, or
    // without the label, the panel cannot take a text.
    if (!ZozezEngine::IsAlive(label))
        Managed::RaiseNullReference();
    auto* text = label->GetComponent<ZozezEngine::TextMesh>();
    if (!ZozezEngine::IsAlive(text))
        Managed::RaiseNullReference();
    text->set_text(key);
    auto* localized = label->GetComponent<LocalizedText>();
    if (!ZozezEngine::IsAlive(localized))
        Managed::RaiseNullReference();
    // Localizes at once, whether or not the label is active, unlike PromptDialog::SetText, which
    // leaves an inactive label to localize on waking.
    localized->Localize(nullptr);
}

void MessagePanel::OnEnable()
{
    InputLock::Acquire(this);
    SharedEvents::Subscribe(this);
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(this, "OnKey"));
}

void MessagePanel::OnDisable()
{
    InputLock::Release(this);
    SharedEvents::Unsubscribe(this);
    // This is a different delegate object from the one added in OnEnable, but equal to it by
    // target and method, so the removal matches.
    SharedEvents::remove_First(HudEvents::Make<IntCodeHandler>(this, "OnKey"));
}

void MessagePanel::OnKey(int32_t code)
{
    if (code == kBackKey)
        Close();
}

void MessagePanel::Close()
{
    // OnDisable runs within this call, so the input lock and the key listener are given up before
    // the callbacks run and perhaps open the next dialog.
    get_gameObject()->SetActive(false);
    HudEvents::RaisePlain(closed);
}
