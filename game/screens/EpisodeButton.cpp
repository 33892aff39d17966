/*
 * Sets up the buttons of the episode selection: each works out at Start whether its episode is
 * open, then binds its press to starting the episode, to a purchase dialog, to a notice or to an
 * alternative action. What a purchase needs is held in an offer object, whose methods become the
 * dialog's affordability test and confirm action. Confirming goes through CurrencyPurchase, and
 * after the scene reload the buttons read the new progress in their Start. Progress flags, game
 * settings and remote prices decide the path, and the prefabs for dialogs and reward offers come
 * from the game data.
 */
#include "game/screens/EpisodeButton.h"

#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/DialogWidget.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/DebugUtil.h"
#include "game/savedata/MethodBinding.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/CurrencyPurchase.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/TextIconLabel.h"
#include "game/services/GameSettings.h"
#include "game/services/Services.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <climits>
#include <cmath>
#include <string>

namespace
{
using ZozezEngine::GameObject;
using ZozezEngine::Transform;

constexpr int32_t kLocal = ProgressTarget::Local;

System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

// False while the settings object is not alive, so the buttons then take their ordinary paths.
bool TextVariant()
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) && settings->IsTextOptionA();
}

// Takes the flag's getter as a member pointer, so one liveness test serves the different flags; a
// flag reads as off without live settings.
bool FlagOf(bool (GameSettings::*flag)())
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) && (settings->*flag)();
}

// Looks the method up by name, without parameters, on the target's runtime class. The names are
// plain strings, so renaming a bound method still compiles but yields a null delegate here.
template <class D> D* Delegate(System::Object* target, const char* method)
{
    const Managed::Method* found = Managed::FindMethod(Managed::GetObjectClass(target), method, 0, 0);
    return found != nullptr ? static_cast<D*>(Managed::CreateDelegate(Managed::ClassOf<D>(), target, found)) : nullptr;
}

// Null until a live GameFlow exists, so callers test the result before they reach for a prefab.
GameData* Data()
{
    GameFlow* flow = GameFlow::get_Instance();
    return ZozezEngine::IsAlive(flow) ? flow->get_GameData() : nullptr;
}

// A dialog made from the prefab at (0, 0, -10), hidden.
DialogWidget* MakeDialog(GameObject* prefab)
{
    // Null comes back for a dead prefab and for one without a DialogWidget; callers must be ready
    // to go on without a dialog.
    if (!ZozezEngine::IsAlive(prefab))
        return nullptr;
    auto* object = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(
        prefab, ZozezEngine::Vector3(0.0F, 0.0F, -10.0F), ZozezEngine::Quaternion::get_identity()));
    DialogWidget* dialog = object->GetComponent<DialogWidget>();
    if (!ZozezEngine::IsAlive(dialog))
        return nullptr;
    dialog->Hide();
    return dialog;
}

// Points the button's press at a method of the target, replacing what was bound before. Without a
// binding or a live target nothing changes and the earlier action stays. A null argument selects
// the form without one, so a null episode name binds the method with no argument.
void Bind(GameObject* button, ZozezEngine::Component* target, const char* method, System::String* argument = nullptr)
{
    MethodBinding* binding = ScreenUtil::BindingOf(button);
    if (binding == nullptr || !ZozezEngine::IsAlive(target))
        return;
    if (argument != nullptr)
        binding->Set(target, Text(method), argument);
    else
        binding->Set(target, Text(method));
}

void ClearWidgetFlag(GameObject* button)
{
    if (WidgetState* widget = button->GetComponent<WidgetState>(); ZozezEngine::IsAlive(widget))
        widget->set_Flag(false);
}

// A null array counts as empty, so a button may leave its object lists unset.
void SetAll(Managed::Array<GameObject*>* objects, bool active)
{
    if (objects == nullptr)
        return;
    for (GameObject* object : *objects)
        ScreenUtil::SetActive(object, active);
}

System::String* PriceText(int32_t price)
{
    return Text(std::to_string(price).c_str());
}

// Under the text variant: the button runs its alternative action, when it has one.
EpisodeAlternativeAction* BindAlternative(GameObject* button)
{
    // A null result means that the button has no alternative and its binding was left as it was.
    auto* action = button->GetComponent<EpisodeAlternativeAction>();
    if (!ZozezEngine::IsAlive(action))
        return nullptr;
    Bind(button, action, EpisodeAlternativeAction::kRunMethod);
    return action;
}

// Every text mesh under the holder, and under its children, set to the text and fitted.
void SetAndFitLabels(Transform* holder, System::String* text)
{
    Managed::Array<ZozezEngine::Component*>* found = holder->get_gameObject()->GetComponentsInternal(
        ZozezEngine::TypeOf<ZozezEngine::TextMesh>(), true, true, true, false);
    for (int32_t i = 0; found != nullptr && i < found->Length(); ++i)
    {
        auto* label = static_cast<ZozezEngine::TextMesh*>((*found)[i]);
        // The text goes in before the fit, so that the fit works on the new text.
        label->set_text(text);
        ScreenText::Fit(label);
    }
}

// "<count><separator><total>".
System::String* CountText(int32_t count, int32_t total)
{
    return Text((std::to_string(count) + EpisodeButton::kSeparator + std::to_string(total)).c_str());
}

// The count label of an episode button as its screen's episode set gives it: the player's
// count under the screen's short name for the episode (0 while locked), the separator and
// the episode's total (0 for a name the set lacks). Without a screen the label is left alone.
void ShowEpisodeCount(ZozezEngine::TextMesh* label, EpisodeSelectScreen* screen, System::String* name, bool counted)
{
    if (!ZozezEngine::IsAlive(label) || !ZozezEngine::IsAlive(screen))
        return;
    EpisodeReference* episode = screen->FindEpisode(name);
    const int32_t count = counted ? GameProgress::GetNamedCount(screen->GetEpisodeShortName(name)) : 0;
    label->set_text(CountText(count, episode != nullptr ? episode->totalCount : 0));
}
} // namespace

// The two halves are independent: the message goes out when there is a live target, and the hint
// dialog opens when a key is set and the event manager is alive. Either can happen without the
// other.
void EpisodeAlternativeAction::Run()
{
    if (ZozezEngine::IsAlive(target) && message != nullptr)
        target->SendMessage(message, nullptr, ZozezEngine::SendMessageOptions::DontRequireReceiver);
    EventManager* hub = EventManager::get_Instance();
    if (Managed::GetStringLength(hintKey) > 0 && ZozezEngine::IsAlive(hub))
        hub->ShowDialog(nullptr, hintKey);
}

// Run by the collection purchase before the scene reloads. It puts the value in the settings store
// and does not itself save that store; a null key stores nothing.
void EpisodePurchaseRecord::Store()
{
    if (key != nullptr)
        SettingsStore::SetInt(key, value);
}

// The dialog and the owner may be null: reward offers pass no dialog, and the offer made just for
// an affordability test passes none either. Confirm tests both for life before it uses them.
EpisodeOffer* EpisodeOffer::New(System::String* episode, int32_t price, int32_t kind,
                                ZozezEngine::MonoBehaviour* dialog, ZozezEngine::MonoBehaviour* owner)
{
    auto* offer = Managed::New<EpisodeOffer>();
    offer->episode = episode;
    offer->price = price;
    offer->kind = kind;
    offer->dialog = dialog;
    offer->owner = owner;
    return offer;
}

bool EpisodeOffer::CanAfford()
{
    return CurrencyPurchase::CanAfford(price);
}

void EpisodeOffer::Confirm()
{
    // The episode purchases go ahead when the button that offered them is gone; only their
    // report and sound need it.
    const bool ownerAlive = ZozezEngine::IsAlive(owner);
    bool bought = false;
    // The kind picks the one purchase to run. An unknown kind matches no branch, leaves bought
    // false and just closes the dialog.
    if (kind == kMarkOnly)
        bought = CurrencyPurchase::BuyEpisodeMark(episode, price, ownerAlive);
    else if (kind == kUnlock)
        bought = CurrencyPurchase::UnlockEpisode(episode, price, ownerAlive);
    else if (kind == kCollection)
    {
        // The button's record, when the button is still there, is stored with the unlock,
        // before the reload.
        auto* record = ownerAlive ? owner->get_gameObject()->GetComponent<EpisodePurchaseRecord>() : nullptr;
        bought = CurrencyPurchase::UnlockCollection(
            episode, price, ZozezEngine::IsAlive(record) ? Delegate<PanelCallback>(record, "Store") : nullptr);
    }
    else if (kind == kFree)
    {
        // A reward the player has earned is granted also when its offer has gone meanwhile.
        CurrencyPurchase::UnlockEpisodeFree(episode);
        bought = true;
    }
    // A purchase reloads the scene; anything else, or one whose button is gone, closes the dialog.
    if ((!bought || !ownerAlive) && ZozezEngine::IsAlive(dialog))
        static_cast<DialogWidget*>(dialog)->Hide();
}

// Runs at the press, before the dialog is shown. A shared dialog may still hold another episode's
// name, price and actions, and this overwrites them with this offer's.
void EpisodeOffer::Prepare()
{
    auto* target = static_cast<DialogWidget*>(dialog);
    if (!ZozezEngine::IsAlive(target))
        return;
    target->SetItemName(episode);
    target->SetPrice(price);
    AttachTo(target);
}

void EpisodeOffer::AttachTo(DialogWidget* target)
{
    // Test and confirm come from the same offer, so the price tested is the price charged.
    target->SetCanConfirm(Delegate<ConfirmTest>(this, "CanAfford"));
    target->SetConfirmAction(Delegate<PanelCallback>(this, "Confirm"));
}

void EpisodeHighlight::Start()
{
    // The pulse is computed from this stored scale. Multiplying the current scale in each frame
    // would let the size drift.
    baseScale = get_transform()->get_localScale();
}

void EpisodeHighlight::Update()
{
    elapsed += ZozezEngine::Time::get_deltaTime();
    // The factor swings between 0.95 and 1.05, one full pulse taking 2 pi / 4, about 1.57 seconds.
    get_transform()->set_localScale(baseScale * (1.0F + 0.05F * std::sin(elapsed * 4.0F)));
}

// Finds the episode's tier by name and reads that tier's price from the remote data. INT_MAX
// stands for no known price: a null name, no event manager or an episode outside the tiers, which
// puts the purchase out of reach.
int32_t EpisodeButton::GetUnlockPrice(System::String* name)
{
    if (name == nullptr || !ZozezEngine::IsAlive(EventManager::get_Instance()))
        return INT_MAX;
    // The table is filled on the first call and reused afterwards.
    if (priceTiers == nullptr)
    {
        priceTiers = TierTable::New();
        for (const char* episode : kTier0)
            priceTiers->set_Item(Text(episode), 0);
        for (const char* episode : kTier1)
            priceTiers->set_Item(Text(episode), 1);
        priceTiers->set_Item(Text(kTier2Episode), 2);
    }
    int32_t tier = -1;
    // The range test guards the index into the three tier price keys; a new tier needs a key and a
    // wider test.
    if (!priceTiers->TryGetValue(name, tier) || tier < 0 || tier > 2)
        return INT_MAX;
    return ScreenUtil::StreamingInt(kTierPriceKeys[tier]);
}

// Lays a copy of the reward offer over the host and, when a binding is given, redirects its press
// to the offer. Earning the reward then unlocks the named episode without payment.
void EpisodeButton::AttachRewardOffer(GameObject* host, MethodBinding* binding, System::String* name)
{
    GameData* data = Data();
    if (!ZozezEngine::IsAlive(host) || data == nullptr || !ZozezEngine::IsAlive(data->rewardOfferPrefab))
        return;
    auto* copy = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(data->rewardOfferPrefab));
    Transform* transform = copy->get_transform();
    // Parented first, then reset: the local values below are relative to the host, so setting them
    // earlier would place the copy against the wrong parent.
    transform->set_parent(host->get_transform());
    transform->set_localPosition(ZozezEngine::Vector3::get_zero());
    transform->set_localRotation(ZozezEngine::Quaternion::get_identity());
    transform->set_localScale(ZozezEngine::Vector3::get_one());
    auto* hostBox = host->GetComponent<ZozezEngine::BoxCollider>();
    auto* copyBox = copy->GetComponent<ZozezEngine::BoxCollider>();
    if (ZozezEngine::IsAlive(hostBox) && ZozezEngine::IsAlive(copyBox))
    {
        // The copy's box sits 2 units towards negative z from the host's, a centre at z 0 becoming
        // -2, so a camera looking along positive z meets it first.
        copyBox->set_center(hostBox->get_center() - ZozezEngine::Vector3::get_forward() * 2.0F);
        const ZozezEngine::Vector3 size = hostBox->get_size();
        const ZozezEngine::Vector3 scale = host->get_transform()->get_localScale();
        // The host's size is multiplied by its local scale per axis: size (2, 1, 1) with scale
        // (1.5, 2, 1) gives (3, 2, 1).
        copyBox->set_size(ZozezEngine::Vector3(size.x * scale.x, size.y * scale.y, size.z * scale.z));
    }
    auto* offer = copy->GetComponent<OnlineRewardOffer>();
    if (!ZozezEngine::IsAlive(offer))
        return;
    if (binding != nullptr)
    {
        // The binding is handed over before Set changes it, so at this call it still holds the
        // host's own action.
        offer->AttachBinding(binding);
        binding->Set(offer, Text(OnlineRewardOffer::kPressMethod));
    }
    offer->set_ItemName(name);
    // Price 0, no dialog, and the reward offer as owner: Confirm takes the free branch and has
    // nothing to hide.
    EpisodeOffer* free = EpisodeOffer::New(name, 0, EpisodeOffer::kFree, nullptr, offer);
    offer->set_RewardAction(Delegate<PanelCallback>(free, "Confirm"));
}

// Gathers the price labels of the tier 2 button ahead of Start, where SetUpOwnDialog writes the
// price into them. For other episodes priceLabels is not filled here.
void EpisodeButton::Awake()
{
    if (!Managed::StringEqualsUtf8(episodeName, kTier2Episode))
        return;
    Transform* holder = ScreenUtil::Child(get_gameObject(), kPriceChild);
    if (holder == nullptr)
        return;
    Managed::Array<ZozezEngine::Component*>* found = holder->get_gameObject()->GetComponentsInternal(
        ZozezEngine::TypeOf<ZozezEngine::TextMesh>(), true, true, true, false);
    // With no labels found the array is empty rather than null, and the loops over it do nothing.
    priceLabels = LabelArray::New(found != nullptr ? found->Length() : 0);
    for (int32_t i = 0; found != nullptr && i < found->Length(); ++i)
    {
        auto* label = static_cast<ZozezEngine::TextMesh*>((*found)[i]);
        label->set_text(Text(""));
        (*priceLabels)[i] = label;
    }
}

// Finds the screen first, since the bindings and counts below need it, then picks one of five
// set-ups. Their order matters: an earlier case wins when several apply.
void EpisodeButton::Start()
{
    Transform* parent = get_transform()->get_parent();
    if (findScreenOnParent && ZozezEngine::IsAlive(parent))
        screen = parent->get_gameObject()->GetComponent<EpisodeSelectScreen>();
    // The grandparent is tried when the parent gave no screen or was not asked.
    if (!ZozezEngine::IsAlive(screen) && ZozezEngine::IsAlive(parent) && ZozezEngine::IsAlive(parent->get_parent()))
        screen = parent->get_parent()->get_gameObject()->GetComponent<EpisodeSelectScreen>();
    liftedChild = ScreenUtil::Child(get_gameObject(), kLiftedChild);
    // Moved up to become a sibling, so the highlight's pulsing scale on this button does not reach
    // it.
    if (liftedChild != nullptr && !findScreenOnParent)
        liftedChild->set_parent(parent);

    const bool tier2 = Managed::StringEqualsUtf8(episodeName, kTier2Episode);
    const bool notice = Managed::StringEqualsUtf8(episodeName, kNoticeEpisode);
    bool unlocked = GameProgress::GetNamedFlag(episodeName);
    // Under the text variant these two episodes count as unlocked whatever the progress says.
    if (TextVariant() && (tier2 || notice))
        unlocked = true;

    // Tested before the unlocked case: with flag H on, the tier 2 episode stays behind its own
    // dialog until its name is marked, even if it is unlocked in the progress or by the text
    // variant.
    if (FlagOf(&GameSettings::get_FlagH) && tier2 && !GameProgress::IsNameMarked(episodeName))
    {
        SetUpOwnDialog(GetUnlockPrice(episodeName));
        ShowLocked();
    }
    else if (unlocked)
    {
        ShowUnlocked();
    }
    else if (notice)
    {
        // Kept in a field so that the notice can hide this object and its close handler can show
        // the same one again.
        noticeObject = GameObject::Find(Text(kNoticeObject));
        Bind(get_gameObject(), this, kNoticeMethod);
        ClearWidgetFlag(get_gameObject());
        ShowLocked();
    }
    else if (TextVariant())
    {
        // The widget is remembered just when an alternative was bound; ReleaseWidget later clears
        // its flag.
        if (BindAlternative(get_gameObject()) != nullptr)
            buttonWidget = get_gameObject()->GetComponent<WidgetState>();
        ShowLocked();
    }
    else
    {
        // Testing for life rather than for null also replaces a dialog that has been destroyed,
        // for instance with its scene.
        if (!ZozezEngine::IsAlive(sharedPurchaseDialog))
        {
            GameData* data = Data();
            sharedPurchaseDialog = data != nullptr ? MakeDialog(data->episodeDialogPrefab) : nullptr;
        }
        Bind(get_gameObject(), this, kBuyMethod);
        // The price is read once, here, and stays in the offer until the button is set up again.
        // The press runs buyAction, which loads this offer into the dialog.
        EpisodeOffer* offer = EpisodeOffer::New(episodeName, GetUnlockPrice(episodeName), EpisodeOffer::kUnlock,
                                                sharedPurchaseDialog, this);
        buyAction = ScreenUtil::MethodDelegate<PanelCallback>(offer, "Prepare", 0);
        ShowLocked();
    }
}

// Gives the button a dialog of its own. The price labels on the button are filled even when no
// dialog could be made.
void EpisodeButton::SetUpOwnDialog(int32_t price)
{
    GameData* data = Data();
    DialogWidget* dialog = data != nullptr ? MakeDialog(data->ownEpisodeDialogPrefab) : nullptr;
    if (dialog != nullptr)
    {
        Bind(get_gameObject(), dialog, "Open");
        dialog->SetPriceText(PriceText(price));
        // AttachTo is enough here: no other button loads this dialog, and its price text is
        // already set. The offer is of the mark-only kind, so confirming sets the bought mark that
        // Start tests.
        EpisodeOffer::New(episodeName, price, EpisodeOffer::kMarkOnly, dialog, this)->AttachTo(dialog);
    }
    if (priceLabels == nullptr)
        return;
    for (ZozezEngine::TextMesh* label : *priceLabels)
        if (ZozezEngine::IsAlive(label))
        {
            label->set_text(PriceText(price));
            ScreenText::Fit(label);
        }
}

void EpisodeButton::ShowUnlocked()
{
    // State 0 means new, which earns the highlight. The component test keeps a second call, from
    // RefreshSpecialUnlock, from adding another one.
    if (!ZozezEngine::IsAlive(get_gameObject()->GetComponent<EpisodeHighlight>()) &&
        GameProgress::GetNamedState(CurrencyPurchase::EpisodeStateKey(episodeName)) == 0)
        get_gameObject()->AddComponent<EpisodeHighlight>();
    // Replaces whatever the press did before, such as the locked notice.
    Bind(get_gameObject(), screen, kStartMethod, episodeName);
    ShowEpisodeCount(countLabel, screen, episodeName, true);
    SetAll(lockedObjects, false);
}

// Shows the count as 0 and hides the unlocked objects. The press is left to the caller, because
// the locked cases bind different actions.
void EpisodeButton::ShowLocked()
{
    ShowEpisodeCount(countLabel, screen, episodeName, false);
    SetAll(unlockedObjects, false);
}

void EpisodeButton::ReleaseWidget()
{
    if (ZozezEngine::IsAlive(buttonWidget))
        buttonWidget->set_Flag(false);
}

// Switches the notice episode's button from locked to unlocked without a scene reload. It may be
// called repeatedly: it returns early until the progress flag is set, and does its work once.
void EpisodeButton::RefreshSpecialUnlock()
{
    if (unlockRefreshed || !Managed::StringEqualsUtf8(episodeName, kNoticeEpisode) || !ZozezEngine::IsAlive(screen) ||
        !GameProgress::GetNamedFlag(episodeName))
        return;
    unlockRefreshed = true;
    if (ZozezEngine::IsAlive(removedOnUnlock))
        ZozezEngine::Object::Destroy(removedOnUnlock);
    ShowUnlocked();
    // ShowLocked hid these at Start, and ShowUnlocked hides the locked ones but does not bring
    // these back.
    SetAll(unlockedObjects, true);
}

void EpisodeButton::OnBuyPressed()
{
    // The order matters: buyAction writes this episode's name, price and confirm action into the
    // dialog, which must happen before it is shown.
    HudEvents::RaisePlain(buyAction);
    if (ZozezEngine::IsAlive(sharedPurchaseDialog))
        sharedPurchaseDialog->Show();
}

void EpisodeButton::ShowLockedNotice()
{
    EventManager* hub = EventManager::get_Instance();
    // Leaves before anything is hidden: without the dialog no close callback would come to show
    // noticeObject again.
    if (!ZozezEngine::IsAlive(hub))
        return;
    ScreenUtil::SetActive(noticeObject, false);
    hub->ShowDialog(Delegate<PanelCallback>(this, "OnNoticeClosed"), Text(EpisodeSelectScreen::kNoticeTextKey));
}

void EpisodeButton::OnNoticeClosed()
{
    ScreenUtil::SetActive(noticeObject, true);
}

// Closed just when flag D is on, the text variant is off and the notice episode is still locked.
// With flag D off the progress is not consulted.
bool SpecialEpisodeButton::IsSpecialEpisodeOpen()
{
    if (!FlagOf(&GameSettings::get_FlagD) || TextVariant())
        return true;
    return GameProgress::GetNamedFlag(Text(EpisodeButton::kNoticeEpisode));
}

void SpecialEpisodeButton::Start()
{
    Transform* parent = get_transform()->get_parent();
    if (ZozezEngine::IsAlive(parent) && ZozezEngine::IsAlive(parent->get_parent()))
        screen = parent->get_parent()->get_gameObject()->GetComponent<EpisodeSelectScreen>();
    liftedChild = ScreenUtil::Child(get_gameObject(), EpisodeButton::kLiftedChild);
    if (liftedChild != nullptr)
        liftedChild->set_parent(parent);
    if (IsSpecialEpisodeOpen())
        ShowOpen();
    else
        ShowClosed();
}

// Can run again after Start, from a screen event: binding, hiding the lock and writing the count
// give the same result when repeated.
void SpecialEpisodeButton::ShowOpen()
{
    Bind(get_gameObject(), screen, EpisodeButton::kStartMethod, episodeName);
    ScreenUtil::SetChildActive(get_gameObject(), kLockChild, false);
    ShowEpisodeCount(countLabel, screen, episodeName, true);
}

void SpecialEpisodeButton::ShowClosed()
{
    Bind(get_gameObject(), screen, kClosedMethod);
}

void SpecialEpisodeButton::OnEnable()
{
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->add_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnScreenEvent"));
}

void SpecialEpisodeButton::OnDisable()
{
    // A newly made delegate still removes the one added in OnEnable, because delegates with the
    // same target and method compare equal. The method name must therefore match in both places.
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->remove_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnScreenEvent"));
}

void SpecialEpisodeButton::OnScreenEvent(int32_t)
{
    ShowOpen();
}

namespace
{
// The missing items times the kind's unit price (50 when the remote data has none).
int32_t PriceFor(int32_t kind, int32_t have, int32_t required)
{
    // The choice between 1 and 0 keeps the index inside the key array for an unknown kind, which
    // gets the first price.
    int32_t unit = ScreenUtil::StreamingInt(CollectionUnlockButton::kUnitPriceKeys[kind == 1 ? 1 : 0]);
    if (unit <= 0)
        unit = CollectionUnlockButton::kDefaultUnitPrice;
    // With 12 of 20 items found and a unit price of 50 this is 8 * 50 = 400. Start asks for a
    // price after the open case has returned, so a known kind has at least one item left to pay
    // for.
    return (required - have) * unit;
}

// The collection count of the kind (the secret boxes of its sort found so far); 0 for any
// other kind.
int32_t CollectedCount(int32_t kind)
{
    if (kind == 0)
        return GameProgress::GetCollectionCountA();
    return kind == 1 ? GameProgress::GetCollectionCountB() : 0;
}
} // namespace

// Opens the episode when enough items were collected or when it was unlocked by purchase;
// otherwise shows the progress and offers the remaining items for currency.
void CollectionUnlockButton::Start()
{
    Transform* parent = get_transform()->get_parent();
    if (ZozezEngine::IsAlive(parent))
        screen = parent->get_gameObject()->GetComponent<EpisodeSelectScreen>();
    lockChild = ScreenUtil::Child(get_gameObject(), kLockChild);
    priceRoot = ScreenUtil::Child(get_gameObject(), kPriceChild);
    requiredCount = DebugUtil::IsDebugBuild() ? 1 : kRequiredCount;
    // An unknown kind can't be open, and this test also guards the index into kKindLabels further
    // down.
    const bool known = collectionKind == 0 || collectionKind == 1;
    const int32_t have = CollectedCount(collectionKind);
    const bool open = known && (have >= requiredCount || GameProgress::GetNamedFlag(episodeName));
    if (open && GameProgress::GetNamedState(CurrencyPurchase::EpisodeStateKey(episodeName)) == 0 &&
        !ZozezEngine::IsAlive(get_gameObject()->GetComponent<EpisodeHighlight>()))
        get_gameObject()->AddComponent<EpisodeHighlight>();
    if (open)
    {
        Bind(get_gameObject(), screen, EpisodeButton::kStartMethod, episodeName);
        if (priceRoot != nullptr)
            priceRoot->get_gameObject()->SetActive(false);
        // This child is active on an open button and hidden on a closed one.
        if (lockChild != nullptr)
            lockChild->get_gameObject()->SetActive(true);
        ShowEpisodeCount(countLabel, screen, episodeName, true);
        return;
    }
    if (lockChild != nullptr)
        lockChild->get_gameObject()->SetActive(false);
    if (ZozezEngine::IsAlive(progressLabel))
    {
        const std::string label = known ? ScreenUtil::Translated(Text(kKindLabels[collectionKind])) : "";
        progressLabel->set_text(Text(
            (label + " " + std::to_string(have) + EpisodeButton::kSeparator + std::to_string(requiredCount)).c_str()));
        // Sent after the text is set, so a receiver on the label sees the new text; a label
        // without a receiver is fine.
        progressLabel->SendMessage(Text(kRefreshMessage), nullptr,
                                   ZozezEngine::SendMessageOptions::DontRequireReceiver);
    }
    // The text variant ends here with the alternative action, so no purchase dialog is made and no
    // price is written.
    if (TextVariant())
    {
        BindAlternative(get_gameObject());
        ClearWidgetFlag(get_gameObject());
        return;
    }
    const int32_t price = PriceFor(collectionKind, have, requiredCount);
    // This offer serves the affordability test alone, so it needs no dialog. SetupPurchase makes a
    // second one with the same price, whose Confirm can close the dialog.
    SetupPurchase(price,
                  Delegate<ConfirmTest>(EpisodeOffer::New(episodeName, price, EpisodeOffer::kCollection, nullptr, this),
                                        "CanAfford"));
}

void CollectionUnlockButton::SetupPurchase(int32_t price, ConfirmTest* canAfford)
{
    GameData* data = Data();
    // Both prefabs must be present for a dialog to be made, although the first is the one copied.
    const bool bothDialogs = data != nullptr && ZozezEngine::IsAlive(data->collectionDialogPrefab) &&
                             ZozezEngine::IsAlive(data->collectionDialogPrefabB);
    DialogWidget* dialog = bothDialogs ? MakeDialog(data->collectionDialogPrefab) : nullptr;
    if (dialog != nullptr)
    {
        Bind(get_gameObject(), dialog, "Open");
        dialog->SetFirstKind(collectionKind == 0);
        dialog->SetCounts(CollectedCount(collectionKind), requiredCount);
        dialog->SetPrice(price);
        dialog->SetCanConfirm(canAfford);
        auto* offer = EpisodeOffer::New(episodeName, price, EpisodeOffer::kCollection, dialog, this);
        dialog->SetConfirmAction(Delegate<PanelCallback>(offer, "Confirm"));
        // Refresh comes after the kind, counts, price and actions are in place; the dialog is then
        // hidden until the button's press opens it.
        dialog->Refresh();
        dialog->Hide();
    }
    // The price shows on the button even when no dialog was made.
    if (priceRoot != nullptr)
        SetAndFitLabels(priceRoot, PriceText(price));
}
