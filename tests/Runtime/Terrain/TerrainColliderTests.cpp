// The terrain collider: the height field under falling bodies, its placement, rebuilds
// when the data changes or goes, its materials and the tree capsules.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"

#include <cmath>

class TerrainColliderTest : public TerrainTest
{
protected:
    // 65 samples a side, 2 m apart, gently tilted (rising along x and z) with a dip.
    TerrainData* MakeHills()
    {
        return MakeTerrainData(2, Vector3f(2, 40, 2), [](int x, int z) {
            const int dip = (x - 40) * (x - 40) + (z - 20) * (z - 20) < 36 ? 600 : 0;
            return int16_t(60 * x + 40 * z + 2000 - dip);
        });
    }

    TerrainCollider* MakeTerrain(TerrainData* data, const Vector3f& position)
    {
        Zozez::GameObject* terrain = MakeObject("Terrain", position);
        TerrainCollider* collider = Add<TerrainCollider>(*terrain);
        collider->SetTerrainData(data);
        return collider;
    }

    // World height of the terrain under a world point.
    static float GroundUnder(TerrainData& data, const Vector3f& origin, const Vector3f& point)
    {
        const Vector3f size = data.GetHeightmap().GetSize();
        return origin.y + data.GetHeightmap().InterpolateHeight((point.x - origin.x) / size.x, (point.z - origin.z) / size.z);
    }
};

TEST_F(TerrainColliderTest, DroppedBodiesComeToRestOnTheSampledHeight)
{
    TerrainData* data = MakeHills();
    const Vector3f origin(10, 5, -20);
    TerrainCollider* collider = MakeTerrain(data, origin);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_TRUE(collider->IsLinkedToHeightmap());

    const Vector3f drops[] = {Vector3f(10 + 30, 40, -20 + 90), Vector3f(10 + 80, 40, -20 + 40), Vector3f(10 + 100, 40, -20 + 10)};
    std::vector<Zozez::GameObject*> balls;
    for (const Vector3f& drop : drops)
    {
        Zozez::GameObject* ball = MakeObject("ball", drop);
        Add<Rigidbody>(*ball);
        Add<SphereCollider>(*ball)->SetRadius(0.5F);
        balls.push_back(ball);
    }
    Step(200);
    for (Zozez::GameObject* ball : balls)
    {
        const Vector3f p = TransformOf(*ball).GetPosition();
        // A ball may roll a little on the slope; it lies on the ground wherever it is.
        const Vector3f normal = data->GetHeightmap().InterpolateNormal((p.x - origin.x) / 128.0F, (p.z - origin.z) / 128.0F);
        const float expected = GroundUnder(*data, origin, p) + 0.5F / normal.y;
        EXPECT_NEAR(p.y, expected, 0.08F) << p.x << ", " << p.z;
    }
}

TEST_F(TerrainColliderTest, ShapeTakesThePositionButNeitherRotationNorScale)
{
    TerrainData* data = MakeHills();
    TerrainCollider* collider = MakeTerrain(data, Vector3f(1, 2, 3));
    Zozez::GameObject& terrain = *collider->GetGameObjectPtr();
    TransformOf(terrain).SetPositionAndRotation(Vector3f(4, 5, 6), Quaternionf(0.0F, 0.38268343F, 0.0F, 0.9238795F));
    TransformOf(terrain).SetLocalScale(Vector3f(3, 3, 3));
    ASSERT_NE(collider->GetShape(), nullptr);
    const KitPose pose = collider->GetShape()->GetGlobalPose();
    EXPECT_NEAR(pose.p.x, 4.0F, 1e-4F);
    EXPECT_NEAR(pose.p.y, 5.0F, 1e-4F);
    EXPECT_NEAR(pose.p.z, 6.0F, 1e-4F);
    EXPECT_NEAR(std::fabs(pose.q.w), 1.0F, 1e-5F);

    Zozez::GameObject* crate = MakeObject("crate", Vector3f(4 + 60, 40, 6 + 60));
    Add<Rigidbody>(*crate);
    Add<BoxCollider>(*crate)->SetSize(Vector3f(1, 1, 1));
    Step(150);
    const Vector3f p = TransformOf(*crate).GetPosition();
    EXPECT_NEAR(p.y, GroundUnder(*data, Vector3f(4, 5, 6), p) + 0.5F, 0.15F);
}

TEST_F(TerrainColliderTest, NewDataRebuildsTheShapeAndDestroyedDataDropsIt)
{
    TerrainData* first = MakeHills();
    TerrainData* second = MakeTerrainData(0, Vector3f(1, 10, 1), [](int, int) { return int16_t(100); });
    TerrainCollider* collider = MakeTerrain(first, Vector3f::zero);
    KitShape* shape = collider->GetShape();
    ASSERT_NE(shape, nullptr);
    collider->SetTerrainData(first);
    EXPECT_EQ(collider->GetShape(), shape); // same data: nothing rebuilt
    collider->SetTerrainData(second);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->GetHeightField(), second->GetHeightmap().GetExistingHeightField());
    EXPECT_NEAR(collider->GetTerrainSizeInverse().x, 1.0F / 16.0F, 1e-6F);

    // The collider's game object is no user of the data: the heightmap itself cleans up.
    m_Objects.Forget(second->GetInstanceID());
    Object::UnregisterObject(second);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_FALSE(collider->IsLinkedToHeightmap());
    EXPECT_EQ(PhysicsManager::GetSdk()->GetNbHeightFields(), 1U); // the first data's field remains
}

TEST_F(TerrainColliderTest, TrianglesCarryTheHeightmapMaterial)
{
    TerrainData* data = MakeHills();
    PhysicMaterial* material = m_Objects.Make<PhysicMaterial>();
    material->SetKitMaterial(nullptr, 130);
    data->GetHeightmap().SetDefaultPhysicMaterial(material);
    data->GetHeightmap().RefreshHeightField();
    TerrainCollider* collider = MakeTerrain(data, Vector3f::zero);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->GetMaterialIndexHighBits(), 128);
    EXPECT_EQ(collider->GetShape()->GetHeightFieldMaterialAt(10.5F, 3.0F), 130);
    EXPECT_EQ(collider->GetShape()->GetHeightScale(), 40.0F / 32766.0F);
    EXPECT_EQ(collider->GetShape()->GetRowScale(), 2.0F);
}

TEST_F(TerrainColliderTest, TreeCapsulesStandWhereTheTreesAreAndStopBodies)
{
    TerrainData* data = MakeHills();
    Zozez::GameObject* prefab = MakeObject("tree prefab");
    CapsuleCollider* trunk = Add<CapsuleCollider>(*prefab);
    trunk->SetRadius(0.5F);
    trunk->SetHeight(6.0F);
    trunk->SetCenter(Vector3f(0, 3, 0));
    trunk->SetEnabled(false); // the prefab itself stays out of the world
    Zozez::GameObject* bush = MakeObject("bush prefab"); // no capsule: no collider
    TreeStore& trees = data->GetTreeStore();
    trees.GetTreePrototypes().resize(2);
    trees.GetTreePrototypes()[0].prefab = prefab;
    trees.GetTreePrototypes()[1].prefab = bush;
    TreeInstance tree;
    tree.position = Vector3f(0.5F, 0, 0.5F);
    tree.widthScale = -1.0F; // the radius takes its magnitude
    tree.heightScale = 1.0F;
    ASSERT_TRUE(trees.AddTree(tree));
    tree.index = 1;
    tree.position = Vector3f(0.25F, 0, 0.25F);
    ASSERT_TRUE(trees.AddTree(tree));

    const Vector3f origin(0, 1, 0);
    TerrainCollider* collider = MakeTerrain(data, origin);
    ASSERT_EQ(collider->GetTreeCapsules().size(), 1U);
    KitShape* capsule = collider->GetTreeCapsules()[0];
    EXPECT_NEAR(capsule->GetRadius(), 0.5F, 1e-6F);
    EXPECT_NEAR(capsule->GetHeight(), 5.0F, 1e-5F);
    const Vector3f size = data->GetHeightmap().GetSize();
    const float groundY = origin.y + size.y * trees.GetTreeInstances()[0].position.y;
    const KitPose pose = capsule->GetGlobalPose();
    EXPECT_NEAR(pose.p.x, 64.0F, 1e-4F);
    EXPECT_NEAR(pose.p.y, groundY + 3.0F, 1e-4F);

    // A ball dropped onto the trunk lands on its top, far above the ground.
    Zozez::GameObject* ball = MakeObject("ball", Vector3f(64, groundY + 8, 64));
    Add<Rigidbody>(*ball);
    Add<SphereCollider>(*ball)->SetRadius(0.3F);
    Step(40);
    EXPECT_GT(TransformOf(*ball).GetPosition().y, groundY + 5.5F);

    collider->SetCreateTreeColliders(false);
    collider->Create(nullptr);
    EXPECT_TRUE(collider->GetTreeCapsules().empty());
}
