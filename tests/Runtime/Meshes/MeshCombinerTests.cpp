// Combining meshes: vertices, indices, transforms, skins and the refusals.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Meshes/MeshCombiner.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

// Sources come from Quad with four vertices and the indices 0, 1, 2, 0, 2, 3, and results are read
// back through Indices. Vertices are appended in instance order, so in a two-quad result vertices
// 4 to 7 belong to the second source.
class MeshCombinerTest : public testing::Test
{
protected:
    Mesh* Quad(bool normals)
    {
        Mesh* mesh = objects.NewMesh("quad");
        MakeQuad(*mesh);
        if (normals)
        {
            const Vector3f n[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
            mesh->SetNormals(n, 4);
        }
        return mesh;
    }
    std::vector<uint32_t> Indices(Mesh& mesh, int submesh)
    {
        std::vector<uint32_t> out;
        mesh.GetTrianglesForSubmeshCleared(out, submesh);
        return out;
    }
    TestObjects objects;
};

TEST_F(MeshCombinerTest, MergedAndSeparateSubmeshes)
{
    Mesh* quad = Quad(true);
    // Naming only the mesh leaves the other members of CombineInstance at their defaults. The
    // first flag passed to CombineMeshes decides whether the two sources share one submesh or get
    // one each.
    const CombineInstance instances[2] = {{quad}, {quad}};
    Mesh* merged = objects.NewMesh("merged");
    ASSERT_TRUE(CombineMeshes(instances, 2, *merged, true, true));
    EXPECT_STREQ(merged->GetName(), "merged");
    EXPECT_EQ(merged->GetVertexCount(), 8u);
    ASSERT_EQ(merged->GetSubMeshCount(), 1);
    EXPECT_EQ(Indices(*merged, 0), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

    Mesh* separate = objects.NewMesh("separate");
    ASSERT_TRUE(CombineMeshes(instances, 2, *separate, false, true));
    ASSERT_EQ(separate->GetSubMeshCount(), 2);
    // Separate submeshes still share one vertex array, so the second one's indices keep their
    // offset of 4.
    EXPECT_EQ(Indices(*separate, 1), (std::vector<uint32_t>{4, 5, 6, 4, 6, 7}));
}

TEST_F(MeshCombinerTest, TransformsPositionsNormalsAndWinding)
{
    Mesh* quad = Quad(true);
    CombineInstance mirrored{quad};
    // Negating one axis turns the triangles inside out. The expected list is the quad's 0, 1, 2,
    // 0, 2, 3 read from back to front, which faces them outwards again.
    mirrored.transform.SetScale(Vector3f(-1, 1, 1));
    CombineInstance scaled{quad};
    scaled.transform.SetScale(Vector3f(2, 2, 2));
    const CombineInstance instances[2] = {mirrored, scaled};
    Mesh* target = objects.NewMesh("t");
    ASSERT_TRUE(CombineMeshes(instances, 2, *target, false, true));
    EXPECT_EQ(target->GetVertexBegin()[1].x, -1.0F);
    EXPECT_EQ(Indices(*target, 0), (std::vector<uint32_t>{3, 2, 0, 2, 1, 0})) << "a mirror reverses the winding";
    // Vertex 6 is corner 2 of the scaled quad, at x = 1 before doubling. Its normal must be
    // brought back to length 1, or the scale would show in it.
    EXPECT_EQ(target->GetVertexBegin()[6].x, 2.0F);
    EXPECT_FLOAT_EQ(target->GetNormalBegin()[6].z, 1.0F) << "a uniform scale keeps unit normals";
}

TEST_F(MeshCombinerTest, MissingChannelsGetDefaultsAndLightmapsScaleUv2)
{
    Mesh* withNormals = Quad(true);
    Mesh* plain = Quad(false);
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    plain->SetUv(0, uvs, 4);
    CombineInstance second{plain};
    // Vertex 6 is corner 2 of the second quad with uv (1, 1): 1 x 0.5 + 0.25 = 0.75 and 1 x 0.5 +
    // 0 = 0.5. That source has no second uv set, so its first one supplies the lightmap
    // coordinates.
    second.lightmapScaleOffset = Vector4f(0.5F, 0.5F, 0.25F, 0);
    const CombineInstance instances[2] = {{withNormals}, second};
    Mesh* target = objects.NewMesh("t");
    ASSERT_TRUE(CombineMeshes(instances, 2, *target, true, false));
    EXPECT_EQ(target->GetNormalBegin()[5].y, 1.0F) << "a source without normals gives (0, 1, 0)";
    EXPECT_EQ(target->GetUvBegin(1)[6].x, 0.75F);
    EXPECT_EQ(target->GetUvBegin(1)[6].y, 0.5F);
    EXPECT_EQ(target->GetUvBegin(0)[1].x, 0.0F) << "a source without uv gives (0, 0)";
}

TEST_F(MeshCombinerTest, SkinsRebaseBoneIndices)
{
    Mesh* a = Quad(false);
    Mesh* b = Quad(false);
    const BoneInfluence skin[4] = {{{1, 0, 0, 0}, {2, 0, 0, 0}}, {}, {}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    a->SetBoneWeights(skin, 4);
    b->SetBoneWeights(skin, 4);
    // The first mesh brings three poses, so bone indices of the second shift by 3: 2 becomes 5 and
    // 1 becomes 4. The shift is the number of poses, not the highest bone in use.
    Matrix4x4f poses[3];
    a->SetBindposes(poses, 3);
    b->SetBindposes(poses, 2);
    const CombineInstance instances[2] = {{a}, {b}};
    Mesh* target = objects.NewMesh("t");
    ASSERT_TRUE(CombineMeshes(instances, 2, *target, true, true));
    EXPECT_EQ(target->GetBindposes().size(), 5u);
    ASSERT_EQ(target->GetSkin().size(), 8u);
    EXPECT_EQ(target->GetSkin()[0].boneIndex[0], 2);
    EXPECT_EQ(target->GetSkin()[4].boneIndex[0], 5);
    EXPECT_EQ(target->GetSkin()[7].boneIndex[0], 4);
}

TEST_F(MeshCombinerTest, NullInstancesAreSkippedAndBadTargetsRefused)
{
    Mesh* quad = Quad(false);
    const CombineInstance instances[3] = {{quad}, {nullptr}, {quad}};
    Mesh* target = objects.NewMesh("t");
    {
        LogCapture log;
        ASSERT_TRUE(CombineMeshes(instances, 3, *target, true, true));
        EXPECT_TRUE(log.Contains("Combine mesh instance 1 is null."));
    }
    EXPECT_EQ(Indices(*target, 0).back(), 7u) << "the third instance is offset by the first only";

    // The target cannot be both read and overwritten. The refusal comes before any change, so its
    // eight vertices from the earlier call remain.
    const CombineInstance self[1] = {{target}};
    LogCapture log;
    EXPECT_FALSE(CombineMeshes(self, 1, *target, true, true));
    EXPECT_TRUE(log.Contains("Cannot combine into a mesh that is also in the CombineInstances input: t"));
    EXPECT_EQ(target->GetVertexCount(), 8u);

    // A wrong submesh index is logged and its instance dropped, but the call still succeeds. With
    // nothing left to combine, the target's old contents give way to an empty mesh.
    CombineInstance badSubmesh{quad};
    badSubmesh.subMeshIndex = 4;
    EXPECT_TRUE(CombineMeshes(&badSubmesh, 1, *target, true, true));
    EXPECT_TRUE(log.Contains("Submesh index 4 is invalid for mesh quad."));
    EXPECT_EQ(target->GetVertexCount(), 0u);

    // An unreadable source fails the whole call, unlike a null one. This step comes last because
    // the quad cannot serve as a source afterwards.
    quad->SetIsReadable(false);
    const CombineInstance unreadable[1] = {{quad}};
    EXPECT_FALSE(CombineMeshes(unreadable, 1, *target, true, true));
    EXPECT_TRUE(log.Contains("Cannot combine mesh that does not allow access: quad"));
}
