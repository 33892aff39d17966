/*
 * Stores what a purchase dialog offers and writes it into the labels found by child name. The
 * setters mostly just fill fields, and Refresh copies them to the screen, so a caller sets
 * everything first and then calls Show. Confirm and Cancel end the dialog's turn, and OnEnable and
 * OnDisable pair the input lock and key listener.
 */
#include "game/hud/DialogWidget.h"

#include "game/hud/InputLock.h"
#include "game/hud/SharedEvents.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
// Every text mesh of the named child and its descendants shows the text.
void DialogSetChildTexts(ZozezEngine::Transform* root, const char* child, System::String* text)
{
    ZozezEngine::Transform* found = root->Find(Managed::NewString(child));
    if (!ZozezEngine::IsAlive(found))
        return;
    Managed::Array<ZozezEngine::Component*>* meshes = found->get_gameObject()->GetComponentsInternal(
        ZozezEngine::TypeOf<ZozezEngine::TextMesh>(), true, true, true, false);
    // A null text is written as an empty string, so an unset item name blanks the label.
    for (int32_t i = 0; i < meshes->Length(); ++i)
        static_cast<ZozezEngine::TextMesh*>(meshes->Data()[i])->set_text(text != nullptr ? text : Managed::NewString(""));
}

// Finds OnKey by its name at run time, so renaming that method means changing this string too.
// Each call makes a new delegate; removal in OnDisable relies on matching target and method, not
// the same object.
IntCodeHandler* DialogKeyHandler(DialogWidget* dialog)
{
    return HudEvents::Make<IntCodeHandler>(dialog, "OnKey");
}
} // namespace

void DialogWidget::SetPrice(int32_t price)
{
    SetPriceText(Managed::NewString(std::to_string(price).c_str()));
}

void DialogWidget::SetPriceText(System::String* text)
{
    priceText = text;
    // A dialog that is off only keeps the text; the Refresh inside Show writes it later.
    if (get_gameObject()->get_activeInHierarchy())
        DialogSetChildTexts(get_transform(), kPriceChild, priceText);
}

void DialogWidget::SetCounts(int32_t a, int32_t b)
{
    countA = a;
    countB = b;
    // From here on Refresh writes the count label; before the first SetCounts it leaves that
    // label's own text alone.
    showsCounts = true;
}

bool DialogWidget::CanConfirm()
{
    if (canConfirm == nullptr)
        return true;
    return Managed::UnboxValue<bool>(Managed::InvokeDelegate(canConfirm, nullptr));
}

void DialogWidget::Show()
{
    get_gameObject()->SetActive(true);
    // The opened handlers run before Refresh, so a name, price or count they set still reaches the
    // labels in this Show.
    HudEvents::RaisePlain(opened);
    Refresh();
}

void DialogWidget::Hide()
{
    get_gameObject()->SetActive(false);
    HudEvents::RaisePlain(closed);
}

void DialogWidget::Refresh()
{
    ZozezEngine::Transform* root = get_transform();
    DialogSetChildTexts(root, kItemNameChild, itemName);
    DialogSetChildTexts(root, kPriceChild, priceText);
    if (showsCounts)
    {
        // Counts 3 and 10 give "3/10".
        const std::string counts = std::to_string(countA) + kCountSeparator + std::to_string(countB);
        DialogSetChildTexts(root, kCountChild, Managed::NewString(counts.c_str()));
    }
    ZozezEngine::Transform* button = root->Find(Managed::NewString(kConfirmButton));
    if (!ZozezEngine::IsAlive(button))
        return;
    ZozezEngine::Transform* disabled = button->Find(Managed::NewString(kDisabledLook));
    if (ZozezEngine::IsAlive(disabled))
        disabled->get_gameObject()->SetActive(!CanConfirm());
}

void DialogWidget::Confirm()
{
    if (confirmAction == nullptr)
    {
        Hide();
        return;
    }
    HudEvents::RaisePlain(confirmAction);
}

void DialogWidget::OnKey(int32_t code)
{
    if (code == kBackKey)
        Cancel();
}

void DialogWidget::OnEnable()
{
    InputLock::Acquire(this);
    SharedEvents::Subscribe(this);
    SharedEvents::add_First(DialogKeyHandler(this));
}

void DialogWidget::OnDisable()
{
    InputLock::Release(this);
    SharedEvents::Unsubscribe(this);
    SharedEvents::remove_First(DialogKeyHandler(this));
}
