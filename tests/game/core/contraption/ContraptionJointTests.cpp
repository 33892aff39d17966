// The contraption's joints: the join rule, break forces from the game data, custom joint
// ownership, the fixed-joint collection, joined parts, the wide parts' welds and the parts that
// pass through them, and the clean-up after a break.

#include "tests/game/core/contraption/ContraptionTestSupport.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "managed/engine/GameObject.h"
#include "tests/managed/engine/RaisedBy.h"

#include <cmath>
#include <utility>
#include <vector>

namespace ContraptionJointTests
{
// Builds small contraptions and checks their joint records, each naming two parts and a joint, and
// what is derived from them: collected fixed joints, joined parts, welds and the clean-up after a
// break. Placing parts makes no joint; joints come from CreateFixedJoint, CreateCustomJoint or
// JoinPart, and one test adds bare records itself. A break is staged by destroying a joint at
// once, starting the handling coroutine and running one frame, in that order. Tests that loop over
// layouts make a fresh contraption for each, so that cells and records of one case do not reach
// the next.
class JointTest : public ContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        m_Contraption = MakeContraption();
    }

    // Placing alone gives the part no physics body. A test that calls JoinPart has to prepare the
    // body first, while the Create calls prepare the other part's body themselves.
    ContraptionPart* PlaceNew(int32_t x, int32_t y, int32_t type, int32_t kind)
    {
        ContraptionPart* part = Part(type, kind);
        m_Contraption->PlacePart(x, y, part, false);
        return part;
    }

    // A holder at 0,0 of the contraption with a held part placed in it: (holder, held).
    std::pair<ContraptionPart*, ContraptionPart*> PlaceHoldingPair(Contraption* contraption)
    {
        ContraptionPart* holder = MakePart<HolderPart>(5, 1);
        contraption->PlacePart(0, 0, holder, false);
        ContraptionPart* held = MakePart<HeldPart>(36, 1);
        // Sharing the cell sets both links, enclosedPart on the holder and enclosingPart on the
        // held part, but makes no joint between them.
        contraption->PlacePart(0, 0, held, false);
        return {holder, held};
    }

    Contraption* m_Contraption = nullptr;
};

TEST_F(JointTest, TheJoinRuleFollowsConnectionKindsAndThePoleException)
{
    struct Case
    {
        int32_t typeA, kindA, typeB, kindB, direction;
        bool joins;
    };
    // Two parts of kind 2 do not join, though one of kind 1 is enough for the other. Kind 0 is
    // refused only on the second part: 0 to 1 joins, 1 to 0 does not. Types 14 and 20 join each
    // other in directions 1 and 3 whatever their kinds, but not in direction 0, and a single one
    // of them beside type 5 gets no exception.
    const Case cases[] = {
        {5, 2, 5, 2, 0, false},  {5, 1, 5, 2, 0, true},   {5, 2, 5, 1, 0, true},  {5, 0, 5, 1, 0, true},
        {5, 1, 5, 0, 0, false},  {5, 1, 5, 0, 3, false},  {14, 2, 20, 2, 1, true}, {20, 2, 14, 2, 3, true},
        {14, 2, 20, 2, 0, false}, {14, 0, 14, 0, 3, true}, {5, 2, 20, 2, 3, false},
    };
    for (const Case& c : cases)
    {
        // The parts are never placed: the rule is static and works from the two parts and the
        // direction alone.
        ContraptionPart* a = Part(c.typeA, c.kindA);
        ContraptionPart* b = Part(c.typeB, c.kindB);
        EXPECT_EQ(c.joins, Contraption::CanJoin(a, b, c.direction))
            << c.typeA << "/" << c.kindA << " to " << c.typeB << "/" << c.kindB << " towards " << c.direction;
    }
    ContraptionPart* a = Part(5);
    ContraptionPart* b = Part(5);
    // Towards direction 0 the second part has to offer its left side, so a mask with only the
    // right side refuses the joint.
    b->connectionSides = 1; // right only: does not face a's right side
    EXPECT_FALSE(Contraption::CanJoin(a, b, 0));
    // A missing neighbour is a plain false, not an error.
    EXPECT_FALSE(Contraption::CanJoin(a, nullptr, 0));
}

TEST_F(JointTest, BreakForcesAddTheTwoStrengthsFromTheGameData)
{
    // An index outside the strengths, above or below, gives a force of 0 and does not raise.
    EXPECT_FLOAT_EQ(1600.0F, Contraption::GetBreakForce(2));
    EXPECT_FLOAT_EQ(0.0F, Contraption::GetBreakForce(7));
    EXPECT_FLOAT_EQ(0.0F, Contraption::GetBreakForce(-1));
    ContraptionPart* a = PlaceNew(0, 0, 5, 1);
    ContraptionPart* b = PlaceNew(1, 0, 5, 1);
    a->jointStrength = 2;
    b->jointStrength = 4;
    // The first part carries the joint on its game object and the second is the connected body.
    // Strengths 2 and 4 add up to 1600 + 6400 = 8000.
    m_Contraption->CreateFixedJoint(a, b);
    ContraptionPart* c = PlaceNew(0, 1, 5, 1);
    c->jointStrength = 7;
    // Here the older part is the second argument: ownership follows the order of the arguments,
    // not the order of placing.
    m_Contraption->CreateFixedJoint(c, a);
    ASSERT_EQ(2, m_Contraption->get_Joints()->Count());
    const JointRecord first = m_Contraption->get_Joints()->Get(0);
    EXPECT_EQ(a, first.partA);
    EXPECT_EQ(b, first.partB);
    EXPECT_FLOAT_EQ(1600.0F + 6400.0F, first.joint->get_breakForce());
    EXPECT_EQ(a->get_gameObject(), first.joint->get_gameObject());
    EXPECT_EQ(b->get_Body(), first.joint->get_connectedBody()) << "the other part's body was prepared";
    EXPECT_FLOAT_EQ(1600.0F, m_Contraption->get_Joints()->Get(1).joint->get_breakForce()) << "strength 7 adds 0";
}

TEST_F(JointTest, TheJoiningPassGivesCustomJointsToTheFacingMember)
{
    // The side is set before the joining pass reads it. Sides count 1 right, 2 up, 3 left, 4 down,
    // unlike the directions of CanJoin, where right is 0.
    const auto placeHinged = [this](int32_t x, int32_t y, int32_t customSide) {
        ContraptionPart* part = MakePart<HingedPart>(8);
        part->customJointSide = customSide;
        m_Contraption->PlacePart(x, y, part, false);
        return part;
    };
    // Left member with a custom side of right owns the joint.
    ContraptionPart* hinged = placeHinged(0, 0, 1);
    ContraptionPart* right = PlaceNew(1, 0, 5, 1);
    // Right member with a custom side of left owns it too.
    ContraptionPart* plain = PlaceNew(3, 0, 5, 1);
    ContraptionPart* hingedRight = placeHinged(4, 0, 3);
    // Upper member with a custom side of down owns the joint to the part below it; lower
    // member with a custom side of up owns the joint to the part above it.
    ContraptionPart* hingedAbove = placeHinged(0, 3, 4);
    ContraptionPart* below = PlaceNew(0, 2, 5, 1);
    ContraptionPart* above = PlaceNew(3, 3, 5, 1);
    ContraptionPart* hingedBelow = placeHinged(3, 2, 2);
    // All eight parts stand before the first is joined, since a part can only find neighbours that
    // are already placed. At least one empty cell separates the four pairs, so no joint can form
    // between them.
    for (ContraptionPart* part : {hinged, right, plain, hingedRight, hingedAbove, below, above, hingedBelow})
    {
        // The part's own body has to exist before it is joined.
        part->PrepareBody();
        m_Contraption->JoinPart(part);
    }
    Contraption::JointList* joints = m_Contraption->get_Joints();
    // Listed in the order the loop reaches the pairs, which is also the order of the records.
    const std::pair<ContraptionPart*, ContraptionPart*> owners[] = {
        {hinged, right}, {hingedRight, plain}, {hingedAbove, below}, {hingedBelow, above}};
    // Eight calls but four joints: both members of a pair go through the pass, and only one of
    // them makes the joint.
    ASSERT_EQ(4, joints->Count());
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(owners[i].first, joints->Get(i).partA);
        EXPECT_EQ(owners[i].second, joints->Get(i).partB);
        EXPECT_TRUE(Managed::IsInstance<ZozezEngine::HingeJoint>(joints->Get(i).joint));
    }
    // This part is the second one in its record, so the look-up has to match either side.
    EXPECT_TRUE(m_Contraption->HasJointWith(plain));
    EXPECT_FALSE(m_Contraption->HasJointWith(Part(5)));
}

TEST_F(JointTest, FixedJointsOfAPartAndItsHolderAreCollectedIntoAGrowingArray)
{
    ContraptionPart* centre = MakePart<HolderPart>(5, 1);
    m_Contraption->PlacePart(0, 0, centre, false);
    ContraptionPart* held = MakePart<HeldPart>(36, 1);
    m_Contraption->PlacePart(0, 0, held, false);
    ASSERT_EQ(held, centre->enclosedPart);
    // Forty is more than the 32 slots made below, so the collection must grow its array. The
    // others stand far from the centre, which does not matter to CreateFixedJoint.
    for (int32_t i = 0; i < 40; ++i)
    {
        ContraptionPart* other = PlaceNew(1 + i, 5, 5, 1);
        m_Contraption->CreateFixedJoint(centre, other);
    }
    ContraptionPart* hingedNeighbour = MakePart<HingedPart>(8);
    m_Contraption->PlacePart(-1, 0, hingedNeighbour, false);
    m_Contraption->CreateCustomJoint(hingedNeighbour, centre);

    // Read the array through this variable after the call: growing leaves it on a longer array
    // than the one made here.
    Contraption::JointArray* slots = Contraption::JointArray::New(32);
    EXPECT_EQ(40, m_Contraption->CollectFixedJoints(held, slots)) << "through its holder; the hinge is not fixed";
    EXPECT_GE(slots->Length(), 40);
    // The fixed joints were recorded first, as records 0 to 39, so the last slot filled matches
    // the record of the same index.
    EXPECT_EQ(m_Contraption->get_Joints()->Get(39).joint, (*slots)[39]);

    // Unlike the collection of fixed joints, this does not go through the holder to its
    // neighbours: the held part has no record of its own, and its only joined part is the holder.
    Contraption::PartList* joined = m_Contraption->GetJoinedParts(held);
    EXPECT_EQ(1, joined->Count());
    EXPECT_EQ(centre, joined->Get(0)) << "its holder";
    EXPECT_EQ(42, m_Contraption->GetJoinedParts(centre)->Count()) << "40 fixed, the hinge and the held part";

    // Counting goes over the same parts without the list.
    const auto all = [](const ContraptionPart*) { return true; };
    const auto held36 = [](const ContraptionPart* part) { return part->partType == 36; };
    const auto hinged8 = [](const ContraptionPart* part) { return part->partType == 8; };
    EXPECT_EQ(42, m_Contraption->CountJoinedParts(centre, all));
    EXPECT_EQ(1, m_Contraption->CountJoinedParts(centre, held36)) << "the enclosed part";
    EXPECT_EQ(1, m_Contraption->CountJoinedParts(centre, hinged8)) << "the hinge's other part";
    EXPECT_EQ(1, m_Contraption->CountJoinedParts(held, all)) << "its holder";
    // The held part is itself of type 36, so a count of 0 shows that a part is not counted among
    // its own joined parts.
    EXPECT_EQ(0, m_Contraption->CountJoinedParts(held, held36));
}

TEST_F(JointTest, ADestroyedHolderLendsItsFixedJointsToNoOne)
{
    // The weld on the neighbour outlives the holder; the held part still names it.
    const auto [holder, held] = PlaceHoldingPair(m_Contraption);
    ContraptionPart* neighbour = PlaceNew(1, 0, 5, 1);
    // The neighbour comes first so that the joint sits on its game object and is not destroyed
    // together with the holder.
    m_Contraption->CreateFixedJoint(neighbour, holder);
    Contraption::JointArray* slots = Contraption::JointArray::New(32);
    ASSERT_EQ(1, m_Contraption->CollectFixedJoints(held, slots)) << "through its living holder";

    ZozezEngine::Object::DestroyImmediate(holder->get_gameObject());
    // The link still compares equal to the destroyed holder, so a pointer check alone cannot tell
    // that it is gone; IsAlive can.
    ASSERT_EQ(holder, held->enclosingPart);
    ASSERT_TRUE(ZozezEngine::IsAlive(m_Contraption->get_Joints()->Get(0).joint));
    // The same record now counts for the neighbour, which has it directly, but not for the held
    // part, which could reach it only through a living holder.
    EXPECT_EQ(0, m_Contraption->CollectFixedJoints(held, slots));
    EXPECT_EQ(1, m_Contraption->CollectFixedJoints(neighbour, slots));
}

// The first look-up of an unchanged joint list walks it, later ones use its index; a change
// of the list between look-ups is seen at once.
TEST_F(JointTest, JoinedPartsFollowTheJointListThroughRepeatedLookUpsAndChanges)
{
    std::vector<ContraptionPart*> p;
    for (int32_t i = 0; i < 6; ++i)
        p.push_back(PlaceNew(i, 0, 5, 1));
    Contraption::JointList* joints = m_Contraption->get_Joints();
    // Adds straight to the list with no joint, past the contraption's own methods, so a change has
    // to be noticed from the list itself.
    const auto join = [&](int a, int b) {
        JointRecord record{};
        record.partA = p[static_cast<size_t>(a)];
        record.partB = p[static_cast<size_t>(b)];
        joints->Add(record);
    };
    using Names = std::vector<ContraptionPart*>;
    const auto joinedOf = [&](int i) {
        Names names;
        for (ContraptionPart* part : *m_Contraption->GetJoinedParts(p[static_cast<size_t>(i)]))
            names.push_back(part);
        return names;
    };
    // Reads the queue by emptying it, and uses a new queue each time so that nothing carries over
    // between look-ups.
    const auto enqueuedOf = [&](int i) {
        PartQueue* queue = PartQueue::New();
        m_Contraption->EnqueueJoinedParts(p[static_cast<size_t>(i)], queue);
        Names names;
        while (queue->get_Count() > 0)
            names.push_back(queue->Dequeue());
        return names;
    };
    // Queueing passes over marked parts. With all marks at -1, both look-ups must name the same
    // parts in the same order.
    for (ContraptionPart* part : p)
        part->set_SearchMark(-1);
    join(0, 1);
    join(2, 0);
    join(1, 3);
    join(4, 4); // a record of one part on both sides names it once
    join(3, 0);
    struct Expected
    {
        int part;
        Names joined;
    };
    const auto check = [&](const std::vector<Expected>& expected, const char* when) {
        // Repeated without touching the list, so that both the walk and the index are asked and
        // have to agree.
        for (int round = 0; round < 3; ++round)
            for (const Expected& e : expected)
            {
                EXPECT_EQ(joinedOf(e.part), e.joined) << when << ", part " << e.part << ", round " << round;
                EXPECT_EQ(enqueuedOf(e.part), e.joined) << when << ", part " << e.part << ", round " << round;
            }
    };
    // Names come in record order, not part order: for part 3 the record with 1 was added before
    // the one with 0, so the answer is 1, then 0.
    check({{0, {p[1], p[2], p[3]}}, {1, {p[0], p[3]}}, {3, {p[1], p[0]}}, {4, {p[4]}}, {5, {}}}, "as made");

    // Takes out the record of 2 and 0. Part 2 has nothing left and part 0 loses only that name,
    // while the order of the rest stays.
    joints->RemoveAt(1);
    check({{0, {p[1], p[3]}}, {2, {}}, {3, {p[1], p[0]}}}, "a record removed");
    join(5, 0);
    check({{0, {p[1], p[3], p[5]}}, {5, {p[0]}}}, "a record added");
    // Any mark from 0 up means found. Part 0 is joined to 1, 3 and 5, and only 3 and 5 are queued.
    p[1]->set_SearchMark(0);
    EXPECT_EQ(enqueuedOf(0), (Names{p[3], p[5]})) << "a part already found is not queued again";
    joints->Clear();
    check({{0, {}}, {4, {}}}, "cleared");
}

TEST_F(JointTest, JoinedPartsOfALivePartMatchItOnEitherSideAndPassOverDestroyedOnes)
{
    ContraptionPart* a = PlaceNew(0, 0, 5, 1);
    ContraptionPart* b = PlaceNew(1, 0, 5, 1);
    ContraptionPart* c = PlaceNew(2, 0, 5, 1);
    ContraptionPart* d = PlaceNew(3, 0, 5, 1);
    m_Contraption->CreateFixedJoint(a, b);
    m_Contraption->CreateFixedJoint(c, a);
    m_Contraption->CreateFixedJoint(b, d);
    // Destroys b at once, but the records that name it stay in the list: it is second in the one
    // with a and first in the one with d.
    ZozezEngine::Object::DestroyImmediate(b->get_gameObject());

    // The result can hold destroyed parts, as its first entry here does, so a caller has to check
    // IsAlive before using one.
    Contraption::PartList* joined = m_Contraption->GetJoinedParts(a);
    ASSERT_EQ(2, joined->Count()) << "the destroyed neighbour is still named by a's record";
    EXPECT_FALSE(ZozezEngine::IsAlive(joined->Get(0)));
    EXPECT_EQ(c, joined->Get(1));
    joined = m_Contraption->GetJoinedParts(d);
    ASSERT_EQ(1, joined->Count()) << "the record's other side is matched past its destroyed first";
    EXPECT_FALSE(ZozezEngine::IsAlive(joined->Get(0)));
    EXPECT_EQ(1, m_Contraption->GetJoinedParts(c)->Count());
    // Asking for the destroyed part itself still finds both its records, with b on a different
    // side in each.
    joined = m_Contraption->GetJoinedParts(b);
    ASSERT_EQ(2, joined->Count()) << "a destroyed part is matched as a destroyed object";
    EXPECT_EQ(a, joined->Get(0));
    EXPECT_EQ(d, joined->Get(1));
}

TEST_F(JointTest, UnbreakableAndDestroyedJointsApplyToLivingRecords)
{
    ContraptionPart* a = PlaceNew(0, 0, 5, 1);
    ContraptionPart* b = PlaceNew(1, 0, 5, 1);
    m_Contraption->CreateFixedJoint(a, b);
    m_Contraption->MakeJointsUnbreakable();
    // Fetched while the record exists: the next step empties the list, and the joint is needed
    // afterwards to check that it died.
    ZozezEngine::Joint* joint = m_Contraption->get_Joints()->Get(0).joint;
    EXPECT_TRUE(std::isinf(joint->get_breakForce()));
    m_Contraption->DestroyAllJoints();
    EXPECT_EQ(0, m_Contraption->get_Joints()->Count());
    // The records go at once, but the joints are checked only after a frame has run.
    RunGameFrame();
    EXPECT_FALSE(ZozezEngine::IsAlive(joint));
}

TEST_F(JointTest, AfterABreakTheFlagIsSetAtOnceAndTheRecordsOneFrameLater)
{
    const auto [holder, held] = PlaceHoldingPair(m_Contraption);
    ContraptionPart* right = PlaceNew(1, 0, 5, 1);
    holder->set_Contraption(m_Contraption);
    m_Contraption->CreateFixedJoint(holder, right);
    // The second record. With the first it ties all three parts into one group, which the next
    // search confirms.
    m_Contraption->CreateFixedJoint(held, holder); // the held part's weld to its holder
    m_Contraption->RunSearchToEnd();
    ASSERT_EQ(0, right->get_GroupIndex());

    // No copies yet, as a null or an empty list, so the single copy found after the break must
    // come from the detach.
    ASSERT_TRUE(held->get_ColliderCopies() == nullptr || held->get_ColliderCopies()->Count() == 0);
    // Destroying a joint does not remove its record, so the indices stay valid for the next line
    // and the count is still 2 when the coroutine has started.
    ZozezEngine::Object::DestroyImmediate(m_Contraption->get_Joints()->Get(1).joint);
    ZozezEngine::Object::DestroyImmediate(m_Contraption->get_Joints()->Get(0).joint);
    // Starting the coroutine runs it up to its first wait: the flag is set within this call, while
    // the removal of the records comes with the next frame.
    holder->StartCoroutine(m_Contraption->StartJointBreakHandling());
    EXPECT_TRUE(m_Contraption->get_JointBroken());
    EXPECT_EQ(2, m_Contraption->get_Joints()->Count());
    RunGameFrame();
    EXPECT_EQ(0, m_Contraption->get_Joints()->Count());
    EXPECT_EQ(nullptr, holder->enclosedPart) << "the held part is released";
    EXPECT_EQ(nullptr, held->enclosingPart);
    ASSERT_NE(nullptr, held->get_ColliderCopies()) << "the released part's detach makes its own copies";
    EXPECT_EQ(1, held->get_ColliderCopies()->Count());
    ASSERT_NE(nullptr, m_Contraption->search) << "a new search";
    // Finishes the search that the break started. Without records or a holding link, the one group
    // of three parts falls into three groups.
    m_Contraption->UpdateConnectedGroups();
    EXPECT_EQ(3, m_Contraption->get_Groups()->Count());
}

// Whichever of the pair owns the broken weld, the clean-up lets the held part go: the holder
// drops it and rebuilds its own copies, the held part is detached and makes its copies.
TEST_F(JointTest, ABrokenWeldOfAHoldingPairReleasesTheHeldPartWhicheverOwnsIt)
{
    for (const bool holderOwns : {false, true})
    {
        SCOPED_TRACE(holderOwns ? "the holder owns the weld" : "the held part owns the weld");
        // A fresh pair each time, because the clean-up cuts the link between holder and held part
        // and gives both their copies.
        Contraption* contraption = MakeContraption("holding pair");
        const auto [holder, held] = PlaceHoldingPair(contraption);
        ASSERT_EQ(held, holder->enclosedPart);
        if (holderOwns)
            contraption->CreateFixedJoint(holder, held);
        else
            contraption->CreateFixedJoint(held, holder);
        // Both parts start without copies, so the one found on each afterwards was made by the
        // clean-up.
        ASSERT_TRUE(holder->get_ColliderCopies() == nullptr || holder->get_ColliderCopies()->Count() == 0);
        ASSERT_TRUE(held->get_ColliderCopies() == nullptr || held->get_ColliderCopies()->Count() == 0);

        ZozezEngine::Object::DestroyImmediate(contraption->get_Joints()->Get(0).joint);
        holder->StartCoroutine(contraption->StartJointBreakHandling());
        RunGameFrame();
        EXPECT_EQ(0, contraption->get_Joints()->Count());
        EXPECT_EQ(nullptr, holder->enclosedPart);
        EXPECT_EQ(nullptr, held->enclosingPart);
        ASSERT_NE(nullptr, held->get_ColliderCopies()) << "detached";
        EXPECT_EQ(1, held->get_ColliderCopies()->Count());
        ASSERT_NE(nullptr, holder->get_ColliderCopies()) << "the holder's copies rebuilt";
        EXPECT_EQ(1, holder->get_ColliderCopies()->Count());
    }
}

// A holder's fixed joints include those of the part it holds; the hinge of a custom joint does not count.
TEST_F(JointTest, AHolderCollectsTheFixedJointsOfThePartItHolds)
{
    const auto [holder, held] = PlaceHoldingPair(m_Contraption);
    ContraptionPart* right = PlaceNew(1, 0, 5, 1);
    ContraptionPart* above = PlaceNew(0, 1, 5, 1);
    // The neighbour owns this joint and the held part is only its second side, so collecting must
    // match either side of a record.
    m_Contraption->CreateFixedJoint(right, held);
    m_Contraption->CreateFixedJoint(holder, above);
    ContraptionPart* hinged = MakePart<HingedPart>(8);
    m_Contraption->PlacePart(-1, 0, hinged, false);
    m_Contraption->CreateCustomJoint(hinged, holder);

    Contraption::JointArray* slots = Contraption::JointArray::New(32);
    // Three records touch the pair, but the hinge is left out: one joint is the held part's and
    // one the holder's own.
    ASSERT_EQ(2, m_Contraption->CollectFixedJoints(holder, slots));
    EXPECT_EQ(m_Contraption->get_Joints()->Get(0).joint, (*slots)[0]) << "the held part's, in record order";
    EXPECT_EQ(m_Contraption->get_Joints()->Get(1).joint, (*slots)[1]);
    // Lending works only within a holding pair: this neighbour gets its own joint to the holder
    // and not the held part's.
    EXPECT_EQ(1, m_Contraption->CollectFixedJoints(above, slots));
}

// A custom joint prepares the other part's body before the part makes its joint to it.
TEST_F(JointTest, ACustomJointPreparesTheOtherPartsBodyFirst)
{
    ContraptionPart* hinged = MakePart<HingedPart>(8);
    m_Contraption->PlacePart(0, 0, hinged, false);
    ContraptionPart* wheel = PlaceNew(1, 0, 5, 1);
    // Placing made no body, so the one found after the call must have been made by
    // CreateCustomJoint.
    ASSERT_EQ(nullptr, wheel->get_Body());
    m_Contraption->CreateCustomJoint(hinged, wheel);
    ASSERT_NE(nullptr, wheel->get_Body());
    ASSERT_EQ(1, m_Contraption->get_Joints()->Count());
    EXPECT_EQ(wheel->get_Body(), m_Contraption->get_Joints()->Get(0).joint->get_connectedBody());
}

// The clean-up is a coroutine of the contraption that a script can start by its name.
TEST_F(JointTest, TheBreakHandlingStartsByItsName)
{
    ContraptionPart* a = PlaceNew(0, 0, 5, 1);
    ContraptionPart* b = PlaceNew(1, 0, 5, 1);
    m_Contraption->CreateFixedJoint(a, b);
    ZozezEngine::Object::DestroyImmediate(m_Contraption->get_Joints()->Get(0).joint);
    // The text has to match the method's name exactly; renaming the method means changing this
    // string as well.
    m_Contraption->StartCoroutine(Managed::NewString("StartJointBreakHandling"));
    EXPECT_TRUE(m_Contraption->get_JointBroken());
    RunGameFrame();
    EXPECT_EQ(0, m_Contraption->get_Joints()->Count());
}

TEST_F(JointTest, AHeldCentralPartMovesToItsLayerOnlyInALevelThatHoldsThem)
{
    struct Case
    {
        bool level, holds, held, moves;
    };
    // Only the first row moves: there must be a level, its flag must be set and the part must be
    // held. Each other row takes away at least one of these.
    const Case cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {true, true, false, false},
        {false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " holds " << c.holds << " held " << c.held);
        // Stays null in the case without a level, so the clean-up at the end of the loop knows
        // there is nothing to destroy.
        ZozezEngine::GameObject* levelObject = nullptr;
        if (c.level)
        {
            LevelManager* level = MakeLevel(8, 8);
            level->holdCentralParts = c.holds;
            levelObject = level->get_gameObject();
        }
        Contraption* contraption = MakeContraption();
        contraption->PlacePart(0, 0, MakePart<HolderPart>(5, 1), false);
        ContraptionPart* central = MakePart<HeldPart>(10, 1);
        // When not held, the part goes beside the holder and not into its cell, so it is a
        // neighbour with no enclosing part.
        contraption->PlacePart(c.held ? 0 : 1, 0, central, false);
        ASSERT_EQ(c.held, central->enclosingPart != nullptr);
        central->PrepareBody();
        const int32_t before = central->get_gameObject()->get_layer();
        // If the part were on layer 15 already, the check for a move would pass without one.
        ASSERT_NE(15, before);
        contraption->JoinPart(central);
        EXPECT_EQ(c.moves ? 15 : before, central->get_gameObject()->get_layer());
        if (levelObject != nullptr)
            ZozezEngine::Object::DestroyImmediate(levelObject);
        // The pointer is static and outlives this case. Left set, it would lead the case without a
        // level, or a later test, to a destroyed manager.
        GameBehaviour::levelManager = nullptr;
    }
}

// A rope, or a strut with nothing to join in its direction, without its family's component.
TEST_F(JointTest, AMissingRopeOrStrutComponentIsANullReference)
{
    for (const int32_t type : {30, 28})
    {
        // The type doubles as the x position, which puts the two parts at 30 and 28, neither in
        // the same cell nor side by side.
        ContraptionPart* part = PlaceNew(type, 0, type, 1);
        // A result of 0 means the raised text begins with the exception's name; no exception or a
        // different one gives another position.
        EXPECT_EQ(0u, RaisedBy([&] { m_Contraption->JoinPart(part); }).find("System.NullReferenceException")) << type;
    }
}

TEST_F(JointTest, AWidePartIsWeldedToTheFramesOfItsRowWhateverItsConnectionKind)
{
    // Kind 0 only leaves out the neighbour joints: the frames beside it in its own row are
    // still welded to it, the frame above and the pole two cells off are not.
    for (const int32_t kind : {0, 1})
    {
        Contraption* contraption = MakeContraption();
        // The layout around the wide part at 0,0: in its row a frame at -2, frames at -1 and 1 and
        // a pole at 2; in the row above a pole at -2, a strut at -1 and a frame at 0.
        const auto place = [contraption, this](int32_t x, int32_t y, int32_t type, int32_t partKind)
        {
            ContraptionPart* part = Part(type, partKind);
            contraption->PlacePart(x, y, part, false);
            return part;
        };
        ContraptionPart* wide = place(0, 0, 32, kind);
        ContraptionPart* left = place(-1, 0, 5, 1);
        ContraptionPart* right = place(1, 0, 5, 1);
        ContraptionPart* above = place(0, 1, 5, 1);
        ContraptionPart* pole = place(2, 0, 14, 1);
        ContraptionPart* poleAbove = place(-2, 1, 20, 1);
        ContraptionPart* strut = place(-1, 1, 28, 1);
        ContraptionPart* farFrame = place(-2, 0, 5, 1);
        // Only the wide part is joined, so it has to be the first part of every record.
        wide->PrepareBody();
        contraption->JoinPart(wide);

        std::vector<ContraptionPart*> welded;
        for (const JointRecord& record : *contraption->get_Joints())
        {
            EXPECT_EQ(wide, record.partA) << "kind " << kind;
            EXPECT_TRUE(Managed::IsInstance<ZozezEngine::FixedJoint>(record.joint)) << "kind " << kind;
            welded.push_back(record.partB);
        }
        // With kind 1 the right frame appears twice, first for the neighbour joint and again for
        // the row's weld. With kind 0 only the two welds of the row remain, left before right.
        const std::vector<ContraptionPart*> expected =
            kind == 0 ? std::vector<ContraptionPart*>{left, right} : std::vector<ContraptionPart*>{right, left, right};
        EXPECT_EQ(expected, welded) << "kind " << kind;
        // Having a body does not mean being welded: neither this frame nor the pole is in the
        // expected list, yet both are prepared.
        EXPECT_NE(nullptr, above->get_Body()) << "the frame above is prepared, kind " << kind;
        EXPECT_NE(nullptr, pole->get_Body()) << "the pole two cells off is prepared, kind " << kind;
        // The poles two cells off and the parts of the row above pass through the wide part;
        // its welded frames and a frame two cells off still meet it.
        const auto pairFlags = [wide](ContraptionPart* other)
        {
            // The instance ID leads from the managed collider to the engine's own object, whose
            // shape the physics scene needs for its pair flags.
            auto* own = static_cast<::Collider*>(::Object::IDToPointer(wide->get_MainCollider()->GetInstanceID()));
            auto* theirs = static_cast<::Collider*>(::Object::IDToPointer(other->get_MainCollider()->GetInstanceID()));
            // With a shape missing, the answer has every bit set, so the checks for 0 below cannot
            // pass by accident.
            if (own->GetShape() == nullptr || theirs->GetShape() == nullptr)
                return ~0u;
            // The mask drops other flags of the pair, so only the question of passing through is
            // compared.
            return GetPhysicsScene()->GetShapePairFlags(*own->GetShape(), *theirs->GetShape()) & PhysicsKit::kPairIgnore;
        };
        EXPECT_EQ(PhysicsKit::kPairIgnore, pairFlags(pole)) << "kind " << kind;
        EXPECT_EQ(PhysicsKit::kPairIgnore, pairFlags(poleAbove)) << "kind " << kind;
        EXPECT_EQ(PhysicsKit::kPairIgnore, pairFlags(above)) << "kind " << kind;
        EXPECT_EQ(PhysicsKit::kPairIgnore, pairFlags(strut)) << "kind " << kind;
        // Ignoring is set pair by pair: this welded frame still collides with the wide part, and
        // so does the frame two cells off, although the pole at the same distance does not.
        EXPECT_EQ(0u, pairFlags(left)) << "kind " << kind;
        EXPECT_EQ(0u, pairFlags(farFrame)) << "kind " << kind;
    }
}
} // namespace ContraptionJointTests
