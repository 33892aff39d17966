// A body whose shapes come, move, resize, turn into triggers and go one at a time must end up
// as a body made at once from its final shapes: the same mass frame, the same compound
// children, bounds and child tree, and the same motion, bit for bit.

#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "platform/physicskit/detail/BodyCompound.h"
#include "tests/platform/physicskit/KitFixture.h"

namespace PhysicsKit::detail
{
struct ActorInspector
{
    static const btCollisionShape* Root(const Actor& actor) { return actor.m_Body->getCollisionShape(); }
};
} // namespace PhysicsKit::detail

namespace
{

using namespace KitTest;
using PhysicsKit::detail::ActorInspector;

bool SameBits(const float* a, const float* b, size_t count)
{
    return std::memcmp(a, b, count * sizeof(float)) == 0;
}

bool SameVector(const btVector3& a, const btVector3& b)
{
    const float x[3] = {a.x(), a.y(), a.z()};
    const float y[3] = {b.x(), b.y(), b.z()};
    return SameBits(x, y, 3);
}

bool SameTransform(const btTransform& a, const btTransform& b)
{
    return SameVector(a.getOrigin(), b.getOrigin()) && SameVector(a.getBasis()[0], b.getBasis()[0]) &&
           SameVector(a.getBasis()[1], b.getBasis()[1]) && SameVector(a.getBasis()[2], b.getBasis()[2]);
}

// Topology, child indices and volumes of two child trees.
void ExpectSameTree(const btDbvtNode* a, const btDbvtNode* b, const std::string& path)
{
    ASSERT_EQ(a == nullptr, b == nullptr) << path;
    if (!a)
        return;
    EXPECT_TRUE(SameVector(a->volume.Mins(), b->volume.Mins()) && SameVector(a->volume.Maxs(), b->volume.Maxs())) << path;
    ASSERT_EQ(a->isleaf(), b->isleaf()) << path;
    if (a->isleaf())
    {
        EXPECT_EQ(a->dataAsInt, b->dataAsInt) << path;
        return;
    }
    ExpectSameTree(a->childs[0], b->childs[0], path + "0");
    ExpectSameTree(a->childs[1], b->childs[1], path + "1");
}

void ExpectSameRoot(const Actor& changed, const Actor& made)
{
    const btCollisionShape* a = ActorInspector::Root(changed);
    const btCollisionShape* b = ActorInspector::Root(made);
    ASSERT_EQ(a->getShapeType(), b->getShapeType());
    if (a->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
        return;
    const auto* ca = static_cast<const btCompoundShape*>(a);
    const auto* cb = static_cast<const btCompoundShape*>(b);
    ASSERT_EQ(ca->getNumChildShapes(), cb->getNumChildShapes());
    for (int i = 0; i < ca->getNumChildShapes(); ++i)
    {
        EXPECT_TRUE(SameTransform(ca->getChildTransform(i), cb->getChildTransform(i))) << "child " << i;
        EXPECT_EQ(ca->getChildShape(i)->getShapeType(), cb->getChildShape(i)->getShapeType()) << "child " << i;
        EXPECT_EQ(ca->getChildShape(i)->getMargin(), cb->getChildShape(i)->getMargin()) << "child " << i;
    }
    btTransform identity;
    identity.setIdentity();
    btVector3 loA, hiA, loB, hiB;
    ca->getAabb(identity, loA, hiA);
    cb->getAabb(identity, loB, hiB);
    EXPECT_TRUE(SameVector(loA, loB) && SameVector(hiA, hiB)) << "compound bounds";
    ASSERT_EQ(ca->getDynamicAabbTree() == nullptr, cb->getDynamicAabbTree() == nullptr);
    if (ca->getDynamicAabbTree())
        ExpectSameTree(ca->getDynamicAabbTree()->m_root, cb->getDynamicAabbTree()->m_root, "root");
}

void ExpectSameMass(const Actor& a, const Actor& b)
{
    EXPECT_EQ(a.GetMass(), b.GetMass());
    const Vec3 ia = a.GetMassSpaceInertiaTensor();
    const Vec3 ib = b.GetMassSpaceInertiaTensor();
    const float inertiaA[3] = {ia.x, ia.y, ia.z};
    const float inertiaB[3] = {ib.x, ib.y, ib.z};
    EXPECT_TRUE(SameBits(inertiaA, inertiaB, 3)) << "inertia";
    const Pose pa = a.GetCMassLocalPose();
    const Pose pb = b.GetCMassLocalPose();
    const float frameA[7] = {pa.p.x, pa.p.y, pa.p.z, pa.q.x, pa.q.y, pa.q.z, pa.q.w};
    const float frameB[7] = {pb.p.x, pb.p.y, pb.p.z, pb.q.x, pb.q.y, pb.q.z, pb.q.w};
    EXPECT_TRUE(SameBits(frameA, frameB, 7)) << "mass frame";
}

ShapeDesc Part(int i)
{
    const float x = -1.5f + 0.37f * static_cast<float>(i % 7);
    const float y = 0.41f * static_cast<float>(i / 7) - 0.3f;
    ShapeDesc shape;
    switch (i % 3)
    {
    case 0:
        shape = ShapeDesc::MakeBox({0.2f + 0.01f * static_cast<float>(i), 0.15f, 0.2f});
        break;
    case 1:
        shape = ShapeDesc::MakeSphere(0.18f);
        break;
    default:
        shape = ShapeDesc::MakeCapsule(0.1f, 0.3f);
        break;
    }
    shape.localPose = {{x, y, 0.05f * static_cast<float>(i % 2)}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, 0.13f * static_cast<float>(i))};
    return shape;
}

// givenMass: a mass frame of its own instead of one from the shapes.
Actor* MakeBody(KitWorld& world, const std::vector<ShapeDesc>& shapes, bool givenMass = false)
{
    BodyDesc body;
    if (givenMass)
    {
        body.mass = 2.0f;
        body.massSpaceInertia = {0.3f, 0.4f, 0.35f};
        body.massLocalPose = {{0.1f, -0.2f, 0.05f}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, 0.3f)};
    }
    ActorDesc desc;
    desc.globalPose = {{0.0f, 3.0f, 0.0f}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, 0.2f)};
    desc.body = &body;
    desc.density = 1.0f;
    desc.shapes = shapes.data();
    desc.shapeCount = static_cast<uint32_t>(shapes.size());
    return world.scene->CreateActor(desc);
}

// Changes to a body one at a time, each followed by the mass update the engine's colliders
// make; the descriptions follow, for the body made at once.
struct Changes
{
    Actor& actor;
    std::vector<ShapeDesc> shapes;
    bool massFromShapes = true;

    void UpdateMass()
    {
        if (massFromShapes)
            actor.UpdateMassFromShapes(1.0f, 0.0f);
    }

    void Add(int from, int to)
    {
        for (int i = from; i < to; ++i)
        {
            shapes.push_back(Part(i));
            actor.CreateShape(shapes.back());
            UpdateMass();
        }
    }
    void Move(uint32_t index, const Vec3& by)
    {
        shapes[index].localPose.p = shapes[index].localPose.p + by;
        actor.GetShape(index)->SetLocalPose(shapes[index].localPose);
        UpdateMass();
    }
    void Release(uint32_t index)
    {
        shapes.erase(shapes.begin() + index);
        actor.ReleaseShape(*actor.GetShape(index));
        UpdateMass();
    }
    void Trigger(uint32_t index, bool on)
    {
        shapes[index].shapeFlags = on ? kShapeTriggerEnable : 0u;
        actor.GetShape(index)->SetFlag(kShapeTriggerEnable, on);
        UpdateMass();
    }
    void Resize(uint32_t index, const Vec3& halfExtents)
    {
        shapes[index].dimensions = halfExtents;
        actor.GetShape(index)->SetDimensions(halfExtents);
    }
    void Radius(uint32_t index, float radius)
    {
        shapes[index].radius = radius;
        actor.GetShape(index)->SetRadius(radius);
    }
};

struct ChangeCase
{
    const char* name;
    int first; // shapes the body is made with
    std::function<void(Changes&)> change;
    bool givenMass = false; // the mass frame stays, so a resize is the last change the compound sees
};

const ChangeCase kChangeCases[] = {
    {"AddedOneByOne", 1, [](Changes& c) { c.Add(1, 14); }},
    {"MovedAndResized", 12,
     [](Changes& c) {
         c.Move(3, {0.2f, 0.0f, 0.0f});
         c.Move(0, {0.0f, -0.3f, 0.1f});
         c.Resize(6, {0.4f, 0.1f, 0.3f});
         c.Radius(4, 0.3f);
         c.Move(11, {-0.5f, 0.2f, 0.0f});
     }},
    {"ResizedPastTheOthers", 12,
     [](Changes& c) {
         c.Move(3, {0.2f, 0.0f, 0.0f});
         c.Resize(6, {2.5f, 0.1f, 0.3f});
         c.Radius(4, 0.9f);
     },
     true},
    {"TriggerInTheMiddle", 10,
     [](Changes& c) {
         c.Trigger(4, true);
         c.Add(10, 12);
         c.Trigger(4, false);
         c.Trigger(7, true);
     }},
    {"ReleasedFromTheMiddleAndTheEnd", 13,
     [](Changes& c) {
         c.Release(5);
         c.Release(static_cast<uint32_t>(c.shapes.size()) - 1);
         c.Add(13, 15);
     }},
    // The mass frame stays, so the children after a released one are kept as they stand:
    // moved, resized, a trigger's and released among those not yet written again.
    {"ReleasedFromTheFrontWithTheMassFrameKept", 14,
     [](Changes& c) {
         c.Release(0);
         c.Move(4, {0.3f, 0.1f, 0.0f});
         c.Release(0);
         c.Radius(5, 0.25f);
         c.Release(2);
         c.Trigger(6, true);
         c.Release(8);
         c.Release(0);
         c.Add(14, 16);
     },
     true},
    // Most shapes leave from the front, then more come than the children's room held: the
    // slots, child indices and shares of those left must follow, the mass frame kept or not.
    {"FrontEmptiedThenRefilledWithTheMassFrameKept", 20,
     [](Changes& c) {
         for (int i = 0; i < 13; ++i)
             c.Release(0);
         c.Move(3, {0.2f, 0.0f, 0.1f});
         c.Release(2);
         c.Add(20, 45);
         c.Release(0);
         c.Move(12, {-0.1f, 0.3f, 0.0f});
         c.Resize(9, {0.3f, 0.1f, 0.2f});
     },
     true},
    {"FrontEmptiedThenRefilled", 20,
     [](Changes& c) {
         for (int i = 0; i < 13; ++i)
             c.Release(0);
         c.Move(3, {0.2f, 0.0f, 0.1f});
         c.Release(2);
         c.Add(20, 45);
         c.Release(1);
         c.Trigger(5, true);
         c.Move(12, {-0.1f, 0.3f, 0.0f});
     }},
    {"DownToOneAndUpAgain", 10,
     [](Changes& c) {
         while (c.shapes.size() > 1)
             c.Release(0);
         c.Add(10, 20);
     }},
};

class KitCompoundChanges : public testing::TestWithParam<ChangeCase>
{
};

uint64_t Drop(KitWorld& world, Actor& actor)
{
    actor.SetGlobalPose({{0.0f, 3.0f, 0.0f}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, 0.2f)});
    actor.SetLinearVelocity({0.5f, 0.0f, 0.0f});
    actor.SetAngularVelocity({0.0f, 0.0f, 1.0f});
    world.Step(0.02f, 90);
    const Pose pose = actor.GetGlobalPose();
    const Vec3 v = actor.GetLinearVelocity();
    const float values[10] = {pose.p.x, pose.p.y, pose.p.z, pose.q.x, pose.q.y, pose.q.z, pose.q.w, v.x, v.y, v.z};
    return HashFloats(1469598103934665603ull, values, 10);
}

TEST_P(KitCompoundChanges, BodyChangedShapeByShapeIsTheBodyMadeFromItsShapes)
{
    const ChangeCase& c = GetParam();
    KitWorld changedWorld;
    changedWorld.AddGround();
    std::vector<ShapeDesc> first;
    for (int i = 0; i < c.first; ++i)
        first.push_back(Part(i));
    Actor* changed = MakeBody(changedWorld, first, c.givenMass);
    Changes changes{*changed, first, !c.givenMass};
    c.change(changes);

    KitWorld madeWorld;
    madeWorld.AddGround();
    Actor* made = MakeBody(madeWorld, changes.shapes, c.givenMass);

    ExpectSameMass(*changed, *made);
    // A step makes the child trees held since the last change.
    changedWorld.Step(0.0f);
    madeWorld.Step(0.0f);
    ExpectSameRoot(*changed, *made);
    EXPECT_EQ(Drop(changedWorld, *changed), Drop(madeWorld, *made));
}

INSTANTIATE_TEST_SUITE_P(Changes, KitCompoundChanges, testing::ValuesIn(kChangeCases),
                         [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// Children moved in place after a change, before the tree is made, must give the tree that
// moving them in a made tree gives: the tree is not made from where the children end up.
TEST(KitCompound, MovesBeforeTheTreeIsMadeAreReplayedOnIt)
{
    std::vector<ShapeDesc> shapes;
    for (int i = 0; i < 12; ++i)
        shapes.push_back(Part(i));
    const auto moveSome = [](Actor& actor) {
        for (uint32_t index : {3u, 9u, 3u, 0u})
        {
            Shape& shape = *actor.GetShape(index);
            Pose pose = shape.GetLocalPose();
            pose.p = pose.p + Vec3(0.6f, 0.25f, 0.0f);
            shape.SetLocalPose(pose);
        }
    };
    KitWorld heldWorld;
    Actor* held = MakeBody(heldWorld, shapes);
    moveSome(*held);
    heldWorld.Step(0.0f);

    KitWorld madeWorld;
    Actor* made = MakeBody(madeWorld, shapes);
    madeWorld.Step(0.0f);
    moveSome(*made);
    ExpectSameRoot(*held, *made);
    EXPECT_EQ(Drop(heldWorld, *held), Drop(madeWorld, *made));
}

// A body's rebuild waits for the next use of the broadphase. A run of changes (parts taking
// bodies of their own, the mass frame moving each time, a resize, shapes added and released)
// must answer queries at once as the changed body, and move as the same changes each
// followed by a query, which brings the body up to date.
struct RunOfChanges
{
    bool reachedAdded = false;  // a ray meets a shape added beyond the body's old bounds
    bool missedReleased = false; // and no longer the shape released (queried after each change only)
    uint64_t hash = 0;
};

RunOfChanges ChangeOneBody(bool queryAfterEach)
{
    RunOfChanges run;
    KitWorld world;
    world.AddGround();
    std::vector<ShapeDesc> shapes;
    for (int i = 0; i < 14; ++i)
        shapes.push_back(Part(i));
    Actor* body = MakeBody(world, shapes);
    std::vector<Actor*> actors{body};
    RaycastHit hit;
    const auto query = [&] {
        if (queryAfterEach)
            world.scene->RaycastClosestShape({{0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, ShapesType::All, hit);
    };
    for (int k = 0; k < 4; ++k)
    {
        Shape& part = *body->GetShape(1);
        const Pose at = part.GetGlobalPose();
        ShapeDesc own = shapes[1];
        own.localPose = {};
        shapes.erase(shapes.begin() + 1);
        body->ReleaseShape(part);
        query();
        body->UpdateMassFromShapes(1.0f, 0.0f);
        query();
        actors.push_back(world.AddDynamic(own, at));
        query();
    }
    body->GetShape(0)->SetDimensions({0.3f, 0.2f, 0.25f});
    query();
    for (int i = 20; i < 23; ++i)
    {
        body->CreateShape(Part(i));
        query();
        body->UpdateMassFromShapes(1.0f, 0.0f);
        query();
    }
    ShapeDesc far = ShapeDesc::MakeSphere(0.3f);
    far.localPose.p = {4.0f, 0.0f, 0.0f};
    Shape* added = body->CreateShape(far);
    body->UpdateMassFromShapes(1.0f, 0.0f);
    const Vec3 farCentre = added->GetGlobalPose().p;
    run.reachedAdded = world.scene->RaycastClosestShape({{farCentre.x, 10.0f, farCentre.z}, {0.0f, -1.0f, 0.0f}}, ShapesType::All, hit) &&
                       hit.shape == added;

    const Vec3 centre = body->GetShape(0)->GetGlobalPose().p;
    const Ray across{{centre.x, centre.y, 5.0f}, {0.0f, 0.0f, -1.0f}};
    const bool hitBefore = world.scene->RaycastClosestShape(across, ShapesType::All, hit) && &hit.shape->GetActor() == body;
    body->ReleaseShape(*body->GetShape(0));
    body->UpdateMassFromShapes(1.0f, 0.0f);
    // Without a query here the step itself brings the body up to date.
    if (queryAfterEach)
        run.missedReleased = hitBefore && !world.scene->RaycastClosestShape(across, ShapesType::All, hit);

    world.Step(0.02f, 60);
    run.hash = 1469598103934665603ull;
    for (const Actor* actor : actors)
    {
        const Pose pose = actor->GetGlobalPose();
        const float values[7] = {pose.p.x, pose.p.y, pose.p.z, pose.q.x, pose.q.y, pose.q.z, pose.q.w};
        run.hash = HashFloats(run.hash, values, 7);
    }
    return run;
}

TEST(KitCompound, ChangesWaitingForTheRebuildAnswerAndMoveAsChangesBroughtUpToDateOneByOne)
{
    const RunOfChanges deferred = ChangeOneBody(false);
    const RunOfChanges each = ChangeOneBody(true);
    EXPECT_TRUE(deferred.reachedAdded);
    EXPECT_TRUE(each.reachedAdded);
    EXPECT_TRUE(each.missedReleased);
    EXPECT_EQ(deferred.hash, each.hash);
}

// The folded bounds keep Bullet's comparisons: a child's bound replaces the fold only when
// strictly beyond it, so of two equal zeros the first stays, and a NaN neither replaces a
// fold nor is replaced; folds from a changed child on match a fold of all children.
TEST(KitCompound, BoundsFoldAsBulletsComparisonsFoldThem)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 1.5f, -1.5f, 0.25f, -3.0f, 7.0f, nan};
    std::mt19937 random(131);
    std::uniform_int_distribution<int> pick(0, 7);
    for (int round = 0; round < 40; ++round)
    {
        PhysicsKit::detail::BodyCompound parts;
        const int count = 1 + round % 13;
        parts.Resize(count);
        std::vector<btVector3> lo(count), hi(count);
        for (int j = 0; j < count; ++j)
        {
            // NaNs only in the later rounds, so the early ones fold ordinary bounds.
            const int top = round < 20 ? 6 : 7;
            const auto value = [&] { return values[std::min(pick(random), top)]; };
            lo[j] = btVector3(value(), value(), value());
            hi[j] = btVector3(value(), value(), value());
            lo[j].m_floats[3] = value();
            hi[j].m_floats[3] = value();
            parts.lo[j] = lo[j];
            parts.hi[j] = hi[j];
        }
        parts.FoldBounds();
        // Fold again from a middle child after changing it.
        const int changed = count / 2;
        lo[changed] = btVector3(values[round % 7], -0.0f, 0.0f);
        parts.lo[changed] = lo[changed];
        parts.folded = changed;
        parts.FoldBounds();

        btVector3 min(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
        btVector3 max(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT));
        for (int j = 0; j < count; ++j)
        {
            for (int i = 0; i < 3; ++i)
            {
                if (min[i] > lo[j][i])
                    min[i] = lo[j][i];
                if (max[i] < hi[j][i])
                    max[i] = hi[j][i];
            }
            EXPECT_TRUE(SameBits(parts.foldLo[j].m_floats, min.m_floats, 4)) << "round " << round << ", child " << j;
            EXPECT_TRUE(SameBits(parts.foldHi[j].m_floats, max.m_floats, 4)) << "round " << round << ", child " << j;
        }
        EXPECT_EQ(parts.folded, count);
    }
}

// Children leaving from the front, one changed now and then, added after: the bounds of those
// left are their fold in child order bit for bit, equal zeros and NaNs included.
TEST(KitCompound, BoundsOfChildrenLeftAfterTheFirstLeavesFoldAsAllOfThem)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 1.5f, -1.5f, 0.25f, -3.0f, 7.0f, nan};
    std::mt19937 random(517);
    std::uniform_int_distribution<int> pick(0, 7);
    btSphereShape sphere(0.5f);
    btTransform identity;
    identity.setIdentity();
    const auto value = [&] { return values[pick(random)]; };
    for (int round = 0; round < 30; ++round)
    {
        PhysicsKit::detail::BodyCompound parts;
        std::vector<btVector3> lo;
        std::vector<btVector3> hi;
        const auto add = [&](int count) {
            for (int j = 0; j < count; ++j)
            {
                parts.compound.Append(identity, &sphere);
                lo.emplace_back(value(), value(), value());
                hi.emplace_back(value(), value(), value());
            }
            parts.Resize(static_cast<int>(lo.size()));
            for (size_t j = lo.size() - static_cast<size_t>(count); j < lo.size(); ++j)
            {
                parts.Lo(static_cast<int>(j)) = lo[j];
                parts.Hi(static_cast<int>(j)) = hi[j];
            }
            parts.folded = std::min(parts.folded, static_cast<int>(lo.size()) - count);
            parts.FoldBounds();
        };
        const auto expectFold = [&](int step) {
            btVector3 min(btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT), btScalar(BT_LARGE_FLOAT));
            btVector3 max(btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT), btScalar(-BT_LARGE_FLOAT));
            for (size_t j = 0; j < lo.size(); ++j)
                for (int i = 0; i < 3; ++i)
                {
                    if (min[i] > lo[j][i])
                        min[i] = lo[j][i];
                    if (max[i] < hi[j][i])
                        max[i] = hi[j][i];
                }
            ASSERT_EQ(parts.compound.getNumChildShapes(), static_cast<int>(lo.size()));
            EXPECT_TRUE(SameBits(parts.compound.BoundsLo().m_floats, min.m_floats, 3)) << "round " << round << ", step " << step;
            EXPECT_TRUE(SameBits(parts.compound.BoundsHi().m_floats, max.m_floats, 3)) << "round " << round << ", step " << step;
        };
        add(6 + round % 9);
        for (int step = 0; !lo.empty(); ++step)
        {
            const int roll = static_cast<int>(random() % 8);
            if (roll < 5 || lo.size() < 3)
            {
                parts.EraseChild(0);
                lo.erase(lo.begin());
                hi.erase(hi.begin());
                parts.FoldBounds();
            }
            else if (roll == 5)
            {
                const int changed = static_cast<int>(lo.size()) / 2;
                lo[static_cast<size_t>(changed)] = btVector3(value(), value(), value());
                parts.Lo(changed) = lo[static_cast<size_t>(changed)];
                parts.folded = std::min(parts.folded, changed);
                // Left unfolded now and then: the next change folds it.
                if (step % 2 == 0)
                    continue;
                parts.FoldBounds();
            }
            else if (roll == 6)
            {
                const int erased = 1 + static_cast<int>(random() % (lo.size() - 1));
                parts.EraseChild(erased);
                lo.erase(lo.begin() + erased);
                hi.erase(hi.begin() + erased);
                parts.FoldBounds();
            }
            else if (step < 40)
                add(1 + static_cast<int>(random() % 4));
            expectFold(step);
        }
    }
}

} // namespace
