#pragma once
// SkinnedMeshRenderer (class 137): draws a mesh whose vertices follow bone transforms
// and whose shape blend shapes morph. Once per frame the renderers some camera sees are
// skinned as jobs into vertex buffers of their own (weighted blend shapes first, then up
// to four bone matrices per vertex); the world matrix is the root bone's position and
// rotation, so vertices come out in the root's frame. Bounds follow the bones every
// update or come from a stored box in the root's space. Main thread; the skinning jobs
// read the mesh between the device's BeginSkinning and EndSkinning.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>
#include <vector>

class GPUSkinningInfo;
class Mesh;
class Transform;
class VBO;
struct BoneMatrixJobRecord;
struct SkinMeshParams;

// One skinning run whose bone matrices an animator's pose job computes: the skeleton pose,
// the bone mapping, the root matrix, the bind poses and the run's matrices.
using SkinnedMeshAnimatorPose = BoneMatrixJobRecord;

class SkinnedMeshRenderer : public Renderer
{
    ZZ_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)
public:
    // Flags of a skinning pass.
    static constexpr int kSkinCPUTarget = 2;
    static constexpr int kSkinRootTranslationOnly = 4;
    static constexpr int kSkinGPUAllowed = 8;

    explicit SkinnedMeshRenderer(MemoryLabel label);
    ~SkinnedMeshRenderer() override;

    // Messages, field renames and the blend-shape binding; the binding's release.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Deactivate(int mode) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const;
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // Replaces the bones; bone i drives bind pose i of the mesh. A non-empty list drops the
    // animator bone mapping.
    void SetBones(const std::vector<PPtr<Transform>>& bones);
    const std::vector<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(PPtr<Transform> root);
    PPtr<Transform> GetRootBoneReference() const { return m_RootBone; }
    // The root bone's transform, or the renderer's own.
    Transform& GetRootBone();
    void SetUpdateWhenOffscreen(bool update);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    // Bones per vertex: 0 takes the quality level's setting, else 1, 2 or 4.
    void SetQuality(int quality) { m_Quality = quality; }
    int GetQuality() const { return m_Quality; }
    int GetBonesPerVertex() const;
    // The stored box in the root's space and whether it is still to be computed.
    const AABB& GetStoredAABB() const { return m_AABB; }
    void SetStoredAABB(const AABB& box, bool dirty);
    bool IsStoredAABBDirty() const { return m_DirtyAABB; }

    // 0 for an index without a stored weight.
    float GetBlendShapeWeight(int index) const;
    // Logs "Array index (%d) is out of bounds (size=%d)" for an index at or past the channels.
    void SetBlendShapeWeight(int index, float weight);
    int GetBlendShapeChannelCount() const { return m_BlendShapeChannelCount; }
    const std::vector<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    // Skins this renderer now for the pass's channels; false when it cannot be skinned.
    bool SkinNow(uint32_t channels);
    // The per-frame pass over the visible renderers (pass 1: every renderer without an
    // active cloth; 0: those with one); the renderers skinned go to output when given.
    // In pass 0 each renderer skinned into its CPU buffer hands it to its cloth
    // (SetClothVertices) after the batch.
    static void UpdateAllSkinnedMeshes(int pass, std::vector<SkinnedMeshRenderer*>* output);
    // Copies each renderer's CPU skin buffer (the cloth's result) into stream 0 of its
    // skinned vertex buffer; a renderer whose buffer cannot be mapped keeps what it had.
    static void UploadSkinnedBuffers(const std::vector<SkinnedMeshRenderer*>& renderers);
    static size_t GetVisibleCount();

    VBO* GetSkinnedVBO() const { return m_SkinnedVBO; }
    const std::vector<uint8_t>& GetCPUSkinBuffer() const { return m_CPUSkinBuffer; }
    bool IsInVisibleList() const { return m_VisibleNode.IsLinked(); }
    // A cloth component attaches itself here (opaque to the renderer).
    void SetCloth(void* cloth) { m_Cloth = cloth; }

    // Without bone transforms the bones are the skeleton nodes of the animator above, found
    // by the mesh's bone name hashes; the mapping lives until the mesh or the bones change,
    // the renderer is deactivated or the animator resets.
    void SetupBoneMapping();
    void ClearBoneMapping();
    const std::vector<uint16_t>& GetBoneMapping() const { return m_BoneMapping; }
    Object* GetMappedAnimator() const { return m_Animator; }

    // Engine messages.
    void OnMeshDeleted();
    void OnMeshContentsChanged() { m_MeshChanged = true; }

private:
    void UpdateCachedMesh();
    void UpdateVisibleList(bool active);
    void UpdateFollowList(bool active);
    // Fills the run's record; with a pose record, bones an animator supplies are left to
    // the animator's pose job (pose->pose is then set).
    bool PrepareSkin(uint32_t channels, int flags, SkinMeshParams& params, SkinnedMeshAnimatorPose* pose);
    // PrepareSkin, then on the graphics-processor path hands the mesh's source data to the
    // renderer's skinning object when it has none yet or the mesh changed.
    bool PrepareSkinGPU(uint32_t channels, int flags, SkinMeshParams& params, SkinnedMeshAnimatorPose* pose);
    bool PrepareVBO(bool skinning, bool blend, bool gpuPath);
    bool SubmitSkin(SkinMeshParams& params, bool lastGPU, uint32_t fence, int flags);
    bool CalculateBoneWorldMatrices(Matrix4x4f* out, int count);
    bool CalculateSkinningMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count);
    bool CalculateBoneBounds(const Matrix4x4f* matrices, int count, MinMaxAABB& out);
    // The per-bone boxes in the root's local space (bone matrices premultiplied by the root's
    // world-to-local matrix); false when the bones cannot be had.
    bool CalculateRootLocalBounds(Transform& root, MinMaxAABB& out);
    static void OnAnimatorEvent(void* userData, void* sender, int eventKind);
    bool IsActive() const;
    // The CPU skin buffer of a pass-0 skinning, with its normal and tangent offsets, to the
    // cloth through the physics interface.
    void SetClothVertices(const SkinMeshParams& params);

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    std::vector<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    // Mesh bone i -> skeleton node of m_Animator (the renderer is in its event list).
    std::vector<uint16_t> m_BoneMapping;
    Object* m_Animator = nullptr;
    int32_t m_BlendShapeChannelCount = 0;
    std::vector<float> m_BlendShapeWeights;
    AABB m_AABB = AABB(Vector3f::zero, Vector3f::zero);
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool m_SeenByCamera = false;
    bool m_MeshChanged = false;
    bool m_SkinNeeded = false;
    VBO* m_SkinnedVBO = nullptr;
    std::vector<uint8_t> m_CPUSkinBuffer;
    uint32_t m_VBOChannels = 0;
    void* m_Cloth = nullptr;
    GPUSkinningInfo* m_GPUSkinning = nullptr;
    IntrusiveListNode<Object> m_MeshNode;
    IntrusiveListNode<SkinnedMeshRenderer> m_VisibleNode;
    IntrusiveListNode<SkinnedMeshRenderer> m_FollowNode;
};
