// The mesh filter: hand-over to the renderer-side component, instancing, stored form.
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Stands in for the renderer: a component class whose mesh the filter sets.
int32_t g_RendererMesh = -1;
// Counts every hand-over, because setting the same mesh twice leaves g_RendererMesh unchanged and
// could not be seen from it.
int g_RendererSets = 0;

} // namespace

class MeshFilterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The globals outlive each test and must be reset. -1 means nothing was handed over yet,
        // which differs from the 0 that an empty reference produces.
        g_RendererMesh = -1;
        g_RendererSets = 0;
        // The filter reaches its target by component class. Transform plays that part because
        // NewFilter creates its game object with one; the first callback reports the current mesh
        // and the second stores a new one.
        RegisterMeshFilterTarget(
            kClassIDTransform, true, [](Object&) { return g_RendererMesh; },
            [](Object&, int32_t mesh)
            {
                g_RendererMesh = mesh;
                ++g_RendererSets;
            });
    }
    // The registration is not tied to the fixture object, so it has to be removed after each test.
    void TearDown() override { ClearMeshFilterTargets(); }

    MeshFilter* NewFilter(Zozez::GameObject*& gameObject)
    {
        gameObject = CreateGameObject("thing", "Transform", nullptr);
        objects.Keep(gameObject);
        std::string error;
        return static_cast<MeshFilter*>(AddComponent(*gameObject, kClassIDMeshFilter, nullptr, &error));
    }
    TestObjects objects;
};

TEST_F(MeshFilterTest, SettingTheMeshHandsItOver)
{
    Zozez::GameObject* gameObject = nullptr;
    MeshFilter* filter = NewFilter(gameObject);
    ASSERT_NE(filter, nullptr);
    Mesh* mesh = objects.NewMesh();
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    EXPECT_EQ(g_RendererMesh, mesh->GetInstanceID());
    // Counts are compared with this value rather than a fixed number, so hand-overs made while the
    // component was being added do not matter.
    const int sets = g_RendererSets;
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    EXPECT_EQ(g_RendererSets, sets + 1) << "SetSharedMesh hands over unconditionally";
    filter->AssignMeshToRenderer();
    EXPECT_EQ(g_RendererSets, sets + 1) << "AssignMeshToRenderer only on a difference";
    filter->SetSharedMesh(PPtr<Mesh>());
    EXPECT_EQ(g_RendererMesh, 0);
}

TEST_F(MeshFilterTest, InstantiatedMeshIsMadeOnce)
{
    Zozez::GameObject* gameObject = nullptr;
    MeshFilter* filter = NewFilter(gameObject);
    Mesh* mesh = objects.NewMesh("rock");
    MakeQuad(*mesh);
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    // The first call makes a copy and puts it in both the filter and the renderer. The second
    // finds the copy in place and returns it without another hand-over.
    Mesh* instance = filter->GetInstantiatedMesh();
    // The filter made this mesh, not the fixture, so it has to be given to the fixture explicitly.
    objects.Keep(instance);
    ASSERT_NE(instance, mesh);
    EXPECT_EQ(filter->GetSharedMesh().GetInstanceID(), instance->GetInstanceID());
    EXPECT_EQ(g_RendererMesh, instance->GetInstanceID());
    const int sets = g_RendererSets;
    EXPECT_EQ(filter->GetInstantiatedMesh(), instance);
    EXPECT_EQ(g_RendererSets, sets);
}

TEST_F(MeshFilterTest, StoredFormIsTheComponentThenTheReference)
{
    Zozez::GameObject* gameObject = nullptr;
    MeshFilter* filter = NewFilter(gameObject);
    Mesh* mesh = objects.NewMesh();
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    const std::vector<uint8_t> bytes = WriteObjectBytes(*filter);
    ASSERT_GE(bytes.size(), 8u);
    // The reference takes the last eight bytes, the instance ID and then a zero word. Counting
    // from the end keeps the check independent of the component data before it.
    EXPECT_EQ(int32_t(ReadU32(bytes, bytes.size() - 8)), mesh->GetInstanceID());
    EXPECT_EQ(ReadU32(bytes, bytes.size() - 4), 0u);
}
