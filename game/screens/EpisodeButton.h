#pragma once
// The episode buttons of the episode selection: EpisodeButton (open: starts the episode and
// shows the player's count against the total; locked: offers the unlock for the currency
// through the shared purchase dialog, its own dialog for the tier-2 episode, or a notice
// for the episode that cannot be bought), SpecialEpisodeButton (the notice episode outside
// the grid, opened as soon as it is available) and CollectionUnlockButton (opened by a
// collection count, or bought: the missing items times a unit price). Every purchase
// reloads the scene, whose buttons then draw the new state. The counts and totals come from
// the button's screen (its episode set and short names); without a screen the count label
// is left as it is. Main thread only.

#include "game/hud/HudDelegates.h"
#include "game/screens/EpisodeSelectScreen.h"
#include "managed/engine/Renderer.h"

#include "game/hud/DialogWidget.h"
#include "platform/runtime/Dictionary.h"
class WidgetState;
class MethodBinding;

// What a locked episode button does under the text variant in place of a purchase: its Run,
// bound by name, sends `message` to `target` (nothing without a target), and shows the text
// of `hintKey` in the event hub's message dialog when one is set (how the episode opens).
class EpisodeAlternativeAction : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EpisodeAlternativeAction, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kRunMethod = "Run";

    ZZ_FIELD(ZozezEngine::GameObject*, target);
    ZZ_FIELD(System::String*, message);
    ZZ_FIELD(System::String*, hintKey);

    void Run();
    ZZ_METHOD(Run);
};

// An offer of an item for a reward watched online: it takes the button binding that presses
// it, the item's name and the action that grants the reward; a press (OnPressed, bound by
// name) runs that action.
class OnlineRewardOffer : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(OnlineRewardOffer, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kPressMethod = "OnPressed";

    ZZ_FIELD_FLAGS(MethodBinding*, binding, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(System::String*, itemName, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(PanelCallback*, rewardAction, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    void AttachBinding(MethodBinding* value) { binding = value; }
    ZZ_METHOD(AttachBinding);
    void set_ItemName(System::String* value) { itemName = value; }
    ZZ_METHOD(set_ItemName);
    void set_RewardAction(PanelCallback* value) { rewardAction = value; }
    ZZ_METHOD(set_RewardAction);
    void OnPressed() { HudEvents::RaisePlain(rewardAction); }
    ZZ_METHOD(OnPressed);
};

// A value a collection purchase stores in the settings store: `value` under `key`.
class EpisodePurchaseRecord : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EpisodePurchaseRecord, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(System::String*, key);
    ZZ_FIELD(int32_t, value);

    void Store();
    ZZ_METHOD(Store);
};

// One offer of the currency purchase family: the item, its price and its dialog; the
// dialog's can-confirm test and confirm action call this record.
class EpisodeOffer : public System::Object
{
    ZZ_CLASS(EpisodeOffer, System::Object);

public:
    // What the confirm step does.
    static constexpr int32_t kUnlock = 0;
    static constexpr int32_t kMarkOnly = 1;
    static constexpr int32_t kCollection = 2;
    // A reward offer's free unlock: nothing spent or reported.
    static constexpr int32_t kFree = 3;

    ZZ_FIELD(System::String*, episode);
    ZZ_FIELD(int32_t, price);
    ZZ_FIELD(int32_t, kind);
    ZZ_FIELD(ZozezEngine::MonoBehaviour*, dialog);
    ZZ_FIELD(ZozezEngine::MonoBehaviour*, owner);

    static EpisodeOffer* New(System::String* episode, int32_t price, int32_t kind, ZozezEngine::MonoBehaviour* dialog,
                             ZozezEngine::MonoBehaviour* owner);
    bool CanAfford();
    ZZ_METHOD(CanAfford);
    // Buys when the purchase can happen; otherwise (or when the owner is gone) hides the dialog.
    void Confirm();
    ZZ_METHOD(Confirm);
    // Fills the shared dialog with this offer.
    void Prepare();
    ZZ_METHOD(Prepare);
    // The dialog's test and action on this offer.
    void AttachTo(DialogWidget* target);
};

// Marks a new episode's button: a gentle pulse of its scale.
class EpisodeHighlight : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EpisodeHighlight, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD_FLAGS(ZozezEngine::Vector3, baseScale, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(float, elapsed, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
};

class EpisodeButton : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EpisodeButton, ZozezEngine::MonoBehaviour);

public:
    using ObjectArray = Managed::Array<ZozezEngine::GameObject*>;
    using LabelArray = Managed::Array<ZozezEngine::TextMesh*>;
    using TierTable = System::Collections::Generic::Dictionary<System::String*, int32_t>;

    // The price tiers: episodes of tier 0 and 1, and the tier-2 episode, with the keys of
    // their prices in the remote data.
    static constexpr const char* kTier0[5] = {"Episode1", "Episode2", "Episode3", "Episode4", "Episode5"};
    static constexpr const char* kTier1[5] = {"Episode6", "Episode7", "Episode8", "Episode9", "Episode10"};
    static constexpr const char* kTier2Episode = "Episode11";
    static constexpr const char* kTierPriceKeys[3] = {"EpisodeTier0", "EpisodeTier1", "EpisodeTier2"};
    // The episode that cannot be bought: a notice instead.
    static constexpr const char* kNoticeEpisode = "Episode12";
    static constexpr const char* kNoticeObject = "EpisodeNotice";
    static constexpr const char* kLiftedChild = "Lifted";
    static constexpr const char* kPriceChild = "PriceLabels";
    static constexpr const char* kSeparator = "/";
    static constexpr const char* kStartMethod = "StartEpisode";
    static constexpr const char* kBuyMethod = "OnBuyPressed";
    static constexpr const char* kNoticeMethod = "ShowLockedNotice";

    ZZ_FIELD(System::String*, episodeName);
    ZZ_FIELD(EpisodeSelectScreen*, screen);
    ZZ_FIELD(ZozezEngine::TextMesh*, countLabel);
    ZZ_FIELD(bool, findScreenOnParent);
    ZZ_FIELD(ObjectArray*, unlockedObjects);
    ZZ_FIELD(ObjectArray*, lockedObjects);
    // Fills the shared purchase dialog with this episode's offer (its record's Prepare).
    ZZ_FIELD_FLAGS(PanelCallback*, buyAction, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Transform*, liftedChild, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, noticeObject, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(WidgetState*, buttonWidget, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(ZozezEngine::GameObject*, removedOnUnlock);
    ZZ_FIELD_FLAGS(LabelArray*, priceLabels, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    // The notice episode's refresh has run (it runs once, from the first frame its flag is set).
    ZZ_FIELD_FLAGS(bool, unlockRefreshed, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    // The purchase dialog all episode buttons share, made on first need.
    ZZ_STATIC_FIELD(DialogWidget*, sharedPurchaseDialog);
    // Episode name to price tier, made on first use.
    ZZ_STATIC_FIELD(TierTable*, priceTiers);

    // The largest int for an episode without a tier (or without the event hub); -1 when
    // the remote data holds no price for its tier.
    static int32_t GetUnlockPrice(System::String* name);
    ZZ_METHOD(GetUnlockPrice);
    // Dresses the host with the game data's reward offer: a copy under the host whose collider
    // covers the host's, pressed through the binding (when given), granting the episode free.
    // Nothing in the game calls it.
    static void AttachRewardOffer(ZozezEngine::GameObject* host, MethodBinding* binding, System::String* name);
    ZZ_METHOD(AttachRewardOffer);

    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    // The notice episode opens once its flag is set (checked each frame).
    void Update() { RefreshSpecialUnlock(); }
    ZZ_METHOD(Update);
    void RefreshSpecialUnlock();
    ZZ_METHOD(RefreshSpecialUnlock);
    // Clears the flag of the widget kept in buttonWidget (the button going away).
    void ReleaseWidget();
    ZZ_METHOD(ReleaseWidget);
    void OnDestroy() { ReleaseWidget(); }
    ZZ_METHOD(OnDestroy);
    void OnBuyPressed();
    ZZ_METHOD(OnBuyPressed);
    void ShowLockedNotice();
    ZZ_METHOD(ShowLockedNotice);
    void OnNoticeClosed();
    ZZ_METHOD(OnNoticeClosed);

private:
    void ShowUnlocked();
    void ShowLocked();
    void SetUpOwnDialog(int32_t price);
};

class SpecialEpisodeButton : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SpecialEpisodeButton, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kLockChild = "Lock";
    // The screen's method for the closed special episode.
    static constexpr const char* kClosedMethod = "ShowNoticeDialog";

    ZZ_FIELD(System::String*, episodeName);
    ZZ_FIELD(EpisodeSelectScreen*, screen);
    ZZ_FIELD(ZozezEngine::TextMesh*, countLabel);
    ZZ_FIELD_FLAGS(ZozezEngine::Transform*, liftedChild, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    // Open when the settings' flag D is off, under the text variant, or once unlocked.
    static bool IsSpecialEpisodeOpen();
    ZZ_METHOD(IsSpecialEpisodeOpen);
    void Start();
    ZZ_METHOD(Start);
    void ShowOpen();
    ZZ_METHOD(ShowOpen);
    void ShowClosed();
    ZZ_METHOD(ShowClosed);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnScreenEvent(int32_t code);
    ZZ_METHOD(OnScreenEvent);
};

class CollectionUnlockButton : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CollectionUnlockButton, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kLockChild = "Lock";
    static constexpr const char* kPriceChild = "PriceLabels";
    // The message the progress label gets after its text changed.
    static constexpr const char* kRefreshMessage = "Refresh";
    // Text keys of the kinds' labels, translated when the label is written.
    static constexpr const char* kKindLabels[2] = {"COLLECTION_SECRETS", "COLLECTION_BEAM_SECRETS"};
    static constexpr const char* kUnitPriceKeys[2] = {"CollectionUnitA", "CollectionUnitB"};
    static constexpr int32_t kDefaultUnitPrice = 50;
    // The items of its kind that open the episode (1 in a debug build).
    static constexpr int32_t kRequiredCount = 10;

    ZZ_FIELD(int32_t, collectionKind);
    ZZ_FIELD(System::String*, episodeName);
    ZZ_FIELD_FLAGS(EpisodeSelectScreen*, screen, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD(ZozezEngine::TextMesh*, countLabel);
    ZZ_FIELD(ZozezEngine::TextMesh*, progressLabel);
    ZZ_FIELD_FLAGS(int32_t, requiredCount, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Transform*, lockChild, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Transform*, priceRoot, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    void Start();
    ZZ_METHOD(Start);
    // The collection dialog (when the game data holds both) and the price labels for that price.
    void SetupPurchase(int32_t price, ConfirmTest* canAfford);
    ZZ_METHOD(SetupPurchase);
};
