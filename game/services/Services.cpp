/*
 * Holds the timing, dialog and callback helpers behind the game's event hub. EventManager picks a
 * dialog by name or makes a message or offer dialog from its prefab on first need, places it
 * before the tagged camera, shows it and fills its labels. The made dialogs are kept and reused,
 * so each showing must reset what the last one left. A relay object ties the caller's callback to
 * the panel's confirm and cancel events for one closing, then unhooks itself. Cooldown and
 * CoroutineHost stand apart from the dialogs: one reports the start and end of a timed wait, the
 * other supplies a shared host behaviour.
 */
#include "game/services/Services.h"

#include "game/hud/PlatformInfo.h"
#include "game/savedata/Localization.h"
#include "game/savedata/LocalizedText.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Input.h"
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
    // The comparison is strict, so the cooldown is already over at the exact end time.
    return endTime > ZozezEngine::Time::get_realtimeSinceStartup();
}

void Cooldown::Begin(float seconds)
{
    // The new end replaces the old one and does not add to it: Begin(5) at 100 seconds ends at
    // 105, and another Begin(5) at 102 moves the end to 107 and raises Changed(true) again.
    endTime = ZozezEngine::Time::get_realtimeSinceStartup() + seconds;
    // Zero or negative seconds give an end that is not in the future, so the cooldown does not
    // start and no event is raised here.
    wasActive = get_IsActive();
    if (wasActive)
        HudEvents::Raise(Changed, true);
}

void Cooldown::Update()
{
    // The end is noticed by polling, so Changed(false) comes with the first Update at or after
    // endTime, and only once per run.
    if (wasActive && !get_IsActive())
    {
        // Cleared before the event, because a handler may call Begin again; clearing it afterwards
        // would wipe the new run's flag and its end would not be reported.
        wasActive = false;
        HudEvents::Raise(Changed, false);
    }
}

CoroutineHost* CoroutineHost::get_Instance()
{
    if (ZozezEngine::IsAlive(instance))
        return instance;
    // A host already in the scene is adopted before one is made, which avoids a second host when
    // the static reference is empty or its object was destroyed.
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
    // On false the point is left unset, so callers must test the result before using it. For a
    // camera at (0, 0, 0) looking along (0, 0, 1), a distance of 10 gives (0, 0, 10).
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    if (!ZozezEngine::IsAlive(camera))
        return false;
    ZozezEngine::Transform* transform = camera->get_transform();
    point = transform->get_position() + transform->get_forward() * distance;
    return true;
}

// Puts the text (a key when the label localises) into the dialog's child label; the label's
// localisation wakes with the dialog, so this runs once the dialog is on.
void HubSetLabel(ZozezEngine::GameObject* dialog, const char* child, System::String* value)
{
    ZozezEngine::Transform* label = dialog->get_transform()->Find(Managed::NewString(child));
    if (!ZozezEngine::IsAlive(label))
        return;
    auto* text = label->get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
    if (!ZozezEngine::IsAlive(text))
        return;
    // The text must be in place before Localize runs on the label. Without a live Localization
    // instance that step is skipped and the text stays as given.
    text->set_text(value);
    auto* localized = label->get_gameObject()->GetComponent<LocalizedText>();
    if (ZozezEngine::IsAlive(localized) && ZozezEngine::IsAlive(Localization::get_Instance()))
        localized->Localize(nullptr);
}

// The dialog's child of that name switched on or off; nothing without one.
void HubShowChild(ZozezEngine::GameObject* dialog, const char* child, bool on)
{
    ZozezEngine::Transform* found = dialog->get_transform()->Find(Managed::NewString(child));
    if (ZozezEngine::IsAlive(found))
        found->get_gameObject()->SetActive(on);
}

// A child of the hub made from the prefab, named and switched off; null without a prefab.
ZozezEngine::GameObject* HubMakeDialog(EventManager* hub, ZozezEngine::GameObject* prefab, const char* name)
{
    if (!ZozezEngine::IsAlive(prefab))
        return nullptr;
    ZozezEngine::GameObject* dialog = ZozezEngine::Object::Instantiate(prefab);
    dialog->set_name(Managed::NewString(name));
    // A child of the hub, so it lives as long as the hub does.
    dialog->get_transform()->SetParent(hub->get_transform(), true);
    // Kept off until a Show call, so making the dialog does not put it on screen.
    dialog->SetActive(false);
    return dialog;
}

// The first method named Open with two parameters on a behaviour of the object.
const Managed::Method* HubFindOpen(ZozezEngine::GameObject* dialog, ZozezEngine::Component*& owner)
{
    // The search stops at the first match in component order. It goes by name and parameter count,
    // not by parameter types, and sets owner only when a method is found.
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

void EventManager::Update()
{
    // Keys are tested independently, so two pressed in the same frame raise two events, in the
    // order of the key table.
    for (int32_t key : kScreenEventKeys)
        if (ZozezEngine::Input::GetKeyDownInt(key))
            RaiseScreenEvent(key);
}

void EventManager::ShowDialog(PanelCallback* closed, System::String* name)
{
    if (name == nullptr)
        return;
    const std::string full = Managed::ToUtf8(name);
    const size_t separator = full.find(kPageSeparator);
    // Only the first separator splits the name. If it were ':', "Shop:Coins:2" would give dialog
    // "Shop" and page "Coins:2". Without a separator the whole text is the dialog name and the
    // page stays null.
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
        // The order must match Open's parameters: the callback first, then the page.
        System::Object* args[] = {closed, page};
        System::Object* error = nullptr;
        Managed::InvokeBoxed(open, owner, args, 2, &error);
        // InvokeBoxed hands a managed exception back through error; raising it again lets the
        // caller of ShowDialog see it.
        if (error != nullptr)
            Managed::Raise(error);
        return;
    }
    // A name that matches no listed dialog is treated as a message: the full text, separator
    // included, becomes the label's text or key.
    ShowMessageDialog(name, closed);
}

void EventManager::ShowFrontPanel()
{
    if (!ZozezEngine::IsAlive(frontPanel))
        return;
    ZozezEngine::Vector3 point;
    // Without a tagged camera the panel keeps its present position and is still shown.
    if (HubPointBeforeCamera(kFrontPanelDistance, point))
        frontPanel->get_transform()->set_position(point);
    // On only while the hub itself is enabled.
    frontPanel->SetActive(get_enabled());
    // DontRequireReceiver makes it acceptable for the panel to have no method of that name.
    frontPanel->SendMessage(Managed::NewString(kOpenMethod), nullptr, ZozezEngine::SendMessageOptions::DontRequireReceiver);
}

void EventManager::ToggleServiceOverlay()
{
    // Only closing is done here. When the view is missing or off, opening is left to the listeners
    // of ServiceOverlayRequested.
    if (ZozezEngine::IsAlive(serviceView) && serviceView->get_activeSelf())
    {
        serviceView->SetActive(false);
        return;
    }
    HudEvents::Raise(ServiceOverlayRequested, 0);
}

ZozezEngine::GameObject* EventManager::EnsureMessageDialog()
{
    // A dialog destroyed in the meantime is made again. Without a prefab the field becomes null,
    // which is why a plain null test is enough for the caller.
    if (!ZozezEngine::IsAlive(messageDialog))
        messageDialog = HubMakeDialog(this, messageDialogPrefab, kMessageDialogName);
    return messageDialog;
}

ZozezEngine::GameObject* EventManager::EnsureOfferDialog()
{
    if (!ZozezEngine::IsAlive(offerDialog))
        offerDialog = HubMakeDialog(this, offerDialogPrefab, kOfferDialogName);
    return offerDialog;
}

void EventManager::ShowMessageDialog(System::String* key, PanelCallback* closed)
{
    ZozezEngine::GameObject* dialog = EnsureMessageDialog();
    if (dialog == nullptr)
    {
        ZozezEngine::Debug::LogError(Managed::NewString("EventManager: no message dialog to show a message"));
        // Run at once, so a caller waiting for the message to close can go on.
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
    // Set after the dialog is on, because the label's localisation wakes with it.
    HubSetLabel(dialog, kMessageLabel, key);
    // Without a ConfirmPanel nothing can report the closing, so the callback runs right away while
    // the message stays visible.
    if (!ZozezEngine::IsAlive(panel))
        HudEvents::RaisePlain(closed);
    else if (closed != nullptr)
        DialogCloseRelay::Attach(panel, closed);
}

void EventManager::ShowOfferDialog(System::String* itemName, System::String* text, System::String* note,
                                   bool acceptable, BoolHandler* answered)
{
    ZozezEngine::GameObject* dialog = EnsureOfferDialog();
    // A missing dialog and a dialog without a ConfirmPanel both end as a dead panel, so the one
    // test below covers them.
    auto* panel = dialog != nullptr ? dialog->GetComponent<ConfirmPanel>() : nullptr;
    if (!ZozezEngine::IsAlive(panel))
    {
        // Without a panel to answer, the offer counts as declined.
        ZozezEngine::Debug::LogError(Managed::NewString("EventManager: no offer dialog to show an offer"));
        HudEvents::Raise(answered, false);
        return;
    }
    ZozezEngine::Vector3 point;
    if (HubPointBeforeCamera(kFrontPanelDistance, point))
        dialog->get_transform()->set_position(point);
    const bool hasNote = note != nullptr && !Managed::ToUtf8(note).empty();
    // Both children are switched on every showing, on or off, since the dialog is reused and would
    // otherwise keep the last offer's state.
    HubShowChild(dialog, kOfferNoteLabel, hasNote);
    HubShowChild(dialog, kOfferAcceptButton, acceptable);
    panel->Show();
    // Null becomes an empty text here, so a title from an earlier offer does not remain.
    HubSetLabel(dialog, kOfferTitleLabel, itemName != nullptr ? itemName : Managed::NewString(""));
    HubSetLabel(dialog, kOfferTextLabel, text != nullptr ? text : Managed::NewString(""));
    if (hasNote)
        HubSetLabel(dialog, kOfferNoteLabel, note);
    if (answered != nullptr)
        OfferAnswerRelay::Attach(panel, answered);
}

System::String* EventManager::GetOfferText(int32_t code)
{
    // The code kFirstOfferCode picks entry 0. The code just below it gives index -1 and, like a
    // code past the last entry, an empty text.
    const int32_t index = code - kFirstOfferCode;
    const int32_t count = static_cast<int32_t>(sizeof(kOfferTexts) / sizeof(kOfferTexts[0]));
    return Managed::NewString(index >= 0 && index < count ? kOfferTexts[index] : "");
}

DialogCloseRelay* DialogCloseRelay::Attach(ConfirmPanel* panel, PanelCallback* callback)
{
    auto* relay = Managed::New<DialogCloseRelay>();
    relay->panel = panel;
    relay->callback = callback;
    const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<DialogCloseRelay>(), "OnClosed", 0, 0);
    // Kept in the relay so that OnClosed removes the same delegate that is added here. The
    // delegate's target is the relay, so the panel's events keep the relay alive while it waits.
    relay->handler =
        static_cast<PanelCallback*>(Managed::CreateDelegate(Managed::ClassOf<PanelCallback>(), relay, method));
    // One handler serves both events, because a message only needs to know that it was closed.
    panel->add_Confirmed(relay->handler);
    panel->add_Cancelled(relay->handler);
    return relay;
}

void DialogCloseRelay::OnClosed()
{
    if (ZozezEngine::IsAlive(panel))
    {
        // Unhooked before the callback runs. The panel is reused, so a handler left behind would
        // react to the next message's closing as well.
        panel->remove_Confirmed(handler);
        panel->remove_Cancelled(handler);
    }
    PanelCallback* run = callback;
    // Emptied first, so a closing event raised from inside the callback cannot run it a second
    // time.
    callback = nullptr;
    HudEvents::RaisePlain(run);
}

OfferAnswerRelay* OfferAnswerRelay::Attach(ConfirmPanel* panel, BoolHandler* callback)
{
    auto* relay = Managed::New<OfferAnswerRelay>();
    relay->panel = panel;
    relay->callback = callback;
    Managed::Class* type = Managed::ClassOf<OfferAnswerRelay>();
    Managed::Class* handler = Managed::ClassOf<PanelCallback>();
    // Two handlers are needed because the panel's events pass no argument: which one is called is
    // what tells acceptance from refusal.
    relay->onConfirmed = static_cast<PanelCallback*>(
        Managed::CreateDelegate(handler, relay, Managed::FindMethod(type, "OnConfirmed", 0, 0)));
    relay->onCancelled = static_cast<PanelCallback*>(
        Managed::CreateDelegate(handler, relay, Managed::FindMethod(type, "OnCancelled", 0, 0)));
    panel->add_Confirmed(relay->onConfirmed);
    panel->add_Cancelled(relay->onCancelled);
    return relay;
}

void OfferAnswerRelay::Answer(bool accepted)
{
    if (ZozezEngine::IsAlive(panel))
    {
        // Either answer removes both handlers; the one not used would otherwise stay on the panel
        // and answer a later offer.
        panel->remove_Confirmed(onConfirmed);
        panel->remove_Cancelled(onCancelled);
    }
    // The callback is taken out of the field before it runs, so it is answered once even if it
    // shows another offer on the same panel.
    BoolHandler* run = callback;
    callback = nullptr;
    HudEvents::Raise(run, accepted);
}
