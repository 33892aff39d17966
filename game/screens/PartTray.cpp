/*
 * Turns a list of part entries into the buttons of a scrolling tray and passes presses and drags
 * on to a listener. SetParts and ShowAllParts give each entry its order, sort the list and call
 * Fill, which rebuilds the buttons and the two offer lists. A button's tag is its entry's index,
 * and the same index reads both offer lists, so all three must stay in step. Pressing a locked
 * part goes to the purchase panel instead of the listener; a confirmed purchase adds stars and
 * fills the tray again. The part order has to be built before entries are ordered, which SetUpOnce
 * takes care of.
 */
#include "game/screens/PartTray.h"

#include "game/screens/EpisodeSelectScreen.h"

#include "game/core/LevelCodes.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/PlatformInfo.h"
#include "game/levels/LevelManager.h"
#include "game/meshes/sprites/InterfaceCameraFit.h"
#include "game/screens/CurrencyPurchase.h"
#include "game/screens/PartCountLabel.h"
#include "game/screens/ScreenUtil.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Material.h"
#include "managed/engine/Random.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <string>
#include <vector>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
// Binds the handler by its name at run time, so renaming a handler without changing the string
// here gives a null delegate rather than a build error.
template <class D> D* TrayDelegate(System::Object* target, const char* method)
{
    const Managed::Method* found = Managed::FindMethod(Managed::GetObjectClass(target), method, 0, 0);
    return found != nullptr ? static_cast<D*>(Managed::CreateDelegate(Managed::ClassOf<D>(), target, found)) : nullptr;
}

// Every shared material of the object's renderer draws in the queue.
void SetRenderQueue(GameObject* object, int32_t queue)
{
    if (!IsAlive(object))
        return;
    auto* renderer = static_cast<ZozezEngine::Renderer*>(object->get_renderer());
    if (!IsAlive(renderer))
        return;
    // These are the shared materials, so anything else drawn with them moves to the same queue.
    Managed::Array<ZozezEngine::Material*>* materials = renderer->get_sharedMaterials();
    for (int32_t i = 0; materials != nullptr && i < materials->Length(); ++i)
        if (IsAlive(materials->Data()[i]))
            materials->Data()[i]->set_renderQueue(queue);
}

// The count text of a button: the text mesh of its fixed-named child.
GameObject* SetCountText(GameObject* button, int32_t value)
{
    // Null means that the button has no such child. A child without a text mesh is still returned,
    // with its queue set.
    ZozezEngine::Transform* child = ScreenUtil::Child(button, PartTray::kCountChild);
    if (child == nullptr)
        return nullptr;
    auto* text = child->get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
    if (IsAlive(text))
        text->set_text(Managed::NewString(std::to_string(value).c_str()));
    SetRenderQueue(child->get_gameObject(), PartTray::kRenderQueue);
    return child->get_gameObject();
}

int32_t StarPrice()
{
    return ScreenUtil::StreamingInt(PartTray::kStarPriceKey);
}

bool TextOptionA()
{
    GameSettings* settings = GameSettings::get_Instance();
    return IsAlive(settings) && settings->IsTextOptionA();
}

bool FlagG()
{
    GameSettings* settings = GameSettings::get_Instance();
    return IsAlive(settings) && settings->get_FlagG();
}

std::string Trimmed(const std::string& line)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    // At least one other character exists here, so the second search always succeeds. For two
    // blanks, "wood" and a carriage return, first is 2, the last is 5 and the length is 4.
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}
} // namespace

// ---- PartOrderComparer ----

PartOrderComparer* PartOrderComparer::New(GameData* gameData)
{
    auto* comparer = Managed::New<PartOrderComparer>();
    comparer->gameData = gameData;
    return comparer;
}

// Shared by the comparer and the tray, so that sorting and locking use the same record. Null when
// the data, the flow or the list holder is missing, which callers treat as no requirements.
PartUnlockRecord* PartOrderComparer::CurrentRecord(GameData* gameData)
{
    GameFlow* flow = GameFlow::get_Instance();
    if (!IsAlive(gameData) || !IsAlive(flow) || !IsAlive(gameData->get_ListHolder()))
        return nullptr;
    return gameData->get_ListHolder()->FindUnlockRecord(flow->GetCurrentSceneKey());
}

// Required stars decide first, the listed order second: a part needing 0 stars with order 7 comes
// before one needing 5 with order 1. Without a record both sides get -1 and the order alone
// decides.
int32_t PartOrderComparer::Compare(PartEntry* a, PartEntry* b)
{
    PartUnlockRecord* record = CurrentRecord(gameData);
    const int32_t starsA = record != nullptr ? record->GetRequiredStars(a->get_PartType()) : -1;
    const int32_t starsB = record != nullptr ? record->GetRequiredStars(b->get_PartType()) : -1;
    if (starsA != starsB)
        return starsA < starsB ? -1 : 1;
    if (a->order != b->order)
        return a->order < b->order ? -1 : 1;
    return 0;
}

// ---- PartTray ----

void PartTray::Ctor()
{
    // Created up front, so the lookups by tag can ask for a count without testing for null.
    entries = EntryList::New();
    partOrder = OrderMap::New();
    offerPrices = IntList::New();
    offerStars = IntList::New();
    GameBehaviour::Ctor();
}

// The tray's own data wins over the flow's; null when there is neither, so callers check.
GameData* PartTray::Data()
{
    if (IsAlive(gameData))
        return gameData;
    GameFlow* flow = GameFlow::get_Instance();
    return IsAlive(flow) ? flow->gameData : nullptr;
}

ScrollingButtonTray* PartTray::Tray()
{
    if (IsAlive(tray))
        return tray;
    // The child is looked up on first use and then kept. A failed lookup is tried again on the
    // next call, and the listener is set whenever the tray is found.
    tray = ScreenUtil::ChildComponent<ScrollingButtonTray>(get_gameObject(), kTrayChild);
    if (IsAlive(tray))
        tray->set_Listener(this);
    return tray;
}

void PartTray::SetUpOnce()
{
    if (setUp)
        return;
    setUp = true;
    // Has to be read before FollowInterfaceCamera first moves the tray. Read later, it would
    // already contain the camera's position, which would then be added twice.
    screenOffset = get_transform()->get_localPosition();
    ScrollingButtonTray* found = Tray();
    if (IsAlive(found))
    {
        if (FlagG())
        {
            found->set_RowsWanted(2);
        }
        else
        {
            found->SetItemScale(1.5F);
            // Translate is relative, so a second run would raise the tray by 1.0 instead of 0.5;
            // the setUp flag prevents that.
            found->get_transform()->Translate(0.0F, 0.5F, 0.0F);
        }
    }
    BuildPartOrder();
}

void PartTray::FollowInterfaceCamera()
{
    SetUpOnce();
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    if (!IsAlive(camera))
        return;
    ZozezEngine::Transform* own = get_transform();
    const Vector3 view = camera->get_transform()->get_position();
    // The tray keeps to the bottom edge of a view taller than the design.
    const float y = view.y + screenOffset.y - InterfaceCameraFit::ExtraHalfHeight();
    const Vector3 at = own->get_position();
    const Vector3 wanted(view.x + screenOffset.x, y, at.z);
    // Still in place (the view did not move): the tray and its buttons are left as they are.
    if (at.x != wanted.x || at.y != wanted.y)
        own->set_position(wanted);
}

void PartTray::Start()
{
    SetUpOnce();
    FollowInterfaceCamera();
    // With no level manager there is no level to supply parts, so the tray fills itself from all
    // part prefabs.
    if (!IsAlive(reinterpret_cast<ZozezEngine::Object*>(GameBehaviour::get_LevelManager())))
        ShowAllParts();
}

void PartTray::BuildPartOrder()
{
    partOrder = OrderMap::New();
    GameData* data = Data();
    if (!IsAlive(data) || !IsAlive(data->partOrderText))
        return;
    const std::string text = Managed::ToUtf8(data->partOrderText->get_text());
    int32_t next = 0;
    size_t start = 0;
    // The equality admits the empty piece after a final line break, which is then skipped as
    // blank. After the last piece start is size + 1, which ends the loop.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (name.empty())
            continue;
        GameObject* prefab = data->FindPartPrefab(Managed::NewString(name.c_str()));
        int32_t type = 0;
        if (IsAlive(prefab) && GameData::TryGetPartType(prefab, type))
            partOrder->set_Item(type, next);
        // A name that matches no part still uses up a number, while a blank line does not: for a
        // known name, an unknown one and a known one, the parts get 0 and 2.
        ++next;
    }
}

PartUnlockRecord* PartTray::CurrentRecord()
{
    return PartOrderComparer::CurrentRecord(Data());
}

void PartTray::SortEntries()
{
    PartOrderComparer* comparer = PartOrderComparer::New(Data());
    std::vector<PartEntry*> sorted(entries->begin(), entries->end());
    // A stable sort keeps entries that compare equal in their incoming order. The test must be
    // "less than zero": counting equal entries as less would break the ordering the sort requires.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [comparer](PartEntry* a, PartEntry* b) { return comparer->Compare(a, b) < 0; });
    entries->Clear();
    for (PartEntry* entry : sorted)
        entries->Add(entry);
}

// The list is copied, so sorting leaves the caller's list alone, but the entries are shared and
// their order field is overwritten. A null list empties the tray; the entries in a list must not
// be null.
void PartTray::SetParts(EntryList* list)
{
    SetUpOnce();
    entries = EntryList::New();
    if (list != nullptr)
    {
        for (PartEntry* entry : *list)
        {
            int32_t order = 0;
            // A part missing from the order text gets 0, the same as the first listed name.
            entry->order = partOrder->TryGetValue(entry->get_PartType(), order) ? order : 0;
            entries->Add(entry);
        }
    }
    SortEntries();
    Fill(false);
}

void PartTray::ShowAllParts()
{
    entries = EntryList::New();
    GameData* data = Data();
    if (IsAlive(data) && data->partPrefabs != nullptr)
    {
        for (GameObject* prefab : *data->partPrefabs)
        {
            // Prefabs that are gone or carry no part component get no entry.
            auto* part = IsAlive(prefab) ? prefab->GetComponent<ContraptionPart>() : nullptr;
            if (!IsAlive(part))
                continue;
            PartEntry* entry = PartEntry::New(part, 0, ZozezEngine::Random::Range(0, 20));
            int32_t order = 0;
            entry->order = partOrder->TryGetValue(part->partType, order) ? order : 0;
            entries->Add(entry);
        }
    }
    SortEntries();
    Fill(true);
}

// Creates the panel the first time a locked part turns up and reuses it afterwards. Without the
// data or the panel prefab lockedInfoPanel stays unset, and OpenOffer then does nothing.
void PartTray::EnsureLockedPanel()
{
    if (IsAlive(lockedInfoPanel))
        return;
    GameData* data = Data();
    if (!IsAlive(data) || !IsAlive(data->lockedPartPanelPrefab))
        return;
    // An offset of 10 along z from the main camera, or the position itself when there is no
    // camera.
    Vector3 at(0.0F, 0.0F, 10.0F);
    if (ZozezEngine::Camera* camera = GameBehaviour::get_MainCamera(); IsAlive(camera))
        at = camera->get_transform()->get_position() + at;
    auto* copy = ZozezEngine::Object::Instantiate(data->lockedPartPanelPrefab, at, ZozezEngine::Quaternion::get_identity());
    lockedInfoPanel = copy->GetComponent<PopupDialog>();
    if (!IsAlive(lockedInfoPanel))
    {
        lockedInfoPanel = nullptr;
        return;
    }
    // Hidden before the handlers are attached, so this first Hide cannot reach OnLockedPanelClosed
    // and touch the listener's input.
    lockedInfoPanel->Hide();
    lockedInfoPanel->add_Opened(TrayDelegate<PanelCallback>(this, "OnLockedPanelOpened"));
    lockedInfoPanel->add_Closed(TrayDelegate<PanelCallback>(this, "OnLockedPanelClosed"));
}

// Rebuilds everything from entries, so it can be called again whenever the star total changes.
// withGhost additionally gives each unlocked drag button a ghost prefab and scale.
void PartTray::Fill(bool withGhost)
{
    ScrollingButtonTray* target = Tray();
    if (!IsAlive(target))
        return;
    target->Clear();
    offerPrices = IntList::New();
    offerStars = IntList::New();
    // Purchased stars count the same as those from the levels, which is how a purchase unlocks
    // parts.
    const int32_t stars = GameProgress::SumLevelValues() + GameProgress::GetPurchasedStars();
    auto* level = reinterpret_cast<LevelManager*>(GameBehaviour::get_LevelManager());
    const bool progressive = IsAlive(reinterpret_cast<ZozezEngine::Object*>(level)) && level->get_ProgressiveUnlocks();
    // The record's requirements lock parts only in a progressive level; a part it lists within
    // the stars is announced in any level.
    PartUnlockRecord* record = CurrentRecord();
    GameFlow* flow = GameFlow::get_Instance();
    System::String* sceneKey = IsAlive(flow) ? flow->GetCurrentSceneKey() : nullptr;

    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        PartEntry* entry = entries->Get(i);
        const int32_t type = entry->get_PartType();
        const int32_t required = record != nullptr ? record->GetRequiredStars(type) : -1;
        // With 9 stars, a requirement of 12 locks the part in a progressive level and a
        // requirement of 9 does not. The -1 used without a record locks nothing at a total of zero
        // or more.
        const bool locked = progressive && required > stars;
        bool isNew = false;
        if (required >= 0 && required <= stars)
        {
            System::String* partName = IsAlive(entry->part) ? entry->get_Prefab()->get_name() : nullptr;
            if (!GameProgress::IsPartAnnounced(sceneKey, partName))
            {
                // Marked as soon as it is found, since isNew is only needed for the badge of this
                // fill.
                GameProgress::MarkPartAnnounced(sceneKey, partName);
                isNew = true;
            }
        }
        int32_t price = -1;
        if (locked)
        {
            // The panel must exist before a press, because OpenOffer uses it but does not create
            // it.
            EnsureLockedPanel();
            const int32_t unitPrice = StarPrice();
            // With 3 stars missing at a unit price of 20, the offer is 60. If the unit price is
            // below 1 or the text option is on, the price stays -1: the part is still locked, but
            // pressing it opens no offer.
            if (unitPrice >= 1 && !TextOptionA())
                price = unitPrice * (required - stars);
        }
        // Both lists are extended before a missing button prefab can skip the rest, so index i
        // goes on matching entry i.
        offerPrices->Add(price);
        offerStars->Add(locked ? required - stars : 0);

        GameObject* prefab = locked ? lockedButtonPrefab : unlockedButtonPrefab;
        if (!IsAlive(prefab))
            continue;
        GameObject* button = ZozezEngine::Object::Instantiate(prefab);
        button->get_transform()->set_parent(target->get_transform());
        SetRenderQueue(button, kRenderQueue);
        auto* drag = button->GetComponent<DragButton>();
        // The tag is the entry's index, which the press and drag handlers use to get back to the
        // entry.
        if (IsAlive(drag))
            drag->set_Tag(i);

        GameObject* icon = BuildModeUi::MakePartIcon(entry->get_Prefab());
        ZozezEngine::Transform* iconTransform = icon->get_transform();
        iconTransform->set_parent(button->get_transform());
        iconTransform->set_localScale(Vector3(kIconScale, kIconScale, 1.0F));
        // Set after the parent, since it is relative to the button; the small z offset keeps the
        // icon off the button's own plane.
        iconTransform->set_localPosition(Vector3(0.0F, 0.0F, -0.1F));
        SetRenderQueue(icon, kRenderQueue);

        if (locked)
        {
            // On a locked button the number is the stars still missing, not the pieces left.
            SetCountText(button, std::max(required - stars, 0));
        }
        else
        {
            GameObject* count = SetCountText(button, entry->get_CountLeft());
            auto* label = IsAlive(count) ? count->GetComponent<PartCountLabel>() : nullptr;
            // Needed before the direct OnCountChanged call below, because the label ignores counts
            // of any other part type.
            if (IsAlive(label))
                label->partType = type;
            if (IsAlive(drag))
            {
                // The label finds the icon through this payload, so it too must be set before
                // OnCountChanged is called.
                drag->set_Payload(icon);
                if (withGhost)
                {
                    drag->set_GhostPrefab(IsAlive(entry->part) ? entry->part->get_IconPrefab() : nullptr);
                    drag->set_GhostScale(kIconScale);
                    // Called by hand after the ghost's prefab and scale are set, so that it runs
                    // with both in place.
                    drag->Awake();
                }
            }
            // A part with none left (a saved build took them) shows greyed out from the start,
            // as it does once its last piece is placed.
            if (IsAlive(label) && entry->get_CountLeft() == 0)
                label->OnCountChanged(PartCountChanged(type, 0));
            if (isNew && IsAlive(newBadgePrefab))
            {
                GameObject* badge = ZozezEngine::Object::Instantiate(newBadgePrefab);
                badge->get_transform()->set_parent(button->get_transform());
                badge->get_transform()->set_localPosition(Vector3(0.0F, 0.6F, -1.0F));
            }
        }
        // Handed to the tray last, with its icon, text and payload complete.
        if (IsAlive(drag))
            target->AddButton(drag);
    }
}

int32_t PartTray::get_Rows()
{
    ScrollingButtonTray* found = Tray();
    return IsAlive(found) ? found->get_Rows() : 0;
}

void PartTray::set_RowsWanted(int32_t value)
{
    if (ScrollingButtonTray* found = Tray(); IsAlive(found))
        found->set_RowsWanted(value);
}

GameObject* PartTray::FindButtonObject(int32_t tag)
{
    ScrollingButtonTray* found = Tray();
    return IsAlive(found) ? found->FindButtonObject(tag) : nullptr;
}

// Searches the sorted entries and returns the button of the first match; null when the part is not
// in the tray or has no button.
GameObject* PartTray::FindButtonForPart(int32_t partType)
{
    for (int32_t i = 0; i < entries->Count(); ++i)
        if (entries->Get(i)->get_PartType() == partType)
            return FindButtonObject(i);
    return nullptr;
}

// Only the Demonstration state blocks a selection here, whereas PassesPresses also refuses
// DemonstrationEntry.
void PartTray::SelectByTag(int32_t tag)
{
    auto* level = reinterpret_cast<LevelManager*>(GameBehaviour::get_LevelManager());
    if (IsAlive(reinterpret_cast<ZozezEngine::Object*>(level)) && level->get_GameState() == LevelState::Demonstration)
        return;
    if (ScrollingButtonTray* found = Tray(); IsAlive(found))
        found->SelectByTag(tag);
}

void PartTray::DeselectAll()
{
    if (ScrollingButtonTray* found = Tray(); IsAlive(found))
        found->DeselectAll();
}

void PartTray::ShowSelection()
{
    if (ScrollingButtonTray* found = Tray(); IsAlive(found))
        found->ShowSelection();
}

// Any tag outside the list gives null, which the handlers treat as nothing to do.
PartEntry* PartTray::EntryAt(int32_t tag)
{
    return tag >= 0 && tag < entries->Count() ? entries->Get(tag) : nullptr;
}

bool PartTray::PassesPresses()
{
    auto* level = reinterpret_cast<LevelManager*>(GameBehaviour::get_LevelManager());
    // Without a level there is no demonstration to protect, so presses go through.
    if (!IsAlive(reinterpret_cast<ZozezEngine::Object*>(level)))
        return true;
    const int32_t state = level->get_GameState();
    // The tray passes no presses on during demonstrations.
    return state != LevelState::Demonstration && state != LevelState::DemonstrationEntry;
}

// -1 stands both for a tag out of range and for a part without an offer; OpenOffer rejects either,
// as it needs at least 1.
int32_t PartTray::GetOfferPrice(int32_t tag)
{
    return tag >= 0 && tag < offerPrices->Count() ? offerPrices->Get(tag) : -1;
}

void PartTray::OnButtonPressed(InputReceiver*, int32_t tag)
{
    PartEntry* entry = EntryAt(tag);
    if (entry == nullptr)
        return;
    // Tested before PassesPresses, so a locked part never reaches the listener and its offer does
    // not depend on the level's state.
    if (IsLocked(tag))
    {
        OpenOffer(tag);
        return;
    }
    if (PassesPresses() && IsAlive(listener))
        listener->OnTrayPartPressed(entry);
}

void PartTray::OnDragStarted(InputReceiver*, int32_t tag)
{
    PartEntry* entry = EntryAt(tag);
    if (entry != nullptr && !IsLocked(tag) && PassesPresses() && IsAlive(listener))
        listener->OnTrayPartDragStarted(entry);
}

// Unlike the start of a drag, a cancel is passed on whatever the lock or level state, so a drag
// begun just before a demonstration can still be ended by the listener.
void PartTray::OnDragCancelled(InputReceiver*, int32_t tag)
{
    PartEntry* entry = EntryAt(tag);
    if (entry != nullptr && IsAlive(listener))
        listener->OnTrayPartDragCancelled(entry);
}

void PartTray::OpenOffer(int32_t tag)
{
    const int32_t price = GetOfferPrice(tag);
    if (price < 1 || !IsAlive(lockedInfoPanel) || !IsAlive(FindButtonObject(tag)))
        return;
    // Kept in fields because the panel's callbacks take no tag and run later, when the player
    // answers.
    pendingPrice = price;
    pendingStars = offerStars->Get(tag);
    lockedInfoPanel->SetPriceText(Managed::NewString(std::to_string(price).c_str()));
    lockedInfoPanel->SetCanConfirm(TrayDelegate<ConfirmTest>(this, "CanAffordOffer"));
    lockedInfoPanel->SetConfirmAction(TrayDelegate<PanelCallback>(this, "ConfirmOffer"));
    lockedInfoPanel->Show();
}

// Reads the currency at the time of the call, so a change while the panel is open counts.
bool PartTray::CanAffordOffer()
{
    return GameProgress::GetCurrency() >= pendingPrice;
}

void PartTray::ConfirmOffer()
{
    // The stars are granted only if the spending itself succeeds. With 9 stars, a requirement of
    // 12 and an offer of 3, the purchase brings the total to 12, which is enough to unlock the
    // part.
    if (CanAffordOffer() && GameProgress::SpendCurrency(pendingPrice))
    {
        GameProgress::AddPurchasedStars(pendingStars);
        GameFlow* flow = GameFlow::get_IsInstantiated() ? GameFlow::get_Instance() : nullptr;
        ScreenUtil::LogPurchase(
                             {{ScreenUtil::kPurchaseItemKey, Managed::NewString(kPurchaseKind)},
                              {ScreenUtil::kPurchasePriceKey, Managed::NewString(std::to_string(pendingPrice).c_str())},
                              {ScreenUtil::kPurchaseSourceKey, Managed::NewString(kPurchaseSource)},
                              {ScreenUtil::kPurchasePlacementKey, Managed::NewString(kPurchasePlacement)},
                              {ScreenUtil::kPurchaseSceneKey, IsAlive(flow) ? flow->GetCurrentSceneKey() : nullptr},
                              {ScreenUtil::kPurchaseAmountKey, Managed::NewString(std::to_string(pendingStars).c_str())}});
        CurrencyPurchase::PlayPurchaseSound();
        // Rebuilds all buttons, since the new total also lowers the missing stars and prices of
        // parts that stay locked.
        Fill(false);
    }
    // Runs after a refused purchase as well, so confirming always closes the panel.
    if (IsAlive(lockedInfoPanel))
        lockedInfoPanel->Hide();
}

// Holds back the listener's input while the panel is open; OnLockedPanelClosed gives it back, so
// the two handlers have to stay attached as a pair.
void PartTray::OnLockedPanelOpened()
{
    if (IsAlive(listener))
        listener->set_InputSuspended(true);
}

void PartTray::OnLockedPanelClosed()
{
    if (IsAlive(listener))
        listener->set_InputSuspended(false);
}
