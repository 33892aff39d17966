#pragma once
// Contraption: the player-built vehicle, one behaviour on the root of a hierarchy whose
// children are the parts. A level has a building contraption that the build interface
// edits on the grid (cells keyed x + 1000 * y) and, during a run, a running clone of it
// whose parts are simulated bodies joined by breakable joints. This class keeps the grid
// and the placement rules (Contraption.cpp), the joints (ContraptionJoints.cpp), the
// connected groups (ContraptionGroups.cpp), the switchable-part controls
// (ContraptionControls.cpp) and the run start with the per-frame work (ContraptionRun.cpp).
//
// Part families that are not in this library (ropes, struts, switches, powered wheels,
// expanding, tethered and sprung link parts) are reached by their class names, and a
// missing class counts as a missing component. Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "game/savedata/ContraptionDataset.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Rect.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/Enumerator.h"

// One joint the contraption made: partA owns the joint (or made its custom joint).
struct JointRecord
{
    ZZ_STRUCT(JointRecord);

public:
    ZZ_FIELD(ContraptionPart*, partA);
    ZZ_FIELD(ContraptionPart*, partB);
    ZZ_FIELD(ZozezEngine::Joint*, joint);
};

// The summary of one connected group.
struct GroupInfo
{
    ZZ_STRUCT(GroupInfo);

public:
    using ComponentList = System::Collections::Generic::List<ZozezEngine::Component*>;

    ZZ_FIELD(bool, hasPower);
    ZZ_FIELD(bool, hasSwitch);
    ZZ_FIELD(ContraptionPart*, switchPart);
    ZZ_FIELD(float, power);
    ZZ_FIELD(float, weight);
    ZZ_FIELD(ComponentList*, poweredWheels);
    ZZ_FIELD(ComponentList*, expandingParts);
    ZZ_FIELD(int32_t, partCount);
    ZZ_FIELD(float, groupTime);
};

// A first-in first-out queue of parts on the managed heap.
class PartQueue : public System::Object
{
    ZZ_CLASS(PartQueue, System::Object);

public:
    using PartList = System::Collections::Generic::List<ContraptionPart*>;
    ZZ_FIELD(PartList*, items);
    ZZ_FIELD(int32_t, head);

    static PartQueue* New();
    void Enqueue(ContraptionPart* part) { items->Add(part); }
    ContraptionPart* Dequeue() { return items->Get(head++); }
    int32_t get_Count() { return items->Count() - head; }
};

// The state of one connected-part search.
class PartSearch : public System::Object
{
    ZZ_CLASS(PartSearch, System::Object);

public:
    using GroupList = System::Collections::Generic::List<GroupInfo>;
    ZZ_FIELD(PartQueue*, unvisited);
    ZZ_FIELD(PartQueue*, frontier);
    ZZ_FIELD(int32_t, currentGroup);
    ZZ_FIELD(GroupInfo, current);
    ZZ_FIELD(GroupList*, groups);
    ZZ_FIELD(int32_t, stepCount);
    ZZ_FIELD(bool, done);

    static PartSearch* New();
};

// Work queue and visited set of the walks over rope links, reused by every walk.
class GroupWalker : public System::Object
{
    ZZ_CLASS(GroupWalker, System::Object);

public:
    using IntList = System::Collections::Generic::List<int32_t>;
    using IntSet = System::Collections::Generic::Dictionary<int32_t, bool>;
    ZZ_FIELD(IntList*, queue);
    ZZ_FIELD(int32_t, head);
    ZZ_FIELD(IntSet*, visited);

    static GroupWalker* New();
    void Clear();
    void Enqueue(int32_t group) { queue->Add(group); }
    int32_t Dequeue() { return queue->Get(head++); }
    bool IsEmpty() { return head >= queue->Count(); }
    bool Visited(int32_t group) { return visited->ContainsKey(group); }
    void Visit(int32_t group) { visited->set_Item(group, true); }
};

// The parts of one control (category and facing) and where they sit.
class PartCluster : public System::Object
{
    ZZ_CLASS(PartCluster, System::Object);

public:
    ZZ_FIELD(int32_t, category);
    ZZ_FIELD(int32_t, facing);
    ZZ_FIELD(ZozezEngine::Vector3, position);
    ZZ_FIELD(int32_t, count);

    void Ctor(int32_t clusterCategory, int32_t clusterFacing, ZozezEngine::Vector3 clusterPosition,
              int32_t clusterCount);
    ZZ_CONSTRUCTOR(Ctor);
    static PartCluster* New(int32_t category, int32_t facing, ZozezEngine::Vector3 position, int32_t count);
};

// The clusters' comparer: category-1 clusters compare equal to any, the rest by x.
class PartClusterOrder : public System::Object
{
    ZZ_CLASS(PartClusterOrder, System::Object);

public:
    static PartClusterOrder* New() { return Managed::New<PartClusterOrder>(); }
    // 0 when either is of control category 1, else -1, 0 or 1 by the positions' x.
    int32_t Compare(PartCluster* a, PartCluster* b);
    ZZ_METHOD(Compare);
};

// The parts one press of a control reaches.
struct ActivationFilter
{
    ZZ_STRUCT(ActivationFilter);

public:
    ZZ_FIELD(int32_t, partType);
    ZZ_FIELD(int32_t, facing);
    ZZ_FIELD(bool, switchOn);

    bool Passes(ContraptionPart* part);
};

// The control category of a part type (the control panel's mapping): CounterType, then
// 25 and 26 become 16.
class PartControls : public System::Object
{
    ZZ_CLASS(PartControls, System::Object);

public:
    static int32_t PartControlCategory(int32_t partType);
    ZZ_METHOD(PartControlCategory);
};

class Contraption : public GameBehaviour
{
    ZZ_CLASS(Contraption, GameBehaviour);

public:
    // The shared records, reachable under the contraption's name as well.
    using JointRecord = ::JointRecord;
    using GroupInfo = ::GroupInfo;
    using PartSearch = ::PartSearch;
    using GroupWalker = ::GroupWalker;
    using PartCluster = ::PartCluster;
    using PartClusterOrder = ::PartClusterOrder;

    using PartList = System::Collections::Generic::List<ContraptionPart*>;
    using CellMap = System::Collections::Generic::Dictionary<int32_t, ContraptionPart*>;
    using VelocityMap = System::Collections::Generic::Dictionary<ZozezEngine::Rigidbody*, ZozezEngine::Vector3>;
    using JointList = System::Collections::Generic::List<JointRecord>;
    using ComponentList = System::Collections::Generic::List<ZozezEngine::Component*>;
    using GroupList = System::Collections::Generic::List<GroupInfo>;
    using IntList = System::Collections::Generic::List<int32_t>;
    using CounterMap = System::Collections::Generic::Dictionary<int32_t, Managed::Array<int32_t>*>;
    using ClusterList = System::Collections::Generic::List<PartCluster*>;
    using HoldMap = System::Collections::Generic::Dictionary<int32_t, bool>;
    using JointArray = Managed::Array<ZozezEngine::Joint*>;

    // Cells with x outside this range are refused: the key x + 1000 * y stays unique.
    static constexpr int32_t kCellXLimit = 499;
    static constexpr int32_t kCounterFacings = 8;
    static constexpr int32_t kSearchBudget = 6;
    static constexpr int32_t kMaxSearchSteps = 101;

    ZZ_PRIVATE_FIELD(PartList*, parts);
    ZZ_PRIVATE_FIELD(CellMap*, cells);
    ZZ_PRIVATE_FIELD(PartList*, countedParts);
    ZZ_PRIVATE_FIELD(VelocityMap*, savedVelocities);
    ZZ_PRIVATE_FIELD(ZozezEngine::Camera*, sceneCamera);
    ZZ_PRIVATE_FIELD(ContraptionDataset*, dataset);
    ZZ_PRIVATE_FIELD(JointList*, joints);
    ZZ_PRIVATE_FIELD(ComponentList*, ropes);
    ZZ_PRIVATE_FIELD(bool, isRunning);
    ZZ_PRIVATE_FIELD(int32_t, pendingCount);
    // Serialized: a clone keeps the build's boost.
    ZZ_FIELD(float, powerMultiplier);
    ZZ_PRIVATE_FIELD(float, totalWeight);
    ZZ_PRIVATE_FIELD(float, stillTime);
    ZZ_PRIVATE_FIELD(GroupList*, groups);
    ZZ_PRIVATE_FIELD(IntList*, linkedGroups);
    ZZ_PRIVATE_FIELD(CounterMap*, attachCounters);
    ZZ_PRIVATE_FIELD(CounterMap*, poweredCounters);
    ZZ_PRIVATE_FIELD(CounterMap*, unpoweredCounters);
    ZZ_PRIVATE_FIELD(int32_t, noTouchLayer);
    ZZ_PRIVATE_FIELD(bool, jointBroken);
    ZZ_PRIVATE_FIELD(ClusterList*, clusters);
    ZZ_PRIVATE_FIELD(int32_t, prePlacedCount);
    ZZ_PRIVATE_FIELD(PartSearch*, search);
    ZZ_PRIVATE_FIELD(GroupWalker*, groupWalker);
    ZZ_PRIVATE_FIELD(bool, addOnEnabled);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, accessoryPrefab);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, accessory);
    ZZ_PRIVATE_FIELD(bool, accessoryOn);
    ZZ_PRIVATE_FIELD(bool, swingReset);
    ZZ_PRIVATE_FIELD(HoldMap*, hookHolds);
    ZZ_PRIVATE_FIELD(int32_t, swingCount);
    ZZ_PRIVATE_FIELD(System::String*, fingerprint);
    ZZ_PRIVATE_FIELD(ContraptionPart*, focusPart);
    ZZ_PRIVATE_FIELD(ContraptionPart*, centralPart);
    ZZ_PRIVATE_FIELD(float, lastEventTime);
    ZZ_PRIVATE_FIELD(bool, readyResult);
    ZZ_PRIVATE_FIELD(bool, readyDirty);
    // UpdateGroupPower is running for a group: a driven part's SetEnabled calls it again.
    ZZ_PRIVATE_FIELD(bool, updatingGroupPower);
    // The joint records by their parts' identifiers (ContraptionJoints.cpp): each record's
    // index under the identifier of each of its parts, sorted; for the list, its count and
    // its version it was made from (made on the second look-up of an unchanged list).
    ZZ_PRIVATE_FIELD(Managed::Array<int64_t>*, jointIndex);
    ZZ_PRIVATE_FIELD(int32_t, jointIndexSize);
    ZZ_PRIVATE_FIELD(JointList*, jointIndexList);
    ZZ_PRIVATE_FIELD(int32_t, jointIndexCount);
    ZZ_PRIVATE_FIELD(int32_t, jointIndexVersion);
    ZZ_PRIVATE_FIELD(bool, jointIndexMade);
    // Instance IDs of the objects already inactive when SetHierarchyActive (false) hid the
    // hierarchy (a switch's "On", a hook's cable): showing it again leaves them hidden.
    ZZ_PRIVATE_FIELD(HoldMap*, inactiveAtHide);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Awake();
    ZZ_METHOD(Awake);

    // ---- Look-ups (Contraption.cpp) ----
    PartList* get_Parts() { return parts; }
    ZZ_METHOD(get_Parts);
    ContraptionPart* FindPartAt(int32_t x, int32_t y);
    ZZ_METHOD(FindPartAt);
    ContraptionPart* FindPartOfType(int32_t type);
    ZZ_METHOD(FindPartOfType);
    ContraptionPart* FindPartOfType10() { return FindPartOfType(ContraptionPart::kTypeCentral); }
    ZZ_METHOD(FindPartOfType10);
    bool HasPartOfType(int32_t type) { return FindPartOfType(type) != nullptr; }
    ZZ_METHOD(HasPartOfType);
    int32_t CountPartsOfType(int32_t type);
    ZZ_METHOD(CountPartsOfType);
    bool IsPartAt(int32_t x, int32_t y, int32_t type, int32_t partRotation);
    ZZ_METHOD(IsPartAt);
    ContraptionPart* GetNeighbour(ContraptionPart* part, int32_t direction);
    ZZ_METHOD(GetNeighbour);
    PartList* GetNeighbourParts(int32_t x, int32_t y);
    ZZ_METHOD(GetNeighbourParts);
    bool IsSupportAt(int32_t x, int32_t y);
    ZZ_METHOD(IsSupportAt);
    bool CanJoinTowards(int32_t x, int32_t y, int32_t direction);
    ZZ_METHOD(CanJoinTowards);

    ContraptionDataset* get_Dataset() { return dataset; }
    ZZ_METHOD(get_Dataset);
    float get_TotalWeight() { return totalWeight; }
    ZZ_METHOD(get_TotalWeight);
    bool get_JointBroken() { return jointBroken; }
    ZZ_METHOD(get_JointBroken);
    void MarkJointBroken() { jointBroken = true; }
    ZZ_METHOD(MarkJointBroken);
    ClusterList* get_Clusters() { return clusters; }
    ZZ_METHOD(get_Clusters);
    bool get_SwingReset() { return swingReset; }
    ZZ_METHOD(get_SwingReset);
    void set_SwingReset(bool value) { swingReset = value; }
    ZZ_METHOD(set_SwingReset);
    int32_t get_SwingCount() { return swingCount; }
    ZZ_METHOD(get_SwingCount);
    void set_SwingCount(int32_t value) { swingCount = value; }
    ZZ_METHOD(set_SwingCount);
    void SetHookHold(int32_t key, bool value) { hookHolds->set_Item(key, value); }
    ZZ_METHOD(SetHookHold);
    bool AnyHookHolds();
    ZZ_METHOD(AnyHookHolds);
    bool HasPending() { return pendingCount > 0; }
    ZZ_METHOD(HasPending);
    // The engines that take part in the run: each counts itself at the run start and
    // uncounts itself when detached.
    int32_t get_PendingCount() { return pendingCount; }
    ZZ_METHOD(get_PendingCount);
    void AddPendingCount(int32_t amount) { pendingCount += amount; }
    ZZ_METHOD(AddPendingCount);
    bool IsBoosted() { return powerMultiplier > 1.0F; }
    ZZ_METHOD(IsBoosted);
    bool IsStill() { return stillTime > 0.5F; }
    ZZ_METHOD(IsStill);
    bool IsRecentEvent();
    ZZ_METHOD(IsRecentEvent);
    int32_t get_CountedPartCount() { return countedParts->Count(); }
    ZZ_METHOD(get_CountedPartCount);
    int32_t get_PlayerPartCount() { return parts->Count() - prePlacedCount; }
    ZZ_METHOD(get_PlayerPartCount);
    // The look-ups the screens' show conditions read: the parts beyond the pre-placed ones,
    // whether the contraption holds a part, whether an engine counts in the run, and the
    // number of parts.
    int32_t CountAddedParts() { return get_PlayerPartCount(); }
    ZZ_METHOD(CountAddedParts);
    bool QueryA() { return parts->Count() > 0; }
    ZZ_METHOD(QueryA);
    bool QueryB() { return HasPending(); }
    ZZ_METHOD(QueryB);
    int32_t QueryC() { return parts->Count(); }
    ZZ_METHOD(QueryC);
    void CountPrePlacedPart() { ++prePlacedCount; }
    ZZ_METHOD(CountPrePlacedPart);
    void set_FocusPart(ContraptionPart* value) { focusPart = value; }
    ZZ_METHOD(set_FocusPart);
    ContraptionPart* get_FocusPart() { return focusPart; }
    ZZ_METHOD(get_FocusPart);
    ContraptionPart* get_CentralPart() { return centralPart; }
    ZZ_METHOD(get_CentralPart);
    bool get_IsRunning() { return isRunning; }
    ZZ_METHOD(get_IsRunning);
    // The two flags of a run as the screens read them: running, and a joint broke in it.
    bool get_StateFlagA() { return isRunning; }
    ZZ_METHOD(get_StateFlagA);
    bool get_StateFlagB() { return jointBroken; }
    ZZ_METHOD(get_StateFlagB);
    JointList* get_Joints() { return joints; }
    ZZ_METHOD(get_Joints);
    // The part is one end of a joint the contraption made.
    bool IsPaired(ContraptionPart* part);
    ZZ_METHOD(IsPaired);
    GroupList* get_Groups() { return groups; }
    ZZ_METHOD(get_Groups);
    CounterMap* get_AttachCounters() { return attachCounters; }
    ZZ_METHOD(get_AttachCounters);
    bool HasJointLock();
    ZZ_METHOD(HasJointLock);

    // ---- Placement while building (Contraption.cpp) ----
    // Refuses (logs, changes nothing) a cell whose x is outside -499..499.
    void SetCell(int32_t x, int32_t y, ContraptionPart* part);
    ZZ_METHOD(SetCell);
    ContraptionPart* PlacePart(int32_t x, int32_t y, ContraptionPart* part, bool notify);
    ZZ_METHOD(PlacePart);
    ContraptionPart* PlacePartAndNotify(int32_t x, int32_t y, ContraptionPart* part)
    {
        return PlacePart(x, y, part, true);
    }
    ZZ_METHOD(PlacePartAndNotify);
    // Places the part at the cell without telling the build listeners.
    ContraptionPart* AddPartAt(int32_t x, int32_t y, ContraptionPart* part) { return PlacePart(x, y, part, false); }
    ZZ_METHOD(AddPartAt);
    ContraptionPart* ClearCell(int32_t x, int32_t y);
    ZZ_METHOD(ClearCell);
    ContraptionPart* RemovePartAt(int32_t x, int32_t y);
    ZZ_METHOD(RemovePartAt);
    void AddPart(ContraptionPart* part) { parts->Add(part); }
    ZZ_METHOD(AddPart);
    void RemovePart(ContraptionPart* part);
    ZZ_METHOD(RemovePart);
    void RemoveUnfixedParts();
    ZZ_METHOD(RemoveUnfixedParts);
    void DestroyAllParts();
    ZZ_METHOD(DestroyAllParts);
    bool CanPlaceAt(int32_t x, int32_t y, ContraptionPart* part);
    ZZ_METHOD(CanPlaceAt);
    bool CanMoveAllParts(int32_t dx, int32_t dy);
    ZZ_METHOD(CanMoveAllParts);
    void MoveAllParts(int32_t dx, int32_t dy);
    ZZ_METHOD(MoveAllParts);
    bool TurnPart(ContraptionPart* part);
    ZZ_METHOD(TurnPart);
    void AutoOrientPart(ContraptionPart* part);
    ZZ_METHOD(AutoOrientPart);
    bool HasJoinableNeighbour(ContraptionPart* part, int32_t sideCode);
    ZZ_METHOD(HasJoinableNeighbour);
    void OnCellChanged(int32_t x, int32_t y);
    ZZ_METHOD(OnCellChanged);
    void OnPartTurned(int32_t x, int32_t y);
    ZZ_METHOD(OnPartTurned);
    void RefreshOrientations();
    ZZ_METHOD(RefreshOrientations);
    // What the level side runs after building a contraption from a dataset: the orientation
    // refresh of every part.
    void RefreshPartStates() { RefreshOrientations(); }
    ZZ_METHOD(RefreshPartStates);

    // ---- Checks and summaries (Contraption.cpp) ----
    bool IsReadyToRun();
    ZZ_METHOD(IsReadyToRun);
    System::String* ComputeFingerprint();
    ZZ_METHOD(ComputeFingerprint);
    ZozezEngine::Rect GetBounds();
    ZZ_METHOD(GetBounds);
    static void Encapsulate(ZozezEngine::Rect& rect, float xMin, float yMin, float xMax, float yMax);
    ZZ_METHOD(Encapsulate);
    bool get_AddOnEnabled() { return addOnEnabled; }
    ZZ_METHOD(get_AddOnEnabled);
    void set_AddOnEnabled(bool value);
    ZZ_METHOD(set_AddOnEnabled);
    bool get_AccessoryOn() { return accessoryOn; }
    ZZ_METHOD(get_AccessoryOn);
    void set_AccessoryOn(bool value);
    ZZ_METHOD(set_AccessoryOn);
    void UpdateAccessory();
    ZZ_METHOD(UpdateAccessory);

    // ---- Joints (ContraptionJoints.cpp) ----
    static bool CanJoin(ContraptionPart* partA, ContraptionPart* partB, int32_t direction);
    ZZ_METHOD(CanJoin);
    bool CanJoinNeighbour(ContraptionPart* part, int32_t direction);
    ZZ_METHOD(CanJoinNeighbour);
    void RecordJoint(ContraptionPart* partA, ContraptionPart* partB, ZozezEngine::Joint* joint);
    ZZ_METHOD(RecordJoint);
    void CreateCustomJoint(ContraptionPart* partA, ContraptionPart* partB);
    ZZ_METHOD(CreateCustomJoint);
    void CreateFixedJoint(ContraptionPart* partA, ContraptionPart* partB);
    ZZ_METHOD(CreateFixedJoint);
    static float GetBreakForce(int32_t strength);
    ZZ_METHOD(GetBreakForce);
    bool HasJointWith(ContraptionPart* part);
    ZZ_METHOD(HasJointWith);
    // Stores the part's fixed joints into output from index 0, growing it when it is full
    // (the array is passed by reference); the count stored.
    int32_t CollectFixedJoints(ContraptionPart* part, JointArray*& output);
    ZZ_METHOD(CollectFixedJoints);
    PartList* GetJoinedParts(ContraptionPart* part);
    ZZ_METHOD(GetJoinedParts);
    // How many of the parts GetJoinedParts would list pass counted (the same parts, no list).
    int32_t CountJoinedParts(ContraptionPart* part, bool (*counted)(const ContraptionPart* other));
    void DestroyAllJoints();
    ZZ_METHOD(DestroyAllJoints);
    void DestroyJointObjects() { DestroyAllJoints(); }
    ZZ_METHOD(DestroyJointObjects);
    void MakeJointsUnbreakable();
    ZZ_METHOD(MakeJointsUnbreakable);
    // The clean-up after a part broke loose: marks jointBroken now, and one frame later
    // drops the dead records, releases held parts and restarts the group search.
    Managed::Enumerator StartJointBreakHandling();
    ZZ_METHOD(StartJointBreakHandling);
    // The joining pass of one part at the start of a run.
    void JoinPart(ContraptionPart* part);
    ZZ_METHOD(JoinPart);

    // ---- Connected groups (ContraptionGroups.cpp) ----
    void ResetSearch();
    ZZ_METHOD(ResetSearch);
    void SearchStep(PartSearch* state);
    ZZ_METHOD(SearchStep);
    void RunSearchToEnd();
    ZZ_METHOD(RunSearchToEnd);
    void UpdateConnectedGroups();
    ZZ_METHOD(UpdateConnectedGroups);
    void EnqueueJoinedParts(ContraptionPart* part, PartQueue* frontier);
    ZZ_METHOD(EnqueueJoinedParts);
    // The range of jointIndex under the part's identifier, when the index is that of the
    // joint list as it is; false when the list is to be walked.
    bool JointRecordsOf(int32_t partID, int32_t& begin, int32_t& end);
    // Runs visit on the joint records that may name the part with the identifier, in list
    // order: those under it in the index when the index is up to date, else every record.
    template <class Add> void ForEachJoinedPart(ContraptionPart* part, const Add& add);
    template <class Visit> void VisitJointRecordsOf(int32_t partID, const Visit& visit)
    {
        int32_t begin = 0;
        int32_t end = 0;
        if (!JointRecordsOf(partID, begin, end))
        {
            for (const JointRecord& record : *joints)
                visit(record);
            return;
        }
        int32_t previous = -1;
        for (int32_t k = begin; k < end; ++k)
        {
            const auto record = static_cast<int32_t>(static_cast<uint32_t>((*jointIndex)[k]));
            if (record != previous)
                visit(joints->get_Item(record));
            previous = record;
        }
    }
    void NotifyGroupsReady();
    ZZ_METHOD(NotifyGroupsReady);
    float GetPowerFactor(ContraptionPart* part);
    ZZ_METHOD(GetPowerFactor);
    bool GroupHasSwitch(ContraptionPart* part);
    ZZ_METHOD(GroupHasSwitch);
    ContraptionPart* GetGroupSwitch(ContraptionPart* part);
    ZZ_METHOD(GetGroupSwitch);
    bool GroupHasPower(int32_t groupIndex);
    ZZ_METHOD(GroupHasPower);
    float GetGroupTime(int32_t groupIndex);
    ZZ_METHOD(GetGroupTime);
    int32_t GetGroupPartCount(int32_t groupIndex);
    ZZ_METHOD(GetGroupPartCount);
    void RecordGroundContact(ContraptionPart* part);
    ZZ_METHOD(RecordGroundContact);
    bool IsGroupRunning(int32_t groupIndex);
    ZZ_METHOD(IsGroupRunning);
    void UpdateLinkedGroups();
    ZZ_METHOD(UpdateLinkedGroups);
    void EnqueueLinkedGroups(int32_t group, GroupWalker* walker);
    ZZ_METHOD(EnqueueLinkedGroups);
    bool AreGroupsLinked(ContraptionPart* startPart, ContraptionPart* targetPart);
    ZZ_METHOD(AreGroupsLinked);
    bool IsLinkedToPart(ContraptionPart* part, ZozezEngine::Collider* collider, ContraptionPart* targetPart);
    ZZ_METHOD(IsLinkedToPart);
    bool IsLinkedToCentral(ContraptionPart* part, ZozezEngine::Collider* collider);
    ZZ_METHOD(IsLinkedToCentral);
    // The same two tests under the level objects' names.
    bool IsConnectedTo(ContraptionPart* part, ZozezEngine::Collider* collider, ContraptionPart* targetPart)
    {
        return IsLinkedToPart(part, collider, targetPart);
    }
    ZZ_METHOD(IsConnectedTo);
    bool IsInMainGroup(ContraptionPart* part, ZozezEngine::Collider* collider)
    {
        return IsLinkedToCentral(part, collider);
    }
    ZZ_METHOD(IsInMainGroup);

    // ---- Switchable-part controls (ContraptionControls.cpp) ----
    void AddAttachCount(int32_t partType, int32_t facing, int32_t amount);
    ZZ_METHOD(AddAttachCount);
    void AddPoweredCount(int32_t partType, int32_t facing, int32_t amount);
    ZZ_METHOD(AddPoweredCount);
    void AddUnpoweredCount(int32_t partType, int32_t facing, int32_t amount);
    ZZ_METHOD(AddUnpoweredCount);
    bool HasAttachCount(int32_t partType, int32_t facing);
    ZZ_METHOD(HasAttachCount);
    bool HasPoweredCount(int32_t partType, int32_t facing);
    ZZ_METHOD(HasPoweredCount);
    bool HasUnpoweredCount(int32_t partType, int32_t facing);
    ZZ_METHOD(HasUnpoweredCount);
    bool HasControl(int32_t partType, int32_t facing);
    ZZ_METHOD(HasControl);
    void RecountSwitchCounters();
    ZZ_METHOD(RecountSwitchCounters);
    int32_t CountPoweredControls();
    ZZ_METHOD(CountPoweredControls);
    bool IsControlEnabled(int32_t partType, int32_t facing);
    ZZ_METHOD(IsControlEnabled);
    bool AnyWeightedPartEnabled();
    ZZ_METHOD(AnyWeightedPartEnabled);
    bool AllWeightedPartsEnabled();
    ZZ_METHOD(AllWeightedPartsEnabled);
    void ActivateParts(int32_t partType, int32_t facing);
    ZZ_METHOD(ActivateParts);
    void ToggleAllPowered(int32_t unused);
    ZZ_METHOD(ToggleAllPowered);
    void ActivateFarthest(int32_t partType);
    ZZ_METHOD(ActivateFarthest);
    void ActivateWhere(ActivationFilter filter);
    ZZ_METHOD(ActivateWhere);
    // ContraptionPart.Release on every living part the predicate accepts, in list order.
    void ReleaseParts(bool (*accept)(ContraptionPart*));
    void TurnOffAll();
    ZZ_METHOD(TurnOffAll);
    void StopPoweredParts() { TurnOffAll(); }
    ZZ_METHOD(StopPoweredParts);
    // A flagged game event the level passes on while this contraption runs. No part of the
    // game reacts to one, so it changes nothing here.
    void OnFlaggedEvent(int32_t code, bool flag)
    {
        static_cast<void>(code);
        static_cast<void>(flag);
    }
    ZZ_METHOD(OnFlaggedEvent);
    int32_t ToggleGroupPowered(int32_t groupIndex);
    ZZ_METHOD(ToggleGroupPowered);
    void UpdateGroupPower(int32_t groupIndex);
    ZZ_METHOD(UpdateGroupPower);
    void SetGroupEnginesEnabled(int32_t groupIndex, bool on);
    ZZ_METHOD(SetGroupEnginesEnabled);
    void RebuildClusters();
    ZZ_METHOD(RebuildClusters);
    void AddToCluster(ContraptionPart* part);
    ZZ_METHOD(AddToCluster);
    void ApplyBoost();
    ZZ_METHOD(ApplyBoost);
    void RemoveBoost();
    ZZ_METHOD(RemoveBoost);
    void AddBoostEffect(ZozezEngine::GameObject* gameObject);
    ZZ_METHOD(AddBoostEffect);

    // ---- Run start and the running contraption (ContraptionRun.cpp) ----
    // Puts the source's parts in cell order first and makes the copy inactive, so that
    // neither the copy's hierarchy nor the order its objects wake in depends on the order
    // the parts were placed in.
    Contraption* Clone();
    ZZ_METHOD(Clone);
    // Moves the part children of the contraption's transform to the front in cell order: row
    // (y) then column (x) of the rounded local position, then part type, rotation and flip.
    // The other children follow in their own order; nothing moves (and no transform hears
    // of it) when the parts already lead in that order. The part list is left as it is.
    void OrderPartsByCell();
    ZZ_METHOD(OrderPartsByCell);
    static void CopyActiveStates(ZozezEngine::GameObject* source, ZozezEngine::GameObject* copy);
    ZZ_METHOD(CopyActiveStates);
    void SetHierarchyActive(bool active);
    ZZ_METHOD(SetHierarchyActive);
    static void SetActiveRecursive(ZozezEngine::Transform* transform, bool active);
    ZZ_METHOD(SetActiveRecursive);
    void CreateDataset();
    ZZ_METHOD(CreateDataset);
    void Save();
    ZZ_METHOD(Save);
    void Update();
    ZZ_METHOD(Update);
    void Freeze();
    ZZ_METHOD(Freeze);
    // A body without a stored velocity (made after Freeze) is left as it is.
    void Unfreeze();
    ZZ_METHOD(Unfreeze);
    void AddJointLock();
    ZZ_METHOD(AddJointLock);

private:
    // The joining pass's neighbour joints, rope and strut wiring (parts of connection kind
    // 1 or 2), then its held-central layer and wide-part rows (every part).
    void JoinNeighbours(ContraptionPart* part);
    void WireHeldAndWideParts(ContraptionPart* part);
    bool InGrid(int32_t x, int32_t y);
    int32_t CountersAt(CounterMap* map, int32_t partType, int32_t facing);
    static void AddCount(CounterMap* map, int32_t partType, int32_t facing, int32_t amount);
    int32_t SwitchPowered(int32_t groupIndex, bool anyGroup);
    void FinishSearch();
    void HandleTouches();
};
