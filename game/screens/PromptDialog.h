#pragma once
// PromptDialog: the two-button prompt that PromptDialogs puts in front of the camera. It
// answers two script messages: kSetTextMessage (a text key, shown in the "Text" label and
// localized) and kSecondButtonMessage (no argument: each button shows its second label,
// the child "SecondLabel", in place of "Label", as the update notices ask). A button
// press hides the dialog and then runs that button's actions: "PrimaryButton" calls
// OnPrimary, "SecondButton" OnSecondary; the back key is the second button while that is
// shown. While it is on it holds the input lock and is the newest listener of the shared
// key event. Main thread.

#include "game/hud/HudDelegates.h"
#include "managed/engine/MonoBehaviour.h"

class PromptDialog : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PromptDialog, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kSetTextMessage = "SetText";
    static constexpr const char* kSecondButtonMessage = "UseSecondButtons";
    static constexpr const char* kTextChild = "Text";
    static constexpr const char* kPrimaryButton = "PrimaryButton";
    static constexpr const char* kSecondButton = "SecondButton";
    static constexpr const char* kLabel = "Label";
    static constexpr const char* kSecondLabel = "SecondLabel";
    static constexpr int32_t kBackKey = 27;

    ZZ_FIELD_FLAGS(PanelCallback*, primaryAction, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(PanelCallback*, secondaryAction, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, usesSecondLabels, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void add_PrimaryAction(PanelCallback* h) { HudEvents::Add(primaryAction, h); }
    ZZ_METHOD(add_PrimaryAction);
    void remove_PrimaryAction(PanelCallback* h) { HudEvents::Remove(primaryAction, h); }
    ZZ_METHOD(remove_PrimaryAction);
    void add_SecondaryAction(PanelCallback* h) { HudEvents::Add(secondaryAction, h); }
    ZZ_METHOD(add_SecondaryAction);
    void remove_SecondaryAction(PanelCallback* h) { HudEvents::Remove(secondaryAction, h); }
    ZZ_METHOD(remove_SecondaryAction);

    void SetText(System::String* key);
    ZZ_METHOD(SetText);
    void UseSecondButtons();
    ZZ_METHOD(UseSecondButtons);
    bool get_UsesSecondLabels() const { return usesSecondLabels; }
    ZZ_METHOD(get_UsesSecondLabels);
    void OnPrimary();
    ZZ_METHOD(OnPrimary);
    void OnSecondary();
    ZZ_METHOD(OnSecondary);
    void OnKey(int32_t code);
    ZZ_METHOD(OnKey);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
};
