#pragma once
// MeshRenderer (class 23): draws the mesh its MeshFilter or TextMesh hands it, material i
// drawing the submesh its subset index names. It listens to its mesh's change messages,
// draws a private copy with the scale baked in under a non-uniform scale, and draws runs
// of entries of one material and pass as static batches (renderers sharing a combined
// mesh), dynamic batches (small meshes transformed on the processor into one buffer) or
// one by one. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <cstddef>
#include <cstdint>

class Mesh;

// Limits of the merged draws.
constexpr uint32_t kDynamicBatchMaxMeshVertices = 300;
constexpr uint32_t kDynamicBatchMaxVertexAttributes = 900;
constexpr uint32_t kDynamicBatchMaxVertices = 65536; // a batch stays below this
constexpr uint32_t kDynamicBatchMaxIndices = 32000;
constexpr uint32_t kStaticBatchMaxIndices = 49152;

class MeshRenderer : public Renderer
{
    ZZ_OBJECT_CLASS(MeshRenderer, Renderer)
public:
    explicit MeshRenderer(MemoryLabel label);
    ~MeshRenderer() override;

    // Message handlers, the MeshFilter hand-over and the batch routine.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    void UpdateLocalAABB() override;
    void SetSubsetIndex(int index, int subset) override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // The scaled copy follows the scale as a draw would take it.
    void SkipRender(int) override { GetRenderMesh(); }
    // GetRenderMesh changes nothing until the scale or the mesh moves.
    bool SkipRenderKeepsState() const override
    {
        return m_CachedMesh == nullptr || !m_ScaledMeshDirty || !GetSubsetIndices().empty();
    }
    // The cached mesh's instance identifier when subset indices are set (a statically
    // batched renderer), else 0.
    int32_t GetStaticBatchKey() const override;
    // The cached mesh's internal identifier (0 without a mesh), for sorting.
    int32_t GetMeshSortID() const override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // Re-resolves the mesh reference; a new mesh drops the subset indices of the old one.
    void UpdateCachedMesh();
    // The mesh that is drawn: the cached mesh, or its scaled copy under a non-uniform
    // scale; null without a mesh. Valid until the mesh or the scale changes.
    Mesh* GetRenderMesh();
    void FreeScaledMesh();
    bool HasScaledMesh() const { return m_ScaledMeshData != nullptr; }

    // Draws a run of entries that share material and pass (the batch routine of kind 1).
    static void RenderBatch(const BatchInstance* instances, size_t count, const ChannelAssigns& channels);

    // Engine messages.
    void OnTransformChanged(int changeMask);
    void OnMeshBoundsChanged();
    void OnMeshDeleted() { m_CachedMesh = nullptr; }
    void OnMeshContentsChanged();

private:
    struct ScaledMeshData
    {
        Matrix4x4f scaleMatrix;
        Mesh* mesh = nullptr;
    };

    IntrusiveListNode<Object> m_MeshNode;
    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_Mesh;
    ScaledMeshData* m_ScaledMeshData = nullptr;
    bool m_ScaledMeshDirty = true;
    bool m_MeshChanged = false;
};

// Whether a mesh is small enough to be transformed on the processor: uncompressed
// streams, indices present, at most 300 vertices and 900 vertex attributes.
bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount);

// What dynamic batching reads from the settings above this library: whether the build
// enables it (the build settings' "enableDynamicBatching"; empty: on), and whether
// passes that read tangents are kept out of dynamic batches (off by default).
struct MeshBatchingSettings
{
    bool (*dynamicBatchingEnabled)() = nullptr;
    bool noDynamicBatchingWithTangents = false;
};
MeshBatchingSettings& GetMeshBatchingSettings();
