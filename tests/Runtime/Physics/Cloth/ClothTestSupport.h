#pragma once
// Shared fixture of the cloth component tests: the renderer test classes plus the physics
// and cloth classes, a physics manager made once, and a grid mesh builder.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Vector3.h"
#include "tests/support/TestObjectScope.h"

#include <gtest/gtest.h>

class Mesh;
namespace Zozez
{
class SkinnedCloth;
}

namespace ClothTest
{

// A sheet of n x n vertices in the local x-y plane from (0, 0) to (size, -size), normals
// +z, first texture coordinates across it; with a seam the middle column is doubled (the
// right half uses copies at the same positions with other texture coordinates).
Mesh* MakeSheetMesh(TestObjectScope& scope, int n, float size, bool seam = false, bool normals = true);

class ClothFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    Zozez::GameObject* MakeObject(const char* name, const Vector3f& position = Vector3f::zero);
    Zozez::Component* Add(Zozez::GameObject& gameObject, int32_t classID);
    template <class T> T* Add(Zozez::GameObject& gameObject)
    {
        return static_cast<T*>(Add(gameObject, T::GetClassIDStatic()));
    }
    // A skinned mesh renderer on the object drawing an n x n sheet (MakeSheetMesh, size 1)
    // bound wholly to one bone, the object's own transform, and a skinned cloth created on it.
    Zozez::SkinnedCloth* AddSkinnedSheet(Zozez::GameObject& object, int n);
    // A static box collider holding a cloth corner.
    Zozez::GameObject* MakeHolder(const Vector3f& position, float halfSize = 0.06F);
    void Step(int count);

    TestObjectScope m_Objects;
};

} // namespace ClothTest
