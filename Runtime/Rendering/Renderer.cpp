/*
 * Keeps each renderer's node in the renderer scene in step with its own state. Changes to enabled,
 * visible or active state put a renderer on a shared intrusive list, and UpdateAllRenderers drains
 * that list once the particle sync has run, so joining the scene is deferred while leaving it
 * happens at once. The scene handle tells whether a node exists: setters write straight into the
 * node when it is valid, and otherwise UpdateRenderer copies the values when the renderer joins.
 * Materials, subset indices, the packed sorting key, the property block and the cached transform
 * data are also maintained here.
 */
#include "Runtime/Rendering/Renderer.h"

#include "Runtime/BaseClasses/KeptWork.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/LODGroupManager.h"
#include "Runtime/Rendering/RendererAnimationBinding.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/RenderingTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

ZZ_IMPLEMENT_OBJECT_CLASS(Renderer, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Renderer)

namespace
{
// Created on first use by UpdateList() and deleted in CleanupClass. It links nodes embedded in the
// renderers, so a renderer must unlink itself before it dies.
IntrusiveList<Renderer>* s_UpdateList = nullptr;
// Holds an instance ID rather than a pointer, so each use looks the object up again and a failed
// lookup leads to a new one.
int32_t s_IdentityTransformObject = 0;
ParticleSyncFunction s_ParticleSync = nullptr;

IntrusiveList<Renderer>& UpdateList()
{
    if (s_UpdateList == nullptr)
        s_UpdateList = new IntrusiveList<Renderer>();
    return *s_UpdateList;
}

// This is a mask, not a shift count: it is combined with & and so tests bit 4 of the message mask.
constexpr uint32_t kWillRenderObjectMessageBit = 16;

void OnRendererTransformChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<Renderer*>(receiver)->TransformChanged();
}

// Without a scene node there is nothing to patch, because UpdateRenderer reads the layer when the
// renderer joins.
void OnRendererLayersChanged(Object* receiver, int32_t, MessageData&)
{
    Renderer& renderer = *static_cast<Renderer*>(receiver);
    if (renderer.GetSceneHandle() != kInvalidSceneHandle)
        GetRendererScene().GetNodes()[renderer.GetSceneHandle()].layer = renderer.GetLayer();
}

// The stand-in for a missing static-batch root: an identity transform nobody sees.
Transform* IdentityTransform()
{
    if (Object* existing = Object::IDToPointer(s_IdentityTransformObject))
        return static_cast<Transform*>(existing);
    Zozez::GameObject* go = CreateGameObjectWithHideFlags("", true, 13, "Transform", nullptr);
    if (go == nullptr)
        return nullptr;
    auto* transform = static_cast<Transform*>(go->GetTransform());
    s_IdentityTransformObject = transform->GetInstanceID();
    return transform;
}
} // namespace

Renderer::Renderer(RendererType type, MemoryLabel label)
    : Zozez::Component(label), BaseRenderer(type), m_UpdateListNode(this)
{
    KeptStorage<std::vector<PPtr<Material>>>::Take(m_Materials);
}

Renderer::~Renderer()
{
    // The list node is a member of this object, so it has to leave the shared list before its
    // memory goes away.
    m_UpdateListNode.Unlink();
    ClearPropertyBlock();
    if (m_LODGroup != nullptr)
        m_LODGroup->ForgetRenderer(*this);
    KeptStorage<std::vector<PPtr<Material>>>::Give(m_Materials);
}

void Renderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnRendererTransformChanged, kMessageInt);
    RegisterMessageHandler(kClassID, kOnLayersChanged, &OnRendererLayersChanged, kMessageNoArgument);
    RegisterRendererAnimationBindings();
}

void Renderer::CleanupClass()
{
    UnregisterRendererAnimationBindings();
    s_IdentityTransformObject = 0;
    delete s_UpdateList;
    s_UpdateList = nullptr;
}

// Reading and writing share this sequence, so moving a field or an Align can change the data
// layout for both directions.
template <class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagStored1);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    rendering_transfer::TransferVector4(transfer, m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kMetaFlagStored1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kMetaFlagStored1);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
    transfer.Align();
    // The ID passes through a local copy; on reading, the layer index is derived from it again,
    // since only the ID is stored. The packed sorting key is not touched here and is rebuilt in
    // AwakeFromLoad.
    uint32_t layerID = m_SortingLayerID;
    transfer.Transfer(layerID, "m_SortingLayerID", kMetaFlagStored1);
    if constexpr (TransferFunction::kIsReading)
    {
        m_SortingLayerID = layerID;
        m_SortingLayer = int16_t(GetSortingLayerIndexFromUniqueID(layerID));
    }
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaFlagStored1);
    transfer.Align();
}

void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & 1) == 0)
        SetVisible(m_Visible);
    // An active owner queues the renderer even if it is disabled or already in the scene.
    // UpdateRenderer then decides between joining, refreshing and leaving, so freshly loaded
    // values reach an existing node too.
    Zozez::GameObject* owner = GetGameObjectPtr();
    SetInUpdateList(owner != nullptr && owner->IsActive());
    RecalculateSortingKey();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data can hold a different number of subset indices than materials; this evens them
    // out.
    ResizeSubsetIndices();
}

void Renderer::Reset()
{
    Super::Reset();
    SetMaterialCount(1);
}

void Renderer::Deactivate(int mode)
{
    Super::Deactivate(mode);
    RemoveFromScene();
    // Unlinking drops a pending join as well, so the next ProcessUpdateList does not visit a
    // deactivated renderer.
    m_UpdateListNode.Unlink();
}

void Renderer::OnMessageMaskChanged(uint32_t mask)
{
    if (m_SceneHandle != kInvalidSceneHandle)
        GetRendererScene().GetNodes()[m_SceneHandle].wantsWillRenderObject = (mask & kWillRenderObjectMessageBit) ? 1 : 0;
}

bool Renderer::ShouldBeInScene()
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    return m_Enabled && m_Visible && owner != nullptr && owner->IsActive();
}

// Compares the wanted state with the actual one. Joining is only queued, while leaving takes
// effect immediately. If the renderer is queued but has no node yet and is then hidden, both
// states are false and it stays on the list; UpdateRenderer checks again and adds nothing.
void Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    const bool should = ShouldBeInScene();
    const bool inScene = m_SceneHandle != kInvalidSceneHandle;
    if (should == inScene)
        return;
    if (should)
        SetInUpdateList(true);
    else
    {
        RemoveFromScene();
        m_UpdateListNode.Unlink();
        NotifyOwner(kObjectEventBecameInvisible);
    }
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Passing the current visibility back in changes nothing by itself, but makes SetVisible
    // evaluate membership with the new enabled flag.
    SetVisible(m_Visible);
}

void Renderer::SetInUpdateList(bool inList)
{
    if (inList == m_UpdateListNode.IsLinked())
        return;
    if (inList)
        UpdateList().PushBack(m_UpdateListNode);
    else
        m_UpdateListNode.Unlink();
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == kInvalidSceneHandle)
        return;
    // The pointer form allows for a scene that no longer exists; the handle is still cleared in
    // that case.
    if (RendererScene* scene = GetRendererScenePtr())
        scene->RemoveNode(m_SceneHandle);
    // The handle is cleared before the callbacks run, so code they call sees the renderer as out
    // of the scene and a nested RemoveFromScene returns at once.
    m_SceneHandle = kInvalidSceneHandle;
    if (m_VisibleInAnyCamera)
        BecameInvisible();
}

void Renderer::UpdateRenderer()
{
    // State may have changed between queuing and this step, so the conditions are tested again
    // here.
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    RendererScene& scene = GetRendererScene();
    if (m_SceneHandle == kInvalidSceneHandle)
    {
        m_SceneHandle = scene.AddRenderer(*this);
        // A failed add leaves the renderer without a node. ProcessUpdateList has already unlinked
        // it, so it is tried again only when something queues it again.
        if (m_SceneHandle == kInvalidSceneHandle)
            return;
    }
    SceneNode& node = scene.GetNodes()[m_SceneHandle];
    // Bounds live in an array of their own, indexed by the same handle as the nodes. The box is
    // fresh after this line, which is why the dirty mark is dropped next.
    scene.GetBounds()[m_SceneHandle] = GetWorldAABB();
    node.inDirtyList = 0;
    Zozez::GameObject* owner = GetGameObjectPtr();
    node.wantsWillRenderObject = owner != nullptr && (owner->GetMessageMaskBits() & kWillRenderObjectMessageBit) ? 1 : 0;
    node.layer = GetLayer();
    node.lodGroupIndex = m_LODGroupIndex;
    node.lodMask = m_LODMask;
}

void Renderer::ProcessUpdateList()
{
    IntrusiveList<Renderer>& list = UpdateList();
    while (Renderer* renderer = list.Front())
    {
        // Unlinking before the update makes the loop advance and lets UpdateRenderer queue the
        // renderer again; one that does so is visited again in this same call.
        renderer->m_UpdateListNode.Unlink();
        renderer->UpdateRenderer();
    }
}

size_t Renderer::GetUpdateListSize()
{
    return UpdateList().Size();
}

void Renderer::BoundsChanged()
{
    // The flag is set even outside the scene, so the bounds are known to be stale when they are
    // next needed.
    m_BoundsDirty = true;
    if (m_SceneHandle != kInvalidSceneHandle)
        if (RendererScene* scene = GetRendererScenePtr())
            scene->MarkNodeDirty(m_SceneHandle);
}

void Renderer::TransformChanged()
{
    m_TransformDirty = true;
    BoundsChanged();
}

void Renderer::NotifyOwner(int eventKind)
{
    // Whoever hooked the renderer's own event list (animations culled by their renderers).
    InvokeEvent(eventKind);
}

// The flag is set before any callback. The renderer's own event goes first and the game object
// message second; BecameInvisible uses the opposite order.
void Renderer::BecameVisible()
{
    m_VisibleInAnyCamera = true;
    NotifyOwner(kObjectEventBecameVisible);
    MessageData data;
    if (GetGameObjectPtr() != nullptr)
        SendMessageToGameObject(kOnBecameVisible, data);
}

void Renderer::BecameInvisible()
{
    m_VisibleInAnyCamera = false;
    MessageData data;
    if (GetGameObjectPtr() != nullptr)
        SendMessageToGameObject(kOnBecameInvisible, data);
    NotifyOwner(kObjectEventBecameInvisible);
}

int Renderer::GetLayer() const
{
    const Zozez::GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? int(owner->GetLayer()) : 0;
}

PPtr<Material> Renderer::GetMaterial(int index) const
{
    if (index < 0 || size_t(index) >= m_Materials.size())
        return PPtr<Material>();
    return m_Materials[size_t(index)];
}

int Renderer::GetSubsetIndex(int index) const
{
    // With no mapping, or outside it, material i draws subset i.
    if (m_SubsetIndices.empty() || index < 0 || size_t(index) >= m_SubsetIndices.size())
        return index;
    return int(m_SubsetIndices[size_t(index)]);
}

// A non-empty subset index list is what marks a renderer as statically batched. The fallback order
// is batch root, shared identity transform, then the renderer's own transform, which requires a
// game object.
Transform& Renderer::GetTransform()
{
    if (!m_SubsetIndices.empty())
    {
        if (Transform* root = m_StaticBatchRoot.Get())
            return *root;
        if (Transform* identity = IdentityTransform())
            return *identity;
    }
    return *static_cast<Transform*>(GetGameObject().GetTransform());
}

void Renderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    if (m_TransformDirty)
    {
        m_TransformInfo.invScale = 1.0F;
        m_TransformInfo.transformType = transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Computed before the scale split, which can replace the local box with one that already
    // includes the scale.
    m_TransformInfo.worldAABB = TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix);
    if (m_TransformInfo.transformType != 0)
    {
        Matrix4x4f scaleMatrix;
        float uniformScale = 1.0F;
        const uint8_t split =
            transform.GetWorldMatrixWithScaleSplit(m_TransformInfo.worldMatrix, scaleMatrix, uniformScale);
        // A zero scale gives an infinite inverse scale; the render loops skip such objects.
        m_TransformInfo.invScale = 1.0F / uniformScale;
        // When bit 1 of the result is set, the local box has to include the scale matrix.
        // UpdateLocalAABB runs first so that a subclass supplies a plain box and the scale is not
        // applied on top of an earlier scaled one.
        if ((split & 2) != 0)
        {
            UpdateLocalAABB();
            m_TransformInfo.localAABB = TransformAABB(m_TransformInfo.localAABB, scaleMatrix);
        }
    }
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || size_t(count) == m_Materials.size())
        return;
    m_Materials.resize(size_t(count));
    // Must follow the resize above, because the new material count is what the indices are matched
    // to.
    ResizeSubsetIndices();
    BoundsChanged();
}

void Renderer::SetMaterial(PPtr<Material> material, int index)
{
    if (index < 0 || size_t(index) >= m_Materials.size())
        return;
    m_Materials[size_t(index)] = material;
}

Material* Renderer::GetInstantiatedMaterial(int index)
{
    Material* material = (index >= 0 && size_t(index) < m_Materials.size()) ? m_Materials[size_t(index)].Get() : nullptr;
    Material* instance = Material::GetInstantiatedMaterial(material, GetInstanceID(), false);
    if (instance != nullptr && instance != material)
    {
        // An index past the end grows the list: with one material, index 3 gives four slots, and
        // slots 1 and 2 stay empty. Storing the instance makes later draws and calls use it
        // instead of the shared material.
        if (size_t(index) >= m_Materials.size())
            m_Materials.resize(size_t(index) + 1);
        m_Materials[size_t(index)] = instance;
    }
    return instance;
}

// An empty list stays empty, since filling it would turn the renderer into a batched one. New
// entries map to themselves: {5, 7} grown to four materials becomes {5, 7, 2, 3}.
void Renderer::ResizeSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t old = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = old; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = uint32_t(i);
    BoundsChanged();
}

void Renderer::SetSubsetIndex(int index, int subset)
{
    // The first call builds a one-to-one mapping so that the other materials keep their subsets.
    // With three materials, setting index 1 to 6 gives {0, 6, 2}. From then on GetTransform treats
    // the renderer as batched.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    if (index >= 0 && size_t(index) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(index)] = uint32_t(subset);
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    // Swapping with an empty vector also releases the storage, which clear() would keep.
    std::vector<uint32_t>().swap(m_SubsetIndices);
    BoundsChanged();
}

void Renderer::RecalculateSortingKey()
{
    // The order fills the upper 16 bits and the layer the lower 16, so order 2 on layer 1 gives
    // 0x00020001. The casts to uint16_t stop a negative layer from sign-extending over the order
    // bits.
    m_SortingKey = (uint32_t(uint16_t(m_SortingOrder)) << 16) | uint32_t(uint16_t(m_SortingLayer));
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    RecalculateSortingKey();
}

void Renderer::SetSortingLayerID(uint32_t uniqueID)
{
    if (uniqueID == m_SortingLayerID)
        return;
    m_SortingLayerID = uniqueID;
    m_SortingLayer = uniqueID == 0 ? 0 : int16_t(GetSortingLayerIndexFromUniqueID(uniqueID));
    RecalculateSortingKey();
}

void Renderer::SetSortingLayerUserID(uint32_t userID)
{
    SetSortingLayerID(GetSortingLayerUniqueIDFromUserID(userID));
}

void Renderer::SetSortingLayerName(const char* name)
{
    // The name lookup yields an index, while SetSortingLayerID expects a unique ID, hence the
    // conversion through the user ID. A null name is looked up as an empty one.
    const int32_t value = GetSortingLayerIndexFromName(name != nullptr ? name : "");
    SetSortingLayerID(GetSortingLayerUniqueIDFromUserID(GetSortingLayerUserIDFromIndex(value)));
}

// Returns the user ID, looked up from the layer index, not the stored m_SortingLayerID;
// GetSortingLayerUniqueID returns that one.
uint32_t Renderer::GetSortingLayerID() const
{
    return m_SortingLayer == 0 ? 0 : GetSortingLayerUserIDFromIndex(m_SortingLayer);
}

MaterialPropertyBlock& Renderer::GetPropertyBlock()
{
    if (!m_PropertyBlock)
    {
        m_PropertyBlock = std::make_unique<MaterialPropertyBlock>();
        // The base receives a plain pointer while ownership stays here, so ClearPropertyBlock has
        // to reset both.
        SetCustomProperties(m_PropertyBlock.get());
    }
    return *m_PropertyBlock;
}

void Renderer::ClearPropertyBlock()
{
    m_PropertyBlock.reset();
    SetCustomProperties(nullptr);
    ReleaseDrawProperties();
}

Vector3f Renderer::GetLightProbeInterpolationPosition(const Vector3f& fallback) const
{
    if (Transform* anchor = m_LightProbeAnchor.Get())
        return anchor->GetPosition();
    return fallback;
}

void Renderer::SetLODGroup(LODGroup* group, uint32_t groupIndex, uint32_t lodMask)
{
    m_LODGroup = group;
    // Without a group the index and mask are both zeroed, whatever the caller passed.
    m_LODGroupIndex = group != nullptr ? groupIndex : 0;
    m_LODMask = group != nullptr ? lodMask : 0;
    if (m_SceneHandle != kInvalidSceneHandle)
    {
        SceneNode& node = GetRendererScene().GetNodes()[m_SceneHandle];
        node.lodGroupIndex = m_LODGroupIndex;
        node.lodMask = m_LODMask;
    }
}

void SetParticleSyncFunction(ParticleSyncFunction function)
{
    s_ParticleSync = function;
}

void UpdateAllRenderers()
{
    if (s_ParticleSync != nullptr)
        s_ParticleSync();
    Renderer::ProcessUpdateList();
}
