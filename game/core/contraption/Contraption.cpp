/*
 * Keeps a contraption's parts in two stores: a list of placed parts, held ones included, and a
 * grid map with one part per cell, where a holder stands for the part inside it. Placing and
 * removing update both, then announce the changed cell, which marks the cached readiness stale and
 * lets neighbours, the joint lock and event receivers react. Turning picks an orientation from
 * what the neighbouring cells can join. The readiness check, the fingerprint and the bounds are
 * worked out from the list, with the grid answering questions about neighbours.
 */
#include "game/core/contraption/Contraption.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/contraption/AccessorySlot.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/contraption/JointLock.h"
#include "game/hud/SoundManager.h"
#include "game/savedata/DataCipher.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Convert.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <string>

namespace
{
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;


// A component class that other areas give meaning to, found by name; null when absent.
System::Type* NamedType(const char* className)
{
    // Null tells the callers that the component class does not exist; they then leave the add-on
    // out and carry on.
    Managed::Class* klass = GameLinks::FindGameClass(className);
    return klass != nullptr ? static_cast<System::Type*>(Managed::GetTypeObject(klass)) : nullptr;
}

void PlayClip(ZozezEngine::AudioClip* clip)
{
    // The instantiated test comes first because get_Instance would search the loaded objects when
    // no manager is stored. Without a manager or a clip nothing plays.
    if (SoundManager::get_IsInstantiated() && clip != nullptr)
        SoundManager::get_Instance()->PlayClipOverload(clip);
}

// The grid key of a cell: x + 1000 y.
int32_t CellKey(int32_t x, int32_t y)
{
    // Cell (3, 2) gives 2003 and (-1, 2) gives 1999. Keys stay distinct only while x spans fewer
    // than 1000 columns: x = 1000 in row 0 would share key 1000 with x = 0 in row 1. SetCell
    // enforces the limit on x.
    return x + 1000 * y;
}
} // namespace

PartQueue* PartQueue::New()
{
    auto* queue = Managed::New<PartQueue>();
    queue->items = PartList::New();
    return queue;
}

PartSearch* PartSearch::New()
{
    auto* search = Managed::New<PartSearch>();
    search->unvisited = PartQueue::New();
    search->frontier = PartQueue::New();
    search->groups = GroupList::New();
    return search;
}

GroupWalker* GroupWalker::New()
{
    auto* walker = Managed::New<GroupWalker>();
    walker->queue = IntList::New();
    walker->visited = IntSet::New();
    return walker;
}

void GroupWalker::Clear()
{
    // The containers are reused, so head must return to 0 together with the emptied queue it
    // belongs to.
    queue->Clear();
    head = 0;
    visited->Clear();
}

void PartCluster::Ctor(int32_t clusterCategory, int32_t clusterFacing, Vector3 clusterPosition, int32_t clusterCount)
{
    category = clusterCategory;
    facing = clusterFacing;
    position = clusterPosition;
    count = clusterCount;
}

PartCluster* PartCluster::New(int32_t category, int32_t facing, Vector3 position, int32_t count)
{
    auto* cluster = Managed::New<PartCluster>();
    cluster->Ctor(category, facing, position, count);
    return cluster;
}

void Contraption::Ctor()
{
    // The record exists before the awake: a contraption saved before it ever woke (an
    // inactive copy) saves an empty design instead of a null record.
    dataset = ContraptionDataset::New();
    parts = PartList::New();
    cells = CellMap::New();
    countedParts = PartList::New();
    savedVelocities = VelocityMap::New();
    inactiveAtHide = HoldMap::New();
    joints = JointList::New();
    ropes = ComponentList::New();
    groups = GroupList::New();
    linkedGroups = IntList::New();
    attachCounters = CounterMap::New();
    poweredCounters = CounterMap::New();
    unpoweredCounters = CounterMap::New();
    clusters = ClusterList::New();
    groupWalker = GroupWalker::New();
    hookHolds = HoldMap::New();
    // 1 is the neutral value: PlacePart adds the boost effect only when the multiplier is above
    // it.
    powerMultiplier = 1.0F;
    fingerprint = Managed::NewString("");
    // Starts stale, so the first IsReadyToRun computes a result instead of returning the field's
    // initial value.
    readyDirty = true;
    GameBehaviour::Ctor();
}

void Contraption::Awake()
{
    dataset = ContraptionDataset::New();
    ZozezEngine::GameObject* tagged =
        ZozezEngine::GameObject::FindGameObjectWithTag(Managed::NewString(ContraptionNames::kCameraTag));
    sceneCamera = IsAlive(tagged) ? static_cast<ZozezEngine::Camera*>(tagged->get_camera()) : nullptr;
    noTouchLayer = ZozezEngine::LayerMask::NameToLayer(Managed::NewString(ContraptionNames::kNoTouchLayer));
    accessoryPrefab = ZozezEngine::Resources::Load<ZozezEngine::GameObject>(ContraptionNames::kAccessoryResource);
}

// ---- Look-ups ----

ContraptionPart* Contraption::FindPartAt(int32_t x, int32_t y)
{
    if (cells == nullptr)
        Managed::RaiseNullReference();
    // Null covers three cases: the cell was never filled, it was emptied (SetCell stores null
    // under the key), or its part has been destroyed.
    ContraptionPart* part = nullptr;
    cells->TryGetValue(CellKey(x, y), part);
    return IsAlive(part) ? part : nullptr;
}

ContraptionPart* Contraption::FindPartOfType(int32_t type)
{
    if (parts == nullptr)
        Managed::RaiseNullReference();
    // The first match in list order wins. Held parts are found too, since PlacePart puts them in
    // the same list.
    for (ContraptionPart* part : *parts)
    {
        if (part == nullptr)
            Managed::RaiseNullReference();
        if (part->partType == type)
            return part;
    }
    return nullptr;
}

int32_t Contraption::CountPartsOfType(int32_t type)
{
    int32_t count = 0;
    for (ContraptionPart* part : *parts)
        if (part->partType == type)
            ++count;
    return count;
}

bool Contraption::IsPartAt(int32_t x, int32_t y, int32_t type, int32_t partRotation)
{
    ContraptionPart* part = FindPartAt(x, y);
    return part != nullptr && part->partType == type && part->rotation == partRotation;
}

ContraptionPart* Contraption::GetNeighbour(ContraptionPart* part, int32_t direction)
{
    // Directions run 0 right, 1 up, 2 left, 3 down. The side codes used for orientation are these
    // plus one, so code 3 means left.
    switch (direction)
    {
    case 0: return FindPartAt(part->gridX + 1, part->gridY);
    case 1: return FindPartAt(part->gridX, part->gridY + 1);
    case 2: return FindPartAt(part->gridX - 1, part->gridY);
    case 3: return FindPartAt(part->gridX, part->gridY - 1);
    default: return nullptr;
    }
}

Contraption::PartList* Contraption::GetNeighbourParts(int32_t x, int32_t y)
{
    // Holds just the occupied cells and may be empty. Diagonal cells do not count, and a holder is
    // listed in place of the part inside it.
    PartList* list = PartList::New();
    const int32_t offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& offset : offsets)
        if (ContraptionPart* part = FindPartAt(x + offset[0], y + offset[1]))
            list->Add(part);
    return list;
}

bool Contraption::IsSupportAt(int32_t x, int32_t y)
{
    ContraptionPart* part = FindPartAt(x, y);
    return part != nullptr && part->IsSupport();
}

bool Contraption::CanJoinTowards(int32_t x, int32_t y, int32_t direction)
{
    // The direction is seen from the part in this cell, not from the asker: to ask whether the
    // left neighbour joins a part, pass that neighbour's cell and 0, its right side.
    ContraptionPart* part = FindPartAt(x, y);
    if (part == nullptr || part->connectionKind != 1)
        return false;
    return part->CanJoinOnSide(direction) || part->CanCustomJoinOnSide(direction);
}

bool Contraption::AnyHookHolds()
{
    // ForEach visits the whole map, so the result is accumulated; an empty map gives false.
    bool any = false;
    hookHolds->ForEach([&](int32_t, bool value) { any = any || value; });
    return any;
}

bool Contraption::IsRecentEvent()
{
    // With an event at 10.0 seconds, 10.2 still counts as recent and 10.5 no longer does.
    return ZozezEngine::Time::get_time() - lastEventTime < 0.3F;
}

bool Contraption::HasJointLock()
{
    return IsAlive(get_gameObject()->GetComponent<JointLock>());
}

// ---- Placement ----

void Contraption::SetCell(int32_t x, int32_t y, ContraptionPart* part)
{
    // A column out of range would produce the key of a cell in another row. The call returns
    // before touching the part or the map, so the part keeps its earlier coordinates.
    if (x < -kCellXLimit || x > kCellXLimit)
    {
        ZozezEngine::Debug::LogError(Managed::NewString(
            ("Contraption: cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the grid").c_str()));
        return;
    }
    if (IsAlive(part))
    {
        part->gridX = x;
        part->gridY = y;
        // Gives adjacent cells slightly different depths: one column adds 0.00001 and one row
        // 0.00002 to what is subtracted, so cell (1, 2) lies 0.00005 below the depth of cell (0,
        // 0) for an equal depthOffset.
        const float z = part->depthOffset - 0.1F - static_cast<float>(x + 2 * y) / 100000.0F;
        part->get_transform()->set_localPosition(Vector3(static_cast<float>(x), static_cast<float>(y), z));
    }
    // A held part takes the coordinates and the position but must not overwrite its holder in the
    // map, or the holder could no longer be found by cell.
    if (part == nullptr || part->enclosingPart == nullptr)
        cells->set_Item(CellKey(x, y), part);
}

ContraptionPart* Contraption::ClearCell(int32_t x, int32_t y)
{
    // The part has to be read before the cell is emptied. A part held by the old one leaves the
    // list with it, so a caller that keeps either of them must add it again, as PlacePart does.
    ContraptionPart* old = FindPartAt(x, y);
    SetCell(x, y, nullptr);
    if (IsAlive(old))
    {
        parts->Remove(old);
        parts->Remove(old->enclosedPart);
    }
    return old;
}

ContraptionPart* Contraption::PlacePart(int32_t x, int32_t y, ContraptionPart* part, bool notify)
{
    // From here on neither the old part nor the one it held is in the list; the branches below put
    // back whichever stays.
    ContraptionPart* displaced = ClearCell(x, y);
    part->get_transform()->set_parent(get_transform());
    part->contraption = this;
    SetCell(x, y, part);
    parts->Add(part);
    // A central part placed after the add-on, the boost or the accessory was switched on gets it
    // here, because the setters only reach parts already in the list.
    System::Type* addOnType = NamedType("CentralPartAddOn");
    if (part->partType == ContraptionPart::kTypeCentral && addOnEnabled && addOnType != nullptr &&
        !IsAlive(part->GetComponent(addOnType)))
        part->get_gameObject()->AddComponent(addOnType);
    if (part->power > 0.0F && powerMultiplier > 1.0F)
        AddBoostEffect(part->get_gameObject());
    if (part->partType == ContraptionPart::kTypeCentral && accessoryOn)
        UpdateAccessory();

    // What the caller gets back is the part that no longer belongs to the contraption, or null
    // when the cell was empty or everything found a place.
    ContraptionPart* result = displaced;
    ContraptionPart* inCell = part;
    if (IsAlive(displaced) && displaced->CanBeHeld() && part->CanHoldPart())
    {
        // The new part is a holder and the old one fits inside: the old part stays, now held, and
        // nothing is handed back.
        part->SetEnclosedPart(displaced);
        parts->Add(displaced);
        result = nullptr;
    }
    else if (part->CanBeHeld() && IsAlive(displaced) && displaced->CanHoldPart())
    {
        // The reverse case: the holder already in the cell stays and takes the new part in.
        // Whatever it held before is handed back, so that has to be read before SetEnclosedPart
        // replaces it. The second SetCell makes the holder the cell's entry again in place of the
        // new part.
        result = displaced->enclosedPart;
        displaced->SetEnclosedPart(part);
        parts->Add(displaced);
        SetCell(x, y, displaced);
        inCell = displaced;
    }
    else if (IsAlive(displaced) && displaced->enclosedPart != nullptr && part->CanHoldPart())
    {
        // One holder replaces another: the held part moves over to the new holder, and the old
        // holder is handed back empty, so that two holders never refer to the same part.
        ContraptionPart* held = displaced->enclosedPart;
        part->SetEnclosedPart(held);
        displaced->enclosedPart = nullptr;
        parts->Add(held);
    }
    if (notify)
    {
        // OnCellChanged refreshes the four cells around but not this one, so the part that ended
        // up in the cell is told separately.
        inCell->AfterOrientationChanged();
        OnCellChanged(x, y);
    }
    return result;
}

ContraptionPart* Contraption::RemovePartAt(int32_t x, int32_t y)
{
    ContraptionPart* holder = FindPartAt(x, y);
    ContraptionPart* removed = nullptr;
    // A held part comes out before its holder. For a holder with a part inside, the first call
    // returns the inner part and a second call on the same cell returns the holder.
    if (holder != nullptr && holder->enclosedPart != nullptr)
    {
        removed = holder->enclosedPart;
        holder->enclosedPart = nullptr;
        removed->enclosingPart = nullptr;
        SetCell(x, y, holder);
    }
    else if (holder != nullptr)
    {
        removed = holder;
        SetCell(x, y, nullptr);
    }
    if (removed != nullptr)
        parts->Remove(removed);
    OnCellChanged(x, y);
    return removed;
}

void Contraption::RemovePart(ContraptionPart* part)
{
    // Works on the list and the holding links only; the grid entry stays and no change is
    // announced. A part that was held remains in the list as a free one.
    if (part->enclosedPart != nullptr)
    {
        part->enclosedPart->enclosingPart = nullptr;
        part->enclosedPart = nullptr;
    }
    parts->Remove(part);
}

void Contraption::RemoveUnfixedParts()
{
    // Gathered first and removed afterwards, because RemovePartAt takes entries out of the list
    // this loop is walking.
    PartList* removed = PartList::New();
    for (ContraptionPart* part : *parts)
    {
        if (!part->prePlaced)
        {
            ZozezEngine::Object::Destroy(part->get_gameObject());
            removed->Add(part);
        }
    }
    for (ContraptionPart* part : *removed)
        RemovePartAt(part->gridX, part->gridY);
}

void Contraption::DestroyAllParts()
{
    // The list and the grid keep their entries; FindPartAt treats a destroyed part as an empty
    // cell.
    for (ContraptionPart* part : *parts)
        if (IsAlive(part))
            ZozezEngine::Object::Destroy(part->get_gameObject());
    isRunning = false;
}

bool Contraption::CanPlaceAt(int32_t x, int32_t y, ContraptionPart* part)
{
    ContraptionPart* occupant = FindPartAt(x, y);
    if (occupant == nullptr)
        return true;
    // The inner part is the one a new part would displace, so it is tested in place of its holder.
    if (occupant->enclosedPart != nullptr)
        occupant = occupant->enclosedPart;
    // A pre-placed part may not be displaced, but it may take a part in. A part that is not
    // pre-placed never blocks the cell, since PlacePart hands it back.
    if (occupant->prePlaced)
        return occupant->CanHoldPart() && part->CanBeHeld();
    return true;
}

bool Contraption::InGrid(int32_t x, int32_t y)
{
    // Both column limits are inclusive, while the row count is exclusive: with 5 rows, y runs from
    // 0 to 4.
    return x >= GameLinks::LevelMinX() && x <= GameLinks::LevelMaxX() && y >= 0 && y < GameLinks::LevelRowCount();
}

bool Contraption::CanMoveAllParts(int32_t dx, int32_t dy)
{
    // An empty contraption counts as not movable.
    if (parts->Count() == 0)
        return false;
    for (ContraptionPart* part : *parts)
        if (!InGrid(part->gridX + dx, part->gridY + dy))
            return false;
    return true;
}

void Contraption::MoveAllParts(int32_t dx, int32_t dy)
{
    // Without clearing, the cells the contraption moves away from would still name its parts.
    // CanMoveAllParts should have agreed first: a part whose target lies outside the grid gets no
    // cell here and keeps its old coordinates.
    cells->Clear();
    for (ContraptionPart* part : *parts)
        if (InGrid(part->gridX + dx, part->gridY + dy))
            SetCell(part->gridX + dx, part->gridY + dy, part);
}

bool Contraption::HasJoinableNeighbour(ContraptionPart* part, int32_t sideCode)
{
    // Code 0 asks for no side and is always satisfied. Codes 1 to 4 name one side, direction plus
    // one; 5 accepts left or right and 6 accepts up or down. Other codes fail.
    switch (sideCode)
    {
    case 0: return true;
    case 6: return CanJoinNeighbour(part, 1) || CanJoinNeighbour(part, 3);
    case 5: return CanJoinNeighbour(part, 2) || CanJoinNeighbour(part, 0);
    case 1:
    case 2:
    case 3:
    case 4: return CanJoinNeighbour(part, sideCode - 1);
    default: return false;
    }
}

bool Contraption::TurnPart(ContraptionPart* part)
{
    const bool isRope = GameLinks::FamilyComponent(part, "RopePart") != nullptr;
    if (part->autoOrient == 1)
    {
        if (part->connectionSides == ContraptionPart::kSidesAll)
        {
            part->RotateStep();
            part->AfterOrientationChanged();
            OnPartTurned(part->gridX, part->gridY);
            return true;
        }
        // Turns on until the part can join something, or, for a rope, until it has one of its two
        // rotations, 0 or 3. The fourth step counts as the starting orientation, so stopping there
        // returns false: nothing has changed. If no step fits, the fifth leaves the part one step
        // on from the start and the result is true.
        bool backAtStart = false;
        for (int32_t step = 1; step <= 5; ++step)
        {
            part->RotateStep();
            const bool stop = isRope ? (part->rotation == 0 || part->rotation == 3)
                                     : HasJoinableNeighbour(part, part->GetRotatedConnectionSides());
            if (stop)
            {
                backAtStart = step == 4;
                break;
            }
        }
        OnPartTurned(part->gridX, part->gridY);
        return !backAtStart;
    }
    if (part->autoOrient == 2)
    {
        // Flip 1 mirrors the part and is kept if that side joins. Flip 2 restores the original,
        // kept if that joins, and returns false as nothing changed. Flip 3 mirrors it again
        // whether it joins or not, so a part without a joinable neighbour still responds.
        for (int32_t flip = 1; flip <= 3; ++flip)
        {
            part->SetFlipped(!part->flipped);
            if (part->connectionSides == ContraptionPart::kSidesAll ||
                CanJoinNeighbour(part, part->GetRotatedConnectionSides() - 1) || flip == 3)
                return flip != 2;
        }
    }
    return false;
}

void Contraption::AutoOrientPart(ContraptionPart* part)
{
    const int32_t x = part->gridX;
    const int32_t y = part->gridY;
    if (part->autoOrient == 2)
    {
        // A support on the right wins over one on the left; with neither, the part keeps its
        // present direction.
        if (IsSupportAt(x + 1, y))
            part->SetFlipped(false);
        else if (IsSupportAt(x - 1, y))
            part->SetFlipped(true);
        return;
    }
    if (part->autoOrient != 1)
        return;
    // Target is the side code to face, 0 for none. Sides are tried left, right, above, below, and
    // the first neighbour that can join back wins: one at x - 1 that joins towards its right (0)
    // gives 3, the left side.
    int32_t target = 0;
    if (CanJoinTowards(x - 1, y, 0))
        target = 3;
    else if (CanJoinTowards(x + 1, y, 2))
        target = 1;
    else if (CanJoinTowards(x, y + 1, 3))
        target = 2;
    else if (CanJoinTowards(x, y - 1, 1))
        target = 4;
    const bool isRope = GameLinks::FamilyComponent(part, "RopePart") != nullptr;
    if (isRope)
    {
        // A rope lying in line next to this one overrides the choice above, so ropes continue each
        // other: rotation 0 is matched sideways and rotation 3 up and down.
        const int32_t rope = ContraptionPart::kTypeRope;
        if (IsPartAt(x - 1, y, rope, 0))
            target = 3;
        else if (IsPartAt(x + 1, y, rope, 0))
            target = 1;
        else if (IsPartAt(x, y + 1, rope, 3))
            target = 2;
        else if (IsPartAt(x, y - 1, rope, 3))
            target = 4;
    }
    if (target == 0)
        return;
    int32_t turn = part->GetRotationToward(target);
    // Folds the four rotations onto a rope's two: 1 becomes 3 and 2 becomes 0, the same pair
    // TurnPart stops at.
    if (isRope)
        turn = turn == 1 ? 3 : (turn == 2 ? 0 : turn);
    part->SetRotation(turn);
    part->AfterOrientationChanged();
    OnPartTurned(x, y);
}

void Contraption::OnCellChanged(int32_t x, int32_t y)
{
    // Makes the next IsReadyToRun compute afresh; a change of cells that skips this method leaves
    // the cached answer in use.
    readyDirty = true;
    const int32_t around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& cell : around)
        if (ContraptionPart* part = FindPartAt(cell[0], cell[1]))
            part->AfterOrientationChanged();
    if (JointLock* lock = get_gameObject()->GetComponent<JointLock>(); IsAlive(lock))
        lock->Decorate(this);
    EventDispatcher<ContraptionChangedEvent>::Send(ContraptionChangedEvent(this));
}

void Contraption::OnPartTurned(int32_t x, int32_t y)
{
    // Neighbours get OrientationHook here, not the AfterOrientationChanged that a changed cell
    // causes.
    const int32_t around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& cell : around)
        if (ContraptionPart* part = FindPartAt(cell[0], cell[1]))
            part->OrientationHook();
    if (JointLock* lock = get_gameObject()->GetComponent<JointLock>(); IsAlive(lock))
        lock->Decorate(this);
    EventDispatcher<ContraptionChangedEvent>::Send(ContraptionChangedEvent(this));
}

void Contraption::RefreshOrientations()
{
    for (ContraptionPart* part : *parts)
        part->AfterOrientationChanged();
}

// ---- Checks and summaries ----

bool Contraption::IsReadyToRun()
{
    // The placementValid marks on the parts are written by the full computation only, so a cached
    // answer leaves them as they were.
    if (!readyDirty)
        return readyResult;
    readyDirty = false;
    bool hasGoalA = false;
    bool hasGoalB = false;
    bool hasCentral = false;
    bool allPassed = true;
    PartList* supports = PartList::New();
    PartList* connected = PartList::New();
    for (ContraptionPart* part : *parts)
    {
        hasGoalB = hasGoalB || part->partType == ContraptionPart::kTypeGoalB;
        hasGoalA = hasGoalA || part->partType == ContraptionPart::kTypeGoalA;
        hasCentral = hasCentral || part->partType == ContraptionPart::kTypeCentral;
        if (part->IsSupport())
        {
            // The first support in the list seeds the connected group, which then grows through
            // the supports next to it.
            supports->Add(part);
            if (connected->Count() == 0)
                connected->Add(part);
        }
        part->placementValid = true;
        if (!part->HasSupport())
        {
            part->placementValid = false;
            allPassed = false;
        }
    }
    // Passes repeat because list order need not follow adjacency. With supports listed at (0, 0),
    // (2, 0), (1, 0), the first pass adds only (1, 0), the second adds (2, 0), and the third adds
    // nothing and ends the loop.
    bool grew = true;
    while (grew)
    {
        grew = false;
        for (ContraptionPart* support : *supports)
        {
            if (connected->Contains(support))
                continue;
            for (ContraptionPart* neighbour : *GetNeighbourParts(support->gridX, support->gridY))
            {
                if (connected->Contains(neighbour))
                {
                    connected->Add(support);
                    grew = true;
                    break;
                }
            }
        }
    }
    // The group contains supports only, so equal counts mean a single connected body. With no
    // supports at all, 0 equals 0 and this holds as well.
    const bool allConnected = connected->Count() == supports->Count();
    if (GameLinks::LevelRequiresConnectedSupports() && !allConnected)
    {
        // All supports are marked, not just the separate ones, since which group came first
        // depends merely on list order.
        for (ContraptionPart* support : *supports)
            support->placementValid = false;
        readyResult = false;
        return readyResult;
    }
    // A central part is required in every level; the two goal types matter only where the level
    // asks for them.
    readyResult = allPassed && hasCentral && !(GameLinks::LevelRequiresPartType36() && !hasGoalA) &&
                  !(GameLinks::LevelRequiresPartType42() && !hasGoalB);
    return readyResult;
}

System::String* Contraption::ComputeFingerprint()
{
    // Parts are written in list order, so the same layout built in another order gives a different
    // text. Rotation is not included, only the flip. Changing the separator, the words or the
    // encoding changes the fingerprint of existing designs.
    const std::string separator = ContraptionNames::kFingerprintSeparator;
    std::string text;
    for (ContraptionPart* part : *parts)
        text += std::to_string(part->gridX) + separator + std::to_string(part->gridY) + separator +
                Managed::ToUtf8(ContraptionPart::PartTypeName(part->partType)) + separator +
                (part->flipped ? "True" : "False");
    System::ByteArray* bytes = System::Text::Encoding::get_Unicode()->GetBytes(Managed::NewString(text.c_str()));
    fingerprint = System::Convert::ToBase64String(DataCipher::ComputeHash(bytes));
    return fingerprint;
}

ZozezEngine::Rect Contraption::GetBounds()
{
    if (IsAlive(centralPart) && focusPart == centralPart)
    {
        const Vector3 centre = centralPart->get_transform()->get_position();
        // Starts as a point on the central part and grows over the positions of the parts in
        // linked groups. Ropes are left out, and a part counts as a point, without its size.
        ZozezEngine::Rect bounds(centre.x, centre.y, 0.0F, 0.0F);
        for (ContraptionPart* part : *parts)
        {
            if (!IsAlive(part) || part->partType == ContraptionPart::kTypeRope ||
                !linkedGroups->Contains(part->groupIndex))
                continue;
            const Vector3 at = part->get_transform()->get_position();
            Encapsulate(bounds, at.x, at.y, at.x, at.y);
        }
        return bounds;
    }
    if (IsAlive(focusPart))
    {
        // Any other focus gives a unit square with its lower left corner on the part; without a
        // living focus the result is an empty rectangle at the origin.
        const Vector3 at = focusPart->get_transform()->get_position();
        return ZozezEngine::Rect(at.x, at.y, 1.0F, 1.0F);
    }
    return ZozezEngine::Rect(0.0F, 0.0F, 0.0F, 0.0F);
}

void Contraption::Encapsulate(ZozezEngine::Rect& rect, float xMin, float yMin, float xMax, float yMax)
{
    // The left and lower edges are moved first because width and height are measured from them:
    // with xMin 1, reaching an xMax of 6 sets the width to 5.
    if (xMin < rect.get_xMin())
        rect.set_xMin(xMin);
    if (yMin < rect.get_yMin())
        rect.set_yMin(yMin);
    if (xMax > rect.get_xMax())
        rect.set_width(xMax - rect.get_xMin());
    if (yMax > rect.get_yMax())
        rect.set_height(yMax - rect.get_yMin());
}

void Contraption::set_AddOnEnabled(bool value)
{
    // Setting the same value again must not replay the clip.
    if (value == addOnEnabled)
        return;
    addOnEnabled = value;
    if (value)
        PlayClip(get_GameData()->addOnClip);
    System::Type* addOnType = NamedType("CentralPartAddOn");
    // The flag is already stored at this point, so the switch is remembered even when no component
    // can be added.
    if (addOnType == nullptr)
        return;
    for (ContraptionPart* part : *parts)
    {
        if (part->partType != ContraptionPart::kTypeCentral)
            continue;
        ZozezEngine::Component* addOn = part->GetComponent(addOnType);
        if (value && !IsAlive(addOn))
            part->get_gameObject()->AddComponent(addOnType);
        else if (!value && IsAlive(addOn))
            ZozezEngine::Object::Destroy(addOn);
    }
}

void Contraption::set_AccessoryOn(bool value)
{
    if (value == accessoryOn)
        return;
    accessoryOn = value;
    if (value)
        PlayClip(get_GameData()->accessoryClip);
    UpdateAccessory();
}

void Contraption::UpdateAccessory()
{
    using namespace ZozezEngine;
    // Can be called repeatedly: it acts only when the flag and the living accessory disagree.
    // There is one accessory per contraption, so the first central part in the list receives it.
    for (ContraptionPart* part : *parts)
    {
        if (part->partType != ContraptionPart::kTypeCentral)
            continue;
        if (!IsAlive(accessoryPrefab))
            accessoryPrefab = Resources::Load<GameObject>(ContraptionNames::kAccessoryResource);
        if (accessoryOn && !IsAlive(accessory) && IsAlive(accessoryPrefab))
        {
            accessory = Object::Instantiate(accessoryPrefab);
            Transform* anchor = part->get_transform()->Find(Managed::NewString(ContraptionNames::kAccessoryAnchor));
            accessory->get_transform()->set_parent(anchor);
            accessory->get_transform()->set_localPosition(Vector3::op_Multiply(Vector3::get_up(), 0.02F));
            accessory->get_transform()->set_localScale(Vector3(1.0F, 1.0F, 1.0F));
            if (auto* item = part->get_gameObject()->GetComponentInChildren<AccessorySlot>(); IsAlive(item))
                Object::Destroy(item->get_gameObject());
        }
        else if (!accessoryOn && IsAlive(accessory))
        {
            Object::Destroy(accessory);
            // Emptied at once, so later calls see no accessory without depending on when the
            // destruction takes effect.
            accessory = nullptr;
        }
    }
}
