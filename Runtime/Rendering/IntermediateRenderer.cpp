/*
 * Creates short-lived renderers for meshes drawn without a scene object and keeps them in a
 * camera's list or the scene's. AddRenderer takes memory from a pool, links the renderer to its
 * mesh, fills in its transform and bounds, and hands it to the list, which destroys it in Clear.
 * The mesh keeps a list of its users, so it can tell them when it changes or goes away. Render
 * sends the custom properties to the device and then draws the mesh.
 */
#include "Runtime/Rendering/IntermediateRenderer.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/PoolAllocator.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
PoolAllocator* s_MeshPool = nullptr;
PoolAllocator* s_DistanceSortedPool = nullptr;

// Creates the pool on first use if InitializeIntermediateRendererPools has not run. Blocks are
// sized for T, so each renderer type needs its own pool. Returns null when the pool gives no
// memory.
template <class T>
T* AllocateFromPool(PoolAllocator*& pool, const char* name)
{
    if (pool == nullptr)
        pool = new PoolAllocator(name, int(sizeof(T)), 32768, kMemRenderer);
    void* memory = pool->Allocate(sizeof(T));
    return memory != nullptr ? new (memory) T() : nullptr;
}

IntermediateRenderers& ListFor(Camera* camera)
{
    return camera != nullptr ? camera->GetIntermediateRenderers() : GetRendererScene().GetIntermediateRenderers();
}

template <class T>
T* AddRenderer(PoolAllocator*& pool, const char* name, const Matrix4x4f& matrix, IntermediateRendererMesh* mesh,
               const AABB& localBounds, int32_t material, int layer, bool castShadows, bool receiveShadows,
               int subMeshIndex, Camera* camera)
{
    T* renderer = AllocateFromPool<T>(pool, name);
    if (renderer == nullptr)
        return nullptr;
    // Add copies the world bounds and takes the layer, so the mesh and transform must be set up
    // before it. The layer is read back from the renderer because Initialize replaces one out of
    // range.
    renderer->SetMesh(mesh, subMeshIndex);
    renderer->Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
    ListFor(camera).Add(renderer, renderer->GetLayer());
    return renderer;
}
} // namespace

void IntermediateRendererMesh::NotifyIntermediateUsersDeleted()
{
    while (!m_IntermediateUsers.Empty())
    {
        IntermediateRenderer* user = m_IntermediateUsers.Front();
        // Unlinking first shortens the list on each pass, which is what ends the loop.
        user->GetMeshUserNode().Unlink();
        user->OnMeshDeleted();
    }
}

void IntermediateRendererMesh::NotifyIntermediateUsersChanged()
{
    m_IntermediateUsers.ForEach([](IntermediateRenderer& user) { user.OnMeshChanged(); });
}

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererIntermediate), m_MeshUserNode(this)
{
}

IntermediateRenderer::~IntermediateRenderer()
{
    // The mesh's user list must not keep a node inside a destroyed renderer.
    m_MeshUserNode.Unlink();
}

void IntermediateRenderer::Destroy()
{
    delete this;
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t material, int layer,
                                      bool castShadows, bool receiveShadows)
{
    m_Material.SetInstanceID(material);
    // Layers index a 32-bit mask, so 31 is the highest kept; 32 or -1 becomes 0.
    m_Layer = (layer >= 0 && layer < 32) ? layer : 0;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    m_TransformInfo.worldMatrix = matrix;
    float scale = 1.0F;
    m_TransformInfo.transformType = ClassifyMatrixScale(matrix, 1e-5F, scale);
    // A uniform scale of 2 gives 0.5 here.
    m_TransformInfo.invScale = 1.0F / scale;
    m_TransformInfo.localAABB = localBounds;
    m_TransformInfo.worldAABB = TransformAABB(localBounds, matrix);
    RendererBecameVisible();
    // Cleared last, since the matrix and both boxes above are already up to date.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

void MeshIntermediateRenderer::Destroy()
{
    // The memory came from a pool through placement new, so delete must not be used: the
    // destructor runs by hand and the block goes back. The distance-sorted type overrides this
    // because its blocks belong to another pool.
    this->~MeshIntermediateRenderer();
    if (s_MeshPool != nullptr)
        s_MeshPool->Deallocate(this);
}

void MeshIntermediateRendererWithDistanceSortingOrder::Destroy()
{
    this->~MeshIntermediateRendererWithDistanceSortingOrder();
    if (s_DistanceSortedPool != nullptr)
        s_DistanceSortedPool->Deallocate(this);
}

void MeshIntermediateRenderer::SetMesh(IntermediateRendererMesh* mesh, int subMeshIndex)
{
    m_Mesh = mesh;
    m_SubMeshIndex = subMeshIndex;
    if (mesh == nullptr)
        return;
    mesh->GetIntermediateUsers().PushFront(m_MeshUserNode);
    // An index outside the mesh falls back to the first submesh: with two submeshes, 2 becomes 0.
    // Without a mesh the index stays unchecked, and Render draws nothing.
    if (m_SubMeshIndex < 0 || m_SubMeshIndex >= mesh->GetSubMeshCount())
        m_SubMeshIndex = 0;
}

// Flattens the block into rows of four floats plus three ints per property: name id, kind and
// first row. A float, a matrix and a texture in that order start at rows 0, 1 and 5, giving 6 rows
// and 9 ints. The buffers are thread-local and cleared on entry, so their capacity is reused
// between calls.
void SetDeviceMaterialProperties(GfxDevice& device, const MaterialPropertyBlock& block)
{
    thread_local std::vector<float> vectors;
    thread_local std::vector<int32_t> ints;
    vectors.clear();
    ints.clear();
    const float* values = block.GetValuesBegin();
    const MaterialPropertyBlock::Property* records = block.GetPropertiesBegin();
    for (size_t i = 0; i < block.GetPropertyCount(); ++i)
    {
        const MaterialPropertyBlock::Property& record = records[i];
        const size_t count = size_t(record.rows) * size_t(record.cols);
        // Skips records that are empty or reach past the stored values. The sign test comes first
        // because a negative offset would turn into a huge size_t.
        if (record.offset < 0 || size_t(record.offset) + count > block.GetValueCount() || count == 0)
            continue;
        const float* value = values + record.offset;
        const int32_t first = int32_t(vectors.size() / 4);
        int32_t kind = kMaterialPropertyEntryVector;
        if (record.textureDimension != 0)
        {
            uint32_t texture = 0;
            // The float slot holds an integer's bits, so they are copied unchanged and then
            // converted to a number.
            std::memcpy(&texture, value, sizeof(texture));
            vectors.insert(vectors.end(), {float(texture), 0.0F, 0.0F, 0.0F});
            kind = kMaterialPropertyEntryTexture;
        }
        else if (count == 16)
        {
            vectors.insert(vectors.end(), value, value + 16);
            kind = kMaterialPropertyEntryMatrix;
        }
        else
        {
            float vector[4] = {0.0F, 0.0F, 0.0F, 0.0F};
            // Copies four floats at most and leaves the rest zero: a single 2 becomes (2, 0, 0,
            // 0).
            std::memcpy(vector, value, sizeof(float) * std::min<size_t>(count, 4));
            vectors.insert(vectors.end(), vector, vector + 4);
        }
        ints.insert(ints.end(), {record.nameID, kind, first});
    }
    device.SetMaterialProperties(vectors.data(), int32_t(vectors.size() / 4), ints.data(), int32_t(ints.size()));
}
void MeshIntermediateRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    if (const MaterialPropertyBlock* block = GetCustomProperties())
        SetDeviceMaterialProperties(GetGfxDevice(), *block);
    DrawMeshRaw(channels, *m_Mesh, m_SubMeshIndex);
}

// Nodes and bounds are parallel arrays that must grow and shrink together. The bounds are a copy,
// so moving the renderer later does not update them.
void IntermediateRenderers::Add(IntermediateRenderer* renderer, int layer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer->GetTransformInfoNoUpdate().worldAABB);
}

// Destroys the renderers from firstIndex on and keeps those before it: with five nodes and
// firstIndex 3, nodes 3 and 4 go. Pointers returned by the add functions are invalid after this.
void IntermediateRenderers::Clear(size_t firstIndex)
{
    for (size_t i = firstIndex; i < m_Nodes.size(); ++i)
        static_cast<IntermediateRenderer*>(m_Nodes[i].renderer)->Destroy();
    if (firstIndex < m_Nodes.size())
    {
        m_Nodes.resize(firstIndex);
        m_Bounds.resize(firstIndex);
    }
}

MeshIntermediateRenderer* DrawMeshIntermediate(const Matrix4x4f& matrix, IntermediateRendererMesh* mesh,
                                               int32_t material, int layer, bool castShadows, bool receiveShadows,
                                               int subMeshIndex, Camera* camera)
{
    const AABB bounds = mesh != nullptr ? mesh->GetLocalBounds() : AABB::zero;
    return AddMeshIntermediateRenderer(matrix, mesh, bounds, material, layer, castShadows, receiveShadows,
                                       subMeshIndex, camera);
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, IntermediateRendererMesh* mesh,
                                                      const AABB& localBounds, int32_t material, int layer,
                                                      bool castShadows, bool receiveShadows, int subMeshIndex,
                                                      Camera* camera)
{
    return AddRenderer<MeshIntermediateRenderer>(s_MeshPool, "MeshIntermediateRenderer", matrix, mesh, localBounds,
                                                 material, layer, castShadows, receiveShadows, subMeshIndex, camera);
}

MeshIntermediateRenderer* AddMeshIntermediateRendererWithDistanceSorting(
    const Matrix4x4f& matrix, IntermediateRendererMesh* mesh, int sortingOrder, const AABB& localBounds,
    int32_t material, int layer, bool castShadows, bool receiveShadows, int subMeshIndex, Camera* camera)
{
    auto* renderer = AddRenderer<MeshIntermediateRendererWithDistanceSortingOrder>(
        s_DistanceSortedPool, "MeshIntermediateRendererWithDistanceSortingOrder", matrix, mesh, localBounds, material,
        layer, castShadows, receiveShadows, subMeshIndex, camera);
    // Can follow the add, because the node refers to the renderer and holds no copy of the order.
    if (renderer != nullptr)
        renderer->SetSortingOrder(sortingOrder);
    return renderer;
}

// Sizes and names match what AllocateFromPool would use, so it makes no difference which of the
// two creates a pool.
void InitializeIntermediateRendererPools()
{
    if (s_MeshPool == nullptr)
        s_MeshPool = new PoolAllocator("MeshIntermediateRenderer", int(sizeof(MeshIntermediateRenderer)), 32768, kMemRenderer);
    if (s_DistanceSortedPool == nullptr)
        s_DistanceSortedPool = new PoolAllocator("MeshIntermediateRendererWithDistanceSortingOrder",
                                                 int(sizeof(MeshIntermediateRendererWithDistanceSortingOrder)), 32768,
                                                 kMemRenderer);
}

// Lists should be cleared first: without its pool, a renderer's Destroy runs the destructor but
// has nowhere to return the block. The null pointers let a later allocation create new pools.
void CleanupIntermediateRendererPools()
{
    delete s_MeshPool;
    s_MeshPool = nullptr;
    delete s_DistanceSortedPool;
    s_DistanceSortedPool = nullptr;
}
