/*
 * Builds and runs a paged grid of level buttons for one level group, in rows of five that are
 * unlocked or bought as a block. Start loads the group's levels, creates the buttons and page
 * indicators, and then lays them out, an order the layout depends on. After that the page number
 * is the shared state: drags, swipes and key events change it through MovePage, and Update glides
 * the grid towards it and saves it once settled. Buttons call back by handler name with their
 * index as text, which leads to OpenLevel or BuyBlock; a bought block reloads the scene, so the
 * grid is built anew from saved progress.
 */
#include "game/screens/LevelSelectScreen.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/flow/FlowNames.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/LevelRules.h"
#include "game/flow/ObjectRegistry.h"
#include "game/hud/DialogWidget.h"
#include "game/hud/GameTime.h"
#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SharedEvents.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/widgets/ItemGrid.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/CurrencyCounter.h"
#include "game/screens/PressEffect.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/TwoStateToggle.h"
#include "game/services/GameSettings.h"
#include "game/services/Services.h"
#include "managed/engine/Application.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using ZozezEngine::GameObject;
using ZozezEngine::Transform;
using ZozezEngine::Vector3;

constexpr int32_t kLocal = ProgressTarget::Local;

System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

System::String* Decimal(int32_t value)
{
    return Text(std::to_string(value).c_str());
}

float ScreenW()
{
    return float(ZozezEngine::Screen::get_width());
}

float ScreenH()
{
    return float(ZozezEngine::Screen::get_height());
}

// Reads a flag through a member pointer. Without a live settings object the answer is false, so
// callers take their flag-off branch.
bool FlagOf(bool (GameSettings::*flag)())
{
    GameSettings* settings = GameSettings::get_Instance();
    return ZozezEngine::IsAlive(settings) && (settings->*flag)();
}

bool NoCurrency()
{
    return FlagOf(&GameSettings::IsTextOptionA);
}

// Raises instead of returning null, so callers can use the result without a test of their own.
GameFlow* Flow()
{
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsNull(flow))
        Managed::RaiseNullReference("LevelSelectScreen: no scene flow");
    return flow;
}

// The argument bound to a side button, or null.
System::String* BoundScene(GameObject* button)
{
    if (!ZozezEngine::IsAlive(button))
        return nullptr;
    MethodBinding* binding = ScreenUtil::BindingOf(button);
    // Argument 0 may be read only once the parameter list is known to hold something.
    if (binding == nullptr || !ZozezEngine::IsAlive(binding->get_Target()) || binding->GetParameters()->get_Count() == 0)
        return nullptr;
    return binding->GetArgument<System::String*>(0);
}

// A null scene counts as reached. Callers look for 0 to redirect a button, so a side button with
// no scene bound never causes a redirect.
int32_t ReachedMark(System::String* scene)
{
    if (scene == nullptr)
        return 1;
    return GameProgress::GetInt(Managed::ConcatStrings(scene, Text(LevelSelectScreen::kReachedSuffix)), 0, kLocal,
                                nullptr);
}

// Pages of perPage levels, the last one partly filled; at least one.
int32_t PageCountFor(int32_t levelCount, int32_t perPage)
{
    if (perPage == 0)
        Managed::RaiseStandard(Managed::StandardException::DivideByZero);
    // Adding perPage - 1 rounds the division up: 30 levels at 15 per page give 44 / 15 = 2, and 31
    // give 45 / 15 = 3. An empty group still gets one page, which keeps the range 0 to pageCount -
    // 1 valid for the clamps.
    return std::max(1, (levelCount + perPage - 1) / perPage);
}

// The settings key of the group's page: the scene's name + the page suffix.
System::String* PageKey()
{
    return Managed::ConcatStrings(ZozezEngine::Application::get_loadedLevelName(), Text(FlowNames::kLevelPageSuffix));
}

// A block's price: the data table's value under the prefix + block index, or 5 × block + 20.
int32_t GetBlockPrice(int32_t block)
{
    const int32_t price = ScreenUtil::StreamingInt(
        Managed::ConcatStrings(Text(LevelSelectScreen::kBlockPriceKeyPrefix), Decimal(block)));
    // A table value of zero or less falls back to the formula, giving 20 for block 0 and 35 for
    // block 3. The price label and BuyBlock both come here, so the shown and the charged price
    // follow one rule.
    return price > 0 ? price : 5 * block + 20;
}

// Writes the whole position back with y and z unchanged, so scrolling moves the grid sideways
// only.
void SetLocalX(Transform* transform, float x)
{
    Vector3 p = transform->get_localPosition();
    p.x = x;
    transform->set_localPosition(p);
}
} // namespace

// The lists are created empty here so that they are not null before Start fills them.
void LevelSelectScreen::Ctor()
{
    GameBehaviour::Ctor();
    levelsPerPage = kLevelsPerPage;
    levels = LevelList::New();
    starRequirements = ThresholdList::New();
    pageIndicators = ToggleList::New();
}

// Each fifth level is special and is left out of the numbering. Index 3 shows 4, index 4 shows the
// first special label, and index 5 gives n = 6, so 6 - 1 = 5. Indices 4 to 44 use the nine table
// entries 0 to 8; from index 49 on, special levels share the late label.
System::String* LevelSelectScreen::FormatLevelLabel(int32_t index)
{
    const int32_t n = index + 1;
    if (n % 5 != 0)
        return Decimal(n - n / 5);
    if (n >= 5 && index <= 48)
        return Text(kSpecialLabels[n / 5 - 1]);
    return Text(kLateSpecialLabel);
}

System::String* LevelSelectScreen::GetNextTarget()
{
    return BoundScene(nextButton);
}

System::String* LevelSelectScreen::GetExtraTarget()
{
    return BoundScene(extraButton);
}

System::String* LevelSelectScreen::GetMapTarget()
{
    return BoundScene(mapButton);
}

Vector3 LevelSelectScreen::WorldPoint(float screenX, float screenY, float depth)
{
    // The camera found at the start may go with the scene that was left (a level's interface
    // camera during the load); the one tagged now serves from then on.
    if (!ZozezEngine::IsAlive(camera))
        camera = CameraUtil::FindTaggedCamera();
    if (!ZozezEngine::IsAlive(camera))
        Managed::RaiseNullReference("LevelSelectScreen: no interface camera");
    return camera->ScreenToWorldPoint(Vector3(screenX, screenY, depth));
}

// One value includes the camera's own position, so a width in world units has to be the difference
// of two results, as in the cell width of AddRowBanner.
float LevelSelectScreen::WorldX(float screenX, float screenY)
{
    return WorldPoint(screenX, screenY, 0.0F).x;
}

int32_t LevelSelectScreen::GetPageFromPosition()
{
    // One page is one screen width in world units.
    const float pageWidth = WorldX(ScreenW()) - WorldX(0.0F);
    if (!ZozezEngine::IsAlive(pageContainer) || pageWidth <= 0.0F)
        return 0;
    const float x = pageContainer->get_transform()->get_localPosition().x;
    // The container moves left as the page grows, hence the negative divisor. With pages 20 units
    // wide, x = -42 gives 2.1 and rounds to page 2.
    const int32_t nearest = int32_t(std::lround(x / -pageWidth));
    return std::clamp(nearest, 0, pageCount);
}

// Result in pixels. A seventh of the width applies until the height cap takes over on wide
// screens: 1024 x 768 gives about 146, below the cap of 160, while 1920 x 1080 would give 274 and
// is cut to 225.
float LevelSelectScreen::GetCellSize()
{
    return ZozezEngine::Mathf::Clamp(ScreenW() / 7.0F, ScreenW() * 80.0F / 1024.0F, ScreenH() * 160.0F / 768.0F);
}

// World units between a side button and the grid. Screens narrower than 1.45 to 1 shrink it in
// proportion: at 4:3 it is 4 x 1.333 / 1.45, about 3.68.
float LevelSelectScreen::GetSideOffset()
{
    const float aspect = ScreenW() / ScreenH();
    return aspect < 1.45F ? 4.0F / (1.45F / aspect) : 4.0F;
}

float LevelSelectScreen::GetGridLeftX()
{
    const float cell = GetCellSize();
    // Four cells lie between the centres of the first and fifth column, so half of the remaining
    // width is the first column's centre.
    return WorldX((ScreenW() - 4.0F * cell) * 0.5F, 0.75F * ScreenH()) - GetSideOffset();
}

bool LevelSelectScreen::IsInGridBand(float y)
{
    return 0.1F * ScreenH() < y && y < 0.8F * ScreenH();
}

// OnDisable has to mirror these subscriptions by event and handler name; one added here alone
// would go on calling a disabled screen.
void LevelSelectScreen::OnEnable()
{
    CurrencyCounter::ShowAt(get_transform(), 1, true);
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->add_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnScreenEvent"));
    SwipeNotification::add_Swiped(HudEvents::Make<SwipeHandler>(this, "OnSwipe"));
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(this, "OnDialogClosed"));
}

void LevelSelectScreen::OnDisable()
{
    // The hub is fetched and tested again because it may already be gone when the screen is
    // disabled.
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->remove_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnScreenEvent"));
    SwipeNotification::remove_Swiped(HudEvents::Make<SwipeHandler>(this, "OnSwipe"));
    SharedEvents::remove_First(HudEvents::Make<IntCodeHandler>(this, "OnDialogClosed"));
}

// The yield puts the event off to a later frame, after the Start that launched the coroutine has
// returned.
Managed::Enumerator LevelSelectScreen::RaiseFlaggedLater(int32_t code, bool flag)
{
    co_yield nullptr;
    EventDispatcher<FlaggedGameEvent>::Send(FlaggedGameEvent(code, flag));
}

void LevelSelectScreen::Start()
{
    if (GameTime::get_IsPaused())
        GameTime::set_IsPaused(false);
    const int32_t savedPage = SettingsStore::GetInt(PageKey(), 0);

    System::String* noticeKey = Text(kPendingUnlockNoticeKey);
    // The key is deleted before the flags are looked at, so the notice is used up even when
    // nothing is shown. With FlagH off the offer opens on whatever page was saved; with it on,
    // only if that page was 0, together with event 31.
    if (GameProgress::GetBool(noticeKey, false, kLocal, nullptr))
    {
        GameProgress::DeleteKey(noticeKey, kLocal);
        if (!FlagOf(&GameSettings::get_FlagH))
        {
            ObjectRegistry::ActivateEntry(ObjectRegistry::kUnlockOfferEntry);
        }
        else if (savedPage == 0)
        {
            StartCoroutine(RaiseFlaggedLater(31, false));
            ObjectRegistry::ActivateEntry(ObjectRegistry::kUnlockOfferEntry);
        }
    }

    camera = CameraUtil::FindTaggedCamera();
    LevelSet* set = LevelRules::GetLevelSet(groupIndex);
    // The entries are copied into the screen's own list, so later changes to that list leave the
    // group's list alone. The entry objects themselves are shared.
    levels = LevelList::New();
    for (LevelEntry* entry : *set->get_Levels())
        levels->Add(entry);
    starRequirements = ThresholdList::New();
    for (int32_t required : *set->get_StarRequirements())
        starRequirements->Add(required);
    pageCount = PageCountFor(levels->get_Count(), levelsPerPage);
    if (!ZozezEngine::IsAlive(pageContainer))
        pageContainer = get_gameObject()->GetComponentInChildren<ItemGrid>();
    if (!ZozezEngine::IsAlive(pageContainer))
        Managed::RaiseNullReference("LevelSelectScreen: no page container");
    lastScreenWidth = ZozezEngine::Screen::get_width();
    lastScreenHeight = ZozezEngine::Screen::get_height();
    // The saved page may lie past the end if the group now has fewer pages, so it is limited once
    // pageCount is known.
    page = std::clamp(savedPage, 0, pageCount - 1);

    Flow()->RegisterLevelSelection(this);

    BuildLevelButtons();
    BuildPageIndicators();
    // Has to follow both builders: it positions the buttons made by the first and refreshes the
    // indicators made by the second.
    LayoutPage(page);
    if (ZozezEngine::IsAlive(set->decorationPrefab))
    {
        auto* decoration = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(set->decorationPrefab));
        decoration->get_transform()->set_parent(get_transform());
    }

    // On a device Update does not show the arrows again. While they are hidden, OnSwipe and the
    // page key codes do nothing, and dragging turns the pages.
    if (DeviceCheck::IsDevice())
    {
        ScreenUtil::SetActive(leftArrow, false);
        ScreenUtil::SetActive(rightArrow, false);
    }
    if (GameProgress::GetInt(Text(kEpisodeNoticeKey), 0, kLocal, nullptr) >= 1)
        EventDispatcher<FlaggedGameEvent>::Send(FlaggedGameEvent(0, true));
    // Set last, because Update uses the container and the layout without testing them.
    started = true;
}

// Creates one button per level in list order, so a button's place in the grid's items equals its
// level index. LayoutPage, the bonus markers and PlaceSideButtons depend on that.
void LevelSelectScreen::BuildLevelButtons()
{
    pageContainer->Clear();
    const int32_t count = levels->get_Count();
    auto nameOf = [this](int32_t i) { return levels->get_Item(i)->name; };
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t block = i / 5;
        const int32_t blockFirst = block * 5;
        const bool unlocked = ObjectRegistry::IsUnlocked(groupIndex, i);
        const bool special = ObjectRegistry::IsSpecial(i);
        const bool available = ObjectRegistry::IsAvailable(groupIndex, i);
        const bool purchasable = ObjectRegistry::IsPurchasable(groupIndex, i);
        bool previousCompleted = true;
        // The first level of a row looks back two places, past the special level that ends the row
        // before: level 5 checks level 3, while level 6 checks level 5 and level 9 checks level 8.
        if (i > 0)
            previousCompleted = FlowProgress::IsNameMarkedB(nameOf(i % 5 == 0 && i >= 5 ? i - 2 : i - 1));
        const bool blockBought = FlowProgress::IsNameMarked(nameOf(blockFirst));
        const bool blockAvailable = ObjectRegistry::IsAvailable(groupIndex, blockFirst);
        const bool blockNew = GameProgress::HasBlockFlag(groupIndex, block);
        // A row can be reached when the row before it is bought or available, or when that row's
        // first level does not count as unlocked. The first row has none before it and can always
        // be reached.
        bool blockReachable = true;
        if (block > 0)
        {
            const int32_t previousFirst = blockFirst - 5;
            blockReachable = FlowProgress::IsNameMarked(nameOf(previousFirst)) ||
                             ObjectRegistry::IsAvailable(groupIndex, previousFirst) ||
                             !ObjectRegistry::IsUnlocked(groupIndex, previousFirst);
        }

        GameObject* prefab = special ? specialLevelPrefab : normalLevelPrefab;
        if (!ZozezEngine::IsAlive(prefab))
            Managed::RaiseNullReference("LevelSelectScreen: a level button prefab is missing");
        auto* button = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(prefab));
        button->set_name(Managed::ConcatStrings(Text(kButtonPrefix), Decimal(i)));
        button->get_transform()->set_parent(pageContainer->get_transform());
        pageContainer->AddItem(button->get_transform());

        // The order of these cases matters. Playable levels are taken out first; the rest are
        // special levels that show their progress, then locked levels that react to a press, then
        // those left without a handler.
        if (available || (previousCompleted && (blockBought || blockAvailable)))
        {
            ConfigureLevelButton(button, i, special);
        }
        else if (special && (blockBought || !unlocked))
        {
            SetButtonState(button, i, special, false, true);
        }
        else if (unlocked)
        {
            // Row-wide widgets hang on the first button of each five, so a row gets one at most. A
            // row that can be reached but not purchased gets neither.
            if (i % 5 == 0 && blockReachable && purchasable)
                AddPurchaseButton(button, block);
            else if (i % 5 == 0 && !blockReachable)
                AddRowBanner(button);
            SetButtonState(button, i, special, true, blockBought || blockAvailable);
        }
        else
        {
            SetButtonState(button, i, special, false, false);
        }

        // All five buttons of a row read the same flag. Clearing it at the first one makes the
        // others read false, so the effect plays once per new block.
        if (blockNew)
        {
            PlayUnlockEffect();
            GameProgress::ClearBlockFlag(groupIndex, block);
        }

        // Comes after ConfigureLevelButton because it replaces the handler set there. Until the
        // bound scene's reached mark is set, the first button leads to that scene instead of its
        // level; button 15 does the same for the extra scene.
        MethodBinding* binding = ScreenUtil::BindingOf(button);
        if (i == 0 && binding != nullptr && GetNextTarget() != nullptr && ReachedMark(GetNextTarget()) == 0)
            binding->Set(this, Text(kNextHandler));
        if (i == 15 && binding != nullptr && ZozezEngine::IsAlive(extraButton) &&
            ObjectRegistry::IsAvailable(groupIndex, 15) && ReachedMark(GetExtraTarget()) == 0)
            binding->Set(this, Text(kExtraHandler));
    }

    // The bonus markers stand before the first button of the second and third page.
    const struct
    {
        bool wanted;
        int32_t button;
        const char* marker;
    } bonusRows[] = {{hasBonusRow, 15, kBonusMarkerA}, {hasSecondBonusRow, 30, kBonusMarkerB}};
    for (const auto& row : bonusRows)
    {
        // The button has to exist: marker A needs at least 16 levels, marker B at least 31.
        if (!row.wanted || count <= row.button)
            continue;
        GameObject* marker = GameObject::Find(Text(row.marker));
        if (!ZozezEngine::IsAlive(marker))
            continue;
        Transform* target = pageContainer->get_Items()->get_Item(row.button)->get_transform();
        // Placed four units to the button's left and then made its child, so the marker follows
        // when LayoutPage moves the button.
        marker->get_transform()->set_position(target->get_position() - target->get_right() * 4.0F);
        marker->get_transform()->set_parent(target);
    }
}

void LevelSelectScreen::ConfigureLevelButton(GameObject* button, int32_t index, bool special)
{
    if (ZozezEngine::TextMesh* label = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(button, kLabelChild))
        label->set_text(FormatLevelLabel(index));
    ScreenUtil::SetChildActive(button, kLockChild, false);
    // The handler is found by its name, so these strings must match the method names. The index
    // travels as text and is parsed again in the handler.
    if (MethodBinding* binding = ScreenUtil::BindingOf(button))
        binding->Set(this, Text(special ? "OnSpecialLevelPressed" : "OnLevelPressed"), Decimal(index));
    // A playable level's button gives no locked-press feedback.
    if (auto* effect = button->GetComponent<PressEffect>(); ZozezEngine::IsAlive(effect) && effect->get_IsListening())
        effect->StopListening();

    System::String* name = levels->get_Item(index)->name;
    const int32_t stars = FlowProgress::LevelResult(name);
    int32_t paid = 0;
    // Only the number of set objectives counts, not which ones. With two stars and one paid, star
    // 0 gets the paid look, star 1 the plain look, and star 2 shows neither. Without currency, all
    // earned stars take the paid look.
    for (int32_t objective = 0; objective < 3; ++objective)
        if (GameProgress::GetObjectiveState(name, objective))
            ++paid;
    const bool noCurrency = NoCurrency();
    Transform* starsChild = ScreenUtil::Child(button, kStarsChild);
    for (int32_t k = 0; k < 3 && starsChild != nullptr; ++k)
    {
        const bool paidLook = k < paid || noCurrency;
        ScreenUtil::SetChildActive(starsChild->get_gameObject(), (kPaidStarPrefix + std::to_string(k)).c_str(),
                                   k < stars && paidLook);
        ScreenUtil::SetChildActive(starsChild->get_gameObject(), (kStarPrefix + std::to_string(k)).c_str(),
                                   k < stars && !paidLook);
    }
}

// Strips a button that cannot be played of its label and stars. If it is not pressable, the
// binding from the prefab stays as it is. The showProgress argument has an effect on special
// levels only.
void LevelSelectScreen::SetButtonState(GameObject* button, int32_t index, bool special, bool pressable,
                                       bool showProgress)
{
    ScreenUtil::SetChildActive(button, kLabelChild, false);
    ScreenUtil::SetChildActive(button, kStarsChild, false);
    ScreenUtil::SetChildActive(button, kExtraChild, false);
    if (pressable)
        if (MethodBinding* binding = ScreenUtil::BindingOf(button))
            binding->Set(this, Text(kLockedHandler));
    if (special)
        ShowSpecialProgress(button, index, showProgress);
}

void LevelSelectScreen::ShowSpecialProgress(GameObject* button, int32_t index, bool showProgress)
{
    if (!showProgress)
    {
        ScreenUtil::SetChildActive(button, kStarsChild, false);
        ScreenUtil::SetChildActive(button, kProgressChild, false);
        return;
    }
    int32_t have = 0;
    int32_t need = 0;
    ObjectRegistry::GetSpecialProgress(groupIndex, index, have, need);
    // The text is what the player has over what is needed, such as 7/12.
    if (auto* progress = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(button, kProgressChild))
        progress->set_text(Text((std::to_string(have) + "/" + std::to_string(need)).c_str()));
}

void LevelSelectScreen::AddRowBanner(GameObject* button)
{
    GameData* data = get_GameData();
    if (!ZozezEngine::IsAlive(data->rowBannerPrefab))
        return;
    // The cell size is in pixels, while the banner is fitted in world units.
    const float cell = WorldX(GetCellSize()) - WorldX(0.0F);
    auto* banner = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(data->rowBannerPrefab));
    ScreenUtil::FitOverRow(banner, button, cell);
}

void LevelSelectScreen::AddPurchaseButton(GameObject* button, int32_t block)
{
    GameData* data = get_GameData();
    if (!ZozezEngine::IsAlive(data->blockPurchasePrefab))
        return;
    const float cell = WorldX(GetCellSize()) - WorldX(0.0F);
    auto* purchase = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(data->blockPurchasePrefab));
    ScreenUtil::FitOverRow(purchase, button, cell);
    const int32_t price = GetBlockPrice(block);
    if (auto* label = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(purchase, kPriceChild))
        label->set_text(Decimal(price));
    // Reflects the balance at the time the grid is built. BuyBlock does not rely on it, since
    // SpendCurrency decides again at the press.
    ScreenUtil::SetChildActive(purchase, kAffordableChild, GameProgress::GetCurrency() >= price);
    if (MethodBinding* binding = ScreenUtil::BindingOf(purchase))
        binding->Set(this, Text(kPurchaseHandler), Decimal(block));
    // The free button sits inside the purchase widget and carries the same block number, but its
    // handler reaches BuyBlock without spending.
    if (Transform* free = ScreenUtil::Child(purchase, kFreeUnlockChild))
        if (MethodBinding* binding = ScreenUtil::BindingOf(free->get_gameObject()))
            binding->Set(this, Text(kFreeUnlockHandler), Decimal(block));
    // The dialog is the widget's own or that of its named child (hidden until opened).
    auto* dialog = purchase->GetComponent<DialogWidget>();
    if (!ZozezEngine::IsAlive(dialog))
        if (Transform* child = ScreenUtil::Child(purchase, kPurchaseDialogChild))
            dialog = child->get_gameObject()->GetComponent<DialogWidget>();
    if (ZozezEngine::IsAlive(dialog))
    {
        dialog->add_Opened(HudEvents::MakePlain<PanelCallback>(this, "OnPurchaseOverlayOpened"));
        dialog->add_Closed(HudEvents::MakePlain<PanelCallback>(this, "OnPurchaseOverlayClosed"));
    }
}

void LevelSelectScreen::PlayUnlockEffect()
{
    StartCoroutine(PlayUnlockSoundLater());
    auto* effect = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(
        unlockEffectPrefab, Vector3(0.0F, 0.0F, -90.0F), ZozezEngine::Quaternion::get_identity()));
    // GetComponent does not search children, so the prefab needs its ParticleSystem on the root
    // object.
    effect->GetComponent<ZozezEngine::ParticleSystem>()->Play();
}

Managed::Enumerator LevelSelectScreen::PlayUnlockSoundLater()
{
    // The clip and the sound manager are looked up after the wait, so their state at playing time
    // counts; if either is missing, the unlock stays silent.
    co_yield nullptr;
    GameData* data = get_GameData();
    SoundManager* sound = SoundManager::get_Instance();
    if (ZozezEngine::IsAlive(data->unlockClip) && ZozezEngine::IsAlive(sound))
        sound->PlayClip(data->unlockClip);
}

void LevelSelectScreen::BuildPageIndicators()
{
    pageIndicators = ToggleList::New();
    if (!ZozezEngine::IsAlive(indicatorPrefab) || !ZozezEngine::IsAlive(camera))
        Managed::RaiseNullReference("LevelSelectScreen: no page indicator prefab or no tagged camera");
    GameObject* holder = GameObject::New(kIndicatorHolder);
    holder->get_transform()->set_parent(get_transform());
    // Dividing the half height of the view by 1.25 puts the row at 80 percent of the way from
    // centre to bottom: y = -8 for a size of 10.
    holder->get_transform()->set_localPosition(Vector3(0.0F, -camera->get_orthographicSize() / 1.25F, 0.0F));
    for (int32_t i = 0; i < pageCount; ++i)
    {
        auto* indicator = Managed::Cast<GameObject>(ZozezEngine::Object::Instantiate(indicatorPrefab));
        indicator->get_transform()->set_parent(holder->get_transform());
        // Indicators stand 1.2 units apart, starting at -0.6 times the page count: three pages
        // give x = -1.8, -0.6 and 0.6.
        indicator->get_transform()->set_localPosition(Vector3(-0.5F * float(pageCount) * 1.2F + 1.2F * float(i), 0.0F, -95.0F));
        indicator->set_name(Managed::ConcatStrings(Text(kIndicatorPrefix), Decimal(i)));
        pageIndicators->Add(indicator->GetComponent<TwoStateToggle>());
    }
    UpdateIndicators();
}

void LevelSelectScreen::UpdateIndicators()
{
    // Indicators were added in page order, so the page number is also the index in this list.
    TwoStateToggle::ShowCurrent(pageIndicators, page);
}

// Works in screen pixels and converts to world points, so a changed screen size needs a full new
// layout. Update calls it for that.
void LevelSelectScreen::LayoutPage(int32_t shownPage)
{
    const float sw = ScreenW();
    const float sh = ScreenH();
    const float cell = GetCellSize();
    const int32_t columns = pageContainer->columns > 0 ? pageContainer->columns : kColumns;
    // Centre of the first column: the columns' centres span columns - 1 cells, and the rest of the
    // width is split evenly.
    const float x0 = (sw - cell * float(columns - 1)) * 0.5F;
    const float y0 = 0.75F * sh;
    const float rowStep = 0.22F * sh;
    // A drag may pull the grid a quarter of a screen past the resting place of the first or last
    // page, and no further.
    scrollMin = -WorldX(sw * float(pageCount) - sw / 4.0F);
    scrollMax = -WorldX(sw / 4.0F);
    // The container has to move before the buttons are placed. They are its children and get world
    // positions below, so a later move would shift them all.
    SetLocalX(pageContainer->get_transform(), -WorldX(sw * float(shownPage) + sw / 2.0F));

    LevelSet::LevelList* list = levels;
    ItemGrid::ItemList* items = pageContainer->get_Items();
    const bool lowerFirstRow = groupIndex > 0 && !LevelRules::GetGatedFlag();
    for (int32_t i = std::min(items->get_Count(), list->get_Count()) - 1; i >= 0; --i)
    {
        GameObject* button = items->get_Item(i);
        if (!ZozezEngine::IsAlive(button))
            continue;
        // With 15 levels per page, level 22 lands on page 1 with k = 7, which is column 2 of row
        // 1. Subtracting shownPage screens puts the shown page's buttons on screen and the other
        // pages beside it.
        const int32_t buttonPage = i / kLevelsPerPage;
        const int32_t k = i % kLevelsPerPage;
        Vector3 p = WorldPoint(float(buttonPage) * sw + cell * float(i % 5) + x0 - sw * float(shownPage),
                               y0 - rowStep * float(k / 5), 20.0F);
        // In groups after the first, while the gated flag is off, the top row of the first page
        // gets a z lower by 10 than the other buttons.
        if (buttonPage == 0 && k <= 4 && lowerFirstRow)
            p.z -= 10.0F;
        button->get_transform()->set_position(p);
    }
    UpdateIndicators();
}

// Changes only the number and the indicators; the grid itself is moved by Update. Past either end
// the page stays as it was, and a step of 0 just refreshes the indicators.
void LevelSelectScreen::MovePage(int32_t step)
{
    page = std::clamp(page + step, 0, pageCount - 1);
    UpdateIndicators();
}

bool LevelSelectScreen::IsArrowActive(GameObject* arrow)
{
    return ZozezEngine::IsAlive(arrow) && arrow->get_activeSelf();
}

void LevelSelectScreen::StorePage()
{
    System::String* key = PageKey();
    // Runs in every settled frame, so it writes only on a change. The default of -1 is no valid
    // page, which lets page 0 be stored the first time too.
    if (SettingsStore::GetInt(key, -1) != page)
        SettingsStore::SetInt(key, page);
}

void LevelSelectScreen::Update()
{
    if (!started)
        return;
    const float sw = ScreenW();
    // Done before any position is used below, as the scroll limits and button places depend on the
    // screen size.
    if (ZozezEngine::Screen::get_width() != lastScreenWidth || ZozezEngine::Screen::get_height() != lastScreenHeight)
    {
        LayoutPage(page);
        lastScreenWidth = ZozezEngine::Screen::get_width();
        lastScreenHeight = ZozezEngine::Screen::get_height();
    }

    Transform* container = pageContainer->get_transform();
    const bool editor = !DeviceCheck::IsDevice();
    if (!dragging)
    {
        const float target = -WorldX(sw * float(page) + sw / 2.0F);
        const float x = container->get_localPosition().x;
        // Covers a share of the remaining distance per frame, so the glide slows near its target.
        // At 0.02 s a frame that is 8 percent: from 0 towards -20 the first step ends at -1.6.
        SetLocalX(container, x + (target - x) * ZozezEngine::Time::get_deltaTime() * 4.0F);
        const bool settled = std::fabs(target - container->get_localPosition().x) < 1.0F;
        if (settled)
            StorePage();
        if (editor)
        {
            // An arrow appears only once the grid is within one unit of its target and there is a
            // page on that side.
            ScreenUtil::SetActive(leftArrow, settled && GetPageFromPosition() != 0);
            ScreenUtil::SetActive(rightArrow, settled && page < pageCount - 1);
        }
    }
    // An open dialog or overlay stops the input and the side buttons, but the glide above still
    // finishes.
    if (dialogOpen || overlayOpen)
        return;

    const InputRecord input = InputLock::GetInput();
    const ZozezEngine::Vector2 pointer(input.position.x, input.position.y);
    if (input.down)
    {
        GameObject* widget = input.widget;
        // A press on an arrow must not start a drag, or its release would be judged as a page turn
        // as well.
        const bool onArrow = ZozezEngine::IsAlive(widget) && (widget == leftArrow || widget == rightArrow);
        if (!onArrow)
        {
            pressPosition = pointer;
            lastPosition = pointer;
            dragging = true;
        }
    }
    else if (input.held && dragging)
    {
        const float moved = WorldX(pointer.x) - WorldX(lastPosition.x);
        SetLocalX(container, ZozezEngine::Mathf::Clamp(container->get_localPosition().x + moved, scrollMin, scrollMax));
        lastPosition = pointer;
        const Vector3 from = WorldPoint(pressPosition.x, pressPosition.y, 0.0F);
        const Vector3 to = WorldPoint(pointer.x, pointer.y, 0.0F);
        const float fromPress = std::hypot(to.x - from.x, to.y - from.y);
        if (fromPress > 0.2F && editor)
        {
            ScreenUtil::SetActive(leftArrow, false);
            ScreenUtil::SetActive(rightArrow, false);
        }
        // Up to one unit the touch is left alone, so a slightly unsteady press is not cancelled.
        if (fromPress > 1.0F)
            InputLock::CancelTouches();
    }
    if (input.released && dragging)
    {
        // Turning a page takes more than a sixteenth of the width, 64 pixels on a 1024-pixel
        // screen. A sweep of -70 goes to the next page, and one of 64 or less glides back. The end
        // point is that of the last held frame, not of the release.
        const float swept = lastPosition.x - pressPosition.x;
        if (swept < -(sw / 16.0F))
            MovePage(1);
        else if (swept > sw / 16.0F)
            MovePage(-1);
        else
            MovePage(0);
        dragging = false;
    }
    PlaceSideButtons();
}

void LevelSelectScreen::PlaceSideButtons()
{
    ItemGrid::ItemList* items = pageContainer->get_Items();
    const int32_t count = items->get_Count();
    // The first and last items are read below, so an empty grid has to leave here.
    if (count == 0)
        return;
    const float offset = GetSideOffset();
    auto placeBeside = [](GameObject* side, GameObject* button, float dx)
    {
        if (!ZozezEngine::IsAlive(side) || !ZozezEngine::IsAlive(button))
            return;
        Vector3 p = side->get_transform()->get_position();
        p.x = button->get_transform()->get_position().x + dx;
        side->get_transform()->set_position(p);
    };
    placeBeside(nextButton, items->get_Item(0), -offset);
    // The extra button stands beside the first level of its page, which exists only if there are
    // more levels than the pages before it hold.
    if (IsArrowActive(extraButton) && count > extraButtonPage * kLevelsPerPage)
        placeBeside(extraButton, items->get_Item(extraButtonPage * kLevelsPerPage), -offset);
    // The map button goes to the right of the last level. Like the others it changes x only and
    // keeps its own height, and it follows the grid because this runs with Update.
    placeBeside(mapButton, items->get_Item(count - 1), offset);
}

void LevelSelectScreen::OnScreenEvent(int32_t code)
{
    // Handled ahead of the variant test, so code 27 works in every build variant, while the page
    // codes are ignored in variant 1.
    if (code == 27)
    {
        if (!dialogOpen && !overlayOpen && !InputLock::get_IsLocked())
            GameFlow::LoadSceneOfState2(1);
        return;
    }
    if (BuildVariant::get_Current() == 1)
        return;
    if (code == 275 && IsArrowActive(rightArrow))
        MovePage(1);
    else if (code == 276 && IsArrowActive(leftArrow))
        MovePage(-1);
}

void LevelSelectScreen::OnSwipe(float dx)
{
    if (swipeLocked)
        return;
    // A leftward swipe has a negative dx and shows the next page. The arrow's visibility serves as
    // permission, so a swipe during a glide or on the last page is ignored when the arrow is
    // hidden.
    if (dx < 0.0F && IsArrowActive(rightArrow))
        MovePage(1);
    else if (dx > 0.0F && IsArrowActive(leftArrow))
        MovePage(-1);
}

void LevelSelectScreen::OnDialogClosed(int32_t code)
{
    if (code == 1)
        swipeLocked = false;
}

void LevelSelectScreen::OnLevelPressed(System::String* levelIndexText)
{
    if (levelPressed)
        return;
    // The latch is set before the level opens, so a second quick press on a normal level does
    // nothing.
    levelPressed = true;
    OpenLevel(System::Int32::Parse(levelIndexText), false);
}

void LevelSelectScreen::OnSpecialLevelPressed(System::String* levelIndexText)
{
    OpenLevel(System::Int32::Parse(levelIndexText), true);
}

// Checks once per frame and opens the level only when the level selection is registered as live.
// It goes straight to OpenLevel, past the levelPressed latch.
Managed::Enumerator LevelSelectScreen::OpenLevelWhenLive(System::String* levelIndexText, bool special)
{
    System::String* key = Text(ScreenKeys::kLevelSelection);
    while (!ObjectRegistry::IsScreenLive(key))
        co_yield nullptr;
    OpenLevel(System::Int32::Parse(levelIndexText), special);
}

void LevelSelectScreen::OpenLevel(int32_t index, bool special)
{
    ScreenUtil::LogEvent(kLevelEvent, {{kLevelIndexKey, Text(std::to_string(index).c_str())}});
    GameFlow* flow = Flow();
    LevelEntry* entry = levels->get_Item(index);
    // The intro takes precedence over both ways of opening a level. Its seen key is set before it
    // starts, so the next press goes straight to the level; the pressed entry is handed over to
    // PlayIntro.
    if (introScene != nullptr && introScene->hasIntro && introScene->seenKey != nullptr &&
        !GameProgress::GetBool(introScene->seenKey, false, kLocal, nullptr))
    {
        GameProgress::SetBool(introScene->seenKey, true, kLocal);
        flow->PlayIntro(entry, introScene->scene);
        return;
    }
    // Special levels are opened by their entry, normal ones by their index within the group.
    if (special)
        flow->OpenLevelEntry(entry);
    else
        flow->LoadLevel(index);
}

void LevelSelectScreen::OnLockedLevel() {}

void LevelSelectScreen::OnBack()
{
    GameFlow::LoadSceneOfState10(1);
}

void LevelSelectScreen::OnOpenNext()
{
    // Opening the next scene marks the intro as seen too, so a later OpenLevel will not play it.
    if (introScene != nullptr && introScene->hasIntro && introScene->seenKey != nullptr)
        GameProgress::SetBool(introScene->seenKey, true, kLocal);
    Flow()->PlayCutsceneA();
}

void LevelSelectScreen::OnOpenExtra(int32_t extraPage)
{
    Flow()->PlayCutsceneB(extraPage);
}

void LevelSelectScreen::OnOpenExtraFirst()
{
    OnOpenExtra(0);
}

void LevelSelectScreen::OnOpenMap()
{
    Flow()->PlayCutsceneC();
}

void LevelSelectScreen::OnShowFrontPanel()
{
    if (!FlagOf(&GameSettings::get_FlagD))
        return;
    // Set before the panel is shown, and it stops dragging in Update and the code 27 exit. With
    // FlagD off it stays untouched, so the screen does not block itself without a panel.
    dialogOpen = true;
    ScreenUtil::ShowFrontPanel();
}

void LevelSelectScreen::OnScreenOpened()
{
    // Reads the instance directly instead of through Flow, so a missing scene flow logs a null
    // scene and does not raise.
    GameFlow* flow = GameFlow::get_Instance();
    ScreenUtil::LogEvent(kScreenOpenedEvent, {{kSceneKey, ZozezEngine::IsAlive(flow) ? flow->GetCurrentSceneKey() : nullptr}});
}

void LevelSelectScreen::OnActivateEntry()
{
    ObjectRegistry::ActivateEntry(ObjectRegistry::kUnlockOfferEntry);
}

void LevelSelectScreen::OnPurchaseBlock(System::String* blockText)
{
    BuyBlock(System::Int32::Parse(blockText), true);
}

void LevelSelectScreen::OnUnlockBlock(System::String* blockText)
{
    BuyBlock(System::Int32::Parse(blockText), false);
}

// Marks all levels of a block as bought, for currency or for free. Every other check comes before
// SpendCurrency, so a bad block number or a block already bought costs nothing, and a repeated
// press is not charged twice.
void LevelSelectScreen::BuyBlock(int32_t block, bool spend)
{
    const int32_t first = block * 5;
    if (first < 0 || first >= levels->get_Count())
        return;
    if (FlowProgress::IsNameMarked(levels->get_Item(first)->name))
        return;
    const int32_t price = GetBlockPrice(block);
    if (spend && !GameProgress::SpendCurrency(price))
        return;
    // BuildLevelButtons finds this flag after the reload, plays the unlock effect and clears it.
    GameProgress::SetBlockFlag(groupIndex, block);
    // The last block may be short: with 12 levels, block 2 covers only levels 10 and 11.
    for (int32_t i = first; i < std::min(first + 5, levels->get_Count()); ++i)
        GameProgress::MarkName(levels->get_Item(i)->name);
    Flow()->ReloadCurrentScene(1);
    // Free unlocks end here, so the purchase log and sound belong to paid blocks alone.
    if (!spend)
        return;
    ScreenUtil::LogPurchase({{ScreenUtil::kPurchaseItemKey, Text(kPurchaseKind)},
                             {ScreenUtil::kPurchasePriceKey, Text(std::to_string(price).c_str())},
                             {ScreenUtil::kPurchaseBlockKey, Text(std::to_string(block).c_str())},
                             {ScreenUtil::kPurchaseGroupKey, Text(std::to_string(groupIndex).c_str())},
                             {ScreenUtil::kPurchaseSourceKey, Text(kPurchaseSource)}});
    GameData* data = get_GameData();
    SoundManager* sound = SoundManager::get_Instance();
    if (ZozezEngine::IsAlive(sound))
        sound->PlayClip(data->purchaseClip);
}
