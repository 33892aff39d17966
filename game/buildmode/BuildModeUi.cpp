/*
 * Runs the building screen: the stock of parts, the touches that put parts into the contraption's
 * grid, and the state of arrows, buttons and tray. Update calls HandleInput, which follows one of
 * two holds: a part dragged from the tray, shown by a ghost, or a press on a placed part. Drops
 * are checked against the level's build area, a cached ground map and the contraption's own rules;
 * accepted ones end in AfterGridChange. Stock changes go out as PartCountChanged events, while the
 * tray is called by method name. When the contraption is replaced or moved, RefreshGrid must run
 * again, because the ground map depends on its transform.
 */
#include "game/buildmode/BuildModeUi.h"

#include "game/buildmode/BuildGridView.h"
#include "game/buildmode/BuildModeNames.h"
#include "game/cloud/CloudServices.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/contraption/GameLinks.h"
#include "game/hud/InputLock.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Debug.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Physics.h"
#include "managed/engine/RaycastHit.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <cmath>

using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
// Shift directions as cell steps: left, right, up, down.
constexpr int32_t kShiftDx[BuildModeUi::kDirections] = {-1, 1, 0, 0};
// Read together with kShiftDx at the same index. That index is also the bit number in shiftMask
// and the place in the arrows array of UpdateShiftArrows, so the three orders must stay the same:
// index 2 is dx 0, dy 1, one row up.
constexpr int32_t kShiftDy[BuildModeUi::kDirections] = {0, 0, 1, -1};

// Without a level the allowance is 0, and BuildInventory then gives the type no entry.
int32_t LevelAllowance(int32_t partType)
{
    System::Object* level = GameLinks::LevelManager();
    if (level == nullptr)
        return 0;
    // An integer argument is passed by its address, unlike the object argument in SendTray, which
    // goes in as the pointer itself.
    void* args[] = {&partType};
    return GameLinks::CallInt(level, GameLinks::FindGameMethod("LevelManager", "GetPartAllowance", 1), args);
}

// Renderers and colliders of the object and its descendants on or off.
void SetTreeShown(GameObject* object, bool shown, bool touchable)
{
    if (!IsAlive(object))
        return;
    // Components are switched here, not the active flag, so a hidden tree still consists of active
    // objects.
    auto* renderer = static_cast<ZozezEngine::Renderer*>(object->get_renderer());
    if (IsAlive(renderer))
        renderer->set_enabled(shown);
    auto* collider = static_cast<ZozezEngine::Collider*>(object->get_collider());
    // A hidden object takes no touches, whatever touchable says.
    if (IsAlive(collider))
        collider->set_enabled(shown && touchable);
    ZozezEngine::Transform* transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetTreeShown(transform->GetChild(i)->get_gameObject(), shown, touchable);
}

GameObject* FindChild(ZozezEngine::Transform* parent, const char* name)
{
    ZozezEngine::Transform* child = parent->Find(Managed::NewString(name));
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}

// set_layer is called for one object at a time, so the recursion carries the layer down to the
// children.
void SetTreeLayer(GameObject* object, int32_t layer)
{
    object->set_layer(layer);
    ZozezEngine::Transform* transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetTreeLayer(transform->GetChild(i)->get_gameObject(), layer);
}

bool SameCell(Vector2 cell, int32_t x, int32_t y)
{
    // WorldToGridCell has already floored both values, so the casts lose nothing, for negative
    // cells either.
    return static_cast<int32_t>(cell.x) == x && static_cast<int32_t>(cell.y) == y;
}
} // namespace

// ---- PartEntry ----

PartEntry* PartEntry::New(ContraptionPart* part, int32_t used, int32_t available)
{
    auto* entry = Managed::New<PartEntry>();
    entry->part = part;
    entry->used = used;
    entry->available = available;
    return entry;
}

int32_t PartEntry::get_PartType() const
{
    // A destroyed part answers -1 instead of being read.
    return IsAlive(part) ? part->partType : -1;
}

GameObject* PartEntry::get_Prefab() const
{
    return IsAlive(part) ? part->get_gameObject() : nullptr;
}

// ---- Life cycle ----

void BuildModeUi::Ctor()
{
    entries = EntryList::New();
    groundCells = CellList::New();
    newItems = PrefabList::New();
    // -1 means no entry; other values index entries.
    heldIndex = -1;
    currentChoice = -1;
    interactive = true;
    visible = true;
    GameBehaviour::Ctor();
}

// With no cloud services instance there is nothing to wait for and the answer is true; with one,
// the stored flag decides.
bool BuildModeUi::get_ApplicationServicesReady()
{
    return applicationServicesReady || !CloudServices::get_IsInstantiated();
}

void BuildModeUi::Awake()
{
    FindChildren();
    // A stock built before wake-up is kept, because BuildInventory clears the list and the used
    // counts with it.
    if (!inventoryBuilt)
        BuildInventory();
}

void BuildModeUi::FindChildren()
{
    ZozezEngine::Transform* own = get_transform();
    shiftLeft = FindChild(own, BuildModeNames::kShiftLeft);
    shiftRight = FindChild(own, BuildModeNames::kShiftRight);
    shiftUp = FindChild(own, BuildModeNames::kShiftUp);
    shiftDown = FindChild(own, BuildModeNames::kShiftDown);
    playButton = FindChild(own, BuildModeNames::kPlayButton);
    clearButton = FindChild(own, BuildModeNames::kClearButton);
    if (GameObject* grid = FindChild(own, BuildModeNames::kGridView))
        gridView = grid->GetComponent<BuildGridView>();
    // A tray that is already set stays. The search runs when partTray is dead, and an unknown tray
    // class leaves the field as it was.
    if (!IsAlive(partTray))
    {
        Managed::Class* trayClass = GameLinks::FindGameClass(BuildModeNames::kTrayClass);
        if (trayClass != nullptr)
            partTray = Managed::As<ZozezEngine::MonoBehaviour>(
                get_gameObject()->GetComponentInChildren(static_cast<System::Type*>(Managed::GetTypeObject(trayClass))));
    }
}

void BuildModeUi::Start()
{
    SendTray("set_Listener", this);
    // Awake has found the tray and filled entries by now, unless the level or the game data
    // granted nothing.
    SendTray("SetParts", entries);
    // The ground map is measured before the arrows are worked out, because CanShift reads it
    // through IsCellInGround.
    RefreshGrid();
    UpdateShiftArrows();
    RefreshPlayButton();
}

void BuildModeUi::RefreshGrid()
{
    // Measured first, since the view lays its looks on cells that are clear of the ground.
    MeasureGround();
    if (IsAlive(gridView))
        gridView->Rebuild(this);
}

// Keeps one ground answer for each cell in the level's range, so that marking cells during a drag
// does not need a physics query for them.
void BuildModeUi::MeasureGround()
{
    groundCells->Clear();
    groundMinX = GameLinks::HasLevelManager() ? GameLinks::LevelMinX() : 0;
    // The last column belongs to the range: from -3 to 4 the width is 4 - (-3) + 1 = 8.
    groundWidth = GameLinks::HasLevelManager() ? GameLinks::LevelMaxX() - groundMinX + 1 : 0;
    groundRows = GameLinks::HasLevelManager() ? GameLinks::LevelRowCount() : 0;
    if (!IsAlive(contraption) || groundWidth <= 0 || groundRows <= 0)
    {
        // With both sizes at 0, IsCellInGround finds no cell in range and asks TouchesGround
        // instead of reading the empty list.
        groundWidth = 0;
        groundRows = 0;
        return;
    }
    // The order of Add must match the index used by IsCellInGround: row after row, starting at
    // groundMinX. With groundMinX -3 and width 8, cell (-1, 2) is column 2 and lands at 2 * 8 + 2
    // = 18.
    for (int32_t y = 0; y < groundRows; ++y)
        for (int32_t x = 0; x < groundWidth; ++x)
            groundCells->Add(TouchesGround(x + groundMinX, y));
}

bool BuildModeUi::TouchesGround(int32_t x, int32_t y)
{
    const int32_t layer = ZozezEngine::LayerMask::NameToLayer(Managed::NewString(ContraptionNames::kGroundLayer));
    // An unknown layer name gives a negative number, which must not reach the shift below; the
    // cell then counts as clear.
    if (layer < 0)
        return false;
    const int32_t mask = 1 << layer;
    const Vector3 centre = GridCellToWorld(x, y);
    // A cell whose centre lies close to a band is settled here; the rest need the count of
    // crossings.
    if (ZozezEngine::Physics::CheckSphere(centre, kGroundClearance, mask))
        return true;
    // The ground's colliders are bands round its outline, hollow inside: a cell deep in the
    // ground touches none of them. A ray from the centre crosses the bands an odd number of
    // times when it starts inside one (tilted a little, so that it never runs along a wall).
    const Vector3 up = Vector3(0.0137F, 1.0F, 0.0F).get_normalized();
    Vector3 from = centre;
    bool inside = false;
    // The limit ends the loop even if the casts keep hitting; the parity reached by then is the
    // answer.
    for (int32_t crossing = 0; crossing < kMaxGroundCrossings; ++crossing)
    {
        ZozezEngine::RaycastHit hit;
        if (!ZozezEngine::Physics::Raycast(from, up, hit, kGroundRayLength, mask))
            break;
        // One hit gives true, two give false again, three give true.
        inside = !inside;
        // The next cast starts a small step beyond the hit, so that it does not find the same band
        // at the same point again.
        from = hit.get_point() + up * kGroundRayStep;
    }
    return inside;
}

void BuildModeUi::OnDestroy()
{
    DestroyGhost();
}

// Calls a tray method by name and argument count. A missing tray or method makes the call do
// nothing, so the interface runs without a tray. With argumentCount 0 the argument is ignored.
void BuildModeUi::SendTray(const char* method, System::Object* argument, int argumentCount)
{
    if (!IsAlive(partTray))
        return;
    const Managed::Method* found = GameLinks::FindGameMethod(BuildModeNames::kTrayClass, method, argumentCount);
    if (found == nullptr)
        return;
    void* args[] = {argument};
    GameLinks::CallObject(partTray, found, argumentCount > 0 ? args : nullptr);
}

// ---- Inventory ----

void BuildModeUi::BuildInventory()
{
    // Set before the data check, so the stock counts as built even when the list stays empty.
    inventoryBuilt = true;
    entries->Clear();
    GameData* data = GameBehaviour::get_GameData();
    if (!IsAlive(data) || data->partPrefabs == nullptr)
        return;
    int32_t order = 0;
    for (GameObject* prefab : *data->partPrefabs)
    {
        if (!IsAlive(prefab))
            continue;
        auto* part = prefab->GetComponent<ContraptionPart>();
        // The first prefab of a type wins. A second entry of the same type would be out of
        // FindEntry's reach, as the search stops at the first match.
        if (!IsAlive(part) || FindEntry(part->partType) != nullptr)
            continue;
        const int32_t allowance = LevelAllowance(part->partType);
        // A type left out here can still get an entry later through AddItems.
        if (allowance <= 0)
            continue;
        PartEntry* entry = PartEntry::New(part, 0, allowance);
        // Skipped prefabs leave no gap: if the second of three is skipped, the orders are 0 and 1.
        entry->order = order++;
        entries->Add(entry);
    }
}

BuildModeUi::EntryList* BuildModeUi::get_Entries()
{
    return entries;
}

PartEntry* BuildModeUi::FindEntry(int32_t partType)
{
    for (PartEntry* entry : *entries)
        if (entry->get_PartType() == partType)
            return entry;
    return nullptr;
}

int32_t BuildModeUi::GetPartCount(int32_t partType)
{
    PartEntry* entry = FindEntry(partType);
    return entry != nullptr ? entry->get_CountLeft() : 0;
}

// Moves the used count by delta, down to 0 at the lowest: used 1 with delta -3 becomes 0. The
// event goes out when the number has changed, so giving back a part of a type with nothing used
// stays silent. A null entry is accepted, which lets callers pass the result of FindEntry straight
// in.
void BuildModeUi::AddUsed(PartEntry* entry, int32_t delta)
{
    if (entry == nullptr)
        return;
    const int32_t before = entry->used;
    entry->used = std::max(0, entry->used + delta);
    if (entry->used != before)
        EventDispatcher<PartCountChanged>::Send(PartCountChanged(entry->get_PartType(), entry->get_CountLeft()));
}

// Changes the stock by count, which may be negative; available stops at 0. A type without an entry
// gets one, provided the game data has a live prefab with a ContraptionPart for it.
void BuildModeUi::AddItems(int32_t partType, int32_t count)
{
    if (count == 0)
        return;
    PartEntry* entry = FindEntry(partType);
    if (entry == nullptr)
    {
        GameData* data = GameBehaviour::get_GameData();
        GameObject* prefab = IsAlive(data) ? data->GetPart(partType) : nullptr;
        auto* part = IsAlive(prefab) ? prefab->GetComponent<ContraptionPart>() : nullptr;
        if (!IsAlive(part))
            return;
        // Starts with nothing available; the shared line below adds the count for new and old
        // entries alike.
        entry = PartEntry::New(part, 0, 0);
        // Read before Add, so the new entry comes last: with four entries present it gets order 4.
        entry->order = entries->Count();
        entries->Add(entry);
        // The tray works on its own sorted copy, so a longer list has to be sent again.
        SendTray("SetParts", entries);
    }
    entry->available = std::max(0, entry->available + count);
    EventDispatcher<PartCountChanged>::Send(PartCountChanged(partType, entry->get_CountLeft()));
}

void BuildModeUi::RaiseAllCounts()
{
    for (PartEntry* entry : *entries)
        EventDispatcher<PartCountChanged>::Send(PartCountChanged(entry->get_PartType(), entry->get_CountLeft()));
}

GameObject* BuildModeUi::GetSlotObject(int32_t partType)
{
    if (!IsAlive(partTray))
        return nullptr;
    // The tray's buttons are tagged with their index in the tray's own sorted copy.
    const Managed::Method* find = GameLinks::FindGameMethod(BuildModeNames::kTrayClass, "FindButtonForPart", 1);
    if (find == nullptr)
        return nullptr;
    void* args[] = {&partType};
    return Managed::As<GameObject>(GameLinks::CallObject(partTray, find, args));
}

// ---- The building contraption ----

void BuildModeUi::BindContraption(Contraption* value)
{
    // The hold must end while contraption is still the old one: ReturnPressedPart puts the carried
    // part back into the grid it came from.
    CancelHold();
    contraption = value;
    // Cells are placed by the contraption's transform, so the map measured for the old one no
    // longer fits.
    RefreshGrid();
    UpdateShiftArrows();
}

// This method and the three after it pass an item on to the bound contraption and do nothing while
// there is none.
void BuildModeUi::ApplyItemB()
{
    if (IsAlive(contraption))
        contraption->set_AccessoryOn(true);
}

void BuildModeUi::ApplyItemC()
{
    if (IsAlive(contraption))
        contraption->AddJointLock();
}

void BuildModeUi::ApplyItemD()
{
    if (IsAlive(contraption))
        contraption->set_AddOnEnabled(true);
}

void BuildModeUi::ApplyItemE()
{
    if (IsAlive(contraption))
        contraption->ApplyBoost();
}

// Puts a copy of the prefab into the cell without asking CanDropAt and without counting it as
// used; DropFromTray does both around this call. The result is nullptr when there is no
// contraption, the prefab is dead, or the copy has no ContraptionPart, in which case the copy is
// destroyed again.
ContraptionPart* BuildModeUi::PlacePrefabAt(GameObject* prefab, int32_t x, int32_t y)
{
    if (!IsAlive(contraption) || !IsAlive(prefab))
        return nullptr;
    auto* copy = ZozezEngine::Object::Instantiate(prefab);
    auto* part = copy->GetComponent<ContraptionPart>();
    if (!IsAlive(part))
    {
        ZozezEngine::Object::Destroy(copy);
        return nullptr;
    }
    part->OnPlaced();
    ContraptionPart* displaced = contraption->PlacePart(x, y, part, true);
    // What PlacePart returns is treated as the part pushed out of the cell. The comparison keeps
    // the new part from being destroyed if it is the one returned.
    if (IsAlive(displaced) && displaced != part)
    {
        // A pre-placed part gives nothing back to the stock.
        if (!displaced->prePlaced)
            AddUsed(FindEntry(displaced->partType), -1);
        ZozezEngine::Object::Destroy(displaced->get_gameObject());
    }
    EventDispatcher<BuildPartEventA>::Send(BuildPartEventA(part->partType, part->get_transform()->get_position()));
    AfterGridChange();
    return part;
}

void BuildModeUi::ClearContraption()
{
    // The hold ends first, so that pressedPart does not go on pointing at a part that is about to
    // be removed.
    CancelHold();
    if (IsAlive(contraption))
        contraption->RemoveUnfixedParts();
    // A delta of -used brings the entry to exactly 0, and AddUsed sends an event just for types
    // that had something used.
    for (PartEntry* entry : *entries)
        AddUsed(entry, -entry->used);
    AfterGridChange();
}

// Refreshes what follows from the parts in the grid. The ground map is left alone, as moving parts
// between cells does not change it; when the contraption itself has moved, RefreshGrid has to come
// first.
void BuildModeUi::AfterGridChange()
{
    UpdateShiftArrows();
    RefreshPlayButton();
    if (IsAlive(gridView))
        gridView->RefreshWarnings(this);
}

// ---- Grid and world ----

Vector3 BuildModeUi::GridCellToWorld(int32_t x, int32_t y)
{
    // A cell is one local unit wide and its centre lies on whole numbers: cell (2, 1) is the local
    // point (2, 1, 0).
    const Vector3 local(static_cast<float>(x), static_cast<float>(y), 0.0F);
    if (IsAlive(contraption))
        return contraption->get_transform()->TransformPoint(local);
    return get_transform()->TransformPoint(local);
}

Vector2 BuildModeUi::WorldToGridCell(Vector3 world)
{
    // The same choice of frame as in GridCellToWorld; the two must agree, or a cell turned into a
    // point would not come back as the same cell.
    ZozezEngine::Transform* frame = IsAlive(contraption) ? contraption->get_transform() : get_transform();
    const Vector3 local = frame->InverseTransformPoint(world);
    // Adding a half before the floor picks the nearest cell centre, below zero too: 1.6 gives 2,
    // -0.4 gives 0, and -0.6 gives floor(-0.1) = -1, where a plain cast would give 0.
    return Vector2(std::floor(local.x + 0.5F), std::floor(local.y + 0.5F));
}

void BuildModeUi::GetFirstGridPoints(Vector3& first, Vector3& second)
{
    // The two points lie one cell apart in both x and y, so their difference gives the size and
    // direction of a cell step.
    first = GridCellToWorld(0, 0);
    second = GridCellToWorld(1, 1);
}

bool BuildModeUi::IsCellBuildable(int32_t x, int32_t y)
{
    // The level alone decides, and without one no cell can be built on. Ground is a separate
    // question, answered by IsCellInGround.
    System::Object* level = GameLinks::LevelManager();
    if (level == nullptr)
        return false;
    void* args[] = {&x, &y};
    return GameLinks::CallBool(level, GameLinks::FindGameMethod("LevelManager", "IsCellBuildable", 2), args);
}

bool BuildModeUi::IsCellInGround(int32_t x, int32_t y)
{
    const int32_t column = x - groundMinX;
    // The bounds test guards the index below. With groundMinX -3 and width 8 the columns for x
    // from -3 to 4 are cached; x = 5 gives column 8 and is measured on the spot.
    if (column >= 0 && column < groundWidth && y >= 0 && y < groundRows)
        return groundCells->Get(y * groundWidth + column);
    return TouchesGround(x, y);
}

// Finds the smallest number of rows the contraption has to rise for its live parts to be out of
// the ground; it moves nothing itself. If a single part stands in row 0 and the ground fills rows
// 0 and 1 of its column, lifts 0 and 1 fail and 2 is returned. When no lift below maxLift is
// clear, the result is maxLift, which has not been tested.
int32_t BuildModeUi::LiftClearOfGround(int32_t maxLift)
{
    if (!IsAlive(contraption))
        return 0;
    for (int32_t lift = 0; lift < maxLift; ++lift)
    {
        bool clear = true;
        for (ContraptionPart* part : *contraption->get_Parts())
            if (IsAlive(part) && IsCellInGround(part->gridX, part->gridY + lift))
            {
                clear = false;
                break;
            }
        if (clear)
            return lift;
    }
    return maxLift;
}

// Tells whether a tray entry may land in the cell. MarkDropCell and DropFromTray both ask here, so
// the mark under the finger and the outcome of the drop follow the same rule.
bool BuildModeUi::CanDropAt(PartEntry* entry, int32_t x, int32_t y)
{
    if (entry == nullptr || !IsAlive(entry->part) || !IsAlive(contraption))
        return false;
    if (entry->get_CountLeft() <= 0 || !IsCellOpen(x, y))
        return false;
    // An occupied cell is not refused outright: one part may hold the other. The contraption still
    // has the last word in either case.
    ContraptionPart* occupant = contraption->FindPartAt(x, y);
    if (IsAlive(occupant) && !CanJoinCell(occupant, entry->part))
        return false;
    return contraption->CanPlaceAt(x, y, entry->part);
}

bool BuildModeUi::CanJoinCell(ContraptionPart* occupant, ContraptionPart* part)
{
    // A holder that holds nothing takes the part in; a holder put on a part that a holder may
    // take in (an engine standing on its own) takes that part in.
    if (occupant->CanHoldPart() && !IsAlive(occupant->enclosedPart) && part->CanBeHeld())
        return true;
    // An occupant already inside a holder cannot be taken in by a second one, and a holder that
    // has a part takes no other.
    return occupant->CanBeHeld() && !IsAlive(occupant->enclosingPart) && part->CanHoldPart() &&
           !IsAlive(part->enclosedPart);
}

// The counterpart of CanDropAt for a part already in the grid. The stock is not asked, because a
// move uses nothing up.
bool BuildModeUi::CanMovePartTo(ContraptionPart* part, int32_t fromX, int32_t fromY, int32_t x, int32_t y)
{
    if (!IsAlive(part) || !IsAlive(contraption) || !IsCellBuildable(x, y))
        return false;
    // Accepted before the ground test, so a part whose own cell lies in the ground can still be
    // put back there.
    if (x == fromX && y == fromY)
        return true;
    if (IsCellInGround(x, y))
        return false;
    ContraptionPart* occupant = contraption->FindPartAt(x, y);
    const bool free = !IsAlive(occupant) || (occupant != part && CanJoinCell(occupant, part));
    return free && contraption->CanPlaceAt(x, y, part);
}

// ---- Shift arrows ----

bool BuildModeUi::CanShift(int32_t direction)
{
    // The range tests must stand first, as the shift tables are indexed later in the same
    // condition.
    if (direction < 0 || direction >= kDirections || !IsAlive(contraption) ||
        !contraption->CanMoveAllParts(kShiftDx[direction], kShiftDy[direction]))
        return false;
    // One part that would end up in the ground stops the shift of the whole contraption.
    for (ContraptionPart* part : *contraption->get_Parts())
        if (IsAlive(part) && IsCellInGround(part->gridX + kShiftDx[direction], part->gridY + kShiftDy[direction]))
            return false;
    return true;
}

void BuildModeUi::UpdateShiftArrows()
{
    GameObject* arrows[kDirections] = {shiftLeft, shiftRight, shiftUp, shiftDown};
    shiftMask = 0;
    for (int32_t d = 0; d < kDirections; ++d)
    {
        const bool on = CanShift(d);
        // Bit d stands for direction d: left and up possible gives 1 + 4 = 5. The mask leaves
        // visible out, so it holds what is possible even while the arrows are hidden.
        if (on)
            shiftMask |= 1 << d;
        SetTreeShown(arrows[d], visible && on, interactive);
    }
}

void BuildModeUi::Shift(int32_t direction)
{
    if (direction < 0 || direction >= kDirections || !interactive || IsBusy() || !IsAlive(contraption))
        return;
    // Asked afresh, because the arrow may show an older state; in that case the arrows are
    // corrected and nothing moves.
    if (!CanShift(direction))
    {
        UpdateShiftArrows();
        return;
    }
    contraption->MoveAllParts(kShiftDx[direction], kShiftDy[direction]);
    AfterGridChange();
}

// ---- Modes ----

void BuildModeUi::SetInteractiveVisible(bool isInteractive, bool isVisible)
{
    // HandleInput returns early once interactive is false, so a hold left open here would not see
    // its release.
    if (!isInteractive)
        CancelHold();
    interactive = isInteractive;
    visible = isVisible;
    SetTreeShown(get_gameObject(), visible, interactive);
    // The arrows, the play button and the tray's selection keep their own states inside the
    // shown tree (showing it turned on every button's pressed look).
    if (visible)
        SendTray("ShowSelection", nullptr, 0);
    // These calls must follow SetTreeShown, which switches the whole tree alike. Both take visible
    // into account, so they bring nothing back while the interface is hidden.
    UpdateShiftArrows();
    RefreshPlayButton();
}

void BuildModeUi::set_InputSuspended(bool value)
{
    // The release goes unseen while input is suspended, so the hold ends here and a carried part
    // returns to its cell.
    if (value)
        CancelHold();
    inputSuspended = value;
}

void BuildModeUi::OnReturnToBuilding()
{
    CancelHold();
    // Sends the counts again even where they have not changed, which AddUsed would not do.
    RaiseAllCounts();
    // The build area may have moved to where the run ended: its cells meet other ground.
    RefreshGrid();
    // Comes after RefreshGrid, so that arrows and warnings are worked out from the new ground map.
    AfterGridChange();
}

// ---- Buttons ----

void BuildModeUi::SetButtonShown(GameObject* button, bool shown, bool on, bool offShown)
{
    if (!IsAlive(button))
        return;
    auto* collider = static_cast<ZozezEngine::Collider*>(button->get_collider());
    if (IsAlive(collider))
        collider->set_enabled(shown && on);
    ZozezEngine::Transform* look = button->get_transform()->Find(Managed::NewString(BuildModeNames::kDisabledLook));
    if (!IsAlive(look))
        return;
    // Active only while it shows, so what looks at the screen sees the button is off.
    const bool off = shown && offShown && !on;
    SetTreeShown(look->get_gameObject(), off, false);
    // Update leads here on each frame, so the active flag is set just when it differs.
    if (look->get_gameObject()->get_activeSelf() != off)
        look->get_gameObject()->SetActive(off);
}

void BuildModeUi::RefreshPlayButton()
{
    // IsReadyToRun stands last, behind the cheap flags and the IsAlive test it depends on.
    playEnabled = interactive && visible && !IsBusy() && IsAlive(contraption) && contraption->IsReadyToRun();
    // Off while the level shows the build without letting the player build (its intro, the
    // overview), play looks as usual: its off look says the build is not ready or a part is held.
    SetButtonShown(playButton, visible, playEnabled, interactive);
    // Clearing does not ask for a contraption that is ready to run, just for an interactive screen
    // with nothing in hand.
    SetButtonShown(clearButton, visible, interactive && !IsBusy());
}

void BuildModeUi::BindPlayButton(GameObject* button)
{
    // A live button, found at wake-up or bound earlier, is not replaced.
    if (IsAlive(playButton) || !IsAlive(button))
        return;
    playButton = button;
    RefreshPlayButton();
}

void BuildModeUi::OnClearPressed()
{
    if (!interactive || IsBusy())
        return;
    // The press sends the request as an event; the grid does not change until ClearContraption is
    // called.
    EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::ClearContraption));
}

// ---- Held item ----

GameObject* BuildModeUi::MakePartIcon(GameObject* prefab)
{
    // A dead prefab still gives an empty object, so MakeGhost can use the result without a check.
    if (!IsAlive(prefab))
        return GameObject::New(BuildModeNames::kGhostName);
    // A part's own icon object wins; a part without one is pictured by its root's mesh.
    auto* part = prefab->GetComponent<ContraptionPart>();
    GameObject* own = IsAlive(part) ? part->get_IconPrefab() : nullptr;
    if (IsAlive(own))
    {
        GameObject* copy = ZozezEngine::Object::Instantiate(own);
        if (IsAlive(copy))
        {
            copy->set_name(Managed::NewString(BuildModeNames::kGhostName));
            return copy;
        }
    }
    GameObject* icon = GameObject::New(BuildModeNames::kGhostName);
    auto* sourceFilter = prefab->GetComponent<ZozezEngine::MeshFilter>();
    auto* sourceRenderer = static_cast<ZozezEngine::Renderer*>(prefab->get_renderer());
    if (IsAlive(sourceFilter) && IsAlive(sourceRenderer))
    {
        // The shared mesh and materials are used, so the icon makes no copies of its own; changing
        // them through the icon would change the prefab's look as well.
        icon->AddComponent<ZozezEngine::MeshFilter>()->set_sharedMesh(sourceFilter->get_sharedMesh());
        icon->AddComponent<ZozezEngine::MeshRenderer>()->set_sharedMaterials(sourceRenderer->get_sharedMaterials());
    }
    icon->get_transform()->set_localScale(prefab->get_transform()->get_localScale());
    return icon;
}

void BuildModeUi::MakeGhost(GameObject* prefab)
{
    // The old ghost has to go before the field is overwritten, or it would stay in the scene with
    // nothing pointing at it.
    DestroyGhost();
    ghost = MakePartIcon(prefab);
    // The icon belongs to the interface's layer; the ghost moves in the world.
    if (IsAlive(prefab))
        SetTreeLayer(ghost, prefab->get_layer());
    // Replaces the scale that MakePartIcon left on the root, whether it came from the part's icon
    // or from the prefab.
    ghost->get_transform()->set_localScale(Vector3(kGhostScale, kGhostScale, 1.0F));
}

void BuildModeUi::DestroyGhost()
{
    if (IsAlive(ghost))
        ZozezEngine::Object::Destroy(ghost);
    // Cleared at once, so a second call finds nothing to destroy.
    ghost = nullptr;
}

// Ends either kind of hold without touching the stock: a tray part had not been counted yet, and a
// placed part goes back to the cell it was pressed in.
void BuildModeUi::CancelHold()
{
    // Must come before the fields are reset, because ReturnPressedPart reads pressMoved,
    // pressedPart and the pressed cell.
    if (pressActive)
        ReturnPressedPart();
    pressActive = false;
    pressMoved = false;
    pressedPart = nullptr;
    holdingFromTray = false;
    heldIndex = -1;
    DestroyGhost();
    if (IsAlive(gridView))
        gridView->HideDropMark();
}

void BuildModeUi::ReturnPressedPart()
{
    // A press that has not moved left the part standing in its cell, so there is nothing to put
    // back.
    if (pressMoved && IsAlive(contraption) && IsAlive(pressedPart))
        contraption->SetCell(pressX, pressY, pressedPart);
}

// ---- The tray's handlers ----

void BuildModeUi::OnTrayPartPressed(PartEntry* entry)
{
    const int32_t index = entries->IndexOf(entry);
    if (index < 0)
        return;
    // A press just chooses the entry; the hold begins with OnTrayPartDragStarted.
    currentChoice = index;
    EventDispatcher<BuildNoticeEvent>::Send(BuildNoticeEvent(entry->get_PartType()));
}

void BuildModeUi::OnTrayPartDragStarted(PartEntry* entry)
{
    const int32_t index = entries->IndexOf(entry);
    // pressActive turns the drag away while a placed part is held, so the two kinds of hold do not
    // overlap.
    if (index < 0 || !interactive || inputSuspended || pressActive || entry->get_CountLeft() <= 0)
        return;
    // Clears an earlier tray hold and has to stand before the assignments below, as it resets
    // heldIndex and holdingFromTray.
    CancelHold();
    heldIndex = index;
    holdingFromTray = true;
    MakeGhost(entry->get_Prefab());
    // Hidden until MoveHeld gives it a position; otherwise it would first appear at the spot where
    // it was made.
    ghost->SetActive(false);
    RefreshPlayButton();
}

void BuildModeUi::OnTrayPartDragCancelled(PartEntry* entry)
{
    // A cancel that names another entry than the held one leaves the hold alone.
    if (holdingFromTray && entries->IndexOf(entry) == heldIndex)
        CancelHold();
    RefreshPlayButton();
}

// ---- Touch building ----

Vector2 BuildModeUi::ScreenToGridCell(Vector3 screenPoint)
{
    return WorldToGridCell(GameBehaviour::ScreenToWorldPoint(Vector2(screenPoint.x, screenPoint.y)));
}

void BuildModeUi::MarkDropCell(Vector3 screenPoint, bool overWidget)
{
    if (!IsAlive(gridView))
        return;
    if (overWidget)
    {
        gridView->HideDropMark();
        return;
    }
    const Vector2 cell = ScreenToGridCell(screenPoint);
    const auto x = static_cast<int32_t>(cell.x);
    const auto y = static_cast<int32_t>(cell.y);
    // An index outside the list, such as -1, gives a null entry, and CanDropAt refuses that.
    PartEntry* entry = heldIndex >= 0 && heldIndex < entries->Count() ? entries->Get(heldIndex) : nullptr;
    // A tray part needs stock and an open cell; a placed part may also land in the cell it came
    // from.
    const bool accepted = holdingFromTray ? CanDropAt(entry, x, y) : CanMovePartTo(pressedPart, pressX, pressY, x, y);
    gridView->ShowDropMark(GridCellToWorld(x, y), accepted);
}

void BuildModeUi::MoveHeld(Vector3 screenPoint, bool overWidget)
{
    MarkDropCell(screenPoint, overWidget);
    const Vector3 world = GameBehaviour::ScreenToWorldPoint(Vector2(screenPoint.x, screenPoint.y));
    // The depth comes from the contraption, not from the finger's world point, so the held part
    // keeps the same offset from the grid wherever it is dragged.
    const float z = (IsAlive(contraption) ? contraption->get_transform()->get_position().z : 0.0F) - kGhostLift;
    const Vector3 at(world.x, world.y, z);
    PartEntry* entry = heldIndex >= 0 && heldIndex < entries->Count() ? entries->Get(heldIndex) : nullptr;
    bool held = false;
    int32_t heldType = 0;
    if (holdingFromTray && IsAlive(ghost))
    {
        ghost->SetActive(true);
        ghost->get_transform()->set_position(at);
        held = entry != nullptr;
        heldType = held ? entry->get_PartType() : 0;
    }
    else if (!holdingFromTray && IsAlive(pressedPart))
    {
        // Just the object follows the finger. The contraption's cells stay as they are until
        // DropPressed or ReturnPressedPart settles the move.
        pressedPart->get_transform()->set_position(at);
        held = true;
        heldType = pressedPart->partType;
    }
    // Over the build area the characters watch where the held part goes.
    if (held && !overWidget)
        EventDispatcher<BuildAreaEvent>::Send(BuildAreaEvent(heldType, at));
}

void BuildModeUi::DropFromTray(Vector3 screenPoint, bool overWidget)
{
    // Read before CancelHold, which sets heldIndex to -1.
    PartEntry* entry = heldIndex >= 0 && heldIndex < entries->Count() ? entries->Get(heldIndex) : nullptr;
    CancelHold();
    if (entry == nullptr || overWidget)
        return;
    const Vector2 cell = ScreenToGridCell(screenPoint);
    const auto x = static_cast<int32_t>(cell.x);
    const auto y = static_cast<int32_t>(cell.y);
    if (!CanDropAt(entry, x, y))
    {
        // The part goes back to the tray; the cell says why.
        if (IsAlive(gridView))
            gridView->ShowRefused(GridCellToWorld(x, y));
        return;
    }
    ContraptionPart* part = PlacePrefabAt(entry->get_Prefab(), x, y);
    if (part == nullptr)
        return;
    contraption->AutoOrientPart(part);
    // Counted once the part is in the grid, so a drop that fails on the way costs nothing.
    AddUsed(entry, 1);
    // PlacePrefabAt has refreshed already, but AutoOrientPart has worked on the part since then.
    AfterGridChange();
}

void BuildModeUi::DropPressed(Vector3 screenPoint, bool overWidget)
{
    // The press is copied and its fields are reset before the first exit, so no path below leaves
    // a hold behind.
    ContraptionPart* part = pressedPart;
    const int32_t fromX = pressX;
    const int32_t fromY = pressY;
    const bool moved = pressMoved;
    pressActive = false;
    pressMoved = false;
    pressedPart = nullptr;
    heldIndex = -1;
    // The carried part's mark goes with the finger; a refused cell below marks itself again.
    if (IsAlive(gridView))
        gridView->HideDropMark();
    if (!IsAlive(part) || !IsAlive(contraption))
        return;
    if (!moved)
    {
        // A tap turns the part in its cell.
        ContraptionPart* occupant = contraption->FindPartAt(fromX, fromY);
        // The cell's occupant is turned, not the pressed part: when the press took a part out of a
        // holder's inside, that is the holder.
        if (IsAlive(occupant))
            contraption->TurnPart(occupant);
        AfterGridChange();
        return;
    }
    const Vector2 cell = ScreenToGridCell(screenPoint);
    const auto x = static_cast<int32_t>(cell.x);
    const auto y = static_cast<int32_t>(cell.y);
    if (overWidget || !IsCellBuildable(x, y))
    {
        // Off the grid (or onto the tray): the part goes back to the tray.
        ContraptionPart* removed = contraption->RemovePartAt(fromX, fromY);
        // RemovePartAt decides which part leaves the cell, so the event, the count and the
        // destruction go by its result and not by the pressed part.
        if (IsAlive(removed))
        {
            // Sent before the part is destroyed, because the event takes its type and position.
            EventDispatcher<BuildPartEventB>::Send(
                BuildPartEventB(removed->partType, removed->get_transform()->get_position()));
            AddUsed(FindEntry(removed->partType), -1);
            ZozezEngine::Object::Destroy(removed->get_gameObject());
        }
        AfterGridChange();
        return;
    }
    if (SameCell(cell, fromX, fromY) || !CanMovePartTo(part, fromX, fromY, x, y))
    {
        // Back to its own cell; a cell that refused it says so.
        if (!SameCell(cell, fromX, fromY) && IsAlive(gridView))
            gridView->ShowRefused(GridCellToWorld(x, y));
        // The dragged object stands where the finger left it; SetCell brings it back to its cell.
        contraption->SetCell(fromX, fromY, part);
        AfterGridChange();
        return;
    }
    // The part leaves its old cell before it enters the new one. The same object is used again, so
    // the stock does not change.
    contraption->RemovePartAt(fromX, fromY);
    contraption->PlacePart(x, y, part, true);
    AfterGridChange();
}

// Takes one step of the touch handling. A tray hold comes first, then a press on a placed part; a
// new press can begin when neither is running.
void BuildModeUi::HandleInput()
{
    if (!interactive || !visible || inputSuspended || !IsAlive(contraption))
        return;
    const InputRecord input = InputLock::GetInput();
    // A hold also ends when the finger is simply no longer down, so a release that was not
    // reported does not leave the part hanging.
    const bool ended = input.released || !input.held;
    if (holdingFromTray)
    {
        if (ended)
            DropFromTray(input.position, input.overWidget);
        else
            MoveHeld(input.position, input.overWidget);
        return;
    }
    if (pressActive)
    {
        // Leaving the cell turns the press into a drag for good. Pressed in (2, 1), moved to (3,
        // 1) and back, it ends as a move to its own cell and not as a tap, so the part is not
        // turned.
        if (!pressMoved && !SameCell(ScreenToGridCell(input.position), pressX, pressY))
        {
            pressMoved = true;
            // May be -1 when the type has no entry; the move still works, since placed parts are
            // judged by pressedPart.
            heldIndex = entries->IndexOf(FindEntry(pressedPart->partType));
        }
        if (ended)
            DropPressed(input.position, input.overWidget);
        else if (pressMoved)
            MoveHeld(input.position, input.overWidget);
        return;
    }
    if (!input.down || input.overWidget || input.beganOnWidget)
        return;
    const Vector2 cell = ScreenToGridCell(input.position);
    const auto x = static_cast<int32_t>(cell.x);
    const auto y = static_cast<int32_t>(cell.y);
    ContraptionPart* occupant = contraption->FindPartAt(x, y);
    if (!IsAlive(occupant))
        return;
    // A holder gives up its held part first, as the delete does.
    ContraptionPart* part = IsAlive(occupant->enclosedPart) ? occupant->enclosedPart : occupant;
    // No press starts on a pre-placed part, so it can be neither dragged nor turned by a tap.
    if (part->prePlaced)
        return;
    pressActive = true;
    pressMoved = false;
    pressX = x;
    pressY = y;
    pressedPart = part;
    // Press and release fell into the same frame: pressMoved is still false, so this finishes as a
    // tap.
    if (input.released)
        DropPressed(input.position, input.overWidget);
}

void BuildModeUi::Update()
{
    HandleInput();
    // Runs after the input, so the buttons show the state that this frame's press or drop has
    // left.
    RefreshPlayButton();
}
