// Colliders: where the shape lives (a body's actor or a static actor of its own), how the
// transform's scale reaches the kit's dimensions, in-place updates, triggers, layers,
// groups and bounds.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Physics/WheelCollider.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/LogCapture.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
class ColliderTest : public PhysicsTest
{
};

bool Near(const KitVec3& a, const Vector3f& b, float tolerance = 1e-5F)
{
    return CompareApproximately(FromKit(a), b, tolerance);
}

TEST_F(ColliderTest, ChildColliderJoinsTheParentsBodyWithAnUnscaledLocalPose)
{
    Zozez::GameObject* parent = MakeCrate(Vector3f(1.0F, 2.0F, 3.0F));
    TransformOf(*parent).SetLocalScale(Vector3f(2.0F, 2.0F, 2.0F));
    Zozez::GameObject* child = MakeChild("child", *parent, Vector3f(1.0F, 0.0F, 0.0F));
    SphereCollider* sphere = Add<SphereCollider>(*child);
    Rigidbody* body = parent->QueryComponent<Rigidbody>();

    ASSERT_EQ(sphere->GetRigidbody(), body);
    // One local unit under a scale of 2 is two world units from the body's origin.
    EXPECT_TRUE(Near(sphere->GetShape()->GetLocalPose().p, Vector3f(2.0F, 0.0F, 0.0F)));
    EXPECT_FLOAT_EQ(sphere->GetShape()->GetRadius(), 1.0F);

    // Under a parent without a body the shape moves to a static actor of its own.
    Zozez::GameObject* holder = MakeObject("holder", Vector3f(10.0F, 0.0F, 0.0F));
    TransformOf(*child).SetParent(&TransformOf(*holder));
    ASSERT_NE(sphere->GetShape(), nullptr);
    EXPECT_EQ(sphere->GetRigidbody(), nullptr);
    EXPECT_EQ(body->GetActor()->GetNbShapes(), 1u);
    EXPECT_TRUE(Near(sphere->GetShape()->GetGlobalPose().p, TransformOf(*child).GetPosition()));
}

struct ScaleCase
{
    const char* name;
    int32_t classID;
    Vector3f scale;
    // Box: size; sphere: (radius, 0, 0); capsule: (radius, height, direction).
    Vector3f dimensions;
    // Box: half extents; sphere and capsule: (radius, height, 0).
    Vector3f expected;
};

class ColliderScaleTest : public PhysicsTest, public testing::WithParamInterface<ScaleCase>
{
};

TEST_P(ColliderScaleTest, ScaleIsFoldedIntoTheKitDimensions)
{
    const ScaleCase& c = GetParam();
    Zozez::GameObject* object = MakeObject(c.name);
    TransformOf(*object).SetLocalScale(c.scale);
    Collider* collider = static_cast<Collider*>(AddComponentOfClass(*object, c.classID));
    if (auto* box = dynamic_cast<BoxCollider*>(collider))
        box->SetSize(c.dimensions);
    else if (auto* sphere = dynamic_cast<SphereCollider*>(collider))
        sphere->SetRadius(c.dimensions.x);
    else if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider))
    {
        capsule->SetRadius(c.dimensions.x);
        capsule->SetHeight(c.dimensions.y);
        capsule->SetDirection(static_cast<int32_t>(c.dimensions.z));
    }
    KitShape* shape = collider->GetShape();
    ASSERT_NE(shape, nullptr);
    if (c.classID == kClassIDBoxCollider)
    {
        EXPECT_TRUE(Near(shape->GetDimensions(), c.expected));
    }
    else
    {
        EXPECT_FLOAT_EQ(shape->GetRadius(), c.expected.x);
        if (c.classID == kClassIDCapsuleCollider)
        {
            EXPECT_FLOAT_EQ(shape->GetHeight(), c.expected.y);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderScaleTest,
    testing::Values(
        ScaleCase{"mirrored box", kClassIDBoxCollider, {-1, 3, 1}, {2, 1, 1}, {1, 1.5F, 0.5F}},
        ScaleCase{"sphere takes the largest axis", kClassIDSphereCollider, {1, -3, 2}, {0.5F, 0, 0}, {1.5F, 0, 0}},
        ScaleCase{"flat sphere", kClassIDSphereCollider, {0, 0, 0}, {0.5F, 0, 0}, {1e-5F, 0, 0}},
        // Lying along x, the capsule still takes y for its height and x or z for its radius.
        ScaleCase{"capsule along x", kClassIDCapsuleCollider, {4, 1, 1}, {0.5F, 6, 0}, {2.0F, 2.0F, 0}},
        ScaleCase{"capsule shorter than wide", kClassIDCapsuleCollider, {1, 1, 1}, {1, 1, 1}, {1, 1e-5F, 0}}),
    [](const testing::TestParamInfo<ScaleCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

TEST_F(ColliderTest, ScaleChangesUpdateTheShapeInPlace)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f::zero);
    BoxCollider* box = crate->QueryComponent<BoxCollider>();
    crate->QueryComponent<Rigidbody>()->SetCollisionDetectionMode(1);
    KitShape* shape = box->GetShape();
    KitCcdSkeleton* skeleton = shape->GetCcdSkeleton();
    ASSERT_NE(skeleton, nullptr);
    TransformOf(*crate).SetLocalScale(Vector3f(2.0F, 2.0F, 2.0F));
    EXPECT_EQ(box->GetShape(), shape);
    EXPECT_TRUE(Near(shape->GetDimensions(), Vector3f(1.0F, 1.0F, 1.0F)));
    EXPECT_NE(shape->GetCcdSkeleton(), nullptr);
    EXPECT_FLOAT_EQ(shape->GetCcdSkeleton()->GetBounds().max.x, 0.5F);
}

// A thruster's flame: a part of two box colliders (its own and a copy on a child, one
// compound body) on the ground, jointed to a neighbour, its scale changed every step. Once
// the first steps have grown the buffers, a step takes nothing from the heap.
TEST_F(ColliderTest, ABodyOfTwoCollidersScaledEveryStepTakesNoHeapMemory)
{
    MakeGround();
    Zozez::GameObject* part = MakeCrate(Vector3f(0.0F, 0.5F, 0.0F));
    Zozez::GameObject* copy = MakeChild("Copy", *part, Vector3f::zero);
    Add<BoxCollider>(*copy);
    Zozez::GameObject* neighbour = MakeCrate(Vector3f(1.0F, 0.5F, 0.0F));
    Add<Zozez::FixedJoint>(*part)->SetConnectedBody(neighbour->QueryComponent<Rigidbody>());
    ASSERT_EQ(part->QueryComponent<BoxCollider>()->GetShape()->GetActor().GetNbShapes(), 2U);
    const auto scaledStep = [&](int step) {
        TransformOf(*part).SetLocalScale(Vector3f(1.0F, 1.0F - 0.03F * static_cast<float>(step % 20), 1.0F));
        Step();
    };
    for (int step = 0; step < 40; ++step)
        scaledStep(step);
    const long long before = CountedAllocations();
    for (int step = 40; step < 100; ++step)
        scaledStep(step);
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_TRUE(Near(copy->QueryComponent<BoxCollider>()->GetShape()->GetDimensions(), Vector3f(0.5F, 0.5F * 0.43F, 0.5F)));
}

// Bodies of two box colliders each (compound bodies) dropped onto the ground and onto each
// other, after forty balls have grown the solver's lists: the steps in which the bodies' pairs
// first touch find the blocks those pairs take ready.
TEST_F(ColliderTest, CompoundBodiesMeetingForTheFirstTimeTakeNoHeapMemory)
{
    MakeGround();
    for (int i = 0; i < 40; ++i)
        MakeBall(Vector3f(20.0F + 1.5F * static_cast<float>(i % 8), 0.5F, 1.5F * static_cast<float>(i / 8)));
    Step(5);
    Zozez::GameObject* crates[2];
    for (int i = 0; i < 2; ++i)
    {
        crates[i] = MakeCrate(Vector3f(0.2F * static_cast<float>(i), 0.6F + 1.1F * static_cast<float>(i), 0.0F));
        Add<BoxCollider>(*MakeChild("Copy", *crates[i], Vector3f(0.0F, 0.0F, 0.3F)));
    }
    Step();
    const long long before = CountedAllocations();
    Step(60);
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_NEAR(TransformOf(*crates[1]).GetPosition().y, 1.5F, 0.05F) << "the upper body rests on the lower";
}

// A new scene's first pile-up: eight crates landing on the ground and four more on them,
// with no earlier step to have grown the solver's per-step lists.
TEST_F(ColliderTest, AFirstPileUpInANewSceneTakesNoHeapMemory)
{
    MakeGround();
    Zozez::GameObject* top = nullptr;
    for (int i = 0; i < 12; ++i)
    {
        const float x = 1.5F * static_cast<float>(i % 4);
        const float z = 1.5F * static_cast<float>((i / 4) % 2);
        top = MakeCrate(Vector3f(x, i < 8 ? 0.6F : 1.7F, z));
    }
    Step();
    const long long before = CountedAllocations();
    Step(60);
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_NEAR(TransformOf(*top).GetPosition().y, 1.5F, 0.05F) << "the upper crates rest on the lower";
}

// Bullet's blocks freed on another thread than the one that made them: each round makes
// 64 blocks of 8 KiB on one thread and frees them on the other; once the first rounds have
// made them, the blocks come back from the kit's lists, whichever thread made and freed them.
// Two threads making and freeing blocks at once never get the same block.
TEST_F(ColliderTest, BulletBlocksFreedAcrossThreadsAreTakenAgainWithoutHeapMemory)
{
    constexpr int kBlocks = 64;
    constexpr size_t kBytes = 8000;
    struct Direction
    {
        const char* name;
        bool makeHere;
    };
    for (const Direction direction : {Direction{"made here, freed on a worker", true}, Direction{"made on a worker, freed here", false}})
    {
        std::vector<void*> blocks(kBlocks);
        long long lateAllocations = 0;
        for (int round = 0; round < 12; ++round)
        {
            long long made = 0;
            const auto make = [&] {
                const long long before = CountedAllocations();
                for (void*& block : blocks)
                    block = btAlignedAlloc(kBytes, 16);
                made = CountedAllocations() - before;
            };
            const auto release = [&] {
                for (void* block : blocks)
                    btAlignedFree(block);
            };
            if (direction.makeHere)
            {
                make();
                std::thread(release).join();
            }
            else
            {
                std::thread(make).join();
                release();
            }
            if (round >= 4)
                lateAllocations += made;
        }
        EXPECT_EQ(lateAllocations, 0) << direction.name;
    }

    std::atomic<int> clashes{0};
    const auto churn = [&clashes](uint8_t mark) {
        std::vector<std::pair<uint8_t*, size_t>> held;
        for (int i = 0; i < 4000; ++i)
        {
            const size_t bytes = 16 + static_cast<size_t>((i * 37 + mark) % 1500);
            auto* block = static_cast<uint8_t*>(btAlignedAlloc(bytes, 16));
            std::memset(block, mark, bytes);
            held.emplace_back(block, bytes);
            if (held.size() > 24 || i == 3999)
            {
                for (const auto& [data, size] : held)
                {
                    for (size_t b = 0; b < size; ++b)
                        if (data[b] != mark)
                        {
                            ++clashes;
                            break;
                        }
                    btAlignedFree(data);
                }
                held.clear();
            }
        }
    };
    std::thread worker(churn, uint8_t{0x5A});
    churn(0xA5);
    worker.join();
    EXPECT_EQ(clashes.load(), 0);
}

// A centre change moves the shape in place: a local pose on a body (whose mass centre
// follows), a global pose on a static actor.
TEST_F(ColliderTest, CentreChangeMovesTheShapeInPlace)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f(0.0F, 5.0F, 0.0F));
    BoxCollider* box = crate->QueryComponent<BoxCollider>();
    KitShape* shape = box->GetShape();
    box->SetCenter(Vector3f(0.0F, 0.0F, 2.0F));
    EXPECT_EQ(box->GetShape(), shape);
    EXPECT_TRUE(Near(shape->GetLocalPose().p, Vector3f(0.0F, 0.0F, 2.0F)));
    EXPECT_NEAR(crate->QueryComponent<Rigidbody>()->GetActor()->GetCMassLocalPose().p.z, 2.0F, 1e-5F);

    Zozez::GameObject* wall = MakeObject("wall", Vector3f(10.0F, 0.0F, 0.0F));
    BoxCollider* fixed = Add<BoxCollider>(*wall);
    fixed->SetCenter(Vector3f(0.0F, 1.0F, 0.0F));
    EXPECT_TRUE(Near(fixed->GetShape()->GetGlobalPose().p, Vector3f(10.0F, 1.0F, 0.0F)));
}

TEST_F(ColliderTest, DisabledColliderKeepsNoShape)
{
    Zozez::GameObject* wall = MakeObject("wall");
    BoxCollider* box = Add<BoxCollider>(*wall);
    box->SetEnabled(false);
    EXPECT_EQ(box->GetShape(), nullptr);
    EXPECT_EQ(MainScene().GetNbActors(), 0u);
    box->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_EQ(box->GetShape(), nullptr);
    box->SetEnabled(true);
    EXPECT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(MainScene().GetNbActors(), 1u);
}

TEST_F(ColliderTest, TriggersSkipRaycastsOnlyWhenTheManagerSaysSo)
{
    Zozez::GameObject* zone = MakeObject("zone");
    BoxCollider* box = Add<BoxCollider>(*zone);
    box->SetIsTrigger(true);
    EXPECT_TRUE(box->GetShape()->IsTrigger());
    EXPECT_FALSE(box->GetShape()->GetFlag(Kit::kShapeDisableRaycasting));
    Manager().SetRaycastsHitTriggers(false);
    box->SetIsTrigger(true);
    EXPECT_TRUE(box->GetShape()->GetFlag(Kit::kShapeDisableRaycasting));
    box->ReCreate();
    EXPECT_TRUE(box->GetShape()->GetFlag(Kit::kShapeDisableRaycasting));
    box->SetIsTrigger(false);
    EXPECT_FALSE(box->GetShape()->IsTrigger());
    EXPECT_FALSE(box->GetShape()->GetFlag(Kit::kShapeDisableRaycasting));
}

TEST_F(ColliderTest, StaticActorGroupFollowsTheMessageMask)
{
    Zozez::GameObject* wall = MakeObject("wall");
    BoxCollider* box = Add<BoxCollider>(*wall);
    EXPECT_EQ(box->GetShape()->GetActor().GetGroup(), 0);
    ContactRecorder* recorder = Add<ContactRecorder>(*wall);
    EXPECT_EQ(box->GetShape()->GetActor().GetGroup(), 2);
    recorder->messageMask = 2;
    wall->RefreshMessageMask();
    EXPECT_EQ(box->GetShape()->GetActor().GetGroup(), 1);
}

TEST_F(ColliderTest, ShapeGroupFollowsTheLayer)
{
    Zozez::GameObject* wall = MakeObject("wall");
    BoxCollider* box = Add<BoxCollider>(*wall);
    wall->SetLayer(7);
    EXPECT_EQ(box->GetShape()->GetGroup(), 7);
}

// What a body's mass frame follows: a solid collider joining keeps the total mass and moves
// the centre of mass; a trigger joining changes nothing; a collider leaving takes its shape
// away without a new mass frame.
TEST_F(ColliderTest, OnlySolidCollidersJoiningShapeTheBodysMass)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f(0.0F, 5.0F, 0.0F));
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    body->SetMass(2.0F);
    KitActor* actor = body->GetActor();
    auto centre = [actor] { return FromKit(actor->GetCMassLocalPose().p); };
    const Vector3f start = centre();
    const KitVec3 inertia = actor->GetMassSpaceInertiaTensor();

    SphereCollider* trigger = Add<SphereCollider>(*MakeChild("trigger", *crate, Vector3f(4.0F, 0.0F, 0.0F)));
    trigger->SetIsTrigger(true);
    EXPECT_EQ(trigger->GetRigidbody(), body);
    // The trigger's flag change lets the body derive its frame again, from the same solid box.
    EXPECT_TRUE(CompareApproximately(centre(), start, 1e-5F));
    EXPECT_TRUE(Near(actor->GetMassSpaceInertiaTensor(), FromKit(inertia), 1e-5F));
    EXPECT_FLOAT_EQ(actor->GetMass(), 2.0F);

    BoxCollider* side = Add<BoxCollider>(*MakeChild("side", *crate, Vector3f(0.0F, 0.0F, 2.0F)));
    ASSERT_EQ(side->GetRigidbody(), body);
    EXPECT_FLOAT_EQ(actor->GetMass(), 2.0F);
    EXPECT_NEAR(centre().z, 1.0F, 1e-5F);
    const Vector3f joined = centre();
    side->SetEnabled(false);
    EXPECT_EQ(actor->GetNbShapes(), 2u);
    EXPECT_EQ(centre(), joined);
}

// A collider added to a game object fits itself to the object's local bounds (centre c,
// extents e); without bounds it keeps its Reset values. A character controller keeps its
// centre either way.
TEST_F(ColliderTest, AddedCollidersFitTheGameObjectsLocalBounds)
{
    struct Case
    {
        int32_t classID;
        // centre, then up to three dimensions, as the class stores them
        std::function<std::vector<float>(Collider&)> read;
        std::vector<float> fitted;
        std::vector<float> unfitted;
    };
    auto centre = [](const Vector3f& c, std::vector<float> rest)
    {
        rest.insert(rest.begin(), {c.x, c.y, c.z});
        return rest;
    };
    const Case cases[] = {
        {BoxCollider::GetClassIDStatic(),
         [&](Collider& c)
         {
             auto& box = static_cast<BoxCollider&>(c);
             return centre(box.GetCenter(), {box.GetSize().x, box.GetSize().y, box.GetSize().z});
         },
         {0.5F, 0.25F, 0, 2, 4, 6}, {0, 0, 0, 1, 1, 1}},
        {SphereCollider::GetClassIDStatic(),
         [&](Collider& c)
         {
             auto& sphere = static_cast<SphereCollider&>(c);
             return centre(sphere.GetCenter(), {sphere.GetRadius()});
         },
         {0.5F, 0.25F, 0, 3}, {0, 0, 0, 0.5F}},
        {CapsuleCollider::GetClassIDStatic(),
         [&](Collider& c)
         {
             auto& capsule = static_cast<CapsuleCollider&>(c);
             return centre(capsule.GetCenter(),
                           {capsule.GetRadius(), capsule.GetHeight(), float(capsule.GetDirection())});
         },
         {0.5F, 0.25F, 0, 3, 4, 1}, {0, 0, 0, 0.5F, 1, 1}},
        {RaycastCollider::GetClassIDStatic(),
         [&](Collider& c)
         {
             auto& ray = static_cast<RaycastCollider&>(c);
             return centre(ray.GetCenter(), {ray.GetLength()});
         },
         {0.5F, 0.25F, 0, 2}, {0, 0, 0, 1}},
        {WheelCollider::GetClassIDStatic(),
         [&](Collider& c)
         {
             auto& wheel = static_cast<WheelCollider&>(c);
             return centre(wheel.GetCenter(), {wheel.GetRadius(), wheel.GetSuspensionDistance(),
                                               wheel.GetForwardFriction().extremumValue});
         },
         {0.5F, 0.25F, 0, 2, 0.2F, 20000}, {0, 0, 0, 1, 0.1F, 20000}},
        {CharacterController::GetClassIDStatic(),
         [&](Collider& c)
         {
             auto& controller = static_cast<CharacterController&>(c);
             return centre(controller.GetCenter(), {controller.GetRadius(), controller.GetHeight()});
         },
         {0, 0, 0, 3, 4.5F}, {0, 0, 0, 0.5F, 2}},
    };
    PhysicsMeshHooks& hooks = GetPhysicsMeshHooks();
    const auto saved = hooks.calculateGameObjectLocalBounds;
    for (const bool withBounds : {true, false})
    {
        hooks.calculateGameObjectLocalBounds = [](Zozez::GameObject&, AABB& out)
        {
            out = AABB(Vector3f(0.5F, 0.25F, 0.0F), Vector3f(1.0F, 2.0F, 3.0F));
            return true;
        };
        if (!withBounds)
            hooks.calculateGameObjectLocalBounds = nullptr;
        for (const Case& c : cases)
        {
            Zozez::GameObject* object = MakeObject("fitted");
            auto* collider = static_cast<Collider*>(AddComponentOfClass(*object, c.classID));
            ASSERT_NE(collider, nullptr);
            const std::vector<float> got = c.read(*collider);
            const std::vector<float>& want = withBounds ? c.fitted : c.unfitted;
            ASSERT_EQ(got.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_FLOAT_EQ(got[i], want[i]) << collider->GetClassName() << " value " << i << " bounds " << withBounds;
        }
    }
    // The controller's centre stays where it was put.
    hooks.calculateGameObjectLocalBounds = saved;
    auto* controller = Add<CharacterController>(*MakeObject("controller"));
    controller->SetCenter(Vector3f(0.0F, 1.0F, 0.0F));
    controller->ResetFromContext();
    EXPECT_EQ(controller->GetCenter(), Vector3f(0.0F, 1.0F, 0.0F));
}

TEST_F(ColliderTest, BoundsOfTheShapeOrAPointWithoutOne)
{
    Zozez::GameObject* wall = MakeObject("wall", Vector3f(1.0F, 2.0F, 3.0F));
    BoxCollider* box = Add<BoxCollider>(*wall);
    box->SetSize(Vector3f(2.0F, 4.0F, 6.0F));
    const AABB bounds = box->GetBounds();
    EXPECT_TRUE(CompareApproximately(bounds.m_Center, Vector3f(1.0F, 2.0F, 3.0F), 1e-4F));
    EXPECT_TRUE(CompareApproximately(bounds.m_Extent, Vector3f(1.0F, 2.0F, 3.0F), 0.05F));

    box->SetEnabled(false);
    const AABB point = box->GetBounds();
    EXPECT_EQ(point.m_Center, Vector3f(1.0F, 2.0F, 3.0F));
    EXPECT_EQ(point.m_Extent, Vector3f::zero);

    Zozez::GameObject* pill = MakeObject("pill", Vector3f(0.0F, 0.0F, 0.0F));
    CapsuleCollider* capsule = Add<CapsuleCollider>(*pill);
    capsule->SetHeight(4.0F);
    capsule->SetDirection(2);
    EXPECT_TRUE(CompareApproximately(capsule->GetBounds().m_Extent, Vector3f(0.5F, 0.5F, 2.0F), 1e-5F));
}

TEST_F(ColliderTest, MaterialIndexReachesTheShape)
{
    PhysicMaterial* ice = MakeMaterial(0.0F, 0.0F);
    Zozez::GameObject* wall = MakeObject("wall");
    BoxCollider* box = Add<BoxCollider>(*wall);
    EXPECT_EQ(box->GetShape()->GetMaterial(), 0);
    box->SetMaterial(ice);
    EXPECT_EQ(box->GetShape()->GetMaterial(), ice->GetMaterialIndex());
    EXPECT_GT(ice->GetMaterialIndex(), 0);
}

TEST_F(ColliderTest, NonFinitePoseIsRefusedWithTheKitsMessage)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f::zero);
    Zozez::GameObject* child = MakeChild("child", *crate, Vector3f::zero);
    LogCapture capture;
    TransformOf(*child).SetLocalPosition(Vector3f(std::numeric_limits<float>::infinity(), 0.0F, 0.0F));
    SphereCollider* sphere = Add<SphereCollider>(*child);
    EXPECT_EQ(sphere->GetShape(), nullptr);
    EXPECT_TRUE(capture.Contains("Invalid parameter because it was infinity or nan."));
}
} // namespace
