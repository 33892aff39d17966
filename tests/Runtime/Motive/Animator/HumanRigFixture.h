#pragma once
// The human fixture as an animator's rig: an avatar asset holding its constant, and its
// bones as game objects "b1".."b19" under a root, placed as the fixture's pose.

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Motive/Assets/Avatar.h"
#include "tests/Runtime/Motive/Evaluation/HumanFixture.h"
#include "tests/support/TestObjectScope.h"

#include <vector>

namespace motive::testing
{
// The avatar of the fixture; human receives the records (in the avatar's allocator).
inline Avatar* MakeHumanAvatar(TestObjectScope& scope, HumanFixture& human)
{
    Avatar* avatar = scope.Make<Avatar>();
    AvatarConstant& constant = avatar->CreateAvatarConstant();
    ControllerBuilder b(avatar->GetAllocator());
    human = MakeHuman(b);
    FillHumanAvatar(b, human, constant);
    return avatar;
}

// Node n's game object at index n (index 0 is root), kept by scope.
inline std::vector<Zozez::GameObject*> MakeHumanBones(TestObjectScope& scope, Zozez::GameObject* root,
                                                      const HumanFixture& human)
{
    std::vector<Zozez::GameObject*> bones(kHumanFixtureNodes, root);
    for (int n = 1; n < kHumanFixtureNodes; ++n)
    {
        bones[size_t(n)] = CreateGameObject(FixtureNodeName(n).c_str(), "Transform", nullptr);
        scope.Keep(bones[size_t(n)]);
        Transform& t = *bones[size_t(n)]->QueryComponent<Transform>();
        t.SetParent(bones[size_t(kFixtureParent[n])]->QueryComponent<Transform>(), kLocalPositionStays);
        const xform& x = human.pose->m_X[uint32_t(n)];
        t.SetLocalPosition(Vector3f(x.t.x, x.t.y, x.t.z));
    }
    return bones;
}
} // namespace motive::testing
