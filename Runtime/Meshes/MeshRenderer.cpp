/*
 * Draws a game object's mesh, alone or merged with its neighbours. UpdateCachedMesh links the
 * renderer into the mesh's user list so that mesh messages reach the handlers here; content and
 * transform changes set m_MeshChanged and m_ScaledMeshDirty. GetRenderMesh consumes these flags at
 * draw time and returns the shared mesh or a private copy with the scale applied. RenderBatch asks
 * for that mesh per instance and splits the list into static, dynamic and single draws.
 * InitializeClass has to run first, as it registers the handlers, the MeshFilter accessors and the
 * batch function.
 */
#include "Runtime/Meshes/MeshRenderer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/MeshDrawing.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/detail/BoxBuilding.h"
#include "foundation/Allocator/ThreadKept.h"

#include <bit>
#include <cmath>
#include <memory>
#include <vector>

ZZ_IMPLEMENT_OBJECT_CLASS(MeshRenderer, false)

namespace
{
constexpr float kScaleEpsilon = 1e-5F;
constexpr int kScaledMeshHideFlags = 13;

// Shared by all mesh renderers; handed out for writing by GetMeshBatchingSettings and reset by
// CleanupClass.
MeshBatchingSettings s_BatchingSettings;

void OnMeshRendererTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged(int32_t(data.data));
}

void OnMeshRendererMeshBounds(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshBoundsChanged();
}

void OnMeshRendererMeshDeleted(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}

void OnMeshRendererMeshChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshContentsChanged();
}

int32_t MeshRendererTargetGet(Object& component)
{
    // Lets MeshFilter see which mesh the renderer holds, so an equal one is not set again.
    return static_cast<MeshRenderer&>(component).GetSharedMesh().GetInstanceID();
}

void MeshRendererTargetSet(Object& component, int32_t meshInstanceID)
{
    PPtr<Mesh> mesh;
    mesh.SetInstanceID(meshInstanceID);
    static_cast<MeshRenderer&>(component).SetSharedMesh(mesh);
}

bool DynamicBatchingEnabled()
{
    // Without a callback, dynamic batching counts as enabled.
    return s_BatchingSettings.dynamicBatchingEnabled == nullptr || s_BatchingSettings.dynamicBatchingEnabled();
}

// A submesh a merged draw may take: a topology the device knows and index and vertex
// ranges inside the mesh's arrays (a corrupt or stale record is drawn by nothing).
bool SubMeshUsable(const Mesh& mesh, const SubMesh& sub)
{
    // Summed in 64 bits so that a corrupt record cannot wrap around: a start of 4294967294 with 2
    // indices ends at 4294967298, where 32 bits would give 2 and pass the test. Indices take 2
    // bytes, so an odd start is refused too.
    const uint64_t indexEnd = uint64_t(sub.firstByte) + uint64_t(sub.indexCount) * 2;
    const uint64_t vertexEnd = uint64_t(sub.firstVertex) + sub.vertexCount;
    return sub.topology >= kPrimitiveTriangles && sub.topology <= kPrimitivePoints && (sub.firstByte & 1) == 0 &&
           indexEnd <= mesh.GetIndexBuffer().size() && vertexEnd <= mesh.GetVertexCount();
}

// What RenderBatch needs of one entry; mesh null when the entry is not drawn.
struct BatchEntry
{
    MeshRenderer* renderer = nullptr;
    Mesh* mesh = nullptr;
    VBO* vbo = nullptr;
    const SubMesh* sub = nullptr;
    uint32_t channels = 0;
};

// Resolves one instance to what a draw needs. The renderer pointer is cast unchecked, so the
// instances must belong to mesh renderers. GetRenderMesh may rebuild the scaled copy here.
BatchEntry ReadEntry(const BatchInstance& instance, uint32_t passChannels)
{
    BatchEntry entry;
    entry.renderer = static_cast<MeshRenderer*>(instance.renderer);
    Mesh* mesh = entry.renderer->GetRenderMesh();
    // The mesh needs at least one submesh, because the clamped lookup below has to have something
    // to clamp to.
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return entry;
    VBO* vbo = mesh->GetSharedVBO(passChannels);
    if (vbo == nullptr)
        return entry;
    entry.mesh = mesh;
    entry.vbo = vbo;
    entry.sub = &mesh->GetSubMeshClamped(instance.subsetIndex);
    // The channels both present and wanted; RenderBatch merges only entries where this mask is
    // equal.
    entry.channels = mesh->GetChannelsInVBO() & passChannels;
    return entry;
}

// Index count of the first submesh in a dynamic run; a strip is counted with one extra.
uint32_t BatchIndexCount(const SubMesh& sub)
{
    return sub.indexCount + (sub.topology == kPrimitiveTriangleStrip ? 1u : 0u);
}

// Index count of a submesh joined to others, where a strip is counted with three extra. In a
// dynamic run, triangle lists of 6 and 9 indices total 15, while strips of 6 and 9 total 7 + 12 =
// 19.
uint32_t JoinedIndexCount(const SubMesh& sub)
{
    return sub.indexCount + (sub.topology == kPrimitiveTriangleStrip ? 3u : 0u);
}

void DrawOneByOne(const BatchInstance* instances, size_t count, const ChannelAssigns& channels, float savedInverseScale)
{
    GfxDevice& device = GetGfxDevice();
    const uint32_t passChannels = channels.GetSourceMap();
    for (size_t i = 0; i < count; ++i)
    {
        const BatchEntry entry = ReadEntry(instances[i], passChannels);
        if (entry.mesh == nullptr)
            continue;
        // Set again for each draw, because an earlier dynamic batch leaves the device's inverse
        // scale at 1.
        device.SetInverseScale(savedInverseScale);
        device.SetWorldMatrixAndType(instances[i].matrix.GetPtr(), instances[i].transformType);
        DrawMeshSubset(*entry.vbo, *entry.mesh, channels, instances[i].subsetIndex);
    }
}

// Draws the static batch of instances [0, count); false when it must be drawn one by one.
bool DrawStaticBatch(const BatchInstance* instances, size_t count, const ChannelAssigns& channels,
                     const BatchEntry& first)
{
    IndexBufferData indices;
    first.mesh->FillIndexBufferData(indices);
    // A single instance gains nothing from merging, and without index data there is nothing to
    // merge from; the caller then draws the run one by one.
    if (count < 2 || indices.indices == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    device.BeginStaticBatching(channels, first.sub->topology);
    for (size_t i = 0; i < count; ++i)
    {
        // Every entry of the run names a submesh of the first entry's (combined) mesh.
        const SubMesh& sub = first.mesh->GetSubMeshClamped(instances[i].subsetIndex);
        if (!SubMeshUsable(*first.mesh, sub))
            continue;
        device.StaticBatchMesh(sub.firstVertex, sub.vertexCount, indices, sub.firstByte, sub.indexCount);
    }
    // One matrix and one transform type serve the whole run, taken from its first instance.
    device.EndStaticBatching(*first.vbo, instances[0].matrix.GetPtr(), instances[0].transformType,
                             int32_t(first.mesh->GetChannelsInVBO()));
    first.mesh->SetCurrentCPUFence(device.InsertCPUFence());
    return true;
}

void DrawDynamicBatch(const BatchInstance* instances, size_t count, const ChannelAssigns& channels,
                      uint32_t channelMask, uint32_t vertexTotal, uint32_t indexTotal, int topology,
                      int32_t lastTransformType)
{
    GfxDevice& device = GetGfxDevice();
    const uint32_t passChannels = channels.GetSourceMap();
    // Taken before the batch so that each mesh below can be marked with it; the InsertCPUFence at
    // the end closes the batch, so no other fence may be inserted in between.
    const uint32_t fence = device.GetNextCPUFence();
    device.BeginDynamicBatching(channels, channelMask, vertexTotal, indexTotal, topology);
    for (size_t i = 0; i < count; ++i)
    {
        // ReadEntry has already called this for the same instance, so the flags are consumed and
        // the same mesh comes back without a rebuild.
        Mesh* mesh = static_cast<MeshRenderer*>(instances[i].renderer)->GetRenderMesh();
        if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
            continue;
        const SubMesh& sub = mesh->GetSubMeshClamped(instances[i].subsetIndex);
        if (!SubMeshUsable(*mesh, sub))
            continue;
        VertexBufferData vertices;
        mesh->FillVertexBufferData(mesh->GetChannelsInVBO() & passChannels, vertices);
        IndexBufferData indices;
        mesh->FillIndexBufferData(indices);
        mesh->SetCurrentCPUFence(fence);
        device.DynamicBatchMesh(instances[i].matrix.GetPtr(), vertices, sub.firstVertex, sub.vertexCount, indices,
                                sub.firstByte, sub.indexCount);
    }
    // Instances with different matrices share this draw, so no single object's inverse scale
    // applies.
    device.SetInverseScale(1.0F);
    int32_t type = lastTransformType;
    // When bit 1 is set, the two lowest bits are replaced by the value 2: type 1 becomes 2, and 5
    // becomes 6.
    if ((type & 1) != 0)
        type = (type & ~3) | 2;
    device.EndDynamicBatching(type);
    device.InsertCPUFence();
}
} // namespace

MeshBatchingSettings& GetMeshBatchingSettings()
{
    return s_BatchingSettings;
}

// Decides whether a submesh is small enough to be merged per frame. The cost is vertices times
// channels: 100 vertices with 5 channels count as 500 attributes. Compressed meshes and meshes
// without index data are refused.
bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (mesh.GetStreamCompression() != 0 || mesh.GetIndexBuffer().empty() || vertexCount > kDynamicBatchMaxMeshVertices)
        return false;
    return uint64_t(vertexCount) * uint64_t(std::popcount(channelMask)) <= kDynamicBatchMaxVertexAttributes;
}

MeshRenderer::MeshRenderer(MemoryLabel label) : Renderer(kRendererMesh, label), m_MeshNode(this) {}

MeshRenderer::~MeshRenderer()
{
    // The node sits in the mesh's user list, which would otherwise point into a destroyed
    // renderer.
    m_MeshNode.Unlink();
    FreeScaledMesh();
}

void MeshRenderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnMeshRendererTransformChanged, kMessageInt);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshBounds, &OnMeshRendererMeshBounds, kMessageNoArgument);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnMeshRendererMeshDeleted, kClassIDMesh);
    RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnMeshRendererMeshChanged, kMessageNoArgument);
    // Exact match: classes derived from this one do not receive the filter's mesh through this
    // entry.
    RegisterMeshFilterTarget(kClassID, true, &MeshRendererTargetGet, &MeshRendererTargetSet);
    SetBatchDrawFunction(kBatchRendererMesh, &MeshRenderer::RenderBatch);
}

void MeshRenderer::CleanupClass()
{
    SetBatchDrawFunction(kBatchRendererMesh, nullptr);
    s_BatchingSettings = MeshBatchingSettings();
}

void MeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading fills in m_Mesh only; the cached pointer and the link to the mesh follow here.
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(int mode)
{
    Super::Deactivate(mode);
    FreeScaledMesh();
}

void MeshRenderer::SetSubsetIndex(int index, int subset)
{
    Super::SetSubsetIndex(index, subset);
    // With subset indices the renderer draws from the shared mesh, so a scaled copy is no longer
    // wanted.
    FreeScaledMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Brings the cached pointer in line with m_Mesh. An unchanged mesh returns early, so repeated
// calls cost little and keep the subset indices.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Get();
    if (mesh == m_CachedMesh)
        return;
    // Subset indices number the submeshes of the previous mesh. On the first assignment there was
    // none, so indices that came with loading survive.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_ScaledMeshDirty = true;
    m_MeshChanged = true;
    // Stored before TransformChanged, because UpdateLocalAABB computes the box from this pointer.
    m_CachedMesh = mesh;
    TransformChanged();
    // The node can be in one list at a time, so it leaves the old mesh's users before joining the
    // new one's.
    m_MeshNode.Unlink();
    if (mesh != nullptr)
        mesh->GetObjectUsers().PushBack(m_MeshNode);
}

void MeshRenderer::OnTransformChanged(int changeMask)
{
    // Only a change carrying this bit can outdate the scaled copy; any other change just refreshes
    // the transform data.
    if ((changeMask & 8) != 0)
        m_ScaledMeshDirty = true;
    TransformChanged();
}

void MeshRenderer::OnMeshBoundsChanged()
{
    // Bounds alone do not alter the vertices, so the scaled copy stays valid.
    TransformChanged();
}

void MeshRenderer::OnMeshContentsChanged()
{
    // Needed besides the dirty flag: without it GetRenderMesh would find the same scale and keep a
    // copy of the old contents.
    m_MeshChanged = true;
    m_ScaledMeshDirty = true;
    TransformChanged();
}

namespace
{
// The records of let-go scaled copies, kept per thread (at most 256) for the next renderers'.
template <class Record> struct KeptScaledRecords
{
    std::vector<std::unique_ptr<Record>> records;
};

template <class Record> Record* TakeScaledRecord()
{
    KeptScaledRecords<Record>* kept = kKeepFreedBlocks ? ThreadKept<KeptScaledRecords<Record>>() : nullptr;
    if (kept == nullptr || kept->records.empty())
        return new Record();
    Record* record = kept->records.back().release();
    // A reused record still carries its former owner's values, including a mesh pointer that is no
    // longer valid.
    kept->records.pop_back();
    *record = Record();
    return record;
}

// Takes ownership of the record: it is either kept for reuse or deleted, and the caller must drop
// its pointer.
template <class Record> void GiveScaledRecord(Record* record)
{
    KeptScaledRecords<Record>* kept = kKeepFreedBlocks ? ThreadKept<KeptScaledRecords<Record>>() : nullptr;
    if (kept == nullptr || kept->records.size() >= 256)
    {
        delete record;
        return;
    }
    kept->records.emplace_back(record);
}
} // namespace

void MeshRenderer::FreeScaledMesh()
{
    if (m_ScaledMeshData == nullptr)
        return;
    // The copy belongs to this renderer. It is unregistered before the record is given back, since
    // reuse overwrites the pointer.
    if (m_ScaledMeshData->mesh != nullptr)
        Object::UnregisterObject(m_ScaledMeshData->mesh);
    GiveScaledRecord(m_ScaledMeshData);
    m_ScaledMeshData = nullptr;
    // The next draw takes the unscaled mesh until a scale or mesh change.
    m_ScaledMeshDirty = false;
}

// Returns the mesh to draw, or null without one. Work is done only when the dirty flag is set; the
// flag is cleared first, so further calls in the same frame return the stored result.
Mesh* MeshRenderer::GetRenderMesh()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    // Renderers with subset indices never get a scaled copy: a static batch needs its members to
    // share one mesh and vertex buffer.
    if (!m_ScaledMeshDirty || !GetSubsetIndices().empty())
        return m_ScaledMeshData != nullptr ? m_ScaledMeshData->mesh : m_CachedMesh;
    m_ScaledMeshDirty = false;

    Matrix4x4f world;
    Matrix4x4f scale;
    float uniformScale = 1.0F;
    const uint8_t type = GetTransform().GetWorldMatrixWithScaleSplit(world, scale, uniformScale);
    // Either the transform type does not call for a scaled copy, or there are no vertices in
    // memory to make one from. A copy left from an earlier scale is released.
    if ((type & 2) == 0 || !m_CachedMesh->HasVertexData())
    {
        FreeScaledMesh();
        m_MeshChanged = false;
        return m_CachedMesh;
    }
    if (m_ScaledMeshData != nullptr && !m_MeshChanged)
    {
        bool same = true;
        // Rebuilding transforms the whole mesh, so tiny differences are ignored: 2.000001 against
        // 2 stays within 1e-5. The stored matrix is the one the copy was built with, so slow drift
        // adds up until it triggers a rebuild.
        for (int i = 0; i < 16 && same; ++i)
            same = std::fabs(scale.m_Data[i] - m_ScaledMeshData->scaleMatrix.m_Data[i]) < kScaleEpsilon;
        if (same)
            return m_ScaledMeshData->mesh;
    }
    // The copy is created once and refilled by later rebuilds.
    if (m_ScaledMeshData == nullptr)
    {
        Mesh* copy = Mesh::CreateRuntimeMesh("");
        if (copy == nullptr)
            return m_CachedMesh;
        copy->SetHideFlags(kScaledMeshHideFlags);
        m_ScaledMeshData = TakeScaledRecord<ScaledMeshData>();
        m_ScaledMeshData->mesh = copy;
    }
    m_MeshChanged = false;
    m_ScaledMeshData->scaleMatrix = scale;
    m_ScaledMeshData->mesh->CopyTransformed(*m_CachedMesh, scale);
    return m_ScaledMeshData->mesh;
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& bounds = m_TransformInfo.localAABB;
    Mesh* mesh = m_CachedMesh;
    const std::vector<uint32_t>& subsets = GetSubsetIndices();
    if (mesh == nullptr)
    {
        bounds = AABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    // Without subset indices the renderer shows the whole mesh, so the mesh's own box is enough.
    if (subsets.empty())
    {
        bounds = mesh->GetBounds();
        return;
    }
    // Subset indices come from data: one that names no submesh adds nothing.
    const int subMeshCount = mesh->GetSubMeshCount();
    const int materialCount = GetMaterialCount();
    MinMaxAABB box;
    bool any = false;
    // Joins the boxes of the submeshes the materials draw. With 3 submeshes and the subsets 0, 5
    // and 1, the result spans submeshes 0 and 1.
    for (int i = 0; i < materialCount; ++i)
    {
        const int subset = GetSubsetIndex(i);
        if (subset < 0 || subset >= subMeshCount)
            continue;
        mesh_bounds::Encapsulate(box, mesh->GetSubMeshFast(subset).localAABB);
        any = true;
    }
    // The joined box is still in its initial empty state here and is not converted; a zero box
    // stands in for it.
    if (!any)
    {
        bounds = AABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    bounds = mesh_bounds::ToAABB(box);
}

void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    // The property block reaches the device with the pass (SetPassWithCustomProperties).
    if (Mesh* mesh = GetRenderMesh())
        DrawMeshRaw(channels, *mesh, subsetIndex);
}

// Renderers may share a static batch when their keys are equal. Zero means none: the renderer has
// no subset indices or no mesh.
int32_t MeshRenderer::GetStaticBatchKey() const
{
    return !GetSubsetIndices().empty() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

int32_t MeshRenderer::GetMeshSortID() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetInternalMeshID() : 0;
}

// Walks the list once, front to back. Each round takes a head instance, extends a run of
// compatible neighbours up to end, draws it and continues from there. Only adjacent instances
// merge, so the order of the list decides how much is saved.
void MeshRenderer::RenderBatch(const BatchInstance* instances, size_t count, const ChannelAssigns& channels)
{
    if (instances == nullptr || count == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Read before any drawing, since DrawDynamicBatch changes the device's value and DrawOneByOne
    // has to put it back.
    const float savedInverseScale = device.GetBuiltinParamValues().instanceScale.w;
    const bool dynamicEnabled = DynamicBatchingEnabled();
    const uint32_t passChannels = channels.GetSourceMap();

    size_t i = 0;
    while (i < count)
    {
        const BatchInstance& head = instances[i];
        const BatchEntry first = ReadEntry(head, passChannels);
        if (first.mesh == nullptr)
        {
            ++i;
            continue;
        }
        const SubMesh& sub = *first.sub;
        const int topology = sub.topology;
        const int32_t key = first.renderer->GetStaticBatchKey();
        size_t end = i + 1;

        if (key != 0)
        {
            // The head is counted without a test against the limit, so even an oversized submesh
            // forms a run of its own.
            uint32_t indexTotal = JoinedIndexCount(sub);
            for (; end < count; ++end)
            {
                const BatchInstance& next = instances[end];
                if (next.transformType != head.transformType)
                    break;
                if (static_cast<MeshRenderer*>(next.renderer)->GetStaticBatchKey() != key)
                    break;
                const BatchEntry entry = ReadEntry(next, passChannels);
                // A merged draw has one topology, one vertex buffer and one channel set, so a
                // difference in any of them ends the run.
                if (entry.mesh == nullptr || entry.sub->topology != topology || entry.vbo != first.vbo ||
                    entry.channels != first.channels)
                    break;
                const uint32_t added = indexTotal + JoinedIndexCount(*entry.sub);
                if (added > kStaticBatchMaxIndices)
                    break;
                indexTotal = added;
            }
            if (!DrawStaticBatch(instances + i, end - i, channels, first))
                DrawOneByOne(instances + i, end - i, channels, savedInverseScale);
            i = end;
            continue;
        }

        // Reasons to draw the head by itself. Line strips are among them because joining two would
        // draw a line between them.
        const bool alone = !dynamicEnabled || !CanDynamicBatchMesh(*first.mesh, passChannels, sub.vertexCount) ||
                           BatchIndexCount(sub) >= kDynamicBatchMaxIndices || topology == kPrimitiveLineStrip ||
                           !SubMeshUsable(*first.mesh, sub);
        if (alone)
        {
            DrawOneByOne(instances + i, 1, channels, savedInverseScale);
            i = end;
            continue;
        }
        uint32_t vertexTotal = sub.vertexCount;
        uint32_t indexTotal = BatchIndexCount(sub);
        int32_t lastType = head.transformType;
        for (; end < count; ++end)
        {
            const BatchInstance& next = instances[end];
            if (next.transformType != head.transformType)
                break;
            auto* renderer = static_cast<MeshRenderer*>(next.renderer);
            // Instances with subset indices are left for the static branch, which handles them as
            // the next head.
            if (!renderer->GetSubsetIndices().empty())
                break;
            const BatchEntry entry = ReadEntry(next, passChannels);
            // The same tests as in DrawDynamicBatch, made here so that the totals announced to the
            // device match what is later submitted.
            if (entry.mesh == nullptr || entry.sub->topology != topology ||
                !CanDynamicBatchMesh(*entry.mesh, passChannels, entry.sub->vertexCount) ||
                !SubMeshUsable(*entry.mesh, *entry.sub) || entry.channels != first.channels)
                break;
            const uint32_t vertices = vertexTotal + entry.sub->vertexCount;
            const uint32_t indices = indexTotal + JoinedIndexCount(*entry.sub);
            // The vertex total must stay below its limit, while the index total may reach its own.
            // Crossing either ends the run, and this instance becomes the next head.
            if (vertices >= kDynamicBatchMaxVertices || indices > kDynamicBatchMaxIndices)
                break;
            vertexTotal = vertices;
            indexTotal = indices;
            lastType = next.transformType;
        }
        const size_t runLength = end - i;
        // Applies when the pass reads tangents and the settings rule out merging them; the
        // collected run is then drawn instance by instance.
        const bool tangentsForbidden =
            s_BatchingSettings.noDynamicBatchingWithTangents && (passChannels & (1u << kShaderChannelTangent)) != 0;
        if (vertexTotal == 0 || indexTotal == 0)
        {
            // Nothing of an empty run is drawn.
        }
        else if (runLength == 1 || tangentsForbidden)
            DrawOneByOne(instances + i, runLength, channels, savedInverseScale);
        else
            DrawDynamicBatch(instances + i, runLength, channels, first.channels, vertexTotal, indexTotal, topology,
                             lastType);
        i = end;
    }
}
