// Scenes of falling boxes stepped in a scene whose broadphase lets a new proxy wait before it
// enters the trees, and in one whose proxies all enter at once (a scene with a shape pair
// flag, whose filter reads what changes without a refresh): both end with every box in the
// same place, bit for bit, so a waiting proxy enters with the groups, flags and bounds it was
// made with, and in its place among the broadphase's operations.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/physicskit/KitFixture.h"

namespace
{
using namespace KitTest;

struct FallingBoxes
{
    const char* name;
    bool pile;
    int boxes;
};

class WaitingProxies : public testing::TestWithParam<FallingBoxes>
{
};

std::vector<Pose> Fall(const FallingBoxes& scene, bool allAtOnce)
{
    KitWorld kit({0.0f, -9.81f, 0.0f}, 1.0f);
    kit.sdk->SetParameter(Parameter::SkinWidth, 0.01f);
    Actor* ground = kit.AddGround();
    if (allAtOnce)
        kit.scene->SetShapePairFlags(*ground->GetShape(0), *ground->GetShape(0), 0);
    std::vector<Actor*> boxes;
    for (const Vec3& p : scene.pile ? PilePositions(scene.boxes) : StackPositions(scene.boxes, 10))
    {
        boxes.push_back(kit.AddBox(p));
        boxes.back()->SetSolverIterationCount(6);
    }
    kit.Step(0.02f, 60);
    std::vector<Pose> poses;
    for (Actor* box : boxes)
        poses.push_back(box->GetGlobalPose());
    return poses;
}

TEST_P(WaitingProxies, BoxesFallAsWhenEveryProxyEntersAtOnce)
{
    const std::vector<Pose> waiting = Fall(GetParam(), false);
    const std::vector<Pose> atOnce = Fall(GetParam(), true);
    ASSERT_EQ(waiting.size(), atOnce.size());
    const std::vector<Vec3> start = GetParam().pile ? PilePositions(GetParam().boxes) : StackPositions(GetParam().boxes, 10);
    // The boxes fell and met: boxes that stood still would match whatever the broadphase did.
    float fallen = 0.0f;
    for (size_t i = 0; i < waiting.size(); ++i)
    {
        fallen = std::max(fallen, std::fabs(waiting[i].p.y - start[i].y));
        EXPECT_EQ(0, std::memcmp(&waiting[i], &atOnce[i], sizeof(Pose))) << "box " << i;
    }
    EXPECT_GT(fallen, 0.1f);
}

constexpr FallingBoxes kFallingBoxes[] = {{"Stack", false, 100}, {"Pile", true, 100}};

INSTANTIATE_TEST_SUITE_P(Boxes, WaitingProxies, testing::ValuesIn(kFallingBoxes),
                         [](const testing::TestParamInfo<FallingBoxes>& info) { return std::string(info.param.name); });
} // namespace
