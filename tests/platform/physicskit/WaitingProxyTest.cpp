// Scenes built shape by shape, in a scene whose broadphase lets a new proxy wait before it
// enters the trees and in one whose proxies all enter at once: both broadphases end with the
// same trees, stage lists, ids and pairs in the same order, so a waiting proxy enters with the
// groups, flags and bounds it was made with, and in its place among the broadphase's
// operations.

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include "platform/physicskit/detail/DeferredBroadphase.h"
#include "tests/platform/physicskit/DbvtDump.h"
#include "tests/platform/physicskit/KitFixture.h"

namespace PhysicsKit::detail
{
struct ScenePeek
{
    static DeferredBroadphase& Broadphase(Scene& scene) { return static_cast<DeferredBroadphase&>(*scene.m_Broadphase); }
};
} // namespace PhysicsKit::detail

namespace
{
using namespace KitTest;
using PhysicsKit::detail::ScenePeek;

std::string StateOf(Scene& scene)
{
    btDbvtBroadphase& broadphase = ScenePeek::Broadphase(scene);
    // A query puts a waiting proxy in, as anything reading the broadphase does.
    btVector3 lo;
    btVector3 hi;
    broadphase.getBroadphaseAabb(lo, hi);
    std::ostringstream out;
    for (const btDbvt& tree : broadphase.m_sets)
    {
        KitTest::DumpDbvt(tree.m_root, out);
        out << '\n';
    }
    for (btDbvtProxy* stage : broadphase.m_stageRoots)
        for (const btDbvtProxy* proxy = stage; proxy; proxy = proxy->links[1])
            out << ' ' << proxy->m_uniqueId;
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    out << "\npairs " << pairs.size() << ':';
    for (int i = 0; i < pairs.size(); ++i)
        out << ' ' << pairs[i].m_pProxy0->m_uniqueId << ':' << pairs[i].m_pProxy1->m_uniqueId;
    out << "\nid " << broadphase.m_gid << " updates " << broadphase.m_updates_call << '/' << broadphase.m_updates_done;
    return out.str();
}

// A stack of boxes, each made with its shape; then a body that gathers box shapes one by one
// over the stack, moves them, regroups some, lets some go and is made kinematic and dynamic
// again, as a contraption's copy is built and let go.
std::string Build(bool allAtOnce, int boxes)
{
    KitWorld kit({0.0f, -9.81f, 0.0f}, 1.0f);
    if (allAtOnce)
        ScenePeek::Broadphase(*kit.scene).SetDeferring(false);
    kit.AddGround();
    // Every other box of the stack in group 5. Each box takes a shape (and waits for its
    // rebuild); then groups 0 and 5 are made to meet or not, which rebuilds the box and leaves
    // its new proxy waiting while what the filter says about its neighbours changes.
    std::vector<Actor*> stack;
    for (const Vec3& p : StackPositions(boxes, 10))
    {
        stack.push_back(kit.AddBox(p));
        if (stack.size() % 2 == 0)
            stack.back()->GetShape(0)->SetGroup(5);
    }
    for (size_t i = 0; i < stack.size(); ++i)
    {
        ShapeDesc inside = ShapeDesc::MakeBox({0.2f, 0.2f, 0.2f});
        inside.group = i % 2 ? 5 : 0;
        stack[i]->CreateShape(inside);
        kit.scene->SetGroupCollisionFlag(0, 5, i % 2 == 0);
    }
    Actor* hub = kit.AddBox({0.0f, 3.0f, 0.0f});
    std::vector<Shape*> shapes;
    for (int i = 0; i < boxes; ++i)
    {
        ShapeDesc desc = ShapeDesc::MakeBox({0.4f, 0.4f, 0.4f});
        desc.localPose.p = {0.3f * static_cast<float>(i % 10), 0.5f * static_cast<float>(i / 10), 0.0f};
        shapes.push_back(hub->CreateShape(desc));
        shapes.back()->SetLocalPose({{desc.localPose.p.x, desc.localPose.p.y + 0.1f, 0.2f}, {}});
        if (i % 3 == 0)
            shapes.back()->SetGroup(static_cast<uint16_t>(1 + i % 4));
        if (i % 7 == 3)
        {
            hub->ReleaseShape(*shapes[static_cast<size_t>(i / 2)]);
            shapes[static_cast<size_t>(i / 2)] = nullptr;
        }
        if (i % 11 == 5)
        {
            hub->RaiseBodyFlag(kBodyKinematic);
            hub->SetGlobalPosition({0.1f * static_cast<float>(i), 3.0f, 0.0f});
            hub->ClearBodyFlag(kBodyKinematic);
        }
        if (i % 13 == 7)
            kit.scene->SetGroupCollisionFlag(2, 3, i % 2 == 0);
    }
    return StateOf(*kit.scene);
}

TEST(WaitingProxies, ScenesBuiltShapeByShapeLeaveTheBroadphaseOfProxiesEnteringAtOnce)
{
    for (int boxes : {10, 60})
    {
        SCOPED_TRACE(testing::Message() << boxes << " boxes");
        const std::string atOnce = Build(true, boxes);
        EXPECT_EQ(Build(false, boxes), atOnce);
        // Bodies met: the pairs are there to be ordered.
        EXPECT_EQ(atOnce.find("pairs 0:"), std::string::npos);
    }
}
} // namespace
