/*
 * Builds the flat grid meshes, game objects and fixed steps that the cloth tests share. A static
 * initialiser hands the physics and cloth classes to the renderer tests' class registration before
 * any test runs. SetUp then makes sure that a physics manager exists, and later tests reuse the
 * same one. Meshes and game objects are kept in an object scope as they are made, and TearDown
 * destroys them together, so tests need not delete them.
 */
#include "tests/Runtime/Physics/Cloth/ClothTestSupport.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Cloth/RegisterClothClasses.h"
#include "Runtime/Physics/Cloth/SkinnedCloth.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <vector>

namespace ClothTest
{
namespace
{
void RegisterClothTestClasses()
{
    RegisterPhysicsClasses();
    RegisterClothClasses();
}
// The comma expression gives the call a value, so it can run as the initialiser of a static.
const bool s_ClothClassesAdded = (AddRendererTestClasses(&RegisterClothTestClasses), true);
} // namespace

// n must be at least 2, because the spacing divides by n - 1, and with a seam at most 255, so that
// all n * n + n vertices fit 16-bit indices.
Mesh* MakeSheetMesh(TestObjectScope& scope, int n, float size, bool seam, bool normals)
{
    Mesh* mesh = Mesh::CreateRuntimeMesh("sheet");
    scope.Keep(mesh);
    const float spacing = size / float(n - 1);
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uvs;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
        {
            positions.emplace_back(float(column) * spacing, -float(row) * spacing, 0.0F);
            uvs.emplace_back(float(column) / float(n - 1), float(row) / float(n - 1));
        }
    const int middle = n / 2;
    std::vector<uint16_t> twin(size_t(n * n), 0);
    if (seam)
        for (int row = 0; row < n; ++row)
        {
            // The size before the push is the index the twin will get: for n = 6 the middle column
            // is 3, and vertex 21 in row 3 gets twin 39.
            twin[size_t(row * n + middle)] = uint16_t(positions.size());
            positions.push_back(positions[size_t(row * n + middle)]);
            uvs.emplace_back(0.0F, float(row) / float(n - 1));
        }
    std::vector<uint16_t> indices;
    for (int row = 0; row + 1 < n; ++row)
        for (int column = 0; column + 1 < n; ++column)
        {
            uint16_t v[4] = {uint16_t(row * n + column), uint16_t(row * n + column + 1),
                             uint16_t((row + 1) * n + column), uint16_t((row + 1) * n + column + 1)};
            // Only the quads just right of the middle column take the twins as their left corners;
            // those on its left keep the originals, which makes the seam.
            if (seam && column == middle)
            {
                v[0] = twin[v[0]];
                v[2] = twin[v[2]];
            }
            // Both triangles run counter-clockwise seen from +z, the side the normals point to.
            indices.insert(indices.end(), {v[0], v[2], v[1], v[1], v[2], v[3]});
        }
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    if (normals)
    {
        std::vector<Vector3f> up(positions.size(), Vector3f(0.0F, 0.0F, 1.0F));
        mesh->SetNormals(up.data(), uint32_t(up.size()));
    }
    mesh->SetUv(0, uvs.data(), uint32_t(uvs.size()));
    mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, 0, kSetTrianglesIndices16);
    return mesh;
}

void ClothFixture::SetUp()
{
    if (GetPhysicsManagerPtr() == nullptr)
    {
        Object* manager = Produce(kClassIDPhysicsManager, 0, kMemManager, kCreateObjectDefault);
        SetManagerInContext(ManagerContext::kPhysicsManager, manager);
        manager->Reset();
        manager->AwakeFromLoad(kAwakeCreatedFromCode);
    }
    ASSERT_NE(PhysicsManager::GetSdk(), nullptr);
}

void ClothFixture::TearDown()
{
    m_Objects.DestroyAll();
}

Zozez::GameObject* ClothFixture::MakeObject(const char* name, const Vector3f& position)
{
    Zozez::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    m_Objects.Keep(gameObject);
    static_cast<Transform*>(gameObject->GetTransform())->SetPosition(position);
    return gameObject;
}

Zozez::Component* ClothFixture::Add(Zozez::GameObject& gameObject, int32_t classID)
{
    std::string error;
    Zozez::Component* component = AddComponent(gameObject, classID, nullptr, &error);
    EXPECT_NE(component, nullptr) << error;
    return component;
}

Zozez::SkinnedCloth* ClothFixture::AddSkinnedSheet(Zozez::GameObject& object, int n)
{
    Mesh* mesh = MakeSheetMesh(m_Objects, n, 1.0F);
    // Every vertex hangs with full weight on bone 0, which is the object's own transform with an
    // identity bind pose, so the skinned pose in the root's frame equals the mesh.
    std::vector<BoneInfluence> skin(mesh->GetVertexCount(), BoneInfluence{{1.0F, 0.0F, 0.0F, 0.0F}, {0, 0, 0, 0}});
    EXPECT_TRUE(mesh->SetBoneWeights(skin.data(), uint32_t(skin.size())));
    mesh->SetBindposes(&Matrix4x4f::identity, 1);
    auto* renderer = Add<SkinnedMeshRenderer>(object);
    renderer->SetMesh(mesh);
    renderer->SetQuality(1);
    renderer->SetBones({PPtr<Transform>(object.QueryComponent<Transform>())});
    auto* cloth = Add<Zozez::SkinnedCloth>(object);
    cloth->Create();
    return cloth;
}

Zozez::GameObject* ClothFixture::MakeHolder(const Vector3f& position, float halfSize)
{
    Zozez::GameObject* holder = MakeObject("holder", position);
    // SetSize takes full edge lengths, hence the doubling.
    Add<BoxCollider>(*holder)->SetSize(Vector3f(halfSize, halfSize, halfSize) * 2.0F);
    return holder;
}

void ClothFixture::Step(int count)
{
    for (int i = 0; i < count; ++i)
        GetPhysicsManager().Simulate(0.02F);
}

} // namespace ClothTest
