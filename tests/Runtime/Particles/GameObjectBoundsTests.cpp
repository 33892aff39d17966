// Bounds of whole game objects: from the renderer, the mesh filter or the sprite, in world
// and local space, and the empty answer; the 2D colliders reach the local bounds too.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Physics/2D/IPhysics2D.h"
#include "Runtime/Physics/2D/Polygon2D.h"
#include "tests/Runtime/Particles/ParticleTestSupport.h"

#include <gtest/gtest.h>

namespace
{
void ExpectBox(const AABB& box, const Vector3f& center, const Vector3f& extent)
{
    EXPECT_NEAR(box.m_Center.x, center.x, 1e-4F);
    EXPECT_NEAR(box.m_Center.y, center.y, 1e-4F);
    EXPECT_NEAR(box.m_Center.z, center.z, 1e-4F);
    EXPECT_NEAR(box.m_Extent.x, extent.x, 1e-4F);
    EXPECT_NEAR(box.m_Extent.y, extent.y, 1e-4F);
    EXPECT_NEAR(box.m_Extent.z, extent.z, 1e-4F);
}
} // namespace

TEST(GameObjectBounds, RendererMeshFilterSpriteAndEmptyObjects)
{
    ParticleScope p;
    RendererScope& s = p.scope;
    // Three vertices from (0, 0, 0) to (2, 1, 0).
    Mesh* mesh = s.MakeMesh(3, 0, 3);
    const Vector3f meshCenter(1, 0.5F, 0), meshExtent(1, 0.5F, 0);
    AABB box;

    Zozez::GameObject* empty = s.MakeGameObject("empty");
    box = AABB(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_EQ(GetWorldAABB(box, *empty), 0);
    ExpectBox(box, Vector3f::zero, Vector3f::zero);
    EXPECT_FALSE(CalculateGameObjectLocalBounds(*empty, box));
    ExpectBox(box, Vector3f::zero, Vector3f::zero);

    Zozez::GameObject* filtered = s.MakeGameObject("filter", Vector3f(10, 0, 0));
    s.Add<MeshFilter>(filtered)->SetSharedMesh(PPtr<Mesh>(mesh));
    EXPECT_EQ(GetWorldAABB(box, *filtered), 1);
    ExpectBox(box, Vector3f(11, 0.5F, 0), meshExtent);
    EXPECT_TRUE(CalculateGameObjectLocalBounds(*filtered, box));
    ExpectBox(box, meshCenter, meshExtent);

    Zozez::GameObject* rendered = s.MakeGameObject("renderer", Vector3f(10, 0, 0));
    rendered->QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    s.Add<MeshFilter>(rendered)->SetSharedMesh(PPtr<Mesh>(mesh));
    s.Add<MeshRenderer>(rendered)->SetSharedMesh(PPtr<Mesh>(mesh));
    EXPECT_EQ(GetWorldAABB(box, *rendered), 1);
    ExpectBox(box, Vector3f(12, 1, 0), Vector3f(2, 1, 0));
    EXPECT_TRUE(CalculateGameObjectLocalBounds(*rendered, box)) << "the renderer's bounds in the object's space";
    ExpectBox(box, meshCenter, meshExtent);
    Vector3f center, extents;
    ASSERT_NE(GetPhysics2DServices().calculateLocalBounds, nullptr);
    EXPECT_TRUE(GetPhysics2DServices().calculateLocalBounds(*rendered, center, extents));
    ExpectBox(AABB(center, extents), meshCenter, meshExtent);

    // An inactive object's sprite renderer does not count; its sprite does.
    Zozez::GameObject* sprite = s.MakeGameObject("sprite", Vector3f(5, 0, 0));
    s.Add<SpriteRenderer>(sprite)->SetSprite(PPtr<Sprite>(s.MakeSprite(nullptr, 2.0F)));
    sprite->Deactivate(0);
    EXPECT_EQ(GetWorldAABB(box, *sprite), 1);
    ExpectBox(box, Vector3f(5, 0, 0), Vector3f(1, 1, 0.1F));
    EXPECT_FALSE(CalculateGameObjectLocalBounds(*sprite, box));

    // The 2D colliders' sprite outline: only an object with a sprite renderer whose sprite
    // resolves answers, and then its paths are replaced (a sprite without pixels has none).
    ASSERT_NE(GetPhysics2DServices().generateSpriteOutline, nullptr);
    Polygon2D paths;
    EXPECT_FALSE(GetPhysics2DServices().generateSpriteOutline(*rendered, paths, 0.25F, 200, true));
    EXPECT_EQ(paths.GetPathCount(), 1u);
    EXPECT_TRUE(GetPhysics2DServices().generateSpriteOutline(*sprite, paths, 0.25F, 200, true));
    EXPECT_EQ(paths.GetPathCount(), 0u);
}
