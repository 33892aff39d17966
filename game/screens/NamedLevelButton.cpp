/*
 * Decides at start whether a level's button plays the level, sells it or explains how to open it,
 * and dresses the button to match. Start reads the progress of this level and of the one before it
 * in the menu's list, then attaches a purchase dialog, a lock overlay or the menu's start method.
 * The dialog calls back into CanAfford and ConfirmPurchase, and a purchase writes progress and
 * reloads the scene, so the new button's Start shows the result. The lock overlay keeps its
 * message panel and reuses it on later presses.
 */
#include "game/screens/NamedLevelButton.h"

#include "game/screens/PromptDialogs.h"

#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/ObjectRegistry.h"
#include "game/hud/DialogWidget.h"
#include "game/hud/PriceTagWidget.h"
#include "game/hud/RevealEffect.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/CurrencyPurchase.h"
#include "game/screens/ScreenUtil.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using ZozezEngine::GameObject;
using ZozezEngine::Transform;

System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

// Builds the per-level key under which the reveal state is kept, so Start, RevealNextFrame and
// ConfirmPurchase must use the same prefix.
System::String* Keyed(const char* prefix, System::String* name)
{
    return Managed::ConcatStrings(Text(prefix), name);
}

// False while the settings are missing, so the sale and the plain star look are the defaults.
bool TextVariant()
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) && settings->IsTextOptionA();
}

// Looks the method up by name on the object's runtime class and gives null when it is not found;
// renaming a bound method means changing its string too.
template <class D> D* Delegate(System::Object* target, const char* method)
{
    const Managed::Method* found = Managed::FindMethod(Managed::GetObjectClass(target), method, 0, 0);
    return found != nullptr ? static_cast<D*>(Managed::CreateDelegate(Managed::ClassOf<D>(), target, found)) : nullptr;
}

} // namespace

// Gives minutes, seconds and hundredths. The time is rounded to milliseconds, then the last digit
// is cut: 83.456 seconds becomes 83456 ms and reads 01:23:45. Clamping keeps negative times at
// 00:00:00 and bounds the minutes.
System::String* NamedLevelButton::FormatTime(float seconds)
{
    const double clamped = std::clamp(double(seconds), 0.0, double(kLongestTime));
    const int64_t milliseconds = int64_t(std::llround(clamped * 1000.0));
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d:%02d", int(milliseconds / 60000), int(milliseconds / 1000 % 60),
                  int(milliseconds % 1000 / 10));
    return Text(text);
}

void NamedLevelButton::Start()
{
    // Without a live menu or list the index below stays -1, and the button has no previous level
    // to be judged by.
    GameDataListHolder* list = ZozezEngine::IsAlive(menu) && ZozezEngine::IsAlive(menu->levelList) ? menu->levelList : nullptr;
    const bool allOpen = GameProgress::GetAllLevelsOpen();
    const bool open = GameProgress::IsLevelOpen(levelName) || allOpen;
    const bool registryOpen = ObjectRegistry::IsUnlocked(-1, registryEntry);
    const bool completed = GameProgress::IsNameMarked(levelName);

    const int32_t index = list != nullptr ? list->IndexOfLevel(levelName) : -1;
    bool previousOpen = false;
    bool reachable = false;
    // The first level has no predecessor, so for it both flags stay false and neither sale nor
    // lock hint is offered.
    if (index >= 1)
    {
        LevelReference* previous = list->levels->Get(index - 1);
        const bool previousFlag = GameProgress::IsLevelOpen(previous->name);
        previousOpen = previousFlag || allOpen;
        // Needs at least one star on the previous level and that level's own open flag; having all
        // levels open does not count here, unlike for previousOpen.
        reachable = GameProgress::GetNamedCount(previous->get_ShortName()) > 0 && previousFlag;
    }

    MethodBinding* binding = ScreenUtil::BindingOf(get_gameObject());
    // For sale when the previous level is open and this one is not, except in the text variant.
    if (previousOpen && !open && !TextVariant())
    {
        // Read once and kept in the field, so the affordability test and the payment use the same
        // figure as the dialog.
        price = ScreenUtil::StreamingInt(kPriceKey);
        AttachPurchase(binding, levelName, price, Delegate<ConfirmTest>(this, "CanAfford"));
    }
    if (!registryOpen && !open && reachable)
        GameProgress::SetLevelOpen(levelName, true);
    // An unlocked registry entry closes the button until the level is reachable, its predecessor
    // is open or its name is marked. ConfirmPurchase marks the name, so a bought level passes this
    // test after the reload.
    const bool gated = registryOpen && !(reachable || previousOpen || completed);
    // State 0 means the reveal is still due. ConfirmPurchase resets it to 0, which makes a newly
    // bought level play its reveal in the reloaded scene.
    if (GameProgress::GetNamedState(Keyed(kRevealPrefix, levelName)) == 0 && !gated && open)
        StartCoroutine(RevealNextFrame());

    if (gated || !open)
    {
        for (const char* child : {kMarkGroup, kPaidMarkGroup, kTimeLabel, kBestTimeHolder})
            ScreenUtil::SetChildActive(get_gameObject(), child, false);
        // Not for sale (no currency, or no purchase dialog): the lock, whose press names the
        // level that opens this one.
        if (index >= 1 && !ZozezEngine::IsAlive(dialog))
            AttachOverlay(LockedHint(list->levels->Get(index - 1)->get_ShortName(),
                                     list->levels->Get(index)->get_ShortName()));
        return;
    }
    // Reached by playable levels only: the press now calls the menu's start method with this
    // level's name.
    if (binding != nullptr && ZozezEngine::IsAlive(menu))
        binding->Set(menu, Text(kStartMethod), levelName);

    // Stars, objectives and best times are kept under the short name, while open flags, marks and
    // reveal states use levelName; mixing the two reads the wrong entry.
    System::String* shortName =
        ZozezEngine::IsAlive(menu) ? menu->GetLevelShortName(levelName) : Text(NamedLevelMenu::kDefaultShortName);
    const int32_t stars = GameProgress::GetNamedCount(shortName);
    // Counts finished objectives without regard to which they are, so the paid look fills from the
    // left.
    int32_t paid = 0;
    for (int32_t objective = 0; objective < 3; ++objective)
        if (GameProgress::GetObjectiveState(shortName, objective))
            ++paid;
    Transform* marks = ScreenUtil::Child(get_gameObject(), kMarkGroup);
    Transform* paidMarks = ScreenUtil::Child(get_gameObject(), kPaidMarkGroup);
    for (int32_t i = 0; i < 3; ++i)
    {
        // Each earned star shows in one of the two groups. With 3 stars and objectives 0 and 2
        // done, paid is 2: paid marks 0 and 1 show, and plain mark 2. The text variant gives the
        // paid look to all earned stars.
        const bool paidLook = i < paid || TextVariant();
        if (marks != nullptr)
            ScreenUtil::SetChildActive(marks->get_gameObject(), (kStarPrefix + std::to_string(i)).c_str(),
                                       i < stars && !paidLook);
        if (paidMarks != nullptr)
            ScreenUtil::SetChildActive(paidMarks->get_gameObject(), (kPaidStarPrefix + std::to_string(i)).c_str(),
                                       i < stars && paidLook);
    }
    // Without a best time the label and its holder keep the state they have in the scene.
    if (GameProgress::HasBestTime(shortName))
    {
        if (auto* label = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(get_gameObject(), kTimeLabel))
            label->set_text(FormatTime(GameProgress::GetBestTime(shortName)));
        ScreenUtil::SetChildActive(get_gameObject(), kTimeLabel, true);
        ScreenUtil::SetChildActive(get_gameObject(), kBestTimeHolder, true);
    }
}

// Fills the translated hint with the level to finish first and then the locked one; translations
// must expect that order.
System::String* NamedLevelButton::LockedHint(System::String* previousTitle, System::String* title)
{
    return Managed::NewString(ScreenUtil::Filled(ScreenUtil::Translated(Text(kLockedHintKey)),
                                                 {ScreenUtil::Translated(previousTitle), ScreenUtil::Translated(title)})
                                  .c_str());
}

// Waits one frame, then records the state before playing, so the record is made even when the
// button has no reveal child.
Managed::Enumerator NamedLevelButton::RevealNextFrame()
{
    co_yield nullptr;
    GameProgress::EnsureNamedState(Keyed(kRevealPrefix, levelName));
    if (auto* reveal = ScreenUtil::ChildComponent<RevealEffect>(get_gameObject(), kRevealChild))
        reveal->Play();
}

// Sets up the price tag and the hidden confirm dialog. When the game data or a prefab is missing
// it returns with dialog still unset, which makes Start fall back to the lock overlay.
void NamedLevelButton::AttachPurchase(MethodBinding* binding, System::String* name, int32_t cost, ConfirmTest* canAfford)
{
    GameFlow* flow = GameFlow::get_Instance();
    GameData* data = ZozezEngine::IsAlive(flow) ? flow->get_GameData() : nullptr;
    if (data == nullptr || !ZozezEngine::IsAlive(data->levelDialogPrefab) || !ZozezEngine::IsAlive(data->priceTagPrefab))
        return;
    if (Transform* priceChild = ScreenUtil::Child(get_gameObject(), kPriceChild))
        if (auto* renderer = Managed::As<ZozezEngine::Renderer>(priceChild->get_gameObject()->get_renderer());
            ZozezEngine::IsAlive(renderer))
            renderer->set_enabled(true);
    auto* dialogObject = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(
        data->levelDialogPrefab, ZozezEngine::Vector3(0.0F, 0.0F, -15.0F), ZozezEngine::Quaternion::get_identity()));
    dialog = dialogObject->GetComponent<DialogWidget>();
    auto* tag = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(data->priceTagPrefab));
    tag->get_transform()->set_parent(get_transform());
    tag->get_transform()->set_localPosition(ZozezEngine::Vector3(0.0F, 0.0F, -1.0F));
    tag->get_transform()->set_localRotation(ZozezEngine::Quaternion::get_identity());
    auto* ownBox = Managed::As<ZozezEngine::BoxCollider>(get_gameObject()->get_collider());
    auto* tagBox = Managed::As<ZozezEngine::BoxCollider>(tag->get_collider());
    // The tag's box takes the button's size, so a press may land on either; both are therefore
    // bound to open the dialog below.
    if (ZozezEngine::IsAlive(ownBox) && ZozezEngine::IsAlive(tagBox))
        tagBox->set_size(ownBox->get_size());
    if (!ZozezEngine::IsAlive(dialog))
        return;
    if (binding != nullptr)
        binding->Set(dialog, Text("Open"));
    if (MethodBinding* tagBinding = ScreenUtil::BindingOf(tag))
        tagBinding->Set(dialog, Text("Open"));
    // The tag and the dialog share one test, so the price display and the confirm button agree.
    if (auto* priceTag = tag->GetComponent<PriceTagWidget>(); ZozezEngine::IsAlive(priceTag))
        priceTag->SetAffordability(canAfford);
    dialog->SetItemName(name);
    dialog->SetPrice(cost);
    dialog->SetCanConfirm(canAfford);
    dialog->SetConfirmAction(Delegate<PanelCallback>(this, "ConfirmPurchase"));
    // Hidden only after it is filled in; the bindings above open it on a press.
    dialog->Hide();
}

bool NamedLevelButton::CanAfford()
{
    return CurrencyPurchase::CanAfford(price);
}

// Tests again at the moment of confirming, since progress or currency may have changed while the
// dialog was open. SpendCurrency stands last in the chain, so nothing is taken for a level already
// open or marked, and a failed payment just closes the dialog.
void NamedLevelButton::ConfirmPurchase()
{
    if (!GameProgress::IsLevelOpen(levelName) && !GameProgress::IsNameMarked(levelName) && CurrencyPurchase::CanAfford(price) &&
        GameProgress::SpendCurrency(price))
    {
        // Progress is written before the reload, because the new scene's buttons read it in their
        // Start.
        GameProgress::SetLevelOpen(levelName, true);
        GameProgress::MarkName(levelName);
        GameProgress::SetNamedState(Keyed(kRevealPrefix, levelName), 0);
        // The log below still reads this object's price and levelName after the reload is
        // requested.
        ReloadScene();
        ScreenUtil::LogPurchase(
                             {{ScreenUtil::kPurchaseItemKey, Text(kPurchaseKind)},
                              {ScreenUtil::kPurchasePriceKey, Text(std::to_string(price).c_str())},
                              {ScreenUtil::kPurchaseAmountKey, Keyed(kPurchaseLevelPrefix, levelName)},
                              {ScreenUtil::kPurchasePlacementKey, Text(kPurchasePlacement)},
                              {ScreenUtil::kPurchaseSourceKey, Text(kPurchaseSource)}});
        CurrencyPurchase::PlayPurchaseSound();
        return;
    }
    if (ZozezEngine::IsAlive(dialog))
        dialog->Hide();
}

// Lays a pressable copy over the button that shows the text as a message. Without the overlay
// prefab the button simply gets none.
void NamedLevelButton::AttachOverlay(System::String* text)
{
    GameFlow* flow = GameFlow::get_Instance();
    GameData* data = ZozezEngine::IsAlive(flow) ? flow->get_GameData() : nullptr;
    if (data == nullptr || !ZozezEngine::IsAlive(data->levelOverlayPrefab))
        return;
    auto* copy = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(data->levelOverlayPrefab));
    copy->get_transform()->set_parent(get_transform());
    copy->get_transform()->set_localPosition(ZozezEngine::Vector3(0.0F, 0.0F, -2.0F));
    auto* ownBox = Managed::As<ZozezEngine::BoxCollider>(get_gameObject()->get_collider());
    auto* copyBox = Managed::As<ZozezEngine::BoxCollider>(copy->get_collider());
    if (ZozezEngine::IsAlive(ownBox) && ZozezEngine::IsAlive(copyBox))
    {
        copyBox->set_center(ownBox->get_center());
        const ZozezEngine::Vector3 size = ownBox->get_size();
        const ZozezEngine::Vector3 scale = get_transform()->get_localScale();
        // The collider size is in local units, so the button's scale is multiplied in: a size of 2
        // by 1 at scale 1.5 gives 3 by 1.5.
        copyBox->set_size(ZozezEngine::Vector3(size.x * scale.x, size.y * scale.y, size.z * scale.z));
    }
    auto* overlay = copy->GetComponent<NamedLevelOverlay>();
    if (!ZozezEngine::IsAlive(overlay))
        return;
    if (ZozezEngine::IsAlive(overlay->button))
        if (MethodBinding* binding = ScreenUtil::BindingOf(overlay->button->get_gameObject()))
            binding->Set(overlay, Text(NamedLevelOverlay::kPressMethod));
    // Read when the overlay is pressed, so it may be set after the binding.
    overlay->text = text;
    overlay->closeAction = MessagePanel::NothingHandler();
}

void NamedLevelOverlay::OnPressed()
{
    // A closed panel is inactive, which the lookup by name does not find: the one made is kept.
    if (!ZozezEngine::IsAlive(messagePanel))
        messagePanel = PromptDialogs::ShowMessage(Managed::NewString(kMessageName), text, closeAction);
    GameObject* panel = messagePanel;
    if (!ZozezEngine::IsAlive(panel))
        return;
    // Shows a kept panel again after it was closed; on the first press it was just made.
    panel->SetActive(true);
    if (auto* message = panel->GetComponent<MessagePanel>(); ZozezEngine::IsAlive(message))
        message->SetText(text);
}

// Without a live flow nothing reloads: a purchase stays recorded, but the buttons keep their look
// until the scene is next loaded.
void NamedLevelButton::ReloadScene()
{
    if (GameFlow* flow = GameFlow::get_Instance(); ZozezEngine::IsAlive(flow))
        flow->ReloadCurrentScene(1);
}
