#pragma once
// PromptDialogs puts a named pop-up 1.5 units in front of the interface camera: the
// two-button prompt (PromptDialog) or the one-button message panel, each made once from
// its Resources prefab and found again by name afterwards (then only re-activated).
// MessagePanel is the message pop-up: a localized text, the input lock and the back key
// while shown, and a close notification raised after it has hidden itself. Main thread only.

#include "game/hud/HudDelegates.h"
#include "managed/engine/MonoBehaviour.h"

class PromptDialogs : public System::Object
{
    ZZ_CLASS_EX(PromptDialogs, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static constexpr const char* kPromptResource = "Dialogs/PromptDialog";
    static constexpr const char* kMessageResource = "Dialogs/MessagePanel";
    static constexpr const char* kSecondButton = "SecondButton";
    static constexpr float kDistance = 1.5F;

    // Kind 2 switches the dialog to its second button labels; kind 3 also hides the
    // second button. Actions (may be null) are added only when the dialog is made.
    static ZozezEngine::GameObject* ShowNotice(int32_t kind, System::String* name, System::String* message,
                                               PanelCallback* primary, PanelCallback* secondary);
    ZZ_METHOD(ShowNotice);
    static ZozezEngine::GameObject* ShowMessage(System::String* name, System::String* message, PanelCallback* closed);
    ZZ_METHOD(ShowMessage);
    static void HideSecondButton(ZozezEngine::GameObject* dialog);
    ZZ_METHOD(HideSecondButton);
};

class MessagePanel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MessagePanel, ZozezEngine::MonoBehaviour);

public:
    static constexpr int32_t kBackKey = 27;

    ZZ_FIELD(ZozezEngine::GameObject*, label);
    // Starts with the class-wide handler that does nothing, so it is never empty.
    ZZ_FIELD_FLAGS(PanelCallback*, closed, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_STATIC_FIELD(PanelCallback*, s_Nothing);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static void DoNothing() {}
    ZZ_METHOD(DoNothing);
    // The shared handler that does nothing (made on first use).
    static PanelCallback* NothingHandler();

    void add_Closed(PanelCallback* h) { HudEvents::Add(closed, h); }
    ZZ_METHOD(add_Closed);
    void remove_Closed(PanelCallback* h) { HudEvents::Remove(closed, h); }
    ZZ_METHOD(remove_Closed);
    // The key into the label, then its translation.
    void SetText(System::String* key);
    ZZ_METHOD(SetText);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnKey(int32_t code);
    ZZ_METHOD(OnKey);
    // Hides the panel, then raises closed.
    void Close();
    ZZ_METHOD(Close);
};
