// Skinned mesh renderers: blend shapes and bones applied into the renderer's own vertex
// buffer, bone indices checked against the bind poses, weights, the per-frame pass over the
// renderers cameras see, transform types, the stored form and the blend-shape binding.
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Meshes/AnimationBinding.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Utilities/CRC32.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr uint32_t kPositionNormal = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);

void AddChannel(Mesh& mesh, const char* name, uint32_t vertex, const Vector3f& delta)
{
    BlendShapeData& shapes = mesh.GetBlendShapeDataForWriting();
    BlendShapeVertex v;
    v.vertex = delta;
    v.index = vertex;
    const uint32_t first = uint32_t(shapes.vertices.size());
    shapes.vertices.push_back(v);
    shapes.shapes.push_back({first, 1, false, false});
    shapes.fullWeights.push_back(100.0F);
    MeshBlendShapeChannel channel;
    channel.name.Assign(name, kMemBaseObject);
    channel.nameHash = ComputeCRC32(name, std::strlen(name));
    channel.frameIndex = int32_t(shapes.shapes.size()) - 1;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
}

// Three vertices, each moved entirely by bone `bone` of two identity bind poses.
void AddSkin(Mesh& mesh, int32_t bone)
{
    std::vector<BoneInfluence> skin(mesh.GetVertexCount());
    for (BoneInfluence& influence : skin)
        influence = BoneInfluence{{1.0F, 0.0F, 0.0F, 0.0F}, {bone, 0, 0, 0}};
    ASSERT_TRUE(mesh.SetBoneWeights(skin.data(), uint32_t(skin.size())));
    const Matrix4x4f bindposes[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mesh.SetBindposes(bindposes, 2);
}

SkinnedMeshRenderer* MakeSkinned(RendererScope& scope, Mesh* mesh)
{
    SkinnedMeshRenderer* renderer = scope.Add<SkinnedMeshRenderer>(scope.MakeGameObject("skinned"));
    renderer->SetQuality(4);
    renderer->SetMesh(mesh);
    return renderer;
}

Vector3f SkinnedPosition(const SkinnedMeshRenderer& renderer, int vertex)
{
    auto* vbo = dynamic_cast<BufferedVBO*>(renderer.GetSkinnedVBO());
    EXPECT_NE(vbo, nullptr);
    if (vbo == nullptr)
        return Vector3f::zero;
    Vector3f p;
    const uint8_t* stream = vbo->GetSourceStreamPointer(0);
    std::memcpy(&p, stream + size_t(vertex) * vbo->GetSourceStream(0).stride, sizeof(p));
    return p;
}
} // namespace

TEST(SkinnedMeshRenderer, BlendShapesWithoutBonesMoveTheDrawnVertices)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPositionNormal, 3);
    AddChannel(*mesh, "smile", 1, Vector3f(1, 0, 0));
    SkinnedMeshRenderer* renderer = MakeSkinned(scope, mesh);
    ASSERT_EQ(renderer->GetBlendShapeChannelCount(), 1);
    renderer->SetBlendShapeWeight(0, 50.0F);
    renderer->Render(0, MakeChannels(1u << kShaderChannelNormal));
    EXPECT_EQ(scope.Device().CountCalls("DrawVBO"), 1);
    EXPECT_FLOAT_EQ(SkinnedPosition(*renderer, 1).x, 1.5F);

    renderer->SetBlendShapeWeight(0, 0.0F);
    ASSERT_TRUE(renderer->SkinNow(kPositionNormal));
    EXPECT_FLOAT_EQ(SkinnedPosition(*renderer, 1).x, 1.0F);
}

TEST(SkinnedMeshRenderer, BonesMoveTheVerticesInTheRootsFrame)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPositionNormal, 3);
    AddSkin(*mesh, 1);
    SkinnedMeshRenderer* renderer = MakeSkinned(scope, mesh);
    Transform* bone0 = scope.MakeGameObject("bone0")->QueryComponent<Transform>();
    Transform* bone1 = scope.MakeGameObject("bone1", Vector3f(0, 5, 0))->QueryComponent<Transform>();
    renderer->SetBones({PPtr<Transform>(bone0), PPtr<Transform>(bone1)});
    renderer->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 2));
    renderer->Render(0, MakeChannels(0));
    ASSERT_EQ(scope.Device().CountCalls("DrawVBO"), 1);
    const Vector3f p = SkinnedPosition(*renderer, 2);
    EXPECT_FLOAT_EQ(p.x, 2.0F);
    EXPECT_FLOAT_EQ(p.y, 5.0F);
    EXPECT_FLOAT_EQ(p.z, -2.0F);
}

TEST(SkinnedMeshRenderer, BoneIndexPastTheBindPosesIsNotDrawn)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPositionNormal, 3);
    AddSkin(*mesh, 2);
    SkinnedMeshRenderer* renderer = MakeSkinned(scope, mesh);
    Transform* bone = scope.MakeGameObject("bone")->QueryComponent<Transform>();
    renderer->SetBones({PPtr<Transform>(bone), PPtr<Transform>(bone)});
    LogCapture log;
    renderer->Render(0, MakeChannels(0));
    EXPECT_TRUE(log.Contains("Bone influences do not match bones."));
    EXPECT_EQ(scope.Device().CountCalls("DrawVBO"), 0);

    // A mesh with neither a skin nor blend shapes says why it is not drawn.
    SkinnedMeshRenderer* plain = MakeSkinned(scope, scope.MakeMesh(3, kPositionNormal, 3));
    plain->Render(0, MakeChannels(0));
    EXPECT_TRUE(log.Contains("SkinnedMeshRenderer requires a mesh with skinning or blendshape information."));
    EXPECT_EQ(scope.Device().CountCalls("DrawVBO"), 0);
}

TEST(SkinnedMeshRenderer, WeightsOutsideTheChannelsAreIgnored)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPositionNormal, 3);
    AddChannel(*mesh, "a", 0, Vector3f(1, 0, 0));
    AddChannel(*mesh, "b", 1, Vector3f(1, 0, 0));
    SkinnedMeshRenderer* renderer = MakeSkinned(scope, mesh);
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 0.0F);
    EXPECT_EQ(renderer->GetBlendShapeWeight(7), 0.0F);
    renderer->SetBlendShapeWeight(1, 30.0F);
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 30.0F);
    LogCapture log;
    renderer->SetBlendShapeWeight(2, 5.0F);
    EXPECT_TRUE(log.Contains("Array index (2) is out of bounds (size=2)"));
    EXPECT_EQ(renderer->GetBlendShapeWeights().size(), 2u);
}

TEST(SkinnedMeshRenderer, PerFramePassSkinsOnlyWhatCamerasSee)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPositionNormal, 3);
    AddChannel(*mesh, "a", 0, Vector3f(1, 0, 0));
    SkinnedMeshRenderer* seen = MakeSkinned(scope, mesh);
    SkinnedMeshRenderer* unseen = MakeSkinned(scope, mesh);
    seen->BecameVisible();
    EXPECT_TRUE(seen->IsInVisibleList());
    std::vector<SkinnedMeshRenderer*> skinned;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, &skinned);
    ASSERT_EQ(skinned.size(), 1u);
    EXPECT_EQ(skinned[0], seen);
    EXPECT_NE(seen->GetSkinnedVBO(), nullptr);
    EXPECT_EQ(unseen->GetSkinnedVBO(), nullptr);
    seen->BecameInvisible();
    EXPECT_EQ(SkinnedMeshRenderer::GetVisibleCount(), 0u);
}

TEST(SkinnedMeshRenderer, MoreThanOneBonePerVertexAsksForRenormalisedNormals)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPositionNormal, 3);
    AddSkin(*mesh, 0);
    SkinnedMeshRenderer* renderer = MakeSkinned(scope, mesh);
    renderer->SetQuality(1);
    renderer->TransformChanged();
    EXPECT_EQ(renderer->GetTransformInfo().transformType & 2, 0);
    renderer->SetQuality(2);
    renderer->TransformChanged();
    EXPECT_EQ(renderer->GetTransformInfo().transformType & 2, 2);
}

TEST(SkinnedMeshRenderer, StoredFormReadsBack)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPositionNormal, 3);
    AddChannel(*mesh, "a", 0, Vector3f(1, 0, 0));
    SkinnedMeshRenderer* source = MakeSkinned(scope, mesh);
    Transform* bone = scope.MakeGameObject("bone")->QueryComponent<Transform>();
    source->SetBones({PPtr<Transform>(bone)});
    source->SetRootBone(PPtr<Transform>(bone));
    source->SetBlendShapeWeight(0, 25.0F);
    source->SetStoredAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), false);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*source);
    auto* copy = scope.MakeLoose<SkinnedMeshRenderer>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetMesh(), mesh);
    ASSERT_EQ(copy->GetBones().size(), 1u);
    EXPECT_EQ(copy->GetBones()[0].GetInstanceID(), bone->GetInstanceID());
    EXPECT_EQ(copy->GetRootBoneReference().GetInstanceID(), bone->GetInstanceID());
    EXPECT_EQ(copy->GetStoredAABB().m_Extent, Vector3f(4, 5, 6));
    EXPECT_FALSE(copy->IsStoredAABBDirty());
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    const std::string tree = DescribeTypeTree(*source);
    EXPECT_NE(tree.find("  m_Quality:int\n  m_UpdateWhenOffscreen:bool\n  m_Mesh:PPtr<Mesh>"), std::string::npos)
        << tree;
    EXPECT_NE(tree.find("  m_AABB:AABB\n    m_Center:Vector3f"), std::string::npos);
}

TEST(BlendShapeBinding, BindsAttributesByChannelNameHash)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPositionNormal, 3);
    AddChannel(*mesh, "brow", 0, Vector3f(1, 0, 0));
    AddChannel(*mesh, "smile", 1, Vector3f(1, 0, 0));
    AddChannel(*mesh, "smile", 2, Vector3f(1, 0, 0));
    SkinnedMeshRenderer* renderer = MakeSkinned(scope, mesh);
    const IAnimationBinding* binding = GetAnimationBindingCache()->GetCustomBinding(kAnimationBindingBlendShape);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(GetAnimationBindingCache()->GetCustomBindingClass(kAnimationBindingBlendShape),
              int32_t(kClassIDSkinnedMeshRenderer));

    GenericBinding generic;
    EXPECT_FALSE(binding->GenerateBinding("blendshape.smile", false, generic));
    EXPECT_FALSE(binding->GenerateBinding("blendShape.smile", true, generic));
    ASSERT_TRUE(binding->GenerateBinding("blendShape.smile", false, generic));
    EXPECT_EQ(generic.attribute, ComputeCRC32("smile", 5));
    BoundCurve bound;
    EXPECT_EQ(binding->BindValue(*renderer, generic, bound), kBoundValueFloat);
    EXPECT_EQ(bound.target, 1);
    bound.targetObject = renderer;
    binding->SetFloatValue(bound, 42.0F);
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 42.0F);
    EXPECT_EQ(binding->GetFloatValue(bound), 42.0F);
    EXPECT_EQ(binding->CurveAttributeToSerializedPath(bound), "m_BlendShapeWeights.Array.data[1]");

    GenericBinding missing;
    ASSERT_TRUE(binding->GenerateBinding("blendShape.frown", false, missing));
    EXPECT_EQ(binding->BindValue(*renderer, missing, bound), kBindingFailed);
    // After the mesh is replaced, binding again finds the channel in the new mesh.
    Mesh* other = scope.MakeMesh(3, kPositionNormal, 3);
    AddChannel(*other, "smile", 0, Vector3f(0, 1, 0));
    renderer->SetMesh(other);
    EXPECT_EQ(binding->BindValue(*renderer, generic, bound), kBoundValueFloat);
    EXPECT_EQ(bound.target, 0);
}

TEST(BlendShapeBinding, PropertyPathNamesAChannelOnlyInsideTheMesh)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPositionNormal, 3);
    for (const char* name : {"a", "b", "c"})
        AddChannel(*mesh, name, 0, Vector3f(1, 0, 0));
    SkinnedMeshRenderer* renderer = MakeSkinned(scope, mesh);
    const IAnimationBinding* binding = GetAnimationBindingCache()->GetCustomBinding(kAnimationBindingBlendShape);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[3]"), "");
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[2]"), "blendShape.c");
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(renderer, "m_Materials.Array.data[0]"), "");
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(nullptr, "m_BlendShapeWeights.Array.data[0]"), "");
    AddChannel(*mesh, "d", 0, Vector3f(1, 0, 0));
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[3]"), "blendShape.d");
    BoundCurve bound;
    EXPECT_EQ(binding->CurveAttributeToSerializedPath(bound), "m_BlendShapeWeights.Array.data[0]");
}
