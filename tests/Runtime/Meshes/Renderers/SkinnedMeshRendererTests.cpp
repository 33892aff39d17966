// Skinned mesh renderers: blend shapes and bones applied into the renderer's own vertex
// buffer, bone indices checked against the bind poses, weights, the per-frame pass over the
// renderers cameras see, transform types, the stored form and the blend-shape binding.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Meshes/AnimationBinding.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Utilities/IAnimation.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

// The animator class (95) of the animation module, which these tests do not link: a
// component that raises the animator event when asked.
class StandInAnimator : public Zozez::Component
{
    // The class registers under the real name and ID, so code that looks an animator up by class
    // ID finds this component although its C++ type differs.
    ZZ_OBJECT_CLASS_WITH_ID("Animator", kClassIDAnimator, Zozez::Component)
public:
    explicit StandInAnimator(MemoryLabel label) : Zozez::Component(label) {}
};
ZZ_IMPLEMENT_OBJECT_CLASS(StandInAnimator, false)

namespace
{
// Initialising a namespace-scope constant runs the call before main, in time for the class start.
// The comma expression turns the void call into a bool, and the lambda captures nothing, so it
// converts to the plain function pointer that is asked for.
const bool s_AnimatorAdded =
    (AddRendererTestClasses([] { RegisterClassCallbacks(kClassIDAnimator, &StandInAnimator::RegisterClass); }), true);

// Skeleton node n stands at (0, n, 0), or at (0, 10 n, 0) when the pose job computes it.
class FakeAnimation final : public IAnimation
{
public:
    // Null stands for an animator without an output pose. The fake only hands the pointer on and
    // never reads through it.
    const motive::SkeletonPose* pose = nullptr;
    int mappings = 0;
    // Static because the job receives only its record and no fake. The count therefore runs on
    // across tests, and a test has to compare it with an earlier reading.
    static inline int jobs = 0;

    const motive::SkeletonPose* GetOutputSkeletonPose(Object&) override { return pose; }
    // The direct route puts node 7 at y = 7, the job at y = 70. The height of a skinned vertex
    // thus tells which of the two supplied the matrices.
    bool GetBoneMatrices(Object&, const uint16_t* indices, int32_t count, Matrix4x4f* output) override
    {
        for (int32_t i = 0; i < count; ++i)
            output[i].SetTranslate(Vector3f(0, float(indices[i]), 0));
        return true;
    }
    BoneMatrixJobFunction GetBoneMatrixJob() override { return &Job; }
    // Hash h names node h; 0 names none.
    bool BoneIndicesFromPathHashes(Object&, const uint32_t* hashes, int32_t count, int16_t* output) override
    {
        // Counted before the hashes are looked at, so a refused mapping counts as an attempt too.
        ++mappings;
        for (int32_t i = 0; i < count; ++i)
        {
            // The first unnamed bone refuses the whole list. Entries before it are already
            // written: hashes {3, 0} store 3 and then return false, so the output counts only when
            // the result is true.
            if (hashes[i] == 0)
                return false;
            output[i] = int16_t(hashes[i]);
        }
        return true;
    }
    // Static so that its address can be given out as a plain function pointer; all it works on
    // comes through the record.
    static int32_t Job(void* user)
    {
        auto& record = *static_cast<BoneMatrixJobRecord*>(user);
        for (int32_t i = 0; i < record.count; ++i)
        {
            Matrix4x4f node;
            node.SetTranslate(Vector3f(0, 10.0F * float(record.indices[i]), 0));
            // The product is base, node, bind pose, in that order: a vertex goes from mesh space
            // into bone space, then to the node, then into the frame of the base matrix. Another
            // order would turn or move it about the wrong origin.
            Matrix4x4f m = record.baseMatrix;
            m *= node;
            m *= record.bindPoses[i];
            record.output[i] = m;
        }
        ++jobs;
        return 0;
    }
};

// Swaps the process-wide animation interface for the fake and puts the former one back, so that
// later tests do not call into a destroyed object. The tests declare it after the RendererScope,
// so it is undone before the renderers are destroyed.
class ScopedFakeAnimation
{
public:
    ScopedFakeAnimation() : m_Previous(GetIAnimation()) { SetIAnimation(&animation); }
    ~ScopedFakeAnimation() { SetIAnimation(m_Previous); }
    FakeAnimation animation;

private:
    IAnimation* m_Previous;
};

// The channel set of the meshes below, also passed to SkinNow as the channels to produce.
constexpr uint32_t kPositionNormal = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);

// Adds a channel of one frame that moves a single vertex by delta at the full weight of 100, so a
// weight of 50 moves it by half. Names may repeat, and a mesh that a renderer already uses may be
// extended.
void AddChannel(Mesh& mesh, const char* name, uint32_t vertex, const Vector3f& delta)
{
    BlendShapeData& shapes = mesh.GetBlendShapeDataForWriting();
    BlendShapeVertex v;
    v.vertex = delta;
    v.index = vertex;
    // Taken before the vertex is appended, so it is the index of that vertex. On a second call it
    // is 1, and the new frame is number 1 as well.
    const uint32_t first = uint32_t(shapes.vertices.size());
    shapes.vertices.push_back(v);
    shapes.shapes.push_back({first, 1, false, false});
    shapes.fullWeights.push_back(100.0F);
    MeshBlendShapeChannel channel;
    channel.name.Assign(name, kMemBaseObject);
    // The hash covers the bare name. The blend-shape binding hashes the part after its prefix in
    // the same way, and the two must agree for a curve to find its channel.
    channel.nameHash = ComputeCRC32(name, std::strlen(name));
    channel.frameIndex = int32_t(shapes.shapes.size()) - 1;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
}

// Three vertices, each moved entirely by bone `bone` of two identity bind poses.
void AddSkin(Mesh& mesh, int32_t bone)
{
    // The whole weight sits in the first of the four slots; the others name bone 0 with no weight.
    // The bone is not limited to the two bind poses, and one test passes 2 to get an influence
    // that matches none.
    std::vector<BoneInfluence> skin(mesh.GetVertexCount());
    for (BoneInfluence& influence : skin)
        influence = BoneInfluence{{1.0F, 0.0F, 0.0F, 0.0F}, {bone, 0, 0, 0}};
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but carries
    // on.
    ASSERT_TRUE(mesh.SetBoneWeights(skin.data(), uint32_t(skin.size())));
    const Matrix4x4f bindposes[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    mesh.SetBindposes(bindposes, 2);
}

// A renderer of a mesh skinned by bone 1 of two, whose bones the animator above supplies.
SkinnedMeshRenderer* MakeAnimatorSkinned(RendererScope& scope, StandInAnimator*& animator)
{
    Mesh* mesh = scope.MakeMesh(3, kPositionNormal, 3);
    AddSkin(*mesh, 1);
    // The fake maps hash h to node h, so bone 0 becomes node 3 and bone 1, which moves all the
    // vertices, becomes node 7.
    const uint32_t hashes[2] = {3, 7};
    mesh->SetBoneNameHashes(hashes, 2);
    Zozez::GameObject* rig = scope.MakeGameObject("rig");
    animator = scope.Add<StandInAnimator>(rig);
    Zozez::GameObject* body = scope.MakeGameObject("body");
    // The renderer gets no bones of its own, so it has to find the animator on a parent. Without
    // this link there would be nothing to map.
    body->QueryComponent<Transform>()->SetParent(rig->QueryComponent<Transform>(), kLocalPositionStays);
    SkinnedMeshRenderer* renderer = scope.Add<SkinnedMeshRenderer>(body);
    renderer->SetQuality(4);
    renderer->SetMesh(mesh);
    return renderer;
}

// The renderer starts without bones, root bone or animator. That is enough for blend shapes; a
// skinned mesh needs SetBones from the caller.
SkinnedMeshRenderer* MakeSkinned(RendererScope& scope, Mesh* mesh)
{
    SkinnedMeshRenderer* renderer = scope.Add<SkinnedMeshRenderer>(scope.MakeGameObject("skinned"));
    renderer->SetQuality(4);
    renderer->SetMesh(mesh);
    return renderer;
}

// Reads the position from the memory copy of the skinned buffer, so the result of skinning can be
// checked without a GPU. The position is expected at the start of each vertex in stream 0.
Vector3f SkinnedPosition(const SkinnedMeshRenderer& renderer, int vertex)
{
    // The cast gives null both for another buffer type and when nothing has been skinned yet.
    // ASSERT cannot be used in a function that returns a value, hence the EXPECT and the zero
    // vector.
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

// Vertex 1 lies at x = 1 and its channel moves it by 1 at full weight, so the weight of 50 places
// it at 1 + 0.5 = 1.5.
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

    // Back at weight 0 the vertex must return to x = 1, which shows that skinning starts from the
    // mesh again and does not add to its last result. SkinNow fills the buffer without drawing.
    renderer->SetBlendShapeWeight(0, 0.0F);
    ASSERT_TRUE(renderer->SkinNow(kPositionNormal));
    EXPECT_FLOAT_EQ(SkinnedPosition(*renderer, 1).x, 1.0F);
}

// Vertex 2 starts at (2, 0, 0) and bone 1 lifts it to (2, 5, 0) in the world. The renderer stands
// at z = 2 and has no root bone, so the buffer holds the position relative to the renderer: (2, 5,
// -2).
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
    // With two bind poses the valid bone indices are 0 and 1, so 2 is one too far. The renderer
    // still gets two bones, which leaves the influences as the only mismatch.
    AddSkin(*mesh, 2);
    SkinnedMeshRenderer* renderer = MakeSkinned(scope, mesh);
    Transform* bone = scope.MakeGameObject("bone")->QueryComponent<Transform>();
    renderer->SetBones({PPtr<Transform>(bone), PPtr<Transform>(bone)});
    // One capture and one call record serve both halves of the test, so the second count of 0 also
    // covers the first renderer.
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

// The mapping ties the renderer to the animator until one of its causes changes. The test goes
// through them in turn: an animator event, a bone list, deactivation, unfit bone names and
// destruction, making the mapping again between the steps.
TEST(SkinnedMeshRenderer, AnimatorBoneMappingIsMadeOnceAndDroppedWithItsCauses)
{
    RendererScope scope;
    ScopedFakeAnimation fake;
    StandInAnimator* animator = nullptr;
    SkinnedMeshRenderer* renderer = MakeAnimatorSkinned(scope, animator);
    // The first skinning makes the mapping on demand; SetupBoneMapping is not called before it.
    renderer->Render(0, MakeChannels(0));
    EXPECT_EQ(renderer->GetBoneMapping(), (std::vector<uint16_t>{3, 7}));
    EXPECT_EQ(renderer->GetMappedAnimator(), animator);
    EXPECT_FLOAT_EQ(SkinnedPosition(*renderer, 2).y, 7.0F) << "bone 1 is skeleton node 7";
    ASSERT_TRUE(renderer->SkinNow(kPositionNormal));
    EXPECT_EQ(fake.animation.mappings, 1) << "the mapping is kept between skinnings";

    // The event makes the renderer forget both the indices and the animator, since either may no
    // longer hold.
    animator->InvokeEvent(kObjectEventAnimator);
    EXPECT_TRUE(renderer->GetBoneMapping().empty());
    EXPECT_EQ(renderer->GetMappedAnimator(), nullptr);

    renderer->SetupBoneMapping();
    // An empty list is what a renderer driven by an animator has anyway, so it is no reason to
    // drop the mapping. A list with bones in it is, because the bones then come from the
    // transforms.
    renderer->SetBones({});
    EXPECT_FALSE(renderer->GetBoneMapping().empty()) << "an empty bone list keeps the mapping";
    Transform* bone = scope.MakeGameObject("bone")->QueryComponent<Transform>();
    renderer->SetBones({PPtr<Transform>(bone), PPtr<Transform>(bone)});
    EXPECT_TRUE(renderer->GetBoneMapping().empty());
    // Takes the explicit bones away again, so that the following set-up goes back to the animator.
    renderer->SetBones({});

    renderer->SetupBoneMapping();
    renderer->Deactivate(0);
    EXPECT_TRUE(renderer->GetBoneMapping().empty());

    // A mesh whose bones are not all named maps nothing; one named differently is refused.
    const uint32_t unnamed[2] = {3, 0};
    renderer->GetMesh()->SetBoneNameHashes(unnamed, 2);
    renderer->SetupBoneMapping();
    EXPECT_EQ(renderer->GetMappedAnimator(), nullptr);
    // One hash against two bind poses fails on the count and is logged, unlike the unnamed bone
    // above.
    const uint32_t one[1] = {3};
    renderer->GetMesh()->SetBoneNameHashes(one, 1);
    LogCapture log;
    renderer->SetupBoneMapping();
    EXPECT_TRUE(log.Contains("Bones do not match bindpose."));
    EXPECT_TRUE(renderer->GetBoneMapping().empty());

    // A renderer destroyed while mapped leaves nothing in the animator's event list.
    const uint32_t named[2] = {3, 7};
    // Good names are needed again so that the renderer is really registered with the animator when
    // it is destroyed.
    renderer->GetMesh()->SetBoneNameHashes(named, 2);
    renderer->SetupBoneMapping();
    ASSERT_EQ(renderer->GetMappedAnimator(), animator);
    // The renderer goes first while the animator lives on. An entry left in the event list would
    // let the next event call into a destroyed object.
    scope.Destroy(renderer);
    EXPECT_EQ(animator->GetEventListHead(), nullptr);
}

TEST(SkinnedMeshRenderer, PerFramePassLeavesAnimatorBonesToThePoseJob)
{
    RendererScope scope;
    ScopedFakeAnimation fake;
    static const int s_PoseToken = 0;
    // Any address other than null will do: it says that a pose exists, which sends the bones
    // through the job instead of the direct call.
    fake.animation.pose = reinterpret_cast<const motive::SkeletonPose*>(&s_PoseToken);
    StandInAnimator* animator = nullptr;
    SkinnedMeshRenderer* renderer = MakeAnimatorSkinned(scope, animator);
    // Visibility puts the renderer on the list that the per-frame pass walks; without it the pass
    // would skip the renderer.
    renderer->BecameVisible();
    const int jobsBefore = FakeAnimation::jobs;
    std::vector<SkinnedMeshRenderer*> skinned;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, &skinned);
    ASSERT_EQ(skinned.size(), 1u);
    // The count is shared by the process, so only the increase by one is checked.
    EXPECT_EQ(FakeAnimation::jobs, jobsBefore + 1);
    // Bone 1 is node 7, which the job places at 10 * 7 = 70. The direct route would have given 7.
    EXPECT_FLOAT_EQ(SkinnedPosition(*renderer, 2).y, 70.0F) << "the job's matrices, not the direct ones";
    // The visible list is shared by all renderers of the process, so it is emptied again for the
    // tests that follow.
    renderer->BecameInvisible();
}

// Reading past the channels quietly gives 0, just like a weight that was never set. Writing past
// them logs an error and leaves the weights at two entries.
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

// Both renderers use the same mesh and differ only in visibility. The one no camera sees gets no
// vertex buffer at all, so the pass does no work for it.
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
    // The count is static, so zero also shows that no renderer of an earlier test was left on the
    // list.
    EXPECT_EQ(SkinnedMeshRenderer::GetVisibleCount(), 0u);
}

// Bit 2 of the transform type depends on the quality and not on the weights in the mesh: this skin
// uses one bone per vertex, yet quality 2 sets the bit.
TEST(SkinnedMeshRenderer, MoreThanOneBonePerVertexAsksForRenormalisedNormals)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPositionNormal, 3);
    AddSkin(*mesh, 0);
    SkinnedMeshRenderer* renderer = MakeSkinned(scope, mesh);
    renderer->SetQuality(1);
    // The transform type is kept with the transform information, so TransformChanged is called
    // after each change of quality to have it worked out again.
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
    // False stores the box as up to date. The flag has to survive the round trip along with the
    // numbers.
    source->SetStoredAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), false);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*source);
    // The copy belongs to no game object; it only receives the bytes. References are stored as
    // object identities, so it ends up pointing at the same mesh and bone as the source.
    auto* copy = scope.MakeLoose<SkinnedMeshRenderer>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetMesh(), mesh);
    ASSERT_EQ(copy->GetBones().size(), 1u);
    EXPECT_EQ(copy->GetBones()[0].GetInstanceID(), bone->GetInstanceID());
    EXPECT_EQ(copy->GetRootBoneReference().GetInstanceID(), bone->GetInstanceID());
    EXPECT_EQ(copy->GetStoredAABB().m_Extent, Vector3f(4, 5, 6));
    EXPECT_FALSE(copy->IsStoredAABBDirty());
    // Writing the copy again covers fields that have no check of their own here, such as the
    // blend-shape weight of 25.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    const std::string tree = DescribeTypeTree(*source);
    // The search text spans several lines, so it fixes the order and nesting of the fields and not
    // merely that they exist.
    EXPECT_NE(tree.find("  m_Quality:int\n  m_UpdateWhenOffscreen:bool\n  m_Mesh:PPtr<Mesh>"), std::string::npos)
        << tree;
    EXPECT_NE(tree.find("  m_AABB:AABB\n    m_Center:Vector3f"), std::string::npos);
}

// A generic binding holds the hash of the channel name, and BindValue turns it into an index for
// one particular mesh. Two channels are called "smile" here, and the first of them, index 1, wins.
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
    // The prefix is case-sensitive, and a curve of object references cannot drive a weight, so
    // both of these are refused.
    EXPECT_FALSE(binding->GenerateBinding("blendshape.smile", false, generic));
    EXPECT_FALSE(binding->GenerateBinding("blendShape.smile", true, generic));
    ASSERT_TRUE(binding->GenerateBinding("blendShape.smile", false, generic));
    // Only the five letters after the prefix go into the hash, as in AddChannel.
    EXPECT_EQ(generic.attribute, ComputeCRC32("smile", 5));
    BoundCurve bound;
    EXPECT_EQ(binding->BindValue(*renderer, generic, bound), kBoundValueFloat);
    EXPECT_EQ(bound.target, 1);
    // BindValue supplies the channel index; the object is set by the caller, and reading or
    // writing through the binding needs both.
    bound.targetObject = renderer;
    binding->SetFloatValue(bound, 42.0F);
    EXPECT_EQ(renderer->GetBlendShapeWeight(1), 42.0F);
    EXPECT_EQ(binding->GetFloatValue(bound), 42.0F);
    EXPECT_EQ(binding->CurveAttributeToSerializedPath(bound), "m_BlendShapeWeights.Array.data[1]");

    GenericBinding missing;
    // Generating a binding looks only at the form of the name. That the mesh has no such channel
    // shows when the value is bound.
    ASSERT_TRUE(binding->GenerateBinding("blendShape.frown", false, missing));
    EXPECT_EQ(binding->BindValue(*renderer, missing, bound), kBindingFailed);
    // After the mesh is replaced, binding again finds the channel in the new mesh.
    Mesh* other = scope.MakeMesh(3, kPositionNormal, 3);
    AddChannel(*other, "smile", 0, Vector3f(0, 1, 0));
    renderer->SetMesh(other);
    // The hash still holds for the new mesh while the index does not: "smile" was channel 1 and is
    // now channel 0, so an earlier bound curve has to be bound again.
    EXPECT_EQ(binding->BindValue(*renderer, generic, bound), kBoundValueFloat);
    EXPECT_EQ(bound.target, 0);
}

// The index in a property path counts only while the mesh has that channel. Three channels allow 0
// to 2; index 3, another property or a null object all give an empty string.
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
    // The channel is added after the mesh was assigned, so finding it at index 3 shows that the
    // names are read from the mesh on each call.
    AddChannel(*mesh, "d", 0, Vector3f(1, 0, 0));
    EXPECT_EQ(binding->SerializedPropertyPathToCurveAttribute(renderer, "m_BlendShapeWeights.Array.data[3]"), "blendShape.d");
    BoundCurve bound;
    // A fresh BoundCurve has target 0, and turning it into a path needs no target object.
    EXPECT_EQ(binding->CurveAttributeToSerializedPath(bound), "m_BlendShapeWeights.Array.data[0]");
}
