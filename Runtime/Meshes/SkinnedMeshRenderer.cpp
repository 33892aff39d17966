/*
 * Deforms meshes by bones and blend shapes and draws the result from a vertex buffer owned by the
 * renderer. Renderers seen by a camera sit in a visible list; UpdateAllSkinnedMeshes walks it,
 * lets PrepareSkinGPU fill one parameter record per renderer, runs the animators' bone jobs and
 * then submits the records. Render draws that buffer and falls back to SkinNow when the buffer is
 * out of date. Bone matrices come from the m_Bones transforms or, when that list is empty, from an
 * animator through a cached mapping. The same matrices feed the bounds, and a second list keeps
 * renderers whose bounds follow bones in the per-frame update. The lists and the pass's record
 * vectors are shared static state for the main thread.
 */
#include "Runtime/Meshes/SkinnedMeshRenderer.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/MeshDrawing.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Meshes/BlendshapePropertyBinding.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Skinning.h"
#include "Runtime/Meshes/detail/BoxBuilding.h"
#include "Runtime/Meshes/detail/MeshTransferHelpers.h"
#include "Runtime/Utilities/IAnimation.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

ZZ_IMPLEMENT_OBJECT_CLASS(SkinnedMeshRenderer, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

namespace
{
// Blend shape weights at or below this count as switched off when PrepareSkin looks for the last
// active shape.
constexpr float kBlendShapeWeightEpsilon = 0.0001F;
constexpr float kScaleTolerance = 1e-5F;
constexpr int kStackBones = 31;

// Renderers seen by a camera, newest first; and those whose bounds follow their bones.
IntrusiveList<SkinnedMeshRenderer> s_VisibleList;
// Both lists are intrusive: the links are members of the renderer, so a renderer must unlink
// itself before it is destroyed.
IntrusiveList<SkinnedMeshRenderer> s_FollowList;

void OnSkinnedMeshDeleted(Object* receiver, int32_t, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshDeleted();
}

void OnSkinnedMeshChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<SkinnedMeshRenderer*>(receiver)->OnMeshContentsChanged();
}

bool IsValidBox(const MinMaxAABB& box)
{
    // An empty box has +infinity in all of min and -infinity in all of max. Such a box must not be
    // transformed or used as bounds, since the arithmetic would give infinities or NaN.
    const float inf = std::numeric_limits<float>::infinity();
    return !(box.min.x == inf && box.min.y == inf && box.min.z == inf) &&
           !(box.max.x == -inf && box.max.y == -inf && box.max.z == -inf);
}

// Matrices for count bones: on the stack for up to 31, else on the heap.
class BoneMatrices
{
public:
    explicit BoneMatrices(int count)
    {
        // m_Data already points to the array inside the object, so small counts need no
        // allocation. For that reason the object must stay where it was built: the pointer would
        // not follow a move.
        if (count > kStackBones)
        {
            m_Heap.reset(new Matrix4x4f[size_t(count)]);
            m_Data = m_Heap.get();
        }
    }
    Matrix4x4f* Get() { return m_Data; }

private:
    Matrix4x4f m_Stack[kStackBones];
    std::unique_ptr<Matrix4x4f[]> m_Heap;
    Matrix4x4f* m_Data = m_Stack;
};
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label)
    : Renderer(kRendererSkinnedMesh, label), m_MeshNode(this), m_VisibleNode(this), m_FollowNode(this)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // These objects belong to the device and must be freed through it; once the device is gone the
    // pointers are simply dropped.
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        if (m_GPUSkinning != nullptr)
            device->DeleteGPUSkinningInfo(m_GPUSkinning);
        if (m_SkinnedVBO != nullptr)
            device->DeleteVBO(m_SkinnedVBO);
    }
    m_GPUSkinning = nullptr;
    m_SkinnedVBO = nullptr;
    // Removes this renderer from the animator's event list; otherwise a later animator event would
    // call into a destroyed object.
    ClearBoneMapping();
    m_MeshNode.Unlink();
    m_VisibleNode.Unlink();
    m_FollowNode.Unlink();
}

void SkinnedMeshRenderer::InitializeClass()
{
    // The handlers tell the renderer when the mesh it caches as a raw pointer is deleted or
    // modified.
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnSkinnedMeshDeleted, kClassIDMesh);
    RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnSkinnedMeshChanged, kMessageNoArgument);
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    CreateBlendshapePropertyBinding();
}

void SkinnedMeshRenderer::CleanupClass()
{
    DestroyBlendshapePropertyBinding();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f::zero, Vector3f::zero);
}

void SkinnedMeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Made once and kept over repeated loads. When it stays null, PrepareSkin never picks the GPU
    // path and skinning runs on the CPU.
    if (m_GPUSkinning == nullptr)
        if (GfxDevice* device = GetGfxDevicePtr())
            m_GPUSkinning = device->CreateGPUSkinningInfo();
    Super::AwakeFromLoad(mode);
    // Must come before the resize at the end, because it sets the channel count. The resize then
    // cuts surplus loaded weights and fills missing ones with zero.
    UpdateCachedMesh();
    UpdateVisibleList(IsActive());
    TransformChanged();
    m_BlendShapeWeights.resize(size_t(m_BlendShapeChannelCount), 0.0F);
}

template <class TransferFunction> void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    // The sequence of these calls is the stored layout. The Align calls after bools and arrays
    // bring the next field back to a boundary, so a new field can't be inserted without changing
    // the stored form.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", kMetaFlagSettingsField);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", kMetaFlagSettingsField);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", kMetaFlagStored1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    mesh_transfer::TransferAABB(transfer, m_AABB, "m_AABB", 0);
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kMetaFlagStored1);
    transfer.Align();
}

bool SkinnedMeshRenderer::IsActive() const
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh.Get();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Get();
    // A different mesh forces a buffer refill and new bounds, and moves this renderer's node from
    // the old mesh's user list to the new one's. The channel count and bone mapping below are
    // renewed even for the same mesh, since both derive from its contents.
    if (mesh != m_CachedMesh)
    {
        m_MeshChanged = true;
        m_CachedMesh = mesh;
        TransformChanged();
        m_MeshNode.Unlink();
        if (mesh != nullptr)
            mesh->GetObjectUsers().PushBack(m_MeshNode);
    }
    m_BlendShapeChannelCount = mesh != nullptr ? mesh->GetBlendShapeData().GetChannelCount() : 0;
    ClearBoneMapping();
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    // The cached pointer would dangle after the deletion. With it null, the skinning, bounds and
    // draw methods take their "no mesh" exits.
    m_CachedMesh = nullptr;
    m_BlendShapeChannelCount = 0;
}

void SkinnedMeshRenderer::SetBones(const std::vector<PPtr<Transform>>& bones)
{
    m_Bones = bones;
    // Explicit bones take precedence over the animator, so a mapping made earlier is no longer
    // needed. An empty list keeps the mapping, because that is the case in which it is used.
    if (!m_Bones.empty())
        ClearBoneMapping();
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, void*, int eventKind)
{
    // The mapping holds node indices of one animator and a raw pointer to it. Dropping both on an
    // animator event makes the next use look them up again.
    if (eventKind == kObjectEventAnimator)
        static_cast<SkinnedMeshRenderer*>(userData)->ClearBoneMapping();
}

void SkinnedMeshRenderer::ClearBoneMapping()
{
    // The mapping, the animator pointer and the event entry are set together at the end of
    // SetupBoneMapping, so a null animator means there is nothing to undo.
    if (m_Animator == nullptr)
        return;
    ObjectEventList::Remove(*m_Animator, &SkinnedMeshRenderer::OnAnimatorEvent, this);
    m_BoneMapping.clear();
    m_Animator = nullptr;
}

void SkinnedMeshRenderer::SetupBoneMapping()
{
    // Starts from a cleared state and stores results only after all checks have passed. On failure
    // the mapping therefore stays empty, which is what the callers test.
    ClearBoneMapping();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    const std::vector<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // Hashes and bind poses run in parallel, one per bone; with different lengths a bone would be
    // paired with the wrong bind pose.
    if (mesh->GetBindposes().size() != hashes.size())
    {
        ZZ_LOG_ERROR_OBJECT(mesh->GetInstanceID(), "Bones do not match bindpose.");
        return;
    }
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    Object* animator = gameObject != nullptr ? gameObject->GetComponentInParents(kClassIDAnimator) : nullptr;
    IAnimation* animation = GetIAnimation();
    if (animator == nullptr || animation == nullptr)
        return;
    std::vector<int16_t> nodes(hashes.size());
    if (!animation->BoneIndicesFromPathHashes(*animator, hashes.data(), int32_t(hashes.size()), nodes.data()))
        return;
    m_BoneMapping.assign(nodes.begin(), nodes.end());
    m_Animator = animator;
    ObjectEventList::Add(*animator, &SkinnedMeshRenderer::OnAnimatorEvent, this);
}

void SkinnedMeshRenderer::SetRootBone(PPtr<Transform> root)
{
    m_RootBone = root;
    TransformChanged();
    // Having a root bone is one of the reasons for bounds to follow bones, so membership of the
    // follow list can change here.
    UpdateFollowList(IsActive());
}

Transform& SkinnedMeshRenderer::GetRootBone()
{
    // Without a root bone, or when its object no longer exists, the renderer's own transform takes
    // its place, so callers always get a valid reference.
    if (Transform* root = m_RootBone.Get())
        return *root;
    return GetTransform();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    SetInUpdateList(IsActive());
    UpdateFollowList(IsActive());
    BoundsChanged();
}

void SkinnedMeshRenderer::SetStoredAABB(const AABB& box, bool dirty)
{
    m_AABB = box;
    m_DirtyAABB = dirty;
    BoundsChanged();
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    int bones = m_Quality;
    if (bones == 0)
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        bones = quality != nullptr ? quality->GetCurrent().blendWeights : 4;
    }
    // Rounds other settings up to a supported count: 3 becomes 4. A quality of 0 defers to the
    // quality settings, or to 4 when there are none.
    return bones == 1 || bones == 2 ? bones : 4;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    // Both limits are needed: after SetMesh the channel count is new at once, while the weight
    // array keeps its old length until it is next resized.
    if (index < 0 || index >= m_BlendShapeChannelCount || size_t(index) >= m_BlendShapeWeights.size())
        return 0.0F;
    return m_BlendShapeWeights[size_t(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    if (index < 0 || index >= m_BlendShapeChannelCount)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Array index (%d) is out of bounds (size=%d)", index,
                            int(m_BlendShapeWeights.size()));
        return;
    }
    // Grows the array to the full channel count on first need. After a change from a mesh with 2
    // channels to one with 5, setting index 3 extends it from 2 to 5 entries, the new ones zero.
    if (m_BlendShapeWeights.size() < size_t(index) + 1)
        m_BlendShapeWeights.resize(size_t(m_BlendShapeChannelCount), 0.0F);
    m_BlendShapeWeights[size_t(index)] = weight;
}

void SkinnedMeshRenderer::Deactivate(int mode)
{
    Super::Deactivate(mode);
    // An inactive renderer must not be reached by the skinning pass or by animator events, so both
    // list nodes and the event entry go.
    m_VisibleNode.Unlink();
    m_FollowNode.Unlink();
    ClearBoneMapping();
}

void SkinnedMeshRenderer::BecameVisible()
{
    Super::BecameVisible();
    m_SeenByCamera = true;
    // Bounds that depend on bones may have moved while the renderer was unseen, so they are
    // computed again.
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        TransformChanged();
    UpdateVisibleList(IsActive());
    // Off-screen renderers are not in the visible list and so were not skinned by the pass. The
    // flag makes Render skin on demand if it comes before the next pass.
    m_SkinNeeded = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    Super::BecameInvisible();
    m_SeenByCamera = false;
    UpdateVisibleList(IsActive());
}

void SkinnedMeshRenderer::UpdateVisibleList(bool active)
{
    // Comparing with the link state makes repeated calls harmless: a renderer already in the list
    // is not pushed again and keeps its place.
    const bool belongs = m_SeenByCamera && GetEnabled() && active;
    if (belongs == m_VisibleNode.IsLinked())
        return;
    if (belongs)
        s_VisibleList.PushFront(m_VisibleNode);
    else
        m_VisibleNode.Unlink();
}

// Renderers whose bounds follow their bones re-enter the renderer update list every frame
// from the skinning pass (re-entering from UpdateRenderer would keep the list busy forever).
void SkinnedMeshRenderer::UpdateFollowList(bool active)
{
    const bool follows = GetEnabled() && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0);
    if (follows == m_FollowNode.IsLinked())
        return;
    if (follows)
        s_FollowList.PushBack(m_FollowNode);
    else
        m_FollowNode.Unlink();
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    const bool active = IsActive();
    // The list is brought up to date first because the link is then read as the answer to "do the
    // bounds follow bones?". TransformChanged has to precede the base update, which works with
    // that state.
    UpdateFollowList(active);
    if (m_FollowNode.IsLinked())
        TransformChanged();
    UpdateVisibleList(active);
    Super::UpdateRenderer();
}

size_t SkinnedMeshRenderer::GetVisibleCount()
{
    return s_VisibleList.Size();
}

bool SkinnedMeshRenderer::CalculateBoneWorldMatrices(Matrix4x4f* out, int count)
{
    // Animator-supplied bones: the mapping is built on first use and kept until an animator, mesh
    // or bone change clears it. A failed set-up leaves m_Animator null and the method returns
    // false.
    if (m_Bones.empty() && m_CachedMesh != nullptr && !m_CachedMesh->GetBindposes().empty())
    {
        if (m_BoneMapping.empty())
            SetupBoneMapping();
        IAnimation* animation = GetIAnimation();
        if (m_Animator == nullptr || animation == nullptr || count <= 0 || size_t(count) > m_BoneMapping.size())
            return false;
        return animation->GetBoneMatrices(*m_Animator, m_BoneMapping.data(), count, out);
    }
    if (count <= 0 || size_t(count) > m_Bones.size())
        return false;
    // A missing bone gets the identity so that its vertices still have a defined matrix. If every
    // bone is missing, the result is false and the caller treats the pose as unavailable.
    bool any = false;
    for (int i = 0; i < count; ++i)
    {
        if (Transform* bone = m_Bones[size_t(i)].Get())
        {
            out[i] = bone->GetLocalToWorldMatrix();
            any = true;
        }
        else
            out[i].SetIdentity();
    }
    return any;
}

bool SkinnedMeshRenderer::CalculateSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count)
{
    if (m_CachedMesh == nullptr || size_t(count) > m_CachedMesh->GetBindposes().size())
        return false;
    // Fills out with the bones' world matrices, which the multiplication below overwrites in place
    // with the final ones, combining root, bone and bind pose.
    if (!CalculateBoneWorldMatrices(out, count))
        return false;
    MultiplyMatrixArrayWithBase4x4(&root, out, m_CachedMesh->GetBindposes().data(), out, size_t(count));
    return true;
}

bool SkinnedMeshRenderer::CalculateRootLocalBounds(Transform& root, MinMaxAABB& out)
{
    const int count = m_CachedMesh != nullptr ? int(m_CachedMesh->GetBindposes().size()) : 0;
    BoneMatrices bones(count);
    if (count <= 0 || !CalculateBoneWorldMatrices(bones.Get(), count))
        return false;
    // Moves the bone matrices from world into root space, so that CalculateBoneBounds gives a box
    // local to the root. Passing the world matrices unchanged, as UpdateTransformInfo does, gives
    // a world box.
    const Matrix4x4f worldToRoot = root.GetWorldToLocalMatrix();
    for (int i = 0; i < count; ++i)
    {
        Matrix4x4f m = worldToRoot;
        m *= bones.Get()[i];
        bones.Get()[i] = m;
    }
    return CalculateBoneBounds(bones.Get(), count, out) && IsValidBox(out);
}

bool SkinnedMeshRenderer::CalculateBoneBounds(const Matrix4x4f* matrices, int count, MinMaxAABB& out)
{
    Mesh* mesh = m_CachedMesh;
    // The matrix array must cover the highest bone index used by the mesh.
    if (mesh == nullptr || mesh->GetMaxBoneIndex() >= count)
        return false;
    const std::vector<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    if (boxes.size() < size_t(count))
        return false;
    out = MinMaxAABB();
    for (int i = 0; i < count; ++i)
    {
        // Bones with an empty cached box add nothing. If all are empty, out stays empty and the
        // method still returns true, which is why callers also test IsValidBox.
        if (!IsValidBox(boxes[size_t(i)]))
            continue;
        mesh_bounds::Encapsulate(out, TransformAABB(mesh_bounds::ToAABB(boxes[size_t(i)]), matrices[i]));
    }
    return true;
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    // Placement and bounds are both taken relative to the root bone, not to the renderer's own
    // transform, unless no root bone is set.
    Transform& root = GetRootBone();
    Vector3f position;
    Quaternionf rotation;
    const int rootType = root.GetPositionAndRotationWithType(position, rotation);
    Matrix4x4f rootTR;
    rootTR.SetTR(position, rotation);
    Mesh* mesh = m_CachedMesh;
    const bool skinned = mesh == nullptr || !mesh->GetSkin().empty();

    int boundsType = rootType;
    Matrix4x4f rootFull = root.GetLocalToWorldMatrix();
    // For a skinned mesh the scale is left out here: PrepareSkin uses the root's inverse without
    // scale, so bone scale is already in the skinned vertices and would otherwise apply twice.
    if (skinned || rootType == 0)
    {
        m_TransformInfo.worldMatrix = rootTR;
        m_TransformInfo.invScale = 1.0F;
        m_TransformInfo.transformType = rootType & 4;
    }
    else
    {
        // An unskinned mesh, with blend shapes alone, keeps its full matrix, scale included. A
        // scale of 2 gives an inverse of 0.5; a scale of 0 gives 1 to avoid the division.
        float scale = 1.0F;
        const int classified = ClassifyMatrixScale(rootFull, kScaleTolerance, scale);
        m_TransformInfo.worldMatrix = rootFull;
        m_TransformInfo.transformType = classified | (rootType & 4);
        m_TransformInfo.invScale = scale != 0.0F ? 1.0F / scale : 1.0F;
        boundsType = classified;
    }
    if (GetBonesPerVertex() != 1)
        m_TransformInfo.transformType |= 2;

    // Takes the exact box from the current bones and leaves m_AABB untouched. If bones or boxes
    // are unavailable, control falls through to the stored box below.
    if (m_UpdateWhenOffscreen && skinned && mesh != nullptr)
    {
        const int count = int(mesh->GetBindposes().size());
        BoneMatrices bones(count);
        MinMaxAABB world;
        if (count > 0 && CalculateBoneWorldMatrices(bones.Get(), count) &&
            CalculateBoneBounds(bones.Get(), count, world) && IsValidBox(world))
        {
            m_TransformInfo.worldAABB = mesh_bounds::ToAABB(world);
            m_TransformInfo.localAABB = InverseTransformAABB(m_TransformInfo.worldAABB, position, rotation);
            return;
        }
    }
    // The stored box is computed when first needed. Success clears the dirty flag; failure leaves
    // a zero box and the flag set, so the next call tries again.
    if (m_DirtyAABB)
    {
        if (mesh != nullptr && mesh->GetSkin().empty())
        {
            m_AABB = mesh->GetBounds();
            m_DirtyAABB = false;
        }
        else
        {
            MinMaxAABB local;
            if (CalculateRootLocalBounds(root, local))
            {
                m_AABB = mesh_bounds::ToAABB(local);
                m_DirtyAABB = false;
            }
            else
                m_AABB = AABB(Vector3f::zero, Vector3f::zero);
        }
    }
    if (boundsType == 0)
    {
        m_TransformInfo.localAABB = m_AABB;
        m_TransformInfo.worldAABB = TransformAABB(m_AABB, position, rotation);
    }
    else
    {
        // m_AABB is measured in the root's scaled space, while localAABB refers to position and
        // rotation alone. The inverse of those two times the full matrix leaves just the scale
        // part: with a uniform root scale of 2, an extent of 1 becomes 2.
        m_TransformInfo.worldAABB = TransformAABB(m_AABB, rootFull);
        Matrix4x4f inverseTR;
        inverseTR.SetTRInverse(position, rotation);
        inverseTR *= rootFull;
        m_TransformInfo.localAABB = TransformAABB(m_AABB, inverseTR);
    }
}

bool SkinnedMeshRenderer::PrepareVBO(bool skinning, bool blend, bool gpuPath)
{
    if (!skinning && !blend)
        return false;
    GfxDevice& device = GetGfxDevice();
    bool created = false;
    if (!blend && m_SkinnedVBO != nullptr)
    {
        // CPU skinning needs a streamed buffer and GPU skinning one that isn't. The two flags
        // being equal therefore means the buffer was made for the other path and has to be
        // replaced.
        const bool dynamic = m_SkinnedVBO->GetStreamMode(0) == kStreamModeStreamed;
        if (dynamic == gpuPath)
        {
            device.DeleteVBO(m_SkinnedVBO);
            m_SkinnedVBO = nullptr;
            // The skinning info must not keep the deleted buffer as its target. The null target
            // also makes PrepareSkinGPU set everything up again.
            if (m_GPUSkinning != nullptr)
                m_GPUSkinning->SetDestVBO(nullptr);
        }
    }
    if (m_SkinnedVBO == nullptr)
    {
        m_SkinnedVBO = device.CreateVBO();
        if (m_SkinnedVBO == nullptr)
            return false;
        if (blend || !gpuPath)
        {
            m_SkinnedVBO->SetVertexStreamMode(0, kStreamModeStreamed);
            m_SkinnedVBO->SetIndicesDynamic(false);
        }
        created = true;
    }
    // Fills a new buffer and refreshes one whose mesh changed or whose contents were lost. If the
    // copy fails, m_MeshChanged keeps its value, so a pending change is not forgotten.
    if (created || m_MeshChanged || (!gpuPath && m_SkinnedVBO->IsVertexBufferLost()))
    {
        if (!m_CachedMesh->CopyToVBO(m_VBOChannels, *m_SkinnedVBO))
            return false;
        m_MeshChanged = false;
    }
    return true;
}

bool SkinnedMeshRenderer::PrepareSkin(uint32_t channels, int flags, SkinMeshParams& params,
                                      SkinnedMeshAnimatorPose* pose)
{
    // Cleared up front: once a pass has handled this renderer, Render need not skin it a second
    // time.
    m_SkinNeeded = false;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetVertexCount() == 0)
        return false;
    const int bindPoses = int(mesh->GetBindposes().size());
    int shapes = 0;
    // The weight array and the channel count can differ in length for a while, so the shorter one
    // limits the search.
    const int weightCount = std::min<int>(m_BlendShapeChannelCount, int(m_BlendShapeWeights.size()));
    // Finds one past the last active shape. Weights 0, 50, 0, 30, 0 give 4: zeros in between stay,
    // because weights are matched to shapes by position, and the tail is dropped.
    for (int i = 0; i < weightCount; ++i)
        if (m_BlendShapeWeights[size_t(i)] > kBlendShapeWeightEpsilon)
            shapes = i + 1;

    bool skinning = false;
    // A mesh without skin counts as blended whenever it has channels, even with all weights at
    // zero, so it still gets a buffer to draw from. A skinned mesh blends only while some shape is
    // active.
    bool blend = m_BlendShapeChannelCount != 0;
    if (bindPoses > 0)
    {
        if (!mesh->GetSkin().empty())
        {
            // Bone indices come from data: every one must name a bind pose.
            if (mesh->GetMaxBoneIndex() >= bindPoses || mesh->GetSkin().size() < mesh->GetVertexCount())
            {
                ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Bone influences do not match bones.");
                return false;
            }
            skinning = true;
            blend = shapes > 0;
        }
    }
    // Cloth needs the skinned vertices in main memory and blend shapes are applied on the CPU, so
    // either one rules out the GPU path.
    const bool gpuPath = m_Cloth == nullptr && m_GPUSkinning != nullptr && GetPlayerSettingsPtr() != nullptr &&
                         GetPlayerSettings().gpuSkinning && (flags & kSkinGPUAllowed) != 0 && skinning && !blend;

    // Default colours must be added before the available channels are read, or the buffer would be
    // laid out without them.
    mesh->AddDefaultColorsIfRequired(channels);
    m_VBOChannels = mesh->GetAvailableChannels();
    if (!PrepareVBO(skinning, blend, gpuPath))
        return false;

    // These counts and the path must be set before the two calls below, which prepare the record
    // and allocate its arrays. After Allocate succeeds, each failing exit in this method releases
    // the record.
    params.boneCount = skinning ? bindPoses : 0;
    params.blendShapeCount = blend ? shapes : 0;
    params.gpuPath = gpuPath;
    if (!PrepareSkinMeshParams(*mesh, params))
        return false;
    if (!params.Allocate())
        return false;
    if (skinning)
    {
        params.bonesPerVertex = GetBonesPerVertex();
        params.influences = mesh->GetSkinInfluence(params.bonesPerVertex);
        Transform& root = GetRootBone();
        Matrix4x4f rootMatrix;
        // The cloth pass removes just the root's position, which leaves the vertices along the
        // world axes; the normal case also removes its rotation.
        if ((flags & kSkinRootTranslationOnly) != 0)
        {
            const Vector3f p = root.GetPosition();
            rootMatrix.SetTranslate(Vector3f(-p.x, -p.y, -p.z));
        }
        else
            rootMatrix = root.GetWorldToLocalMatrixNoScale();
        if (params.influences == nullptr)
        {
            params.Release();
            return false;
        }
        // Bones the animator supplies: its pose job computes the matrices when the animator
        // holds an evaluated pose.
        IAnimation* animation = GetIAnimation();
        if (pose != nullptr && m_Bones.empty() && animation != nullptr)
        {
            if (m_BoneMapping.empty())
                SetupBoneMapping();
            if (m_BoneMapping.empty())
            {
                params.Release();
                return false;
            }
            const motive::SkeletonPose* source =
                animation->GetBoneMatrixJob() != nullptr ? animation->GetOutputSkeletonPose(*m_Animator) : nullptr;
            // The matrices are not computed here. The record describes the work for a later job,
            // which writes into params.boneMatrices; the mapping and bind poses are passed as
            // pointers and must not change until the job has finished.
            if (source != nullptr)
            {
                pose->pose = source;
                pose->indices = m_BoneMapping.data();
                pose->baseMatrix = rootMatrix;
                pose->count = bindPoses;
                pose->bindPoses = mesh->GetBindposes().data();
                pose->output = params.boneMatrices;
            }
        }
        // Without a deferred pose the matrices are computed at once. This covers explicit bones,
        // SkinNow, which passes no pose record, and an animator that holds no evaluated pose.
        if ((pose == nullptr || pose->pose == nullptr) &&
            !CalculateSkinningMatrices(rootMatrix, params.boneMatrices, bindPoses))
        {
            params.Release();
            return false;
        }
    }
    if (params.blendShapeCount > 0)
    {
        // The count never exceeds the weight array, since it was found by searching that array.
        std::memcpy(params.blendShapeWeights, m_BlendShapeWeights.data(),
                    size_t(params.blendShapeCount) * sizeof(float));
        params.blendShapes = &mesh->GetBlendShapeData();
    }
    if (gpuPath)
        return true;
    if ((flags & kSkinCPUTarget) != 0)
    {
        // The cloth pass writes into this buffer instead of the vertex buffer; SetClothVertices
        // and later UploadSkinnedBuffers read it from there.
        m_CPUSkinBuffer.resize(size_t(params.outStride) * size_t(params.vertexCount));
        params.outVertices = m_CPUSkinBuffer.data();
    }
    return true;
}

bool SkinnedMeshRenderer::PrepareSkinGPU(uint32_t channels, int flags, SkinMeshParams& params,
                                         SkinnedMeshAnimatorPose* pose)
{
    if (!PrepareSkin(channels, flags, params, pose))
        return false;
    // Records on the CPU path are complete at this point and need no GPU source data.
    if (!params.gpuPath || m_GPUSkinning == nullptr)
        return true;
    if (m_GPUSkinning->GetDestVBO() == nullptr || m_MeshChanged)
    {
        // Source vertices and influences are handed to the device when the target is set, not on
        // every frame; per frame SubmitSkin sends just the bone poses.
        VertexBufferData data;
        m_CachedMesh->FillVertexBufferData(m_VBOChannels, data);
        m_GPUSkinning->SetVertexCount(params.vertexCount);
        m_GPUSkinning->SetChannelMap(m_VBOChannels);
        m_GPUSkinning->SetStride(params.inStride);
        m_GPUSkinning->SetDestVBO(m_SkinnedVBO);
        m_GPUSkinning->SetBonesPerVertex(params.bonesPerVertex);
        GetGfxDevice().UpdateSkinSourceData(m_GPUSkinning, params.inVertices, params.influences, m_MeshChanged);
    }
    params.gpuSkinningInfo = m_GPUSkinning;
    m_MeshChanged = false;
    return true;
}

bool SkinnedMeshRenderer::SubmitSkin(SkinMeshParams& params, bool lastGPU, uint32_t fence, int flags)
{
    GfxDevice& device = GetGfxDevice();
    if (params.gpuPath && m_GPUSkinning != nullptr)
    {
        device.UpdateSkinBonePoses(m_GPUSkinning, params.boneCount,
                                   reinterpret_cast<const float(*)[16]>(params.boneMatrices));
        params.Release();
        device.SkinOnGPU(m_GPUSkinning, lastGPU);
        return true;
    }
    // The mesh receives the fence of this batch, which was taken before BeginSkinning and is
    // inserted after EndSkinning.
    m_CachedMesh->SetCurrentCPUFence(fence);
    // A null target means that the output goes to the memory set in params.outVertices.
    return SubmitSkinMesh(device, params, (flags & kSkinCPUTarget) != 0 ? nullptr : m_SkinnedVBO);
}

bool SkinnedMeshRenderer::SkinNow(uint32_t channels)
{
    GfxDevice& device = GetGfxDevice();
    const uint32_t fence = device.GetNextCPUFence();
    device.BeginSkinning(1);
    SkinMeshParams params;
    // Flags of 0 exclude the GPU path, and the null pose has the matrices computed at once, so no
    // job is needed. EndSkinning and the fence follow even when preparation fails, which keeps the
    // begin and end calls paired.
    bool done = PrepareSkinGPU(channels, 0, params, nullptr);
    if (done)
        done = SubmitSkin(params, true, fence, 0);
    device.EndSkinning();
    device.InsertCPUFence();
    return done;
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(int pass, std::vector<SkinnedMeshRenderer*>* output)
{
    // Bounds that follow bones are refreshed by this frame's renderer update.
    s_FollowList.ForEach(
        [](SkinnedMeshRenderer& renderer)
        {
            renderer.TransformChanged();
            renderer.SetInUpdateList(true);
        });

    // Pass 1 skins for drawing. Pass 0 serves cloth: it keeps the result in main memory, relative
    // to the root's position. The list walk above runs in both passes and also when nothing is
    // visible, because the bounds decide what becomes visible.
    const int flags = pass == 1 ? kSkinGPUAllowed : (kSkinCPUTarget | kSkinRootTranslationOnly);
    const size_t visible = s_VisibleList.Size();
    if (visible == 0)
        return;
    // The cloth step asks while some scene has cloths; without one in view there is nothing to prepare.
    if (pass == 0)
    {
        bool any = false;
        s_VisibleList.ForEach([&any](SkinnedMeshRenderer& renderer) { any = any || renderer.m_Cloth != nullptr; });
        if (!any || !IsWorldPlaying())
            return;
    }
    // The pass's records keep their storage from frame to frame (main thread; the two passes
    // never overlap).
    static std::vector<SkinnedMeshRenderer*> renderers;
    static std::vector<SkinMeshParams> params;
    static std::vector<SkinnedMeshAnimatorPose> poses;
    static std::vector<SkinnedMeshAnimatorPose*> poseJobs;
    renderers.clear();
    poseJobs.clear();
    // The vectors get their full size before the walk. poseJobs holds pointers into poses, so
    // growth during the walk would leave them dangling.
    params.assign(visible, SkinMeshParams());
    poses.assign(visible, SkinnedMeshAnimatorPose());
    renderers.reserve(visible);
    int lastGPU = -1;
    s_VisibleList.ForEach(
        [&](SkinnedMeshRenderer& renderer)
        {
            // A renderer with cloth belongs to pass 0 only while the world is playing; otherwise
            // pass 1 skins it like the others.
            const bool clothPass = renderer.m_Cloth != nullptr && IsWorldPlaying();
            if (clothPass != (pass == 0) || renderers.size() >= visible)
                return;
            // The next free slot is used. When preparation fails, the renderer isn't added and the
            // slot is taken by the next one, which keeps params[i] matched to renderers[i].
            SkinMeshParams& record = params[renderers.size()];
            SkinnedMeshAnimatorPose& pose = poses[renderers.size()];
            if (!renderer.PrepareSkinGPU(renderer.m_VBOChannels, flags, record, &pose))
                return;
            if (pose.pose != nullptr)
                poseJobs.push_back(&pose);
            // Ends up as the index of the last GPU record, so SubmitSkin can mark the final GPU
            // submission of the batch. It stays -1 when there is none.
            if (record.gpuPath)
                lastGPU = int(renderers.size());
            renderers.push_back(&renderer);
        });
    if (renderers.empty())
        return;
    // The animators' bone matrices, one job a run, before any skinning starts.
    IAnimation* animation = GetIAnimation();
    BoneMatrixJobFunction poseJob = animation != nullptr ? animation->GetBoneMatrixJob() : nullptr;
    if (!poseJobs.empty() && poseJob != nullptr)
    {
        JobScheduler* scheduler = GetJobScheduler();
        const int group = scheduler != nullptr ? scheduler->BeginGroup(int(poseJobs.size())) : -1;
        // A job that can't be submitted, or any job when there is no scheduler group, runs here on
        // the calling thread. The wait afterwards is essential: SubmitSkin reads the matrices
        // these jobs write.
        for (SkinnedMeshAnimatorPose* pose : poseJobs)
            if (group < 0 || !scheduler->SubmitJob(group, poseJob, pose, nullptr))
                poseJob(pose);
        if (group >= 0)
            scheduler->WaitForGroup(group);
    }
    GfxDevice& device = GetGfxDevice();
    const uint32_t fence = device.GetNextCPUFence();
    device.BeginSkinning(int32_t(renderers.size()));
    for (size_t i = 0; i < renderers.size(); ++i)
        renderers[i]->SubmitSkin(params[i], int(i) == lastGPU, fence, flags);
    device.EndSkinning();
    device.InsertCPUFence();
    // Comes after the batch has ended, since it passes on the contents of the buffers that
    // skinning fills.
    if (pass == 0)
        for (size_t i = 0; i < renderers.size(); ++i)
            renderers[i]->SetClothVertices(params[i]);
    // Written only at this point; the early returns above leave the caller's vector as it was.
    if (output != nullptr)
        *output = renderers;
}

void SkinnedMeshRenderer::SetClothVertices(const SkinMeshParams& params)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr || m_Cloth == nullptr || m_CPUSkinBuffer.empty() || params.gpuPath)
        return;
    uint8_t* buffer = m_CPUSkinBuffer.data();
    // Positions start at the beginning of the buffer, and normals and tangents are found by their
    // offsets in the same interleaved vertex. A null pointer tells the physics that the attribute
    // was not skinned.
    physics->SetClothVertices(m_Cloth, buffer, params.skinNormals ? buffer + params.normalOffset : nullptr,
                              params.skinTangents ? buffer + params.tangentOffset : nullptr, params.outStride);
}

void SkinnedMeshRenderer::UploadSkinnedBuffers(const std::vector<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        const std::vector<uint8_t>& skin = renderer->m_CPUSkinBuffer;
        VBO* vbo = renderer->m_SkinnedVBO;
        // Renderers that never went through a CPU-target pass have an empty buffer and keep what
        // their vertex buffer holds.
        if (skin.empty() || vbo == nullptr)
            continue;
        VertexStreamData stream;
        if (!vbo->MapVertexStream(stream, 0))
            continue;
        const size_t size = size_t(stream.stride) * size_t(stream.vertexCount);
        // Both hold stream 0 of the same mesh; a differing size means the layout changed.
        if (stream.buffer != nullptr && size == skin.size())
            std::memcpy(stream.buffer, skin.data(), size);
        // The stream was mapped successfully, so it is unmapped even when the size test skipped
        // the copy.
        vbo->UnmapVertexStream(0);
    }
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->GetSkin().empty() && mesh->GetBlendShapeData().GetChannelCount() == 0)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(),
                            "SkinnedMeshRenderer requires a mesh with skinning or blendshape information.");
        return;
    }
    // Normally the pass has already filled the buffer. This catches a renderer that just became
    // visible, a changed mesh, and a missing or lost buffer.
    if (m_SkinNeeded || m_MeshChanged || m_SkinnedVBO == nullptr || m_SkinnedVBO->IsVertexBufferLost())
    {
        // Cloth needs normals even when the shader doesn't ask for them, so that channel is added
        // to the request.
        const uint32_t wanted = channels.GetSourceMap() | (m_Cloth != nullptr ? (1u << kShaderChannelNormal) : 0u);
        if (!SkinNow(wanted))
            return;
    }
    if (m_SkinnedVBO != nullptr)
        DrawMeshSubset(*m_SkinnedVBO, *mesh, channels, subsetIndex);
}

// Transfer is a template defined in this source file, so each transfer type used elsewhere has to
// be instantiated here.
template void SkinnedMeshRenderer::Transfer(StreamedBinaryRead&);
template void SkinnedMeshRenderer::Transfer(StreamedBinaryWrite&);
template void SkinnedMeshRenderer::Transfer(RemapPPtrTransfer&);
template void SkinnedMeshRenderer::Transfer(TypeTreeGenerator&);
