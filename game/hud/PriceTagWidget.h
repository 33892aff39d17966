#pragma once
// PriceTagWidget: the price tag a button or tile shows when it can be bought. Its
// affordability test decides whether it looks enabled: the child "Disabled" is shown while
// the test answers false (looked at on show and each frame, so it follows the currency).
// StatusWidget: a panel that is only shown and hidden. Main thread.

#include "game/hud/HudDelegates.h"
#include "managed/engine/MonoBehaviour.h"

class PriceTagWidget : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PriceTagWidget, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kDisabledLook = "Disabled";

    ZZ_FIELD_FLAGS(ConfirmTest*, affordability, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void SetAffordability(ConfirmTest* test);
    ZZ_METHOD(SetAffordability);
    void Show();
    ZZ_METHOD(Show);
    void Hide();
    ZZ_METHOD(Hide);
    void Update();
    ZZ_METHOD(Update);

private:
    // True without a test.
    bool IsAffordable();
    void RefreshLook();
};

class StatusWidget : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(StatusWidget, ZozezEngine::MonoBehaviour);

public:
    void Show();
    ZZ_METHOD(Show);
    void Hide();
    ZZ_METHOD(Hide);
};
