// The same scene made again in one process plays the same, bit for bit, whatever came
// before it: a heap whose blocks come back in another order, an earlier scene of the kit,
// an earlier scene of the same kit (a level loaded again) or the same bodies and joints made,
// stepped and released in the same scene before (a retry); and the blocks released records leave.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physicskit/D6Joint.h"
#include "platform/physicskit/RevoluteJoint.h"
#include "platform/physicskit/detail/KeptBlocks.h"
#include "tests/platform/physicskit/KitFixture.h"
#include "tests/support/AllocationCount.h"

namespace
{

using namespace KitTest;

struct Made
{
    std::vector<Actor*> bodies;
    std::vector<Joint*> joints;
};

using Builder = Made (*)(KitWorld&);

// Twenty boxes falling into columns of five.
Made MakeStacks(KitWorld& world)
{
    Made made;
    for (const Vec3& p : StackPositions(20, 5))
        made.bodies.push_back(world.AddBox({p.x + 0.05f * float(int(p.y) % 3), p.y - 1.9f, p.z}));
    return made;
}

// Two carts rolling down a slope side by side: frames of three boxes locked together, on two
// motored sphere wheels each, and a loose box on the first cart's frame.
Made MakeCarts(KitWorld& world)
{
    Made made;
    for (int cart = 0; cart < 2; ++cart)
    {
        const float x = -10.0f + 6.0f * float(cart);
        const float y = 2.0f + 0.3f * float(cart);
        const size_t first = made.bodies.size();
        for (int i = 0; i < 3; ++i)
            made.bodies.push_back(world.AddBox({x + float(i), y, 0.0f}));
        for (size_t i = first; i + 1 < first + 3; ++i)
        {
            D6JointDesc desc;
            desc.actor[0] = made.bodies[i];
            desc.actor[1] = made.bodies[i + 1];
            desc.localAnchor[0] = {0.5f, 0.0f, 0.0f};
            desc.localAnchor[1] = {-0.5f, 0.0f, 0.0f};
            desc.xMotion = desc.yMotion = desc.zMotion = D6Motion::Locked;
            desc.twistMotion = desc.swing1Motion = desc.swing2Motion = D6Motion::Locked;
            made.joints.push_back(world.scene->CreateJoint(desc));
        }
        for (size_t end : {first, first + 2})
        {
            Actor* wheel = world.AddSphere({x + float(end - first), y - 0.9f, 0.0f}, 0.4f);
            RevoluteJointDesc desc;
            desc.actor[0] = made.bodies[end];
            desc.actor[1] = wheel;
            desc.localAxis[0] = desc.localAxis[1] = {0.0f, 0.0f, 1.0f};
            desc.localNormal[0] = desc.localNormal[1] = {1.0f, 0.0f, 0.0f};
            desc.localAnchor[0] = {0.0f, -0.9f, 0.0f};
            desc.flags = kRevoluteMotorEnabled;
            desc.motor.velTarget = -4.0f;
            desc.motor.maxForce = 20.0f;
            made.joints.push_back(world.scene->CreateJoint(desc));
            made.bodies.push_back(wheel);
        }
    }
    made.bodies.push_back(world.AddBox({-9.0f, 3.2f, 0.0f}, {0.3f, 0.3f, 0.3f}, 0.5f));
    return made;
}

// The carts less the last one's second wheel: a build that falls short.
Made MakeCartsShort(KitWorld& world)
{
    Made made = MakeCarts(world);
    Actor* wheel = made.bodies[made.bodies.size() - 2];
    world.scene->ReleaseActor(*wheel);
    made.bodies.erase(made.bodies.end() - 2);
    made.joints.pop_back();
    return made;
}

void AddFloor(KitWorld& world)
{
    const ShapeDesc slope = ShapeDesc::MakeBox({40.0f, 0.5f, 10.0f});
    world.AddStatic(slope, {{0.0f, -2.0f, 0.0f}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, -0.15f)});
}

void Release(KitWorld& world, const Made& made, bool jointsFirst)
{
    if (jointsFirst)
        for (Joint* joint : made.joints)
            world.scene->ReleaseJoint(*joint);
    for (Actor* body : made.bodies)
        world.scene->ReleaseActor(*body);
}

// Positions, orientations and velocities, bit for bit.
uint64_t StateOf(const Made& made)
{
    uint64_t hash = 1469598103934665603ull;
    for (const Actor* body : made.bodies)
    {
        const Pose pose = body->GetGlobalPose();
        const Vec3 v = body->GetLinearVelocity();
        const Vec3 w = body->GetAngularVelocity();
        const float values[13] = {pose.p.x, pose.p.y, pose.p.z, pose.q.x, pose.q.y, pose.q.z, pose.q.w,
                                  v.x,      v.y,      v.z,      w.x,      w.y,      w.z};
        hash = HashFloats(hash, values, 13);
    }
    return hash;
}

struct Past
{
    const char* name;
    int scrambledBlocks = 0;  // small blocks made, then freed in a scrambled order
    bool otherKit = false;    // a scene of another kit made, stepped and released
    bool sameKit = false;     // an earlier scene of the same kit made, stepped and released
    int retries = 0;          // the same bodies made, stepped and released in the scene first
    int retrySteps = 0;
    bool jointsFirst = false; // a retry releases the joints before the bodies
    int strangers = 0;        // boxes scattered over the scene, stepped and released first
    bool movedBack = false;   // the bodies put elsewhere and back before the first step
    Builder otherBuild = nullptr; // another build made, stepped and released in the scene first
};

void ScrambleHeap(int count)
{
    std::vector<char*> blocks;
    for (int i = 0; i < count; ++i)
        blocks.push_back(new char[size_t(48 + 16 * (i % 7))]);
    for (int i = 0; i < count; ++i)
        std::swap(blocks[size_t(i)], blocks[size_t((i * 7919 + 13) % count)]);
    for (char* block : blocks)
        delete[] block;
}

void StepEarlierScene(KitWorld& world, Builder build)
{
    AddFloor(world);
    build(world);
    world.Step(0.02f, 40);
}

uint64_t Play(Builder build, const Past& past, int steps)
{
    ScrambleHeap(past.scrambledBlocks);
    if (past.otherKit)
    {
        KitWorld other;
        StepEarlierScene(other, build);
    }
    KitWorld world;
    if (past.sameKit)
    {
        SceneDesc desc;
        desc.gravity = {0.0f, -9.81f, 0.0f};
        desc.maxTimestep = 0.02f;
        desc.timeStepMethod = TimeStepMethod::Variable;
        world.sdk->ReleaseScene(*world.scene);
        world.scene = world.sdk->CreateScene(desc);
        StepEarlierScene(world, build);
        world.sdk->ReleaseScene(*world.scene);
        world.scene = world.sdk->CreateScene(desc);
    }
    AddFloor(world);
    if (past.strangers > 0)
    {
        std::vector<Actor*> strangers;
        for (int i = 0; i < past.strangers; ++i)
            strangers.push_back(world.AddBox({float((i * 7) % 23) - 11.0f, 0.5f + float(i % 5), float((i * 5) % 9) - 4.0f}));
        world.Step(0.02f, 10);
        for (Actor* stranger : strangers)
            world.scene->ReleaseActor(*stranger);
    }
    if (past.otherBuild != nullptr)
    {
        const Made other = past.otherBuild(world);
        world.Step(0.02f, 45);
        Release(world, other, false);
    }
    for (int i = 0; i < past.retries; ++i)
    {
        const Made earlier = build(world);
        world.Step(0.02f, past.retrySteps);
        Release(world, earlier, past.jointsFirst);
    }
    const Made made = build(world);
    if (past.movedBack)
    {
        std::vector<Pose> poses;
        for (size_t i = 0; i < made.bodies.size(); ++i)
        {
            poses.push_back(made.bodies[i]->GetGlobalPose());
            made.bodies[i]->SetGlobalPose({{float((i * 7) % 13) * 3.0f, 20.0f, float(i % 3) * 4.0f}, {}});
        }
        for (size_t i = made.bodies.size(); i-- > 0;)
            made.bodies[i]->SetGlobalPose(poses[i]);
    }
    world.Step(0.02f, steps);
    return StateOf(made);
}

TEST(KitRepeat, TheSameScenePlaysBitForBitAlikeWhateverCameBefore)
{
    const Past pasts[] = {
        {"a scrambled heap", 3000},
        {"another kit's scene", 0, true},
        {"an earlier scene of the same kit", 0, false, true},
        {"a retry after a run", 0, false, false, 1, 60},
        {"a retry after a run, joints released first", 0, false, false, 1, 60, true},
        {"two retries after short runs", 0, false, false, 2, 7},
        {"a retry before any step", 0, false, false, 1, 0},
        {"boxes that came and went", 0, false, false, 0, 0, false, 13},
        {"a retry after boxes that came and went", 0, false, false, 1, 30, false, 40},
        {"bodies moved away and back", 0, false, false, 0, 0, false, 0, true},
        {"another build", 0, false, false, 0, 0, false, 0, false, &MakeCartsShort},
        {"another build, then a retry", 0, false, false, 1, 33, false, 0, false, &MakeCartsShort},
        {"all of them", 2000, true, true, 1, 25, true, 9, true},
    };
    for (const auto& [kind, build] : {std::pair<const char*, Builder>{"stacks", &MakeStacks}, {"carts", &MakeCarts}})
    {
        SCOPED_TRACE(kind);
        // The scene must move to the end for the comparison to mean anything.
        ASSERT_NE(Play(build, Past{"fresh"}, 100), Play(build, Past{"fresh"}, 101));
        const uint64_t fresh = Play(build, Past{"fresh"}, 150);
        for (const Past& past : pasts)
            EXPECT_EQ(fresh, Play(build, past, 150)) << "after " << past.name;
    }
}


// A released record's block serves the next record of its size only; a scene's actors and
// shapes released and made again take the same blocks.
TEST(KitRecordBlocks, ReleasedBlocksServeTheNextRecordsOfTheirSize)
{
    void* first = PhysicsKit::detail::TakeRecordBlock(200);
    PhysicsKit::detail::GiveRecordBlock(first, 200);
    void* other = PhysicsKit::detail::TakeRecordBlock(208);
    EXPECT_NE(other, first) << "a block of another size";
    void* again = PhysicsKit::detail::TakeRecordBlock(200);
    EXPECT_EQ(again, first);
    PhysicsKit::detail::GiveRecordBlock(other, 208);
    PhysicsKit::detail::GiveRecordBlock(again, 200);

    KitWorld world;
    Actor* box = world.AddBox({0.0f, 1.0f, 0.0f});
    ASSERT_NE(box, nullptr);
    const Shape* shape = box->GetShape(0);
    world.scene->ReleaseActor(*box);
    Actor* next = world.AddBox({0.0f, 1.0f, 0.0f});
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next, box);
    EXPECT_EQ(next->GetShape(0), shape);
    world.Step(0.02f, 5);
    EXPECT_LT(next->GetGlobalPosition().y, 1.0f) << "the remade box falls";
}

// A level change releases its contraption and the next level makes one alike: the joints'
// and materials' blocks and the actors' emptied shape and joint lists serve the next ones.
TEST(KitRecordBlocks, AReleasedJointedPairMadeAgainTakesNothingFromTheHeap)
{
    KitWorld world;
    world.AddGround();
    struct Pair
    {
        Actor* a;
        Actor* b;
        D6Joint* joint;
    };
    auto makePair = [&world] {
        Actor* a = world.AddBox({0.0f, 1.0f, 0.0f});
        Actor* b = world.AddBox({1.0f, 1.0f, 0.0f});
        D6JointDesc desc;
        desc.actor[0] = a;
        desc.actor[1] = b;
        desc.localAnchor[0] = {0.5f, 0.0f, 0.0f};
        desc.localAnchor[1] = {-0.5f, 0.0f, 0.0f};
        desc.xMotion = desc.yMotion = desc.zMotion = D6Motion::Locked;
        return Pair{a, b, world.scene->CreateJoint(desc)};
    };
    Pair first = makePair();
    ASSERT_NE(first.joint, nullptr);
    world.Step(0.02f, 3);
    // The first actor goes with its joint still in its list.
    world.scene->ReleaseActor(*first.a);
    world.scene->ReleaseJoint(*first.joint);
    world.scene->ReleaseActor(*first.b);
    MaterialDesc ice;
    ice.dynamicFriction = ice.staticFriction = 0.05f;
    Material* firstIce = world.scene->CreateMaterial(ice);
    ASSERT_NE(firstIce, nullptr);
    world.scene->ReleaseMaterial(*firstIce);

    const long long before = CountedAllocations();
    Pair second = makePair();
    Material* secondIce = world.scene->CreateMaterial(ice);
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_EQ(secondIce, firstIce);
    ASSERT_NE(second.joint, nullptr);
    EXPECT_EQ(second.joint, first.joint);
    world.Step(0.02f, 5);
    EXPECT_EQ(second.joint->GetState(), JointState::Simulating);
    world.scene->ReleaseActor(*second.b);
    EXPECT_EQ(second.joint->GetState(), JointState::Unbound);
}

} // namespace
