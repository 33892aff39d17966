/*
 * Makes, looks up and removes the physics joints between the parts of a contraption. JoinPart is
 * the entry for one part: it joins the part to its right and lower grid neighbours, sets up ropes
 * and struts, then wires held central parts and wide parts. Fixed and custom joints go through
 * RecordJoint into the shared joints list, which the look-ups and the clean-up read. A broken
 * joint leaves its record behind until the coroutine StartJointBreakHandling drops it, so readers
 * must expect records with dead joints or parts.
 */
#include "game/core/contraption/Contraption.h"

#include "game/core/contraption/ContraptionNames.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/contraption/JointPlate.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Physics.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <limits>

namespace
{
using ZozezEngine::IsAlive;


bool IsPole(ContraptionPart* part)
{
    return part->partType == ContraptionPart::kTypePoleA || part->partType == ContraptionPart::kTypePoleB;
}

bool IsFrame(ContraptionPart* part)
{
    return part->partType == ContraptionPart::kTypeFrame || part->partType == ContraptionPart::kTypeFrameB;
}

// Raw pointers are compared because some of these objects are destroyed by the time this runs, and
// engine equality would take a destroyed object for null.
bool SameRecord(const JointRecord& a, const JointRecord& b)
{
    return a.partA == b.partA && a.partB == b.partB && a.joint == b.joint;
}

void IgnoreCollisions(ContraptionPart* a, ContraptionPart* b)
{
    ZozezEngine::Collider* first = a->get_MainCollider();
    ZozezEngine::Collider* second = b->get_MainCollider();
    if (IsAlive(first) && IsAlive(second))
        ZozezEngine::Physics::IgnoreCollision(first, second);
}

// Rope ends count when they are ropes of the same rotation, links or detachers.
ContraptionPart* RopeEnd(ContraptionPart* rope, ContraptionPart* end)
{
    if (end == nullptr)
        return nullptr;
    if (GameLinks::FamilyComponent(end, "RopePart") != nullptr)
        return end->rotation == rope->rotation ? end : nullptr;
    if (GameLinks::FamilyComponent(end, "LinkPart") != nullptr ||
        GameLinks::FamilyComponent(end, "SwapVisualPart") != nullptr)
        return end;
    return nullptr;
}

ZozezEngine::Component* RequiredFamily(ContraptionPart* part, const char* className)
{
    ZozezEngine::Component* component = GameLinks::FamilyComponent(part, className);
    if (component == nullptr)
        Managed::RaiseNullReference();
    return component;
}
} // namespace

// Directions run 0 right, 1 up, 2 left, 3 down. Both parts must allow the side on which they face
// each other, so for direction 0 partA is asked about 0 and partB about 2.
bool Contraption::CanJoin(ContraptionPart* partA, ContraptionPart* partB, int32_t direction)
{
    if (!IsAlive(partA) || !IsAlive(partB))
        return false;
    if (!partA->CanJoinOnSide(direction) || !partB->CanJoinOnSide(ContraptionPart::OppositeDirection(direction)))
        return false;
    const int32_t kindB = partB->GetConnectionKind();
    // Kind 0 on partB rules this case out; otherwise one of the two must be of kind 1. Two parts
    // of kind 2, the value Ctor sets, fail here and can join only as poles, one above the other.
    if (kindB != 0 && (kindB == 1 || partA->GetConnectionKind() == 1))
        return true;
    return (direction == 1 || direction == 3) && IsPole(partA) && IsPole(partB);
}

bool Contraption::CanJoinNeighbour(ContraptionPart* part, int32_t direction)
{
    if (direction < 0 || direction > 3)
        return false;
    return CanJoin(part, GetNeighbour(part, direction), direction);
}

void Contraption::RecordJoint(ContraptionPart* partA, ContraptionPart* partB, ZozezEngine::Joint* joint)
{
    JointRecord record{};
    record.partA = partA;
    record.partB = partB;
    record.joint = joint;
    joints->Add(record);
}

void Contraption::CreateCustomJoint(ContraptionPart* partA, ContraptionPart* partB)
{
    partB->PrepareBody();
    RecordJoint(partA, partB, partA->CreateCustomJoint(partB));
}

void Contraption::CreateFixedJoint(ContraptionPart* partA, ContraptionPart* partB)
{
    partB->PrepareBody();
    auto* joint = partA->get_gameObject()->AddComponent<ZozezEngine::FixedJoint>();
    joint->set_connectedBody(partB->get_gameObject()->GetComponent<ZozezEngine::Rigidbody>());
    // Both parts add to the joint's strength: break forces of 100 and 150 give a joint that holds
    // up to 250. A strength outside the table adds 0.
    joint->set_breakForce(GetBreakForce(partA->GetJointStrength()) + GetBreakForce(partB->GetJointStrength()));
    RecordJoint(partA, partB, joint);
}

float Contraption::GetBreakForce(int32_t strength)
{
    if (strength < 0 || strength >= GameData::kJointStrengthCount)
        return 0.0F;
    return get_GameData()->GetJointStrength(strength);
}

bool Contraption::HasJointWith(ContraptionPart* part)
{
    for (const JointRecord& record : *joints)
        if (ZozezEngine::Object::op_Equality(record.partA, part) || ZozezEngine::Object::op_Equality(record.partB, part))
            return true;
    return false;
}

// Fills output with the live fixed joints of part and of the part that holds it, or else the part
// it holds, and returns how many were written. Callers must go by that count, since later slots
// may be stale, and must read output again afterwards, since a larger array may have replaced it.
int32_t Contraption::CollectFixedJoints(ContraptionPart* part, JointArray*& output)
{
    // A destroyed holder counts as none, as everywhere else.
    ContraptionPart* alt = nullptr;
    if (IsAlive(part->enclosingPart))
        alt = part->enclosingPart;
    else if (IsAlive(part->enclosedPart))
        alt = part->enclosedPart;
    Managed::Class* fixedClass = Managed::ClassOf<ZozezEngine::FixedJoint>();
    int32_t count = 0;
    for (const JointRecord& record : *joints)
    {
        if (!IsAlive(record.joint) || Managed::GetObjectClass(record.joint) != fixedClass)
            continue;
        const bool mine = record.partA == part || record.partB == part;
        const bool alts = alt != nullptr && (record.partA == alt || record.partB == alt);
        if (!mine && !alts)
            continue;
        if (output == nullptr || count >= output->Length())
        {
            // Grows instead of running past the end: a part may have more joints than slots.
            JointArray* grown = JointArray::New(output != nullptr && output->Length() > 0 ? output->Length() * 2 : 8);
            for (int32_t i = 0; i < count; ++i)
                (*grown)[i] = (*output)[i];
            output = grown;
        }
        (*output)[count++] = record.joint;
    }
    return count;
}

// Finds the range of index keys that belong to partID. False means no index is ready and the
// caller has to walk the list itself; true with begin equal to end means the part has no records.
bool Contraption::JointRecordsOf(int32_t partID, int32_t& begin, int32_t& end)
{
    if (joints == nullptr)
        return false;
    const bool unchanged = jointIndexList == joints && jointIndexCount == joints->Count() &&
                           jointIndexVersion == joints->m_Version;
    if (!unchanged)
    {
        // A list that changes between look-ups is walked; the index is made on the second
        // look-up of the same list.
        jointIndexList = joints;
        jointIndexCount = joints->Count();
        jointIndexVersion = joints->m_Version;
        jointIndexMade = false;
        return false;
    }
    if (!jointIndexMade)
    {
        const int32_t count = joints->Count();
        // A record needs at most two keys, one for either side. An array that is large enough is
        // kept, so jointIndexSize and not its length marks the end of the valid keys.
        if (jointIndex == nullptr || jointIndex->Length() < 2 * count)
            jointIndex = Managed::Array<int64_t>::New(2 * count);
        int64_t* keys = jointIndex->Data();
        int32_t size = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            const JointRecord& record = joints->get_Item(i);
            // The identifier fills the upper 32 bits and the record's position the lower 32.
            // Records 2 and 5 of part 7 become (7, 2) and (7, 5), so sorting puts a part's records
            // side by side and in list order.
            for (ContraptionPart* side : {record.partA, record.partB})
                if (side != nullptr)
                    keys[size++] = (static_cast<int64_t>(side->GetInstanceID()) << 32) | static_cast<uint32_t>(i);
        }
        std::sort(keys, keys + size);
        jointIndexSize = size;
        jointIndexMade = true;
    }
    const int64_t* keys = jointIndex->Data();
    const int64_t* first = std::lower_bound(keys, keys + jointIndexSize, static_cast<int64_t>(partID) << 32);
    const int64_t* last = first;
    while (last != keys + jointIndexSize && static_cast<int32_t>(*last >> 32) == partID)
        ++last;
    begin = static_cast<int32_t>(first - keys);
    end = static_cast<int32_t>(last - keys);
    return true;
}

// Hands each part joined to the part to add, in the order GetJoinedParts lists them.
template <class Add> void Contraption::ForEachJoinedPart(ContraptionPart* part, const Add& add)
{
    if (IsAlive(part))
    {
        // A live part equals only a live object with its identifier: compare identifiers
        // first, so each record costs a field read and not two liveness checks.
        const int32_t id = part->GetInstanceID();
        const auto isPart = [id](ContraptionPart* other) {
            return other != nullptr && other->GetInstanceID() == id && IsAlive(other);
        };
        const auto visit = [&](const JointRecord& record) {
            if (isPart(record.partA))
                add(record.partB);
            else if (isPart(record.partB))
                add(record.partA);
        };
        VisitJointRecordsOf(id, visit);
    }
    else
    {
        for (const JointRecord& record : *joints)
        {
            if (ZozezEngine::Object::op_Equality(record.partA, part))
                add(record.partB);
            else if (ZozezEngine::Object::op_Equality(record.partB, part))
                add(record.partA);
        }
    }
    // Holding counts as being joined even without a record. A part that is both held and recorded
    // is handed over twice; nothing here removes duplicates.
    if (IsAlive(part->enclosingPart))
        add(part->enclosingPart);
    if (IsAlive(part->enclosedPart))
        add(part->enclosedPart);
}

Contraption::PartList* Contraption::GetJoinedParts(ContraptionPart* part)
{
    PartList* joined = PartList::New();
    ForEachJoinedPart(part, [joined](ContraptionPart* other) { joined->Add(other); });
    return joined;
}

int32_t Contraption::CountJoinedParts(ContraptionPart* part, bool (*counted)(const ContraptionPart* other))
{
    int32_t count = 0;
    ForEachJoinedPart(part, [&count, counted](ContraptionPart* other) { count += counted(other) ? 1 : 0; });
    return count;
}

void Contraption::DestroyAllJoints()
{
    for (const JointRecord& record : *joints)
        if (IsAlive(record.joint))
            ZozezEngine::Object::Destroy(record.joint);
    joints->Clear();
}

void Contraption::MakeJointsUnbreakable()
{
    for (const JointRecord& record : *joints)
        if (IsAlive(record.joint))
            record.joint->set_breakForce(std::numeric_limits<float>::infinity());
}

// Clean-up after a break, run as a coroutine. The wait gives the engine time to finish destroying
// the joints, so that IsAlive then tells broken ones from whole ones.
Managed::Enumerator Contraption::StartJointBreakHandling()
{
    jointBroken = true;
    int32_t zero = 0;
    co_yield Managed::Box(Managed::ClassOf<int32_t>(), &zero);
    // Dead records are gathered in a list of their own because the pass below calls into parts,
    // and joints must not lose records while it is being walked.
    JointList* dead = JointList::New();
    for (const JointRecord& record : *joints)
        if (!IsAlive(record.joint) || !IsAlive(record.partA) || !IsAlive(record.partB))
            dead->Add(record);
    for (const JointRecord& record : *dead)
    {
        ContraptionPart* a = record.partA;
        ContraptionPart* b = record.partB;
        JointPlate::Drop(a, b);
        // The null test on b matters: a free part has a null holder, which would equal a null b
        // and enter this branch.
        if (IsAlive(a) && a->enclosingPart == b && b != nullptr)
        {
            // The holder lets go before its copies are rebuilt, so the held part is no longer
            // listed through the holding link. The other end is cleared before OnDetached, so the
            // part already sees itself as free there.
            b->enclosedPart = nullptr;
            b->BuildColliderCopies(false);
            a->enclosingPart = nullptr;
            a->OnDetached();
        }
        else if (IsAlive(b) && b->enclosingPart == a && a != nullptr)
        {
            a->enclosedPart = nullptr;
            a->BuildColliderCopies(false);
            b->enclosingPart = nullptr;
            b->OnDetached();
        }
    }
    for (const JointRecord& record : *dead)
    {
        for (int32_t i = 0; i < joints->Count(); ++i)
        {
            // One match is removed per dead record. If another run of this clean-up has already
            // dropped it, the search finds nothing and moves on.
            if (SameRecord(joints->Get(i), record))
            {
                joints->RemoveAt(i);
                break;
            }
        }
    }
    ResetSearch();
}

void Contraption::JoinPart(ContraptionPart* part)
{
    // A part of connection kind 0 has no neighbour joints, rope or strut wiring; the held
    // central part's layer and the wide parts' rows below still apply to it.
    if (part->connectionKind != 0)
        JoinNeighbours(part);
    WireHeldAndWideParts(part);
}

// Looks only right and below. When this is done for every part, a pair of neighbours is met once,
// from its left or upper part, and gets one joint instead of two.
void Contraption::JoinNeighbours(ContraptionPart* part)
{
    const int32_t x = part->gridX;
    const int32_t y = part->gridY;

    ContraptionPart* right = FindPartAt(x + 1, y);
    if (CanJoin(part, right, 0))
    {
        // Side codes are the direction plus 1, so 1 points right and 3 left. A custom joint
        // belongs to the part whose custom side faces the other; if both do, part goes first, and
        // if neither does the pair gets a plain fixed joint.
        if (part->GetRotatedCustomJointSide() == 1)
            CreateCustomJoint(part, right);
        else if (right->GetRotatedCustomJointSide() == 3)
            CreateCustomJoint(right, part);
        else
            CreateFixedJoint(part, right);
    }
    ContraptionPart* below = FindPartAt(x, y - 1);
    if (CanJoin(part, below, 3))
    {
        if (part->GetRotatedCustomJointSide() == 4)
            CreateCustomJoint(part, below);
        else if (below->GetRotatedCustomJointSide() == 2)
            CreateCustomJoint(below, part);
        else
            CreateFixedJoint(part, below);
    }

    // The ends lie left and right or above and below. Both get their bodies before Build is
    // invoked, and either may be null when the neighbour is no valid rope end.
    if (part->partType == ContraptionPart::kTypeRope)
    {
        ZozezEngine::Component* rope = RequiredFamily(part, "RopePart");
        const bool sideways = part->GetRotatedCustomJointSide() == ContraptionPart::kSidesRightLeft;
        ContraptionPart* first = RopeEnd(part, sideways ? FindPartAt(x - 1, y) : FindPartAt(x, y + 1));
        ContraptionPart* second = RopeEnd(part, sideways ? FindPartAt(x + 1, y) : FindPartAt(x, y - 1));
        if (first != nullptr)
            first->PrepareBody();
        if (second != nullptr)
            second->PrepareBody();
        void* args[] = {first, second};
        Managed::InvokeThrowing(GameLinks::FindGameMethod("RopePart", "Build", 2), rope, args);
        ropes->Add(rope);
    }

    if (part->partType == ContraptionPart::kTypeStrut)
    {
        // Turns the side code back into a direction: side 4 gives 3, down. ConnectToNewEnd is for
        // a strut with nothing to join there.
        const int32_t direction = part->GetRotatedCustomJointSide() - 1;
        ContraptionPart* neighbour = GetNeighbour(part, direction);
        if (neighbour == nullptr || !CanJoin(part, neighbour, direction))
        {
            ZozezEngine::Component* strut = RequiredFamily(part, "StrutPart");
            Managed::InvokeThrowing(GameLinks::FindGameMethod("StrutPart", "ConnectToNewEnd", 0), strut, nullptr);
        }
    }
}

void Contraption::WireHeldAndWideParts(ContraptionPart* part)
{
    const int32_t x = part->gridX;
    const int32_t y = part->gridY;
    if (part->partType == ContraptionPart::kTypeCentral && GameLinks::HasLevelManager() &&
        GameLinks::LevelMovesHeldCentralParts() && part->enclosingPart != nullptr)
        part->get_gameObject()->set_layer(
            ZozezEngine::LayerMask::NameToLayer(Managed::NewString(ContraptionNames::kHeldCentralLayer)));

    // For a part at (4, 2) this covers poles at x 2 and 6 and frames or struts from x 3 to 5, in
    // rows 2 and 3. Frames beside it in row 2 get a fixed joint; poles, struts and the frames of
    // the row above merely stop colliding with it.
    if (part->partType == ContraptionPart::kTypeWideA || part->partType == ContraptionPart::kTypeAlwaysCopied)
    {
        for (int32_t dy = 0; dy <= 1; ++dy)
        {
            for (int32_t dx : {-2, 2})
            {
                ContraptionPart* pole = FindPartAt(x + dx, y + dy);
                if (pole != nullptr && IsPole(pole))
                {
                    pole->PrepareBody();
                    IgnoreCollisions(part, pole);
                }
            }
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                if (dx == 0 && dy == 0)
                    continue;
                ContraptionPart* other = FindPartAt(x + dx, y + dy);
                if (other == nullptr)
                    continue;
                if (IsFrame(other))
                {
                    other->PrepareBody();
                    if (dy == 0)
                        CreateFixedJoint(part, other);
                    else
                        IgnoreCollisions(part, other);
                }
                else if (other->partType == ContraptionPart::kTypeStrut)
                {
                    other->PrepareBody();
                    IgnoreCollisions(part, other);
                }
            }
        }
    }
}

// Unlike HasJointWith this accepts a missing list, and it compares pointers, so a destroyed part
// is still found by its records.
bool Contraption::IsPaired(ContraptionPart* part)
{
    for (int32_t i = 0; joints != nullptr && i < joints->Count(); ++i)
    {
        const JointRecord& record = joints->get_Item(i);
        if (part != nullptr && (record.partA == part || record.partB == part))
            return true;
    }
    return false;
}
