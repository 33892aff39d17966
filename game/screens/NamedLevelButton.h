#pragma once
// NamedLevelButton: a level button of the named-level menu. At start it decides whether its
// level is open, locked, or for sale (the level before it is open: a price tag and the
// purchase dialog), shows its star marks (paid and unpaid looks) and best time, and plays
// a reveal effect once when the level has just become open. A locked level not for sale
// carries the game data's level overlay, whose press says which level opens it. An open level's button starts
// it through the menu. Main thread only.

#include "game/hud/HudDelegates.h"
#include "game/screens/NamedLevelMenu.h"
#include "platform/runtime/Enumerator.h"

#include "game/hud/DialogWidget.h"
class MethodBinding;

// The overlay a named-level button can carry: a press shows its text in a message panel.
class NamedLevelOverlay : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(NamedLevelOverlay, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kPressMethod = "OnPressed";
    static constexpr const char* kMessageName = "LevelOverlayMessage";

    ZZ_FIELD(ZozezEngine::Component*, button);
    ZZ_FIELD(System::String*, text);
    ZZ_FIELD_FLAGS(PanelCallback*, closeAction, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, messagePanel, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    void OnPressed();
    ZZ_METHOD(OnPressed);
};

class NamedLevelButton : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(NamedLevelButton, ZozezEngine::MonoBehaviour);

public:
    // Children: the paid and unpaid marks ("Star<i>", "StarPaid<i>") under the two mark
    // groups, the time label, the best-time holder, the reveal effect and the price child.
    static constexpr const char* kMarkGroup = "Marks";
    static constexpr const char* kPaidMarkGroup = "PaidMarks";
    static constexpr const char* kStarPrefix = "Star";
    static constexpr const char* kPaidStarPrefix = "StarPaid";
    static constexpr const char* kTimeLabel = "Time";
    static constexpr const char* kBestTimeHolder = "BestTime";
    static constexpr const char* kRevealChild = "Reveal";
    static constexpr const char* kPriceChild = "Price";
    // The progress keys: the level's open flag (prefix + name) and its reveal state.
    static constexpr const char* kRevealPrefix = "Reveal:";
    // The configuration's price of a named level.
    static constexpr const char* kPriceKey = "NamedLevel";
    static constexpr const char* kStartMethod = "StartLevel";
    // The text a locked level's overlay shows: {0} the level before, {1} this one (their
    // titles, which are keys of the texts).
    static constexpr const char* kLockedHintKey = "NAMED_LEVEL_LOCKED";
    static constexpr float kLongestTime = 3599.99F;
    // The purchase's analytics: item kind, the level name's pattern, placement and source.
    static constexpr const char* kPurchaseKind = "named_level";
    static constexpr const char* kPurchaseLevelPrefix = "level:";
    static constexpr const char* kPurchasePlacement = "level_button";
    static constexpr const char* kPurchaseSource = "named_level_menu";

    ZZ_FIELD(System::String*, levelName);
    ZZ_FIELD(int32_t, registryEntry);
    ZZ_FIELD(NamedLevelMenu*, menu);
    ZZ_FIELD_FLAGS(int32_t, price, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(DialogWidget*, dialog, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    // "mm:ss.hh" of the time clamped to 0..3599.99 s.
    static System::String* FormatTime(float seconds);
    ZZ_METHOD(FormatTime);

    void Start();
    ZZ_METHOD(Start);
    bool CanAfford();
    ZZ_METHOD(CanAfford);
    // The dialog's confirm: buys the level when it is neither open nor bought and the spend
    // succeeds; otherwise hides the dialog.
    void ConfirmPurchase();
    ZZ_METHOD(ConfirmPurchase);
    void ReloadScene();
    ZZ_METHOD(ReloadScene);
    // The purchase offer: the price tag over the button and the dialog, both opening it.
    void AttachPurchase(MethodBinding* binding, System::String* name, int32_t cost, ConfirmTest* canAfford);
    ZZ_METHOD(AttachPurchase);
    // The game data's level overlay over the button, its collider fitted to the button's, its
    // press showing the text.
    void AttachOverlay(System::String* text);
    ZZ_METHOD(AttachOverlay);
    // The locked hint, translated, filled with the two titles, translated.
    static System::String* LockedHint(System::String* previousTitle, System::String* title);

private:
    Managed::Enumerator RevealNextFrame();
};
