/*
 * Drives a price tag whose child named by kDisabledLook is switched to mirror a yes/no test. Show,
 * Update and SetAffordability all end in RefreshLook, which asks IsAffordable and touches only
 * that child. StatusWidget just toggles its own object.
 */
#include "game/hud/PriceTagWidget.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

void PriceTagWidget::SetAffordability(ConfirmTest* test)
{
    // Null removes the test, so the tag counts as affordable and the child is hidden at once.
    affordability = test;
    RefreshLook();
}

bool PriceTagWidget::IsAffordable()
{
    if (affordability == nullptr)
        return true;
    return Managed::UnboxValue<bool>(Managed::InvokeDelegate(affordability, nullptr));
}

void PriceTagWidget::Show()
{
    get_gameObject()->SetActive(true);
    RefreshLook();
}

void PriceTagWidget::Hide()
{
    get_gameObject()->SetActive(false);
}

void PriceTagWidget::Update()
{
    RefreshLook();
}

void PriceTagWidget::RefreshLook()
{
    ZozezEngine::Transform* look = get_transform()->Find(Managed::NewString(kDisabledLook));
    if (!ZozezEngine::IsAlive(look))
        return;
    const bool disabled = !IsAffordable();
    ZozezEngine::GameObject* object = look->get_gameObject();
    // Runs every frame, so SetActive is called only on a change.
    if (object->get_activeSelf() != disabled)
        object->SetActive(disabled);
}

void StatusWidget::Show()
{
    get_gameObject()->SetActive(true);
}

void StatusWidget::Hide()
{
    get_gameObject()->SetActive(false);
}
