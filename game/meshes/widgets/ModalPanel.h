#pragma once
// ModalPanel: the root of a panel shown over a screen. Show and Hide switch its own object
// on and off and then raise shown or hidden; while the panel is enabled it holds the input
// lock, is the newest listener of the shared events and takes the shared key event, on
// which the back key (27) hides it. Main thread.

#include "managed/engine/MonoBehaviour.h"

class ModalPanel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ModalPanel, ZozezEngine::MonoBehaviour);

public:
    static constexpr int32_t kBackKey = 27;

    // void (); raised after the panel was hidden.
    class HiddenHandler : public System::MulticastDelegate
    {
        ZZ_CLASS_EX(HiddenHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
    };
    // void (); raised after the panel was shown.
    class ShownHandler : public System::MulticastDelegate
    {
        ZZ_CLASS_EX(ShownHandler, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
    };

    ZZ_FIELD_FLAGS(HiddenHandler*, hidden, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ShownHandler*, shown, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void add_Hidden(HiddenHandler* handler);
    ZZ_METHOD(add_Hidden);
    void remove_Hidden(HiddenHandler* handler);
    ZZ_METHOD(remove_Hidden);
    void add_Shown(ShownHandler* handler);
    ZZ_METHOD(add_Shown);
    void remove_Shown(ShownHandler* handler);
    ZZ_METHOD(remove_Shown);

    void Show();
    ZZ_METHOD(Show);
    void Hide();
    ZZ_METHOD(Hide);
    // The shared key event's handler.
    void OnBackKey(int32_t keyCode);
    ZZ_METHOD(OnBackKey);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
};
