#pragma once
// Renderer (class 25, abstract): the component base of every scene renderer. It owns the
// materials and their sub-mesh indices, the sorting layer and order, and keeps its node in
// the renderer scene in step with its enabled, visible and active state, its transform and
// its bounds. Scene membership changes go through the global update list and are applied
// at the per-frame UpdateAllRenderers step; removals are immediate. Main thread.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/SceneNode.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Shaders/MaterialFwd.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>
#include <memory>
#include <vector>

class LODGroup;
class MaterialPropertyBlock;
class Transform;

class Renderer : public Zozez::Component, public BaseRenderer
{
    ZZ_OBJECT_CLASS(Renderer, Zozez::Component)
public:
    Renderer(RendererType type, MemoryLabel label);
    ~Renderer() override;

    // Class callbacks: message handlers and the stand-in static-batch root; clean-up.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int mode) override;
    void OnMessageMaskChanged(uint32_t mask) override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // --- BaseRenderer ---
    void UpdateTransformInfo() override;
    int GetLayer() const override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Material> GetMaterial(int index) const override;
    int GetSubsetIndex(int index) const override;
    uint32_t GetSortingKey() const override { return m_SortingKey; }
    Renderer* AsRenderer() override { return this; }
    void RendererBecameVisible() override { BecameVisible(); }
    void RendererBecameInvisible() override { BecameInvisible(); }

    // --- Own operations ---
    virtual void BecameVisible();
    virtual void BecameInvisible();
    // Mesh renderers compute their local bounds here; nothing in the base.
    virtual void UpdateLocalAABB() {}
    virtual void SetSubsetIndex(int index, int subset);
    // Joins, refreshes or leaves the scene by ShouldBeInScene; subclasses may extend it.
    virtual void UpdateRenderer();

    bool ShouldBeInScene();
    void SetVisible(bool visible);
    bool GetVisible() const { return m_Visible; }
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    void SetInUpdateList(bool inList);
    bool IsInUpdateList() const { return m_UpdateListNode.IsLinked(); }
    void RemoveFromScene();
    void BoundsChanged();
    void TransformChanged();
    SceneHandle GetSceneHandle() const { return m_SceneHandle; }
    // The renderer scene keeps this in step when it moves the node.
    void SetSceneHandle(SceneHandle handle) { m_SceneHandle = handle; }

    // Statically batched renderers draw in the batch root's space (the hidden identity
    // transform when the root is gone).
    Transform& GetTransform();

    void SetMaterialCount(int count);
    void SetMaterial(PPtr<Material> material, int index);
    const std::vector<PPtr<Material>>& GetMaterials() const { return m_Materials; }
    // The renderer's own copy of the material at the index (made on first request).
    Material* GetInstantiatedMaterial(int index);
    void ResizeSubsetIndices();
    void ClearSubsetIndices();
    const std::vector<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }

    void SetSortingOrder(int16_t order);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingLayerID(uint32_t uniqueID);
    uint32_t GetSortingLayerUniqueID() const { return m_SortingLayerID; }
    int16_t GetSortingLayer() const { return m_SortingLayer; }
    // Scripts name sorting layers by their user id or name.
    void SetSortingLayerUserID(uint32_t userID);
    void SetSortingLayerName(const char* name);
    // The "userID" of the renderer's sorting layer (0 for the default layer).
    uint32_t GetSortingLayerID() const;
    uint32_t GetSortingLayerUserID() const { return GetSortingLayerID(); }

    // Creates the property block on first use; its values become this renderer's overrides.
    MaterialPropertyBlock& GetPropertyBlock();
    void ClearPropertyBlock();
    // Recomputes the hash after the block was changed.
    void PropertyBlockChanged() { m_CustomPropertiesHash = ComputeCustomPropertiesHash(); }

    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    Vector3f GetLightProbeInterpolationPosition(const Vector3f& fallback) const;
    // The light-probe cell the last interpolation ended in (-1: none yet).
    int GetLastLightProbeTetIndex() const { return m_LastLightProbeTetIndex; }
    void SetLastLightProbeTetIndex(int index) { m_LastLightProbeTetIndex = index; }

    // The LOD group that lists this renderer (owned elsewhere), its manager index and the
    // mask of the levels that list the renderer (LODGroup keeps them in step).
    void SetLODGroup(LODGroup* group, uint32_t groupIndex, uint32_t lodMask);
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    uint32_t GetLODGroupIndex() const { return m_LODGroupIndex; }
    uint32_t GetLODMask() const { return m_LODMask; }

    // Every renderer on the update list joins or refreshes its scene node (front first).
    static void ProcessUpdateList();
    static size_t GetUpdateListSize();

private:
    void RecalculateSortingKey();
    void NotifyOwner(int eventKind);

    uint32_t m_SortingKey = 0;
    SceneHandle m_SceneHandle = kInvalidSceneHandle;
    IntrusiveListNode<Renderer> m_UpdateListNode;
    std::vector<PPtr<Material>> m_Materials;
    std::vector<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    uint32_t m_LODGroupIndex = 0;
    uint32_t m_LODMask = 0;
    std::unique_ptr<MaterialPropertyBlock> m_PropertyBlock;
    bool m_Enabled = true;
    bool m_Visible = true;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
    int32_t m_LastLightProbeTetIndex = -1;
    uint32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayer = 0;
};

// The per-frame step: finishes the particle update, then the renderer update list.
void UpdateAllRenderers();
// The particle system's job sync that UpdateAllRenderers runs first (empty: none).
using ParticleSyncFunction = void (*)();
void SetParticleSyncFunction(ParticleSyncFunction function);
