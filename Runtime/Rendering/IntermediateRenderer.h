#pragma once
// Intermediate renderers: renderers without a game object (a mesh, one submesh, a
// material, a fixed matrix, a layer) queued for the current frame by code that draws
// procedurally. They join culling through an IntermediateRenderers list, either a
// camera's own (drawn by that camera only) or the renderer scene's (every camera), and
// are discarded when the list is cleared. Main thread.

#include "Runtime/Graphics/MeshDrawing.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Rendering/BaseRenderer.h"
#include "Runtime/Rendering/SceneNode.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>
#include <vector>

class Camera;
class GfxDevice;
class IntermediateRenderer;
class MaterialPropertyBlock;

// Hands a property block to the device as its material properties for the next draw.
void SetDeviceMaterialProperties(GfxDevice& device, const MaterialPropertyBlock& block);

// A mesh that intermediate renderers can draw. The mesh keeps the list of its intermediate
// users and tells them when it goes away or changes.
class IntermediateRendererMesh : public DrawableMesh
{
public:
    ~IntermediateRendererMesh() override { NotifyIntermediateUsersDeleted(); }
    virtual AABB GetLocalBounds() const = 0;
    IntrusiveList<IntermediateRenderer>& GetIntermediateUsers() { return m_IntermediateUsers; }
    // Calls OnMeshDeleted (then unlinks) or OnMeshChanged on every user.
    void NotifyIntermediateUsersDeleted();
    void NotifyIntermediateUsersChanged();

private:
    IntrusiveList<IntermediateRenderer> m_IntermediateUsers;
};

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;
    // Returns the renderer's memory to where it came from (its class's pool).
    virtual void Destroy();

    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialInstanceID, int layer,
                    bool castShadows, bool receiveShadows);

    void Render(int, const ChannelAssigns&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Material> GetMaterial(int) const override { return m_Material; }
    uint32_t GetLayerMask() const { return m_Layer < 32 ? (1u << m_Layer) : 0u; }
    // Sorts the renderer among the scene's by sorting layer and order like a scene renderer.
    void SetSortingKey(uint32_t key) { m_SortingKey = key; }
    uint32_t GetSortingKey() const override { return m_SortingKey; }
    virtual void OnMeshDeleted() {}
    virtual void OnMeshChanged() {}

    IntrusiveListNode<IntermediateRenderer>& GetMeshUserNode() { return m_MeshUserNode; }

protected:
    IntrusiveListNode<IntermediateRenderer> m_MeshUserNode;
    PPtr<Material> m_Material;
    int32_t m_Layer = 0;
    uint32_t m_SortingKey = 0;
};

class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    MeshIntermediateRenderer() = default;
    void Destroy() override;

    // Stores the mesh (linking into its user list) and clamps the submesh index to it.
    void SetMesh(IntermediateRendererMesh* mesh, int subMeshIndex);
    IntermediateRendererMesh* GetMesh() const { return m_Mesh; }
    int GetSubMeshIndex() const { return m_SubMeshIndex; }

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int GetSubsetIndex(int) const override { return m_SubMeshIndex; }
    void OnMeshDeleted() override { m_Mesh = nullptr; }

protected:
    IntermediateRendererMesh* m_Mesh = nullptr;
    int32_t m_SubMeshIndex = 0;
};

class MeshIntermediateRendererWithDistanceSortingOrder : public MeshIntermediateRenderer
{
public:
    void Destroy() override;
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    uint16_t GetDistanceSortOrder() const override { return static_cast<uint16_t>(m_SortingOrder); }

private:
    int32_t m_SortingOrder = 0;
};

// One list of intermediate renderers: scene nodes and world boxes in parallel. Clearing
// keeps the storage, so steady frames allocate nothing.
class IntermediateRenderers
{
public:
    IntermediateRenderers() = default;
    ~IntermediateRenderers() { Clear(0); }
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    void Add(IntermediateRenderer* renderer, int layer);
    // Destroys the renderers from that index on and shrinks both arrays to it.
    void Clear(size_t firstIndex);
    const SceneNode* GetSceneNodes() const { return m_Nodes.data(); }
    SceneNode* GetSceneNodes() { return m_Nodes.data(); }
    const AABB* GetBoundingBoxes() const { return m_Bounds.data(); }
    size_t GetRendererCount() const { return m_Nodes.size(); }

private:
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
};

// Queues a mesh for this frame: into the camera's list, or the scene-wide list without one.
// Returns the renderer (owned by the list).
MeshIntermediateRenderer* DrawMeshIntermediate(const Matrix4x4f& matrix, IntermediateRendererMesh* mesh,
                                               int32_t materialInstanceID, int layer, bool castShadows,
                                               bool receiveShadows, int subMeshIndex, Camera* camera);
MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, IntermediateRendererMesh* mesh,
                                                      const AABB& localBounds, int32_t materialInstanceID, int layer,
                                                      bool castShadows, bool receiveShadows, int subMeshIndex,
                                                      Camera* camera);
MeshIntermediateRenderer* AddMeshIntermediateRendererWithDistanceSorting(
    const Matrix4x4f& matrix, IntermediateRendererMesh* mesh, int sortingOrder, const AABB& localBounds,
    int32_t materialInstanceID, int layer, bool castShadows, bool receiveShadows, int subMeshIndex, Camera* camera);

// The pools behind the renderers (engine start-up and shut-down; created on first use too).
void InitializeIntermediateRendererPools();
void CleanupIntermediateRendererPools();
