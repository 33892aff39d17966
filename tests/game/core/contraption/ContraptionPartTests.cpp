// The part base: rotated sides and their admission, turning toward a side, the rotate step,
// the hit test, activation by level state, overrides of the virtual operations, the
// collider copies, impacts and breaking off.

#include "tests/game/core/contraption/ContraptionTestSupport.h"
#include "tests/game/FieldOf.h"

#include "Runtime/Physics/Rigidbody.h"
#include "game/core/EffectPool.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/contraption/MarkerPart.h"
#include "managed/engine/Time.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Collision.h"
#include "tests/game/screens/ShippedData.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ContraptionPartTests
{
using ZozezEngine::Vector3;

// Builds parts and contraptions in a bare scene, sets up one situation and checks what a part
// answers or changes. Most tests walk a table of cases in which each row overwrites the inputs or
// makes a new part. Contact tests hand a part a Collision filled in by hand, so no physics step
// has to produce the hit. Played sounds and spawned effects are found as new children of their
// manager, which is why those tests take the child count before acting. Private state is reached
// through FieldOf. The last test needs no scene and reads the shipped JSON instead.
class PartTest : public ContraptionTest
{
};

// Side codes 1 to 4 name one side, counted from right through up and left to down, and a rotation
// is added to them: code 4 (down, direction 3) with rotation 3 gives 6, which wraps to 2, left. A
// flip mirrors right and left, so code 3 flipped admits right.
TEST_F(PartTest, RotatedSidesAdmitTheTurnedDirections)
{
    struct Case
    {
        int32_t sides, rotation;
        bool flipped;
        bool admits[4]; // right, up, left, down
    };
    // Code 5 is the right and left pair and code 6 the up and down pair. The pairs do not follow
    // the minus 4 reading of a diagonal: code 5 with rotation 1 admits up and down, yet with
    // rotation 5 it still admits right and left. Code 0 admits every side and code 7 none,
    // whatever the rotation.
    const Case cases[] = {
        {1, 0, false, {true, false, false, false}}, {1, 1, false, {false, true, false, false}},
        {1, 5, false, {false, true, false, false}}, // a diagonal acts as its code minus 4
        {1, 0, true, {false, false, true, false}},  {3, 0, true, {true, false, false, false}},
        {4, 3, false, {false, false, true, false}}, {5, 1, false, {false, true, false, true}},
        {5, 5, false, {true, false, true, false}},  {6, 3, false, {true, false, true, false}},
        {0, 2, true, {true, true, true, true}},     {7, 1, false, {false, false, false, false}},
    };
    ContraptionPart* part = Part(5);
    for (const Case& c : cases)
    {
        // The fields are written directly, without SetRotation or SetFlipped, so the answers have
        // to come from these three values and not from the part's transform. All three are set in
        // each row because one part serves the whole table.
        part->connectionSides = c.sides;
        part->rotation = c.rotation;
        part->flipped = c.flipped;
        for (int32_t d = 0; d < 4; ++d)
            EXPECT_EQ(c.admits[d], part->CanJoinOnSide(d))
                << "sides " << c.sides << " rotation " << c.rotation << " flipped " << c.flipped << " direction " << d;
    }
    // The last row left connectionSides at 7, so this also shows that the custom side is answered
    // separately from the joining sides. Custom side 2 is up, direction 1; rotation 1 moves it to
    // direction 2.
    part->customJointSide = 2;
    part->rotation = 1;
    part->flipped = false;
    EXPECT_TRUE(part->CanCustomJoinOnSide(2)) << "up turned a quarter is left";
}

TEST_F(PartTest, TurningTowardASideAndTheRotateStepFollowTheirTables)
{
    // The first argument is the side code the part has, the second the side code to face, and the
    // result is the number of quarter turns between them: from 1 to 3 is 2. A pair needs at most
    // one turn, so 5 already faces 1 but needs a quarter turn for 4. Code 0, or a target of 7,
    // asks for no turn.
    EXPECT_EQ(2, ContraptionPart::RotationForSide(1, 3));
    EXPECT_EQ(1, ContraptionPart::RotationForSide(6, 1));
    EXPECT_EQ(0, ContraptionPart::RotationForSide(5, 1));
    EXPECT_EQ(1, ContraptionPart::RotationForSide(5, 4));
    EXPECT_EQ(0, ContraptionPart::RotationForSide(0, 3));
    EXPECT_EQ(0, ContraptionPart::RotationForSide(6, 7));

    // A part turns its joining sides toward the target, or its custom joint side when it
    // joins on no side.
    struct Toward
    {
        int32_t sides, customSide, code, rotation;
    };
    // The custom side counts only in the rows with sides 7. In the last row the part joins
    // everywhere, so custom side 2 is ignored and the answer is 0, where sides 7 with the same
    // custom side and target gives 1.
    const Toward towards[] = {{1, 2, 3, 2}, {7, 2, 3, 1}, {7, 6, 1, 1}, {7, 7, 3, 0}, {0, 2, 3, 0}};
    ContraptionPart* turned = Part(5);
    for (const Toward& t : towards)
    {
        turned->connectionSides = t.sides;
        turned->customJointSide = t.customSide;
        EXPECT_EQ(t.rotation, turned->GetRotationToward(t.code)) << t.sides << "/" << t.customSide << " to " << t.code;
    }

    // Directions: the opposite, the sum of two, the unit vector (any other value is up).
    const int32_t opposite[5] = {2, 3, 0, 1, 0};
    const Vector3 unit[5] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, -1, 0), Vector3(0, 1, 0)};
    // The fifth round stands for a value outside 0 to 3. OppositeDirection gets 7 and falls back
    // to 0, while DirectionVector gets -1 and falls back to up, so the two have different
    // fallbacks.
    for (int32_t d = 0; d < 5; ++d)
    {
        EXPECT_EQ(opposite[d], ContraptionPart::OppositeDirection(d == 4 ? 7 : d)) << d;
        EXPECT_EQ(unit[d], ContraptionPart::DirectionVector(d == 4 ? -1 : d)) << d;
    }
    // Sums wrap round the circle: directions 3 + 2 make 5, one past the four directions, so 1.
    // Rotations 6 + 3 make 9 and also come back to 1.
    EXPECT_EQ(1, ContraptionPart::AddDirections(3, 2));
    EXPECT_EQ(1, ContraptionPart::AddRotations(6, 3));

    // Both tables are indexed by the starting code. The plain step lowers the angle by a quarter
    // turn, 0, 3, 2, 1 and back to 0, and takes a diagonal to the straight code 45 degrees below
    // it, such as 4 to 0.
    const int32_t plain[8] = {3, 0, 1, 2, 0, 1, 2, 3};
    // With diagonals allowed each step lowers the angle by 45 degrees, so the codes run 0, 7, 3,
    // 6, 2, 5, 1, 4 and back to 0. The code order is not the angle order, since 4 to 7 lie between
    // the straight ones.
    const int32_t diagonal[8] = {7, 4, 5, 6, 0, 1, 2, 3};
    ContraptionPart* part = Part(5);
    for (int32_t from = 0; from < 8; ++from)
    {
        part->diagonalRotation = false;
        // RotateStep changes the rotation it starts from, so the starting code has to be set again
        // before each of the two modes.
        part->SetRotation(from);
        part->RotateStep();
        EXPECT_EQ(plain[from], part->rotation) << from;
        part->diagonalRotation = true;
        part->SetRotation(from);
        part->RotateStep();
        EXPECT_EQ(diagonal[from], part->rotation) << from;
    }
    // The field is assigned directly so that the step itself meets the unknown code.
    // diagonalRotation is still true from the loop.
    part->rotation = 9;
    part->RotateStep();
    EXPECT_EQ(9, part->rotation) << "codes outside 0 to 7 set nothing";

    // Each code turns the part about the view axis by its angle, +x towards +y; any other
    // code leaves it unturned.
    const float degrees[][2] = {{0, 0},   {1, 90},  {2, 180}, {3, 270}, {4, 45},
                                {5, 135}, {6, 225}, {7, 315}, {8, 0},   {-1, 0}};
    // The order of the rows matters at the end: code 8 comes straight after 7, which left the part
    // at 315 degrees, and still expects angle 0. Unturned therefore means set back to the
    // identity, not left as it was.
    for (const auto& [code, angle] : degrees)
    {
        part->SetRotation(static_cast<int32_t>(code));
        const Vector3 right = part->get_transform()->get_right();
        // The expected right vector is the cosine and sine of the angle. For code 5, 135 degrees,
        // that is about (-0.707, 0.707, 0).
        const float radians = angle * 3.14159265F / 180.0F;
        EXPECT_NEAR(std::cos(radians), right.x, 1e-5F) << code;
        EXPECT_NEAR(std::sin(radians), right.y, 1e-5F) << code;
        EXPECT_NEAR(0.0F, right.z, 1e-5F) << code;
    }
    // A flip replaces the turn instead of adding to it. After the quarter turn the right vector's
    // x would be 0, but the flip makes it -1, and taking the flip back gives 1, so the quarter
    // turn is not restored.
    part->SetRotation(1);
    part->SetFlipped(true);
    EXPECT_NEAR(-1.0F, part->get_transform()->get_right().x, 1e-5F);
    EXPECT_TRUE(part->get_Flipped());
    part->SetFlipped(false);
    EXPECT_FALSE(part->get_Flipped());
    EXPECT_NEAR(1.0F, part->get_transform()->get_right().x, 1e-5F) << "unflipped: the identity";
}

// After a turn or flip a part whose joining sides face no joinable neighbour is turned towards
// one; a part that joins everywhere or nowhere keeps its rotation. The hook runs either way,
// and once more after the contraption's turn, which ends in the same check.
TEST_F(PartTest, AnOrientationChangeTurnsAPartWhoseSidesFaceNoNeighbourAndRunsTheHook)
{
    struct Case
    {
        int32_t sides;
        int32_t rotation; // after the change, from a quarter turn
        int32_t hooks;
    };
    // The only neighbour is the frame at x = -1, so the left side is the one that can join. Sides
    // 2 with rotation 1 already face it. Sides 1 with rotation 1 face up, and getting from code 1
    // to code 3 takes rotation 2.
    const Case cases[] = {
        {0, 1, 1}, // every side
        {7, 1, 1}, // no side
        {2, 1, 1}, // up, turned to the left: faces the frame
        {1, 2, 2}, // right, turned up: faces nothing, turned to the frame on the left
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sides);
        Contraption* contraption = MakeContraption();
        contraption->PlacePart(-1, 0, Part(5), false);
        auto* part = MakePart<SwitchablePart>(16, 2);
        part->connectionSides = c.sides;
        part->autoOrient = 1;
        contraption->PlacePart(0, 0, part, false);
        // The quarter turn is set after the placement, so each row starts the check from the same
        // rotation whatever placing the part did to it.
        part->SetRotation(1);
        static_cast<ContraptionPart*>(part)->AfterOrientationChanged();
        EXPECT_EQ(c.rotation, part->rotation);
        EXPECT_EQ(c.hooks, part->orientationHooks);
    }
}

// The part's position is taken with depth 0 and the point's as it is. The part stands at depth 7,
// yet a point at depth 5 straight in front of it is 5 units away, not 2.
TEST_F(PartTest, TheHitTestIgnoresThePartsDepthButNotThePointsDepth)
{
    ContraptionPart* part = Part(5);
    part->get_transform()->set_position(Vector3(2.0F, 3.0F, 7.0F));
    // The offset across the view is 0.4 here and 0.6 in the next check, on either side of the
    // radius of half a unit. Counting the part's depth would put both points more than 7 units
    // away.
    EXPECT_TRUE(part->IsHitAt(Vector3(2.4F, 3.0F, 0.0F)));
    EXPECT_FALSE(part->IsHitAt(Vector3(2.6F, 3.0F, 0.0F)));
    part->touchRadius = 4.9F;
    EXPECT_FALSE(part->IsHitAt(Vector3(2.0F, 3.0F, 5.0F))) << "a point in front at depth 5";
    // The limit is inclusive: a distance of exactly 5 with a radius of 5 is a hit, while 4.9 was a
    // miss.
    part->touchRadius = 5.0F;
    EXPECT_TRUE(part->IsHitAt(Vector3(2.0F, 3.0F, 5.0F)));
}

// Activate and ActivateAt share the same gate. With no level manager the gate is open; with one,
// only the running state lets a call through.
TEST_F(PartTest, ActivationReachesThePartOnlyWhileTheLevelRuns)
{
    auto* part = MakePart<SwitchablePart>(17);
    part->Activate();
    EXPECT_EQ(1, part->activations) << "without a level manager";
    LevelManager* level = MakeLevel(3, 5);
    // Building shows the design and resets from the template holder.
    level->contraptionProto = MakeContraption("design");
    level->templateHolder = Make("templates")->get_transform();
    // Each state receives one call of either kind, so a state that lets them through adds two. The
    // total of 3 is the one activation before the level existed plus two from a single state of
    // the five.
    for (int32_t state : {1, 10, 8, 7, 9})
    {
        level->SetGameState(state);
        part->ActivateAt(Vector3());
        part->Activate();
    }
    EXPECT_EQ(3, part->activations) << "state 7 is stored as 6: two activations";
}

// Release has the opposite gate to activation: it does nothing in the running state and lets the
// part go in the other states tried here.
TEST_F(PartTest, ReleaseLetsThePartGoExceptWhileTheLevelRuns)
{
    Contraption* contraption = MakeContraption();
    auto* released = MakePart<SwitchablePart>(17);
    auto* kept = MakePart<SwitchablePart>(17);
    // The facing is what the predicate below looks at. The other part keeps facing 0 and is the
    // only one it accepts.
    kept->facing = 2;
    contraption->PlacePart(0, 0, released, false);
    contraption->PlacePart(1, 0, kept, false);
    contraption->ReleaseParts([](ContraptionPart* part) { return part->GetFacing() == 0; });
    EXPECT_EQ(1, released->detaches) << "without a level manager";
    EXPECT_EQ(0, kept->detaches) << "the predicate refused it";
    EXPECT_EQ(0, released->activations) << "a release is no activation";
    // The level is made only now, because the checks above need a scene without a level manager.
    LevelManager* level = MakeLevel(3, 5);
    level->contraptionProto = MakeContraption("design");
    level->templateHolder = Make("templates")->get_transform();
    // States 1, 10 and 9 each add a detach to the one counted above, which makes 4. Release keeps
    // no memory of an earlier release, so each accepted call reaches the part again.
    for (int32_t state : {1, 10, 7, 9})
    {
        level->SetGameState(state);
        released->Release();
    }
    EXPECT_EQ(4, released->detaches) << "state 7 is stored as 6 and keeps the part";
}

// The parts are called through ContraptionPart pointers, so an answer that differs from the base's
// proves that the call was dispatched to the override. Asking the plain part the same question
// shows the default.
TEST_F(PartTest, CallsReachTheNearestOverrideAndDefaultsElsewhere)
{
    ContraptionPart* base = Part(5);
    ContraptionPart* holder = MakePart<HolderPart>(5);
    auto* switchable = MakePart<SwitchablePart>(17);
    switchable->facing = 3;
    switchable->powered = true;
    EXPECT_FALSE(base->CanHoldPart());
    EXPECT_TRUE(holder->CanHoldPart());
    EXPECT_TRUE(holder->IsSupport());
    EXPECT_FALSE(holder->CanBeEnabled());
    // The marker part answers the support query and keeps the base's other answers.
    ContraptionPart* marker = MakePart<MarkerPart>(5);
    EXPECT_TRUE(marker->IsSupport());
    EXPECT_FALSE(base->IsSupport());
    EXPECT_FALSE(marker->CanHoldPart());
    EXPECT_FALSE(marker->CanBeHeld());
    EXPECT_EQ(3, static_cast<ContraptionPart*>(switchable)->GetFacing());
    EXPECT_TRUE(static_cast<ContraptionPart*>(switchable)->CanBeEnabled());
    // SetEnabled is called on the base type and its effect read from the derived part's own field,
    // which shows that commands, and not only queries, reach the override.
    static_cast<ContraptionPart*>(switchable)->SetEnabled(true);
    EXPECT_TRUE(switchable->on);
    base->power = 2.0F;
    EXPECT_TRUE(base->IsPowered()) << "the base answers power above 0";
    base->jointStrength = 3;
    EXPECT_EQ(3, base->GetJointStrength());
}

// A part made without data: it joins kind-1 neighbours on every side, makes no joint of its
// own, weighs 1, is hit within half a unit and belongs to no group and no search yet.
TEST_F(PartTest, APartMadeWithoutDataStartsFromTheBaseDefaults)
{
    // The component is added directly instead of through the Part helper, so nothing fills its
    // fields and the constructor's values are what is read.
    auto* fresh = Make("fresh")->AddComponent<ContraptionPart>();
    EXPECT_EQ(2, fresh->GetConnectionKind());
    // These are the answers that side code 0 gives for joining and code 7 for the custom side:
    // every direction accepted for the first, none for the second.
    for (int32_t d = 0; d < 4; ++d)
    {
        EXPECT_TRUE(fresh->CanJoinOnSide(d)) << d;
        EXPECT_FALSE(fresh->CanCustomJoinOnSide(d)) << d;
    }
    EXPECT_EQ(-1, fresh->get_GroupIndex());
    EXPECT_EQ(-1, fresh->get_SearchMark());
    EXPECT_EQ(1.0F, fresh->mass);
    EXPECT_EQ(0.5F, fresh->touchRadius);
}

// The two mappings agree on some families and part on others. Types 2 and 11 fall under 1 and 9 in
// both, but type 25 keeps its own counter while its control category is 16.
TEST_F(PartTest, CounterTypesAndControlCategoriesMapTheirFamilies)
{
    const int32_t counters[][2] = {{2, 1}, {3, 1}, {11, 9}, {12, 9}, {25, 25}, {16, 16}, {30, 30}};
    for (const auto& pair : counters)
        EXPECT_EQ(pair[1], ContraptionPart::CounterType(pair[0])) << pair[0];
    const int32_t categories[][2] = {{2, 1}, {11, 9}, {25, 16}, {26, 16}, {16, 16}, {17, 17}};
    for (const auto& pair : categories)
        EXPECT_EQ(pair[1], PartControls::PartControlCategory(pair[0])) << pair[0];
}
// The form of a copy depends on the joints at the time. While a frame is joined to another frame
// its copy is a sphere; after the detach the same copy object carries the source's own shape.
TEST_F(PartTest, ColliderCopiesTakeTheSourceShapesAndAFrameJoinedToAFrameGetsSpheresUntilDetached)
{
    using namespace ZozezEngine;
    Contraption* contraption = MakeContraption();
    ContraptionPart* frame = Part(5);
    ContraptionPart* neighbour = Part(5);
    contraption->PlacePart(0, 0, frame, false);
    contraption->PlacePart(1, 0, neighbour, false);
    // The height differs from the other two sizes, so the box found after the detach can be
    // recognised as a copy of this one.
    static_cast<BoxCollider*>(frame->get_MainCollider())->set_size(Vector3(1.0F, 0.5F, 1.0F));
    GameObject* decoration = Make("decoration");
    decoration->set_layer(13); // one of the two layers without copies
    decoration->AddComponent<BoxCollider>();
    decoration->get_transform()->set_parent(frame->get_transform());
    // The joint has to exist before the copies are built, since it is what selects the sphere
    // form.
    contraption->CreateFixedJoint(frame, neighbour);

    frame->BuildColliderCopies(false);
    ASSERT_EQ(1, FieldOf<ContraptionPart::ColliderList*>(frame, "sourceColliders")->Count()) << "the decoration's collider is dropped";
    ASSERT_EQ(1, frame->get_ColliderCopies()->Count());
    Transform* copy = frame->get_ColliderCopies()->Get(0);
    EXPECT_EQ(ContraptionTests::kCopyLayer, copy->get_gameObject()->get_layer());
    EXPECT_EQ(frame->get_transform(), copy->get_parent());
    auto* sphere = copy->GetComponent<SphereCollider>();
    ASSERT_TRUE(IsAlive(sphere)) << "joined to another frame";
    EXPECT_FLOAT_EQ(0.5F, sphere->get_radius());
    EXPECT_EQ(nullptr, copy->GetComponent<BoxCollider>());

    // The detach swaps the collider component on the existing copy and adds no second copy, so the
    // transform taken above stays usable for the checks that follow.
    frame->OnDetached();
    RunGameFrame();
    ASSERT_EQ(1, frame->get_ColliderCopies()->Count()) << "copies are made once";
    EXPECT_FALSE(IsAlive(copy->GetComponent<SphereCollider>()));
    auto* box = copy->GetComponent<BoxCollider>();
    ASSERT_TRUE(IsAlive(box)) << "detached: the source's own shape";
    EXPECT_FLOAT_EQ(0.5F, box->get_size().y);

    // Another type copies a capsule with its centre, radius, height and direction.
    ContraptionPart* other = Part(8);
    contraption->PlacePart(3, 0, other, false);
    GameObject* round = Make("round");
    auto* capsule = round->AddComponent<CapsuleCollider>();
    // The radius, height, direction and centre all get different values, so a copy that mixed two
    // of them up would fail one of the comparisons below.
    capsule->set_radius(0.3F);
    capsule->set_height(1.5F);
    capsule->set_direction(0);
    capsule->set_center(Vector3(0.1F, 0.0F, 0.0F));
    round->get_transform()->set_parent(other->get_transform());
    GameObject* hidden = Make("hidden");
    hidden->AddComponent<BoxCollider>();
    hidden->get_transform()->set_parent(other->get_transform());
    hidden->SetActive(false);
    other->BuildColliderCopies(false);
    // Index 0 is left for the part's own collider, 1 is the capsule child and 2 the inactive
    // child, in the order in which the children were attached. The two Get calls below depend on
    // that order.
    ASSERT_EQ(3, other->get_ColliderCopies()->Count()) << "an inactive child's collider is copied too";
    EXPECT_TRUE(IsAlive(other->get_ColliderCopies()->Get(2)->GetComponent<BoxCollider>()));
    auto* copied = other->get_ColliderCopies()->Get(1)->GetComponent<CapsuleCollider>();
    ASSERT_TRUE(IsAlive(copied));
    EXPECT_FLOAT_EQ(0.3F, copied->get_radius());
    EXPECT_FLOAT_EQ(1.5F, copied->get_height());
    EXPECT_EQ(0, copied->get_direction());
    EXPECT_FLOAT_EQ(0.1F, copied->get_center().x);
}
// A part goes without copies when it is enclosed or when the level has them off; either reason is
// enough. The always-copied type is tried with both reasons at once and still gets its copies.
TEST_F(PartTest, CopiesAreSkippedForEnclosedPartsAndWhenTheLevelTurnsThemOffButNeverForTheAlwaysCopiedType)
{
    ContraptionPart* enclosure = Part(8);
    struct Case
    {
        const char* what;
        int32_t type;
        bool enclosed;
        int level; // 0: no level manager, 1: copies on, 2: copies off
        bool skipped;
    };
    const Case cases[] = {
        {"a free part without a level", 8, false, 0, false},
        {"an enclosed part without a level", 8, true, 0, true},
        {"a free part, copies on", 8, false, 1, false},
        {"an enclosed part, copies on", 8, true, 1, true},
        {"a free part, copies off", 8, false, 2, true},
        {"the always-copied type, enclosed and copies off", ContraptionPart::kTypeAlwaysCopied, true, 2, false},
    };
    // The level is made at the first row that asks for one and then stays for the rest of the
    // test. Rows with level 0 must therefore stay at the top of the table, or they would run with
    // a level present.
    LevelManager* level = nullptr;
    for (const Case& c : cases)
    {
        if (c.level != 0 && level == nullptr)
            level = MakeLevel(3, 5);
        if (level != nullptr)
            level->useColliderCopies = c.level == 1;
        // Each row needs a new part, because copies are built once and an earlier row's list would
        // still be there.
        ContraptionPart* part = Part(c.type);
        // Holding a part makes the holder its enclosing part.
        if (c.enclosed)
            enclosure->SetEnclosedPart(part);
        EXPECT_EQ(c.enclosed ? enclosure : nullptr, part->get_EnclosingPart()) << c.what;
        EXPECT_EQ(c.skipped, part->SkipColliderCopies()) << c.what;
        part->BuildColliderCopies(false);
        // A skipped part has no list at all, not an empty one, so code that reads the copies has
        // to allow for null.
        EXPECT_EQ(c.skipped, part->get_ColliderCopies() == nullptr) << c.what;
    }
}

TEST_F(PartTest, BrokenOffDebrisIsTheFramesOrTheOthersEffectTurnedAboutTheViewAxisWithinThirtyDegrees)
{
    using namespace ZozezEngine;
    auto* pool = Make("pool")->AddComponent<EffectPool>();
    GameObject* frameDebris = Make("frame debris");
    GameObject* otherDebris = Make("other debris");
    frameDebris->AddComponent<ZozezEngine::ParticleSystem>();
    otherDebris->AddComponent<ZozezEngine::ParticleSystem>();
    m_Data->debrisEffectA = frameDebris;
    m_Data->debrisEffectB = otherDebris;

    struct Case
    {
        int32_t type;
        const char* debris;
    };
    // An instance carries its template's name with (Clone) added, which tells the two effects
    // apart. Types 5 and 10 share the frame debris, so it runs four times here; the other debris
    // runs twice and once more for the falling part. Both stay within the pool's five, a limit to
    // keep in mind when adding rows.
    const Case cases[] = {{5, "frame debris(Clone)"}, {10, "frame debris(Clone)"}, {8, "other debris(Clone)"}};
    std::vector<float> angles;
    // Two bursts each: the pool runs at most five of one effect.
    for (const Case& c : cases)
        for (int i = 0; i < 2; ++i)
        {
            // A new burst is appended to the pool's children, so the count taken before the call
            // is also the index of the burst it adds.
            const int32_t before = pool->get_transform()->get_childCount();
            Part(c.type)->BreakOffEffects(Vector3(), true);
            ASSERT_EQ(before + 1, pool->get_transform()->get_childCount()) << "type " << c.type;
            Transform* burst = pool->get_transform()->GetChild(before);
            EXPECT_EQ(c.debris, Managed::ToUtf8(burst->get_gameObject()->get_name())) << "type " << c.type;
            const Vector3 euler = burst->get_rotation().get_eulerAngles();
            EXPECT_NEAR(0.0F, euler.x, 1e-3F);
            EXPECT_NEAR(0.0F, euler.y, 1e-3F);
            // Euler angles are read back between 0 and 360, so a turn of -20 degrees arrives as
            // 340. Taking off 360 above 180 restores the sign before the size is compared.
            const float angle = euler.z > 180.0F ? euler.z - 360.0F : euler.z;
            EXPECT_LE(std::fabs(angle), 30.0F + 1e-3F) << "type " << c.type;
            angles.push_back(angle);
        }
    // Six bursts drawn from a range of 60 degrees should differ by more than one degree. A fixed
    // turn would pass the limit above and fail only here.
    EXPECT_GT(*std::max_element(angles.begin(), angles.end()) - *std::min_element(angles.begin(), angles.end()), 1.0F)
        << "a random turn for each burst";

    // The burst shows two units behind the part's motion and ten towards the view.
    ContraptionPart* falling = Part(8);
    falling->get_transform()->set_position(Vector3(3.0F, 4.0F, 0.0F));
    falling->PrepareBody(); // no frame runs: the velocity set below stays
    falling->get_Body()->set_velocity(Vector3(0.0F, -5.0F, 0.0F));
    const int32_t before = pool->get_transform()->get_childCount();
    falling->BreakOffEffects(Vector3(), true);
    ASSERT_EQ(before + 1, pool->get_transform()->get_childCount());
    // The part moves straight down, so behind it is up: 4 + 2 = 6. The speed of 5 does not scale
    // the distance, only the direction counts. The depth goes from 0 to -10.
    EXPECT_EQ(Vector3(3.0F, 6.0F, -10.0F), pool->get_transform()->GetChild(before)->get_position());
}
// The material kind picks the list and the effects flag decides whether anything plays. This test
// makes no effect pool, since only the sound is looked at.
TEST_F(PartTest, ABreakWithEffectsPlaysTheBreakClipOfThePartsMaterialWhereThePartIs)
{
    using namespace ZozezEngine;
    auto* sounds = Make("sound")->AddComponent<SoundManager>();
    m_Data->breakSoundsA = MakeSoundList("break A");
    m_Data->breakSoundsB = MakeSoundList("break B");
    struct Case
    {
        int32_t kind;
        bool effects;
        const char* clip; // nullptr: nothing plays
    };
    // The last row repeats kind 1 with the effects off, so its silence can only come from the
    // flag. Kind 0 is silent although effects are on, because it has no list.
    const Case cases[] = {{1, true, "break A"}, {2, true, "break B"}, {0, true, nullptr}, {1, false, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.kind) + (c.effects ? " with effects" : " without effects"));
        ContraptionPart* part = Part(8);
        part->materialKind = c.kind;
        part->get_transform()->set_position(Vector3(3.0F, 4.0F, 0.0F));
        const int32_t before = sounds->get_transform()->get_childCount();
        part->BreakOffEffects(Vector3(), c.effects);
        if (c.clip == nullptr)
        {
            EXPECT_EQ(before, sounds->get_transform()->get_childCount());
            continue;
        }
        ASSERT_EQ(before + 1, sounds->get_transform()->get_childCount());
        auto* source = sounds->get_transform()->GetChild(before)->GetComponent<AudioSource>();
        EXPECT_EQ(c.clip, Managed::ToUtf8(source->get_clip()->get_name()));
        EXPECT_EQ(Vector3(3.0F, 4.0F, 0.0F), source->get_transform()->get_position());
    }
}

// A contact's strength is the relative velocity along its normal, and the strongest contact
// decides the clip, its volume and its place.
TEST_F(PartTest, AnImpactPlaysTheLightOrHeavyClipOfThePartsMaterialByItsStrongestContact)
{
    using namespace ZozezEngine;
    auto* sounds = Make("sound")->AddComponent<SoundManager>();
    GiveImpactSounds(m_Data);
    GameObject* wall = Make("wall");
    wall->AddComponent<BoxCollider>();
    ContraptionPart* neighbour = Part(8);
    neighbour->set_GroupIndex(1);
    // A head-on contact and a glancing one at (1, 2, 0); each list plays once here, so the
    // sound manager's repeat guard never hides a clip.
    const auto hit = [](ZozezEngine::Collider* collider, float speed)
    {
        // The velocity runs along y. The first contact's normal is x, so its strength is 0; the
        // second's is y, so its strength is the full speed. The strongest contact is deliberately
        // not the first, which lets the position check tell the two apart.
        auto* collision = Managed::New<Collision>();
        collision->m_RelativeVelocity = Vector3(0.0F, speed, 0.0F);
        collision->m_Collider = collider;
        collision->m_Contacts = Managed::Array<ContactPoint>::New(2);
        (*collision->m_Contacts)[0].m_Normal = Vector3(1.0F, 0.0F, 0.0F);
        (*collision->m_Contacts)[1].m_Normal = Vector3(0.0F, 1.0F, 0.0F);
        (*collision->m_Contacts)[1].m_Point = Vector3(1.0F, 2.0F, 0.0F);
        return collision;
    };
    struct Case
    {
        const char* what;
        int32_t kind;
        float speed;
        bool sameGroup;
        const char* clip;
        float volume;
    };
    // The strength must exceed 2.5 to be heard and exceed 8 to count as heavy; both limits
    // themselves belong to the lower side. The light volumes lie on (strength - 2) / 8, so 3 gives
    // 0.125 and 8 gives 0.75, while the heavy rows play at full volume.
    const Case cases[] = {
        {"just below the least speed", 1, 2.49F, false, nullptr, 0.0F},
        {"a strength of exactly 2.5", 1, 2.5F, false, nullptr, 0.0F},
        {"a strength of 8 is still light", 1, 8.0F, false, "light A", 0.75F},
        {"above 8 heavy", 1, 8.5F, false, "heavy A", 1.0F},
        {"no lists for kind 0", 0, 9.0F, false, nullptr, 0.0F},
        {"a part of the same group", 2, 9.0F, true, nullptr, 0.0F},
        {"kind 2 has its own lists", 2, 9.0F, false, "heavy B", 1.0F},
        {"light at 3", 2, 3.0F, false, "light B", 0.125F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ContraptionPart* part = Part(8);
        part->materialKind = c.kind;
        // The neighbour is in group 1, so group 1 makes the two parts members of the same group
        // and group 0 keeps them apart. The wall belongs to no part.
        part->set_GroupIndex(c.sameGroup ? 1 : 0);
        const int32_t before = sounds->get_transform()->get_childCount();
        part->OnCollisionEnter(hit(c.sameGroup ? neighbour->get_MainCollider() : wall->GetComponent<ZozezEngine::Collider>(), c.speed));
        const int32_t played = sounds->get_transform()->get_childCount() - before;
        if (c.clip == nullptr)
        {
            EXPECT_EQ(0, played);
            continue;
        }
        ASSERT_EQ(1, played);
        auto* source = sounds->get_transform()->GetChild(before)->GetComponent<AudioSource>();
        EXPECT_EQ(c.clip, Managed::ToUtf8(source->get_clip()->get_name()));
        EXPECT_FLOAT_EQ(c.volume, source->get_volume());
        EXPECT_EQ(Vector3(1.0F, 2.0F, 0.0F), source->get_transform()->get_position()) << "at the strongest contact";
    }
}

TEST_F(PartTest, ARunsBodyIsFrozenInDepthWithTheRunsDragsAndTakesThePartAndItsChildrenToThePlayLayer)
{
    using namespace ZozezEngine;
    ContraptionPart* part = Part(8);
    // A mass other than the base default of 1 shows that the body takes its mass from the part.
    part->mass = 2.5F;
    GameObject* child = Make("child");
    child->get_transform()->set_parent(part->get_transform());
    GameObject* grandchild = Make("grandchild");
    grandchild->get_transform()->set_parent(child->get_transform());
    part->PrepareBody();

    ZozezEngine::Rigidbody* body = part->get_Body();
    ASSERT_TRUE(IsAlive(body));
    EXPECT_EQ(body, part->GetComponent<ZozezEngine::Rigidbody>());
    EXPECT_EQ(56, static_cast<int32_t>(body->get_constraints()));
    EXPECT_FLOAT_EQ(2.5F, body->get_mass());
    EXPECT_FLOAT_EQ(0.2F, body->get_drag());
    // Angular drag, gravity and interpolation are read from the native body, which is found
    // through the instance ID of its managed object.
    const auto* native = static_cast<::Rigidbody*>(::Object::IDToPointer(body->GetInstanceID()));
    EXPECT_FLOAT_EQ(0.05F, native->GetAngularDrag());
    EXPECT_TRUE(native->GetUseGravity());
    EXPECT_EQ(1, static_cast<int>(native->GetInterpolation())) << "interpolate";
    EXPECT_EQ(ContraptionTests::kPlayLayer, part->get_gameObject()->get_layer());
    EXPECT_EQ(ContraptionTests::kPlayLayer, child->get_layer());
    EXPECT_EQ(0, grandchild->get_layer()) << "only the direct children";

    // A part on neither the part nor the play layer stays where it is.
    ContraptionPart* apart = Part(8);
    apart->get_gameObject()->set_layer(ContraptionTests::kNoTouchLayer);
    apart->PrepareBody();
    EXPECT_EQ(ContraptionTests::kNoTouchLayer, apart->get_gameObject()->get_layer());
}

// A hit on an impact-tagged collider: an impact effect at most every 0.25 s over all parts,
// and a break once the body's speed into the contact passes the part's break speed.
TEST_F(PartTest, AnImpactAboveTheBreakSpeedBreaksThePartOffOnceAndNeverWithoutABreakSpeed)
{
    using namespace ZozezEngine;
    EffectPool* pool = nullptr;
    m_Data->impactEffect = Make("spark");
    m_Data->impactEffect->AddComponent<ZozezEngine::ParticleSystem>();
    m_Data->debrisEffectB = Make("debris");
    m_Data->debrisEffectB->AddComponent<ZozezEngine::ParticleSystem>();
    GameObject* wall = Make("wall");
    wall->AddComponent<BoxCollider>();
    wall->set_tag(Managed::NewString(ContraptionNames::kImpactTag));
    // Unlike the helper for the impact sounds, this one sets no relative velocity. The break is
    // judged by the body's own velocity along the contact normal, which each part below is given
    // as 5 along x.
    const auto hitOn = [](ZozezEngine::Collider* collider)
    {
        auto* collision = Managed::New<Collision>();
        collision->m_Collider = collider;
        collision->m_Contacts = Managed::Array<ContactPoint>::New(1);
        (*collision->m_Contacts)[0].m_Normal = Vector3(1.0F, 0.0F, 0.0F);
        (*collision->m_Contacts)[0].m_OtherCollider = collider;
        return collision;
    };
    const auto hit = [&] { return hitOn(wall->GetComponent<ZozezEngine::Collider>()); };
    // The lambda captures the pool variable by reference, so it counts in the current pool even
    // after a row has replaced it.
    const auto spawned = [&](const char* name)
    {
        int count = 0;
        for (int32_t i = 0; i < pool->get_transform()->get_childCount(); ++i)
            count += Managed::ToUtf8(pool->get_transform()->GetChild(i)->get_gameObject()->get_name()) == name;
        return count;
    };
    struct Case
    {
        const char* what;
        float breakSpeed;
        int debris;
    };
    // The speed into the contact is 5 throughout. A break speed of 6 is not reached and 3 is
    // passed, while 0 means that the part never breaks on impact, not that any touch breaks it.
    const Case cases[] = {
        {"no break speed", 0.0F, 0},
        {"slower than the break speed", 6.0F, 0},
        {"faster: breaks once", 3.0F, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A pool of its own: a pool runs at most five of one effect.
        if (pool != nullptr)
            ZozezEngine::Object::DestroyImmediate(pool->get_gameObject());
        pool = Make("pool")->AddComponent<EffectPool>();
        ContraptionPart* part = Part(8);
        part->breakImpactSpeed = c.breakSpeed;
        part->PrepareBody();
        part->get_Body()->set_velocity(Vector3(5.0F, 0.0F, 0.0F));
        for (int i = 0; i < 2; ++i)
        {
            // The time of the last effect is static and shared by all parts, so it is moved far
            // into the past before each of these two hits. Without that the second hit, at the
            // same game time, would show no spark.
            ContraptionPart::lastImpactEffectTime = -100.0F;
            part->OnCollisionEnter(hit());
        }
        part->OnCollisionEnter(hit()); // within 0.25 s of the last effect
        // Three hits give two sparks, since the third finds the time just set by the second. In
        // the breaking row they also give a single debris burst, because a part that is already
        // broken does not break again.
        EXPECT_EQ(2, spawned("spark(Clone)"));
        // Child 0 has to be a spark in the breaking row as well, so the spark must be spawned
        // before the debris of the same hit.
        EXPECT_EQ(part->get_transform()->get_position() - Vector3(0.0F, 0.0F, 1.0F),
                  pool->get_transform()->GetChild(0)->get_position())
            << "the spark shows one unit in front of the part";
        EXPECT_EQ(c.debris, spawned("debris(Clone)"));
        EXPECT_EQ(c.debris == 1, part->get_Broken());
    }

    // An impact-tagged part of the same group: no effect and no break.
    ContraptionPart* part = Part(8);
    // Everything but the group would allow an effect and a break: the speed of 5 passes 3, the
    // other collider has the impact tag, and the effect time is reset below.
    part->breakImpactSpeed = 3.0F;
    part->set_GroupIndex(0);
    part->PrepareBody();
    part->get_Body()->set_velocity(Vector3(5.0F, 0.0F, 0.0F));
    ContraptionPart* neighbour = Part(8);
    neighbour->set_GroupIndex(0);
    neighbour->get_MainCollider()->get_gameObject()->set_tag(Managed::NewString(ContraptionNames::kImpactTag));
    ContraptionPart::lastImpactEffectTime = -100.0F;
    // The pool of the last row is still in use and holds two sparks, so the check compares counts
    // instead of expecting none.
    const int sparks = spawned("spark(Clone)");
    part->OnCollisionEnter(hitOn(neighbour->get_MainCollider()));
    EXPECT_EQ(sparks, spawned("spark(Clone)"));
    EXPECT_FALSE(part->get_Broken());
}

TEST_F(PartTest, ABreakOffLetsGoOfThePartsOwnJointsAndRebuildsItsCopiesDetached)
{
    using namespace ZozezEngine;
    // Four frames in a row, each welded to the next; the second one breaks off.
    Contraption* contraption = MakeContraption();
    std::vector<ContraptionPart*> frames;
    for (int32_t x = 0; x < 4; ++x)
    {
        frames.push_back(Part(5));
        contraption->PlacePart(x, 0, frames.back(), false);
    }
    for (int32_t i = 0; i < 3; ++i)
        contraption->CreateFixedJoint(frames[i], frames[i + 1]);
    // The welds are 0-1, 1-2 and 2-3. Breaking frame 1 takes away the first two, so the record
    // left must start at frame 2.
    ContraptionPart* breaking = frames[1];
    // The copies are built while the welds exist, so that they begin as spheres and the change to
    // the detached form can be seen.
    breaking->BuildColliderCopies(false);
    Transform* copy = breaking->get_ColliderCopies()->Get(0);
    ASSERT_TRUE(IsAlive(copy->GetComponent<SphereCollider>())) << "joined to frames";

    breaking->BreakOff();
    EXPECT_FALSE(IsAlive(copy->GetComponent<SphereCollider>()));
    EXPECT_TRUE(IsAlive(copy->GetComponent<BoxCollider>())) << "the detached form: the source's own shape";
    // The copies have already changed by the time BreakOff returns; the joint records and joint
    // components are looked at only after a frame has run.
    RunGameFrame();
    Contraption::JointList* joints = contraption->get_Joints();
    ASSERT_EQ(1, joints->Count()) << "the records of the broken part's two joints are dropped";
    EXPECT_EQ(frames[2], joints->Get(0).partA);
    EXPECT_TRUE(IsAlive(joints->Get(0).joint)) << "the other parts keep their joint";
    EXPECT_EQ(1, frames[0]->get_gameObject()->GetComponents(TypeOf<FixedJoint>())->Length() +
                     breaking->get_gameObject()->GetComponents(TypeOf<FixedJoint>())->Length() +
                     frames[2]->get_gameObject()->GetComponents(TypeOf<FixedJoint>())->Length())
        << "only the third frame's weld to the fourth is left";
}

// On a slide surface the volume follows the speed; once off it, the volume follows the time since
// the last ground contact.
TEST_F(PartTest, TheSlideSoundFollowsTheSpeedOnASlideAndFadesOutAfterTheLastGroundContact)
{
    using namespace ZozezEngine;
    Make("sound")->AddComponent<SoundManager>();
    m_Data->slideSounds = MakeSoundList("slide");
    ContraptionPart* part = Part(8);
    part->PrepareBody(); // no frame runs: the velocities set below stay
    // These are references into the part, so they show what each UpdateSound changes, and writing
    // to them sets the part's state without any real contact.
    auto& onSlide = FieldOf<bool>(part, "onSlideSurface");
    auto& slideSound = FieldOf<AudioSource*>(part, "slideSound");
    auto& lastGround = FieldOf<float>(part, "lastGroundContactTime");

    onSlide = true;
    part->get_Body()->set_velocity(Vector3(0.9F, 0.0F, 0.0F));
    part->UpdateSound();
    EXPECT_EQ(nullptr, slideSound) << "too slow to slide";

    // The direction of motion does not matter, a fall at 4 is enough to start the sound. The
    // volume rises from 0.1 at speed 4 to 0.25 at speed 30, less than in proportion, which would
    // give 0.75.
    part->get_Body()->set_velocity(Vector3(0.0F, -4.0F, 0.0F));
    part->UpdateSound();
    ASSERT_TRUE(IsAlive(slideSound));
    EXPECT_EQ(part->get_transform(), slideSound->get_transform()->get_parent());
    EXPECT_FLOAT_EQ(0.1F, slideSound->get_volume());
    AudioSource* first = slideSound;
    part->get_Body()->set_velocity(Vector3(30.0F, 0.0F, 0.0F));
    part->UpdateSound();
    EXPECT_EQ(first, slideSound) << "one source while sliding";
    EXPECT_FLOAT_EQ(0.25F, slideSound->get_volume());

    // The body keeps its speed of 30, so the fade below comes from leaving the surface and not
    // from slowing down.
    onSlide = false;
    const float now = ZozezEngine::Time::get_time();
    // The fade is linear over 0.3 s: after 0.15 s half is left, 0.25 * (1 - 0.15 / 0.3) = 0.125.
    // Later times stay at 0 instead of going negative, and the source is kept although it is
    // silent.
    const float expected[][2] = {{0.0F, 0.25F}, {0.15F, 0.125F}, {0.3F, 0.0F}, {0.35F, 0.0F}, {0.5F, 0.0F}};
    for (const auto& [since, volume] : expected)
    {
        // The contact time is moved back instead of letting frames pass, because a frame would
        // also move the body.
        lastGround = now - since;
        part->UpdateSound();
        EXPECT_NEAR(volume, slideSound->get_volume(), 1e-4F) << since << " s after the last ground contact";
    }
}

// Ground by layer or tag: a touch marks the part on the ground, and only a part of a group
// linked to the central part records the time and asks for the swing reset; leaving clears
// the marks. Resting on the ground layer renews the part's and its group's ground time, on
// the surface layer its surface time.
TEST_F(PartTest, GroundContactsFollowTheCollisionMessagesAndCountForTheCentralPartsGroups)
{
    using namespace ZozezEngine;
    // Game time has to be above 0 before the contacts, since 0 serves below as the mark for a time
    // that was not recorded.
    RunGameFrame(0.2);
    Contraption* contraption = MakeContraption();
    ContraptionPart* central = Part(10);
    ContraptionPart* joined = Part(5);
    ContraptionPart* loose = Part(5);
    contraption->PlacePart(0, 0, central, false);
    contraption->PlacePart(1, 0, joined, false);
    contraption->PlacePart(5, 0, loose, false);
    // The joint is recorded without a joint object. The record is enough for the search to put the
    // two parts into one group, while the part at x = 5 ends up in another.
    contraption->RecordJoint(central, joined, nullptr);
    FieldOf<ContraptionPart*>(contraption, "centralPart") = central; // as the run start finds it
    contraption->RunSearchToEnd();
    ASSERT_NE(joined->get_GroupIndex(), loose->get_GroupIndex());

    GameObject* groundLayer = MakeGround(Vector3(0.0F, -50.0F, 0.0F), Vector3(1.0F, 1.0F, 1.0F), 0.0F);
    // Removing the tag leaves the layer as the only thing that marks this object as ground. The
    // next object has only the tag, so each way of recognising ground is tried alone.
    groundLayer->set_tag(Managed::NewString("Untagged"));
    GameObject* groundTag = Make("tagged ground");
    groundTag->AddComponent<BoxCollider>();
    groundTag->set_tag(Managed::NewString(ContraptionNames::kGroundTag));
    GameObject* surface = Make("surface");
    surface->AddComponent<BoxCollider>();
    surface->set_layer(ContraptionTests::kSurfaceLayer);
    const auto touch = [](GameObject* other)
    {
        auto* collision = Managed::New<Collision>();
        collision->m_Collider = other->GetComponent<ZozezEngine::Collider>();
        // An empty contact list leaves no contact to rate for strength, so only the ground
        // handling has something to work on.
        collision->m_Contacts = Managed::Array<ContactPoint>::New(0);
        return collision;
    };
    const float now = ZozezEngine::Time::get_time();
    ASSERT_GT(now, 0.0F);
    auto& swingReset = FieldOf<bool>(contraption, "swingReset");
    const auto groundTime = [](ContraptionPart* part) { return FieldOf<float>(part, "lastGroundContactTime"); };

    for (GameObject* ground : {groundLayer, groundTag})
    {
        SCOPED_TRACE(Managed::ToUtf8(ground->get_name()));
        for (ContraptionPart* part : {joined, loose})
        {
            FieldOf<bool>(part, "touchingGround") = false;
            FieldOf<float>(part, "lastGroundContactTime") = 0.0F;
        }
        // The loose part touches first, while the flag is still clear. If the joined part came
        // first, its request would hide whether the loose one had made one too.
        swingReset = false;
        loose->OnCollisionEnter(touch(ground));
        EXPECT_TRUE(FieldOf<bool>(loose, "touchingGround"));
        EXPECT_EQ(0.0F, groundTime(loose)) << "not linked to the central part";
        EXPECT_FALSE(swingReset);
        joined->OnCollisionEnter(touch(ground));
        EXPECT_TRUE(FieldOf<bool>(joined, "touchingGround"));
        EXPECT_EQ(now, groundTime(joined));
        EXPECT_TRUE(swingReset);
        // The slide mark is set by hand so that leaving the ground has something to clear.
        FieldOf<bool>(joined, "onSlideSurface") = true;
        joined->OnCollisionExit(touch(ground));
        EXPECT_FALSE(FieldOf<bool>(joined, "touchingGround"));
        EXPECT_FALSE(FieldOf<bool>(joined, "onSlideSurface"));
    }

    FieldOf<float>(loose, "lastGroundContactTime") = 0.0F;
    // Resting has different rules from touching: the tag does not count, but the part need not be
    // linked to the central part. The ground layer therefore renews the loose part's time and its
    // group's.
    loose->OnCollisionStay(touch(groundTag));
    EXPECT_EQ(0.0F, groundTime(loose)) << "resting counts the ground layer only";
    EXPECT_EQ(0.0F, contraption->GetGroupTime(loose->get_GroupIndex()));
    loose->OnCollisionStay(touch(groundLayer));
    EXPECT_EQ(now, groundTime(loose));
    EXPECT_EQ(now, contraption->GetGroupTime(loose->get_GroupIndex()));
    // The joined part recorded its own ground time when it touched, yet its group's time is still
    // 0: a touch does not renew the group's time, only resting does.
    EXPECT_EQ(0.0F, contraption->GetGroupTime(joined->get_GroupIndex()));
    loose->OnCollisionStay(touch(surface));
    EXPECT_EQ(now, FieldOf<float>(loose, "lastSurfaceContactTime"));
}

// Checks the data and not the code: each list the parts play from must be filled and each entry
// must name an existing audio source with the right loop setting.
TEST(ShippedPartSoundsTest, TheGameDataFillsEverySoundListThePartsPlay)
{
    const JsonKit::Value start = ScreenTests::ReadShippedJson("scenes/StartScene.json");
    const JsonKit::Value audio = ScreenTests::ReadShippedJson("assets/audio/LevelSounds.json");
    const JsonKit::Value* data = nullptr;
    // The game data is recognised by having a slideSounds field, not by its name or its place
    // among the objects.
    for (const JsonKit::Value& object : start.Find("objects")->items)
        if (const JsonKit::Value* fields = object.Find("fields"); fields != nullptr && fields->Find("slideSounds") != nullptr)
            data = fields;
    ASSERT_NE(nullptr, data) << "the game data lists the slide sounds";
    // A reference is an object's id followed by /AudioSource. The result is that source's loop
    // value, or -1 when nothing matches, which equals neither expected value, so a dangling
    // reference fails the check as well.
    const auto loops = [&audio](const std::string& reference) -> int
    {
        for (const JsonKit::Value& object : audio.Find("objects")->items)
            if (const JsonKit::Value* id = object.Find("id"); id != nullptr && reference == id->text + "/AudioSource")
                for (const JsonKit::Value& component : object.Find("components")->items)
                    if (component.Find("class")->text == "AudioSource")
                        return component.Find("fields")->Find("m_Loop")->integer;
        return -1;
    };
    for (const char* name : {"lightImpactSoundsA", "heavyImpactSoundsA", "breakSoundsA", "lightImpactSoundsB",
                             "heavyImpactSoundsB", "breakSoundsB", "dragImpactSounds", "slideSounds"})
    {
        SCOPED_TRACE(name);
        const JsonKit::Value* listed = data->Find(name);
        ASSERT_NE(nullptr, listed);
        // An empty list would pass the loop below without a single check, so it is ruled out
        // first.
        ASSERT_FALSE(listed->items.empty());
        for (const JsonKit::Value& reference : listed->items)
            EXPECT_EQ(std::string(name) == "slideSounds" ? 1 : 0, loops(reference.text))
                << reference.text << ": a shipped source, looping only for the slide";
    }
}
} // namespace ContraptionPartTests
