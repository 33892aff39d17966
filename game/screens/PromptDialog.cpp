/*
 * Works the prompt through its child objects, which are found by name at each use and passed over
 * when absent. OnEnable takes the input lock and the key listener and OnDisable gives both back,
 * so the button methods only need to deactivate the object before they run their actions.
 */
#include "game/screens/PromptDialog.h"

#include "game/hud/InputLock.h"
#include "game/hud/SharedEvents.h"
#include "game/savedata/Localization.h"
#include "game/savedata/LocalizedText.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace
{
ZozezEngine::Transform* PromptChild(ZozezEngine::Transform* parent, const char* name)
{
    if (!ZozezEngine::IsAlive(parent))
        return nullptr;
    ZozezEngine::Transform* child = parent->Find(Managed::NewString(name));
    return ZozezEngine::IsAlive(child) ? child : nullptr;
}

void PromptShowChild(ZozezEngine::Transform* parent, const char* name, bool shown)
{
    if (ZozezEngine::Transform* child = PromptChild(parent, name))
        child->get_gameObject()->SetActive(shown);
}

IntCodeHandler* PromptKeyHandler(PromptDialog* dialog)
{
    // A new delegate for each add and remove; the two match because delegates compare by target
    // and method.
    return HudEvents::Make<IntCodeHandler>(dialog, "OnKey");
}
} // namespace

void PromptDialog::SetText(System::String* key)
{
    ZozezEngine::Transform* label = PromptChild(get_transform(), kTextChild);
    if (label == nullptr)
        return;
    auto* text = label->get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
    if (!ZozezEngine::IsAlive(text))
        return;
    // The key itself is written first, and stays as the visible text if the label has no localized
    // text component.
    text->set_text(key);
    auto* localized = label->get_gameObject()->GetComponent<LocalizedText>();
    // An inactive label localizes the new key when it wakes.
    if (ZozezEngine::IsAlive(localized) && label->get_gameObject()->get_activeInHierarchy() &&
        ZozezEngine::IsAlive(Localization::get_Instance()))
        localized->Localize(nullptr);
}

void PromptDialog::UseSecondButtons()
{
    usesSecondLabels = true;
    for (const char* button : {kPrimaryButton, kSecondButton})
    {
        ZozezEngine::Transform* found = PromptChild(get_transform(), button);
        // A button without a second label keeps its first one instead of going blank.
        if (found == nullptr || PromptChild(found, kSecondLabel) == nullptr)
            continue;
        PromptShowChild(found, kLabel, false);
        PromptShowChild(found, kSecondLabel, true);
    }
}

void PromptDialog::OnPrimary()
{
    // Hiding comes first: OnDisable then releases the input lock before the actions run, and an
    // action that shows this dialog again is not undone afterwards.
    get_gameObject()->SetActive(false);
    HudEvents::RaisePlain(primaryAction);
}

void PromptDialog::OnSecondary()
{
    get_gameObject()->SetActive(false);
    HudEvents::RaisePlain(secondaryAction);
}

void PromptDialog::OnKey(int32_t code)
{
    if (code != kBackKey)
        return;
    ZozezEngine::Transform* second = PromptChild(get_transform(), kSecondButton);
    // Once the second button is hidden, the back key no longer closes the prompt.
    if (second != nullptr && second->get_gameObject()->get_activeSelf())
        OnSecondary();
}

void PromptDialog::OnEnable()
{
    InputLock::Acquire(this);
    SharedEvents::Subscribe(this);
    SharedEvents::add_First(PromptKeyHandler(this));
}

void PromptDialog::OnDisable()
{
    InputLock::Release(this);
    SharedEvents::Unsubscribe(this);
    SharedEvents::remove_First(PromptKeyHandler(this));
}
