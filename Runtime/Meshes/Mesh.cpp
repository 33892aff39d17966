/*
 * Keeps a mesh's vertices, indices, submeshes and skin in CPU memory and derives the rest from
 * them: the device buffer, bounds, collision shapes and skin tables. Edits mark the data dirty,
 * drop the caches that depend on it and message the users; GetSharedVBO later uploads what is
 * dirty or lacks a wanted channel. AwakeFromLoad comes after the contents are in place, because
 * its upload may free the CPU copy of an unreadable mesh. Code that moves or frees vertex memory
 * first waits for the render thread's fence. Small submesh and index lists are recycled per
 * thread.
 */
#include "Runtime/Meshes/Mesh.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/IndexFreeList.h"
#include "Runtime/Meshes/detail/BoxBuilding.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ZZ_IMPLEMENT_OBJECT_CLASS(Mesh, false)

namespace
{
IndexFreeList& GetMeshIDPool()
{
    // Built on first use, so it exists whenever the first mesh asks for an ID, whatever the order
    // of static initialisation.
    static IndexFreeList pool;
    return pool;
}

// The submesh lists and index buffers of meshes destroyed on this thread, emptied, for the
// next meshes made on it: hidden text meshes are made and destroyed every frame while a clock
// runs, and a level change destroys the last level's meshes before the next makes its own.
// Up to 256 submesh lists and 256 index buffers of at most 16 KiB; kept until the thread ends.
class SpareMeshLists
{
public:
    static constexpr int kSubMeshSlots = 256;
    static constexpr int kIndexSlots = 256;
    static constexpr size_t kLargestIndexBytes = size_t(16) << 10;

    SpareMeshLists() = default;
    SpareMeshLists(const SpareMeshLists&) = delete;
    SpareMeshLists& operator=(const SpareMeshLists&) = delete;
    ~SpareMeshLists() { t_Ended = true; }

    // Gives a new mesh's empty lists the storage of kept ones.
    static void Lend(std::vector<SubMesh>& subMeshes, std::vector<uint8_t>& indices)
    {
        if (t_Ended)
            return;
        SpareMeshLists& spare = ThisThread();
        // Both lists must arrive empty: the swap leaves the mesh's own list in the slot just
        // popped, and that slot now counts as free.
        if (spare.m_SubMeshCount > 0)
            subMeshes.swap(spare.m_SubMeshes[--spare.m_SubMeshCount]);
        if (spare.m_IndexCount > 0)
            indices.swap(spare.m_Indices[--spare.m_IndexCount]);
    }

    // Keeps a destroyed mesh's lists, emptied, while there is room.
    static void Keep(std::vector<SubMesh>& subMeshes, std::vector<uint8_t>& indices)
    {
        if (t_Ended)
            return;
        SpareMeshLists& spare = ThisThread();
        // A list without capacity has nothing worth keeping, and the limit of 16 entries stops a
        // few large meshes from pinning memory until the thread ends.
        if (spare.m_SubMeshCount < kSubMeshSlots && subMeshes.capacity() != 0 && subMeshes.capacity() <= 16)
        {
            // clear destroys the elements but keeps the capacity, which is what the next mesh
            // gets. The swap then hands the slot's empty list back to the dying mesh.
            subMeshes.clear();
            spare.m_SubMeshes[spare.m_SubMeshCount++].swap(subMeshes);
        }
        if (spare.m_IndexCount < kIndexSlots && indices.capacity() != 0 && indices.capacity() <= kLargestIndexBytes)
        {
            indices.clear();
            spare.m_Indices[spare.m_IndexCount++].swap(indices);
        }
    }

private:
    static SpareMeshLists& ThisThread()
    {
        thread_local SpareMeshLists spare;
        return spare;
    }

    // Lives outside the spare object so that it can still be read once that object is destroyed. A
    // mesh destroyed later in the thread's exit then frees its lists normally instead of touching
    // dead storage.
    static thread_local bool t_Ended;
    std::vector<SubMesh> m_SubMeshes[kSubMeshSlots];
    std::vector<uint8_t> m_Indices[kIndexSlots];
    int m_SubMeshCount = 0;
    int m_IndexCount = 0;
};

thread_local bool SpareMeshLists::t_Ended = false;

// (0, 0, 0) for vectors of length 1e-5 or less.
Vector3f NormalizeOrZero(const Vector3f& v)
{
    // The threshold keeps the division away from zero, so a degenerate matrix or a zero normal
    // gives a zero vector rather than infinities.
    const float length = Magnitude(v);
    return length > 1e-5F ? v / length : Vector3f(0, 0, 0);
}
} // namespace

bool DeviceWantsSwizzledVertexColors()
{
    return false;
}

Mesh::Mesh(MemoryLabel label) : NamedObject(label)
{
    // The storage is borrowed before the first submesh is added, so that submesh lands in recycled
    // memory. A new mesh thus starts with one submesh, which GetSubMeshClamped relies on.
    SpareMeshLists::Lend(m_SubMeshes, m_IndexBuffer);
    m_SubMeshes.emplace_back();
}

Mesh::~Mesh()
{
    // Runs even if the object was cleaned up earlier: the buffer pointer and mesh ID are cleared
    // the first time, so neither is given back twice. The user lists are cleared after it, since
    // it still has to message them.
    Mesh::CleanupBeforeUnload();
    m_ObjectUsers.Clear();
    m_IntermediateUsers.Clear();
    m_PlainUsers.clear();
    ReleaseCollisionMeshes();
    // Comes last because it empties the lists; the steps above may still lead users to look at the
    // mesh.
    SpareMeshLists::Keep(m_SubMeshes, m_IndexBuffer);
}

namespace
{
Mesh* ProduceResetMesh(MemoryLabel label)
{
    // The mesh is reset but not yet awake. The caller fills it and then calls AwakeFromLoad, which
    // uploads it and gives it its mesh ID.
    Mesh* mesh = static_cast<Mesh*>(Produce(kClassIDMesh, 0, label, kCreateObjectDefault));
    if (mesh != nullptr)
        mesh->Reset();
    return mesh;
}
} // namespace

Mesh* CreateMeshObject(AwakeFromLoadMode mode, MemoryLabel label)
{
    Mesh* mesh = ProduceResetMesh(label);
    if (mesh != nullptr)
        mesh->AwakeFromLoad(mode);
    return mesh;
}

Mesh* Mesh::ProduceRuntimeMesh()
{
    return ProduceResetMesh(kMemBaseObject);
}

Mesh* Mesh::CreateRuntimeMesh(const char* name)
{
    Mesh* mesh = ProduceRuntimeMesh();
    if (mesh == nullptr)
        return nullptr;
    mesh->SetName(name);
    mesh->AwakeFromLoad(kAwakeAfterCopy);
    return mesh;
}

bool Mesh::CleanupBeforeUnload()
{
    // The render thread may still be reading this mesh's memory, so nothing is released until its
    // fence has passed.
    WaitOnRenderThreadUse();
    // Users hear of the deletion while the buffer and the collision shapes still exist, so they
    // can let go of them in their handlers.
    NotifyObjectUsers(kOnDidModifyMeshDelete);
    NotifyIntermediateUsers(m_IntermediateUsers, kIntermediateUserDeleted);
    ReleaseCollisionMeshes();
    if (m_VBO != nullptr)
    {
        // Without a device there is nobody to give the buffer back to, so the pointer is merely
        // dropped.
        if (IsGfxDevice())
            GetGfxDevice().DeleteVBO(m_VBO);
        m_VBO = nullptr;
    }
    if (m_InternalMeshID != 0)
    {
        // Zero stands for no ID. Clearing the field keeps the destructor's second pass from
        // freeing an ID that another mesh may hold by then.
        GetMeshIDPool().Free(m_InternalMeshID);
        m_InternalMeshID = 0;
    }
    return true;
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeFromLoad(mode);
    // Collision data goes first because the upload on the next line can free the vertices and
    // indices of an unreadable mesh.
    m_CollisionMesh.OnMeshLoaded(*this, mode);
    UploadMeshData(!m_IsReadable);
    // A mesh that is awakened again keeps the ID it already has.
    if (m_InternalMeshID == 0)
        m_InternalMeshID = GetMeshIDPool().Allocate();
}

void Mesh::AwakeFromLoadThreaded(int loadFlags)
{
    // Cooking is the part of loading done ahead here. It leaves streams behind, which OnMeshLoaded
    // turns into shapes during AwakeFromLoad.
    m_CollisionMesh.Prebake(*this, loadFlags);
}

size_t Mesh::GetRuntimeMemorySize() const
{
    // Counts the elements in use, not the vectors' spare capacity, and leaves out the skin caches,
    // the physics positions and the device buffer.
    return sizeof(Mesh) + m_VertexData.GetDataSize() + m_IndexBuffer.size() + m_Skin.size() * sizeof(BoneInfluence) +
           m_BindPose.size() * sizeof(Matrix4x4f) + m_Shapes.vertices.size() * sizeof(BlendShapeVertex) +
           m_SubMeshes.size() * sizeof(SubMesh);
}

// --- Layout ---------------------------------------------------------------------------

const StreamsLayout& Mesh::GetStreamsLayout() const
{
    // Gaining or losing a skin or blend shapes changes the answer, so existing vertices stay in
    // the old arrangement until UpdateVertexFormat or another resize rearranges them.
    return (!m_Skin.empty() || !m_Shapes.channels.empty()) ? kSkinnedStreamsLayout : kDefaultStreamsLayout;
}

const ChannelsLayout& Mesh::GetChannelsLayout() const
{
    // Compressed channels need half-float vertices on the device. Without them, or without a
    // device, mode 0 is used whatever the mesh asks for.
    const bool halfFloats = IsGfxDevice() && GetGraphicsCaps().gles.hasHalfFloatVertices;
    return GetChannelsLayoutForMode(halfFloats ? m_StreamCompression : 0);
}

uint32_t Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams,
                              const ChannelsLayout& channels)
{
    // The result is the set of channels that were not there before, which the caller has to fill.
    // With old mask 0b0011 and new mask 0b1011 it is 0b1000. It is 0 when the vertex count alone
    // grows, so new vertices in old channels are not reported.
    const uint32_t oldMask = m_VertexData.GetChannelMask();
    // Matching sizes and layouts are not enough: a mesh whose vertex memory was freed can still
    // have a vertex count, and it must go on to the resize to get memory again.
    if (vertexCount == m_VertexData.GetVertexCount() && channelMask == oldMask &&
        m_VertexData.IsStreamsLayoutCompatible(streams) && m_VertexData.IsChannelsLayoutCompatible(channels) &&
        (vertexCount == 0 || HasVertexData()))
        return 0;
    // Resizing can move the vertex memory, so the render thread must be done with it first.
    WaitOnRenderThreadUse();
    m_VertexData.Resize(vertexCount, channelMask, streams, channels);
    // A skin holds one influence per vertex. Added vertices get a value-initialised one, and a
    // mesh without a skin stays without.
    if (!m_Skin.empty())
        m_Skin.resize(vertexCount, BoneInfluence{});
    return m_VertexData.GetChannelMask() & ~oldMask;
}

uint32_t Mesh::ResizeVerticesForCurrentLayout(uint32_t vertexCount, uint32_t channelMask)
{
    return ResizeVertices(vertexCount, channelMask, GetStreamsLayout(), GetChannelsLayout());
}

void Mesh::UpdateVertexFormat()
{
    // Count and channels stay the same, so this does work just when the wanted layout differs from
    // the current one or the vertex memory is missing.
    ResizeVerticesForCurrentLayout(GetVertexCount(), GetAvailableChannels());
    SwizzleVertexColorsIfRequired();
}

void Mesh::InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channelMask)
{
    // The range is cut at the last vertex: first 10 and count 5 on a mesh of 12 vertices writes
    // vertices 10 and 11. Channels the mesh lacks are masked out on the next line.
    const uint32_t end = std::min(first + count, GetVertexCount());
    const uint32_t mask = channelMask & GetAvailableChannels();
    const ChannelInfo* channels = m_VertexData.GetChannels();
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        const ChannelInfo& info = channels[c];
        const StreamInfo& stream = m_VertexData.GetStream(info.stream);
        const size_t bytes = size_t(VertexData::GetChannelFormatSize(info.format)) * info.dimension;
        uint8_t* base = m_VertexData.GetDataPtr() + stream.offset + info.offset;
        const ChannelInfo& uv0 = channels[kShaderChannelTexCoord0];
        // The second coordinate set starts as a copy of the first, but as a raw byte copy it needs
        // the same format and dimension; otherwise it is zeroed. Channels run in ascending order,
        // so a first set being initialised in the same call is already written.
        const bool copyUv0 = c == kShaderChannelTexCoord1 && uv0.dimension != 0 && uv0.format == info.format &&
                             uv0.dimension == info.dimension;
        for (uint32_t v = first; v < end; ++v)
        {
            uint8_t* out = base + size_t(v) * stream.stride;
            // All bits set reads as opaque white in byte colours, so a shader that multiplies by
            // vertex colour leaves the result unchanged.
            if (c == kShaderChannelColor)
                std::memset(out, 0xFF, bytes);
            else if (copyUv0)
                std::memcpy(out,
                            m_VertexData.GetDataPtr() + m_VertexData.GetStream(uv0.stream).offset + uv0.offset +
                                size_t(v) * m_VertexData.GetStream(uv0.stream).stride,
                            bytes);
            else
                std::memset(out, 0, bytes);
        }
    }
}

void Mesh::AddDefaultColorsIfRequired(uint32_t wantedChannels)
{
    if (!HasVertexData() || (wantedChannels & kChannelMaskColor) == 0 || m_VertexData.HasChannel(kShaderChannelColor))
        return;
    // The colour channel is the sole addition here, so the returned mask is not needed and the
    // fill below covers every vertex.
    ResizeVerticesForCurrentLayout(GetVertexCount(), GetAvailableChannels() | kChannelMaskColor);
    InitChannelsToDefault(0, GetVertexCount(), kChannelMaskColor);
}

void Mesh::SwizzleVertexColorsIfRequired()
{
    // Both byte orders are R, G, B, A on every device the engine runs on: only the flag moves.
    const bool wanted = DeviceWantsSwizzledVertexColors();
    if (m_VertexColorsSwizzled != wanted)
        m_VertexColorsSwizzled = wanted;
}

// --- Dirty state and users ---------------------------------------------------------------

void Mesh::SetChannelsDirty(uint32_t channelMask, bool indicesChanged)
{
    if (channelMask != 0)
        m_VerticesDirty = true;
    if (indicesChanged)
        m_IndicesDirty = true;
    // Collision shapes, bone boxes and physics positions depend on positions or indices. A change
    // to colours or texture coordinates alone leaves them valid and costs just an upload.
    if ((channelMask & kChannelMaskVertex) != 0 || indicesChanged)
    {
        m_CollisionMesh.MarkChanged();
        m_CachedBonesAABB.clear();
        // GetPhysicsPositions judges its copy by size alone, so moving vertices without changing
        // their number would go unnoticed unless the copy is emptied here. The bone boxes are
        // cleared for the same reason.
        m_PhysicsPositions.clear();
    }
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::WaitOnRenderThreadUse()
{
    if (!m_WaitOnCPUFence)
        return;
    if (IsGfxDevice())
        GetGfxDevice().WaitOnCPUFence(m_CurrentCPUFence);
    // One wait covers the fence on record, so further edits cost nothing until the flag is set
    // again.
    m_WaitOnCPUFence = false;
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.SetObject(this, kClassIDMesh);
    m_ObjectUsers.ForEach([&](Object& user) { SendMessageToObject(user, message, data); });
    // A user may unlink itself while it hears the message.
    const std::vector<Object*> plain = m_PlainUsers;
    // Walks a copy, since handlers may change the list, and looks each user up in the live list
    // again. One that was unlinked by an earlier handler is therefore not messaged through a
    // pointer that may be dead.
    for (Object* user : plain)
        if (std::find(m_PlainUsers.begin(), m_PlainUsers.end(), user) != m_PlainUsers.end())
            SendMessageToObject(*user, message, data);
}

void Mesh::AddPlainUser(Object& user)
{
    // A user is held once however often it is added, so it hears each change once and a single
    // removal is enough.
    if (std::find(m_PlainUsers.begin(), m_PlainUsers.end(), &user) == m_PlainUsers.end())
        m_PlainUsers.push_back(&user);
}

void Mesh::RemovePlainUser(Object& user)
{
    m_PlainUsers.erase(std::remove(m_PlainUsers.begin(), m_PlainUsers.end(), &user), m_PlainUsers.end());
}

// --- Bounds -------------------------------------------------------------------------------

void Mesh::RecalculateBoundsInternal()
{
    MinMaxAABB box;
    const uint32_t count = GetVertexCount();
    StrideIterator<Vector3f> it = GetVertexBegin();
    if (!it.IsNull())
    {
        // The box covers the base positions and each blend-shape vertex at full offset: a base x
        // of 1 with an offset of 3 stretches it to x = 4. Shape entries that point past the last
        // vertex are skipped.
        for (uint32_t v = 0; v < count; ++v)
            mesh_bounds::Encapsulate(box, it[v]);
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
            if (shape.index < count)
                mesh_bounds::Encapsulate(box, it[shape.index] + shape.vertex);
    }
    // With no vertices the box has taken in no point, so the default AABB is used instead of
    // converting it.
    m_LocalAABB = (count != 0 && !it.IsNull()) ? mesh_bounds::ToAABB(box) : AABB();
    for (int i = 0; i < GetSubMeshCount(); ++i)
        RecalculateSubmeshBounds(i);
}

void Mesh::RecalculateSubmeshBounds(int submesh)
{
    // The submesh must exist, since it is looked up before any check. Its box comes from the
    // vertices its indices name and does not include blend-shape offsets.
    SubMesh& sub = m_SubMeshes[size_t(submesh)];
    const uint16_t* indices = GetSubMeshIndexPointer(submesh);
    StrideIterator<Vector3f> it = GetVertexBegin();
    const uint32_t vertexCount = GetVertexCount();
    if (sub.indexCount == 0 || indices == nullptr || it.IsNull())
    {
        sub.localAABB = AABB();
        return;
    }
    // The subtraction cannot wrap, because GetSubMeshIndexPointer gives null when firstByte is at
    // or past the end. With 24 bytes and firstByte 12, 6 indices are available, so an indexCount
    // of 9 is cut to 6.
    const uint32_t available = uint32_t((m_IndexBuffer.size() - sub.firstByte) / 2);
    const uint32_t n = std::min(sub.indexCount, available);
    MinMaxAABB box;
    bool any = false;
    for (uint32_t i = 0; i < n; ++i)
    {
        uint16_t index;
        // Copying the two bytes works at any alignment, as firstByte need not be even.
        std::memcpy(&index, indices + i, 2);
        if (index >= vertexCount)
            continue;
        mesh_bounds::Encapsulate(box, it[index]);
        any = true;
    }
    // If every index was out of range the box is still empty, and the default AABB takes its
    // place.
    sub.localAABB = any ? mesh_bounds::ToAABB(box) : AABB();
}

void Mesh::NotifyBoundsChanged()
{
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    NotifyIntermediateUsers(m_IntermediateUsers, kIntermediateUserBoundsChanged);
}

void Mesh::RecalculateBounds()
{
    // The internal part sends no messages, so users hear once, after both the mesh box and the
    // submesh boxes are up to date.
    RecalculateBoundsInternal();
    NotifyBoundsChanged();
}

void Mesh::SetBounds(const AABB& aabb)
{
    // Replaces the box of the whole mesh; the submesh boxes keep their values.
    m_LocalAABB = aabb;
    NotifyBoundsChanged();
}

void Mesh::UpdateSubMeshVertexRange(int submesh)
{
    SubMesh& sub = m_SubMeshes[size_t(submesh)];
    const uint16_t* indices = GetSubMeshIndexPointer(submesh);
    if (sub.indexCount == 0 || indices == nullptr)
    {
        sub.firstVertex = 0;
        sub.vertexCount = 0;
        return;
    }
    const uint32_t n = std::min<uint32_t>(sub.indexCount, uint32_t((m_IndexBuffer.size() - sub.firstByte) / 2));
    // The extremes start the wrong way round so that the first index sets both. Indices 4, 7, 5
    // give lo 4 and hi 7, hence firstVertex 4 and vertexCount 4.
    uint16_t lo = 0xFFFF, hi = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        uint16_t index;
        std::memcpy(&index, indices + i, 2);
        lo = std::min(lo, index);
        hi = std::max(hi, index);
    }
    // With no readable index the extremes are still 0xFFFF and 0, so the range is set to zero
    // explicitly.
    sub.firstVertex = n != 0 ? lo : 0;
    sub.vertexCount = n != 0 ? uint32_t(hi) - lo + 1 : 0;
}

// --- Submeshes -------------------------------------------------------------------------------

SubMeshRange Mesh::GetSubMesh(int index) const
{
    // No range check, unlike GetSubMeshClamped: the caller must pass an index below
    // GetSubMeshCount.
    const SubMesh& sub = m_SubMeshes[size_t(index)];
    return SubMeshRange{sub.firstByte, sub.indexCount, sub.topology, sub.firstVertex, sub.vertexCount};
}

const SubMesh& Mesh::GetSubMeshClamped(int index) const
{
    const size_t last = m_SubMeshes.size() - 1;
    // Going through uint32_t turns a negative index into a huge one, so it also ends at the last
    // submesh. With three submeshes, both 5 and -1 give submesh 2.
    return m_SubMeshes[std::min<size_t>(size_t(uint32_t(index)), last)];
}

const uint16_t* Mesh::GetSubMeshIndexPointer(int submesh) const
{
    if (m_IndexBuffer.empty() || submesh < 0 || submesh >= GetSubMeshCount())
        return nullptr;
    const uint32_t firstByte = m_SubMeshes[size_t(submesh)].firstByte;
    // Also catches submeshes that outlived their indices, for example after the index buffer was
    // freed or shortened.
    if (firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + firstByte);
}

int Mesh::GetPrimitiveCount() const
{
    int count = 0;
    for (const SubMesh& sub : m_SubMeshes)
    {
        // Signed, so that the strip formulas can go below zero and be clamped: a triangle strip of
        // 1 index gives -1, which counts as 0, while one of 5 gives 3.
        const int n = int(sub.indexCount);
        switch (sub.topology)
        {
        case kPrimitiveTriangles:
            count += n / 3;
            break;
        case kPrimitiveTriangleStrip:
            count += std::max(n - 2, 0);
            break;
        case kPrimitiveQuads:
            // A quad counts as its two triangles, so 8 indices give 4. Leftover indices that
            // complete no primitive are dropped by the integer division.
            count += (n / 4) * 2;
            break;
        case kPrimitiveLines:
            count += n / 2;
            break;
        case kPrimitiveLineStrip:
            count += std::max(n - 1, 0);
            break;
        case kPrimitivePoints:
            count += n;
            break;
        default:
            break;
        }
    }
    return count;
}

// --- Upload ------------------------------------------------------------------------------------

VBO* Mesh::GetSharedVBO(uint32_t wantedChannels)
{
    // A request for no channels is treated as one for positions.
    if (wantedChannels == 0)
        wantedChannels = kChannelMaskVertex;
    if (!m_IsReadable && !m_KeepVertices && m_VBO != nullptr)
        return m_VBO; // its CPU data may be gone
    // The device can lose a dynamic buffer's contents. Marking the vertices dirty makes the test
    // below upload them again.
    if (m_IsDynamic && m_VBO != nullptr && m_VBO->IsVertexBufferLost())
        m_VerticesDirty = true;
    // The first term finds wanted channels the buffer lacks: wanted 0b1001 against 0b0001 leaves
    // 0b1000, which forces an upload even though nothing was edited.
    if ((wantedChannels & ~m_ChannelsInVBO) != 0 || m_VerticesDirty || m_IndicesDirty)
        UpdateVBO(wantedChannels);
    return m_VBO;
}

void Mesh::UpdateVBO(uint32_t wantedChannels)
{
    // The dirty flags stay set on this return, so the upload still takes place once there is a
    // device.
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_IndexBuffer.empty())
    {
        if (m_VBO != nullptr)
            device.DeleteVBO(m_VBO);
        m_VBO = nullptr;
        return;
    }
    if (m_VBO == nullptr)
        m_VBO = device.CreateVBO();
    if (m_VBO == nullptr)
        return;
    // Channels uploaded earlier are kept. If the buffer holds 0b0001 and a caller wants 0b1000, it
    // gets 0b1001, so two users with different needs do not force an upload at each turn.
    const uint32_t channels = wantedChannels | m_ChannelsInVBO;
    if (m_VerticesDirty || channels != m_ChannelsInVBO)
    {
        // The stream mode is set before the data is sent, so that this upload already uses it.
        if (m_IsDynamic)
            m_VBO->SetVertexStreamMode(0, kStreamModeStreamed);
        VertexBufferData data;
        FillVertexBufferData(channels, data);
        m_VBO->UpdateVertexData(data);
    }
    if (m_IndicesDirty)
    {
        if (m_IsDynamic)
            m_VBO->SetIndicesDynamic(true);
        IndexBufferData data;
        FillIndexBufferData(data);
        m_VBO->UpdateIndexData(data);
    }
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    m_ChannelsInVBO = channels;
}

bool Mesh::CopyToVBO(uint32_t wantedChannels, VBO& vbo)
{
    // Fills a buffer the caller owns. The mesh's dirty flags and its record of uploaded channels
    // describe its own buffer and are left alone.
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData vertices;
    FillVertexBufferData(wantedChannels, vertices);
    vbo.UpdateVertexData(vertices);
    IndexBufferData indices;
    FillIndexBufferData(indices);
    vbo.UpdateIndexData(indices);
    return true;
}

void Mesh::FillVertexBufferData(uint32_t wantedChannels, VertexBufferData& out)
{
    // Must come first: adding colours resizes the vertex data, which can change the channel tables
    // and the data pointer read below.
    AddDefaultColorsIfRequired(wantedChannels);
    std::copy(m_VertexData.GetChannels(), m_VertexData.GetChannels() + kShaderChannelCount, out.channels);
    std::copy(m_VertexData.GetStreams(), m_VertexData.GetStreams() + kMaxVertexStreams, out.streams);
    // A missing second texture coordinate set reads the first one.
    for (int c = kShaderChannelTexCoord0; c <= kShaderChannelTexCoord1; ++c)
    {
        // The alias is made in the output tables, so the mesh itself gains no channel and no
        // memory. The stream's mask gets the extra bit because that stream now feeds both sets.
        if (out.channels[c].dimension == 0 && c > kShaderChannelTexCoord0 && out.channels[c - 1].dimension != 0)
        {
            out.channels[c] = out.channels[c - 1];
            out.streams[out.channels[c].stream].channelMask |= 1u << c;
        }
    }
    // Points into the mesh's own memory, so it holds until the next resize or deallocation of the
    // vertex data.
    out.buffer = m_VertexData.GetDataPtr();
    out.bufferSize = int32_t(m_VertexData.GetDataSize());
    out.vertexCount = int32_t(GetVertexCount());
}

void Mesh::FillIndexBufferData(IndexBufferData& out, uint32_t* topologyMask) const
{
    out.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    out.count = int32_t(m_IndexBuffer.size() / 2);
    // The mask has one bit per topology in use: submeshes of topology 0 and 2 give 0b101. Callers
    // that do not need it pass null.
    if (topologyMask != nullptr)
    {
        uint32_t mask = 0;
        for (const SubMesh& sub : m_SubMeshes)
            if (sub.topology >= 0 && sub.topology < 32)
                mask |= 1u << sub.topology;
        *topologyMask = mask;
    }
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    // Works one way: passing false does not make an unreadable mesh readable again.
    if (markNoLongerReadable)
        m_IsReadable = false;
    FreeSkinCaches();
    UpdateVertexFormat();
    // This also keeps a skinned mesh's vertices and indices in CPU memory, even when it is marked
    // unreadable, because skinning still reads them.
    if (!m_Skin.empty())
        return; // the skinned renderer uploads what it draws into its own buffer
    if (m_IsReadable)
    {
        UpdateVBO(GetAvailableChannels());
        return;
    }
    // Once the vertices are freed, GetSharedVBO hands out this buffer as it is and cannot add a
    // channel. Colours are therefore put in now, in case a shader asks for them later.
    UpdateVBO(GetAvailableChannels() | (m_KeepVertices ? 0 : kChannelMaskColor));
    // Without a buffer the CPU copy is the sole one, so it is kept.
    if (m_VBO == nullptr)
        return;
    // A buffer that draws straight from the mesh's memory would be left with a dangling pointer,
    // so the vertices go just when it holds its own copy. The indices follow the same rule.
    if (!m_KeepVertices && !m_VBO->IsUsingSourceVertices())
    {
        m_VertexData.Deallocate();
        m_VBO->UnloadSourceVertices();
    }
    if (!m_KeepIndices && !m_VBO->IsUsingSourceIndices())
    {
        m_IndexBuffer.clear();
        // clear alone would keep the capacity, and the aim is to give the memory back.
        m_IndexBuffer.shrink_to_fit();
    }
}

// --- Skin ----------------------------------------------------------------------------------------

void Mesh::FreeSkinCaches()
{
    m_CachedBonesAABB.clear();
    m_CachedSkin2.clear();
    m_CachedSkin2.shrink_to_fit();
    m_CachedSkin1.clear();
    m_CachedSkin1.shrink_to_fit();
    // -1 means not computed yet; GetMaxBoneIndex fills it in on the next call.
    m_MaxBoneIndex = -1;
}

const void* Mesh::GetSkinInfluence(int bonesPerVertex)
{
    // What the result points to depends on the argument: BoneInfluence for 4, BoneInfluence2 for
    // 2, bare bone indices for 1, and null for other counts or without a skin. It stays valid
    // until the skin changes or FreeSkinCaches runs.
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return m_Skin.data();
    case 2:
        // Size is the sole test for a stale cache, so editing weights in place without changing
        // their number calls for FreeSkinCaches.
        if (m_CachedSkin2.size() != m_Skin.size())
        {
            m_CachedSkin2.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
            {
                const BoneInfluence& in = m_Skin[v];
                // The first two weights are rescaled to sum to 1: 0.5, 0.3, 0.1, 0.1 becomes 0.625
                // and 0.375. They are taken by position, not by size.
                const float sum = in.weight[0] + in.weight[1];
                BoneInfluence2& out = m_CachedSkin2[v];
                // Two zero weights stay zero rather than dividing by zero.
                out.weight0 = sum > 0.0F ? in.weight[0] / sum : 0.0F;
                out.weight1 = sum > 0.0F ? in.weight[1] / sum : 0.0F;
                out.boneIndex0 = in.boneIndex[0];
                out.boneIndex1 = in.boneIndex[1];
            }
        }
        return m_CachedSkin2.data();
    case 1:
        if (m_CachedSkin1.size() != m_Skin.size())
        {
            m_CachedSkin1.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
                m_CachedSkin1[v] = m_Skin[v].boneIndex[0];
        }
        return m_CachedSkin1.data();
    default:
        return nullptr;
    }
}

int Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex == -1)
    {
        // Starting at 0 gives 0 for a mesh without a skin. Every slot counts, including those with
        // zero weight.
        int32_t largest = 0;
        for (const BoneInfluence& influence : m_Skin)
            for (int32_t index : influence.boneIndex)
                largest = std::max(largest, index);
        m_MaxBoneIndex = largest;
    }
    return m_MaxBoneIndex;
}

const std::vector<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    if (m_CachedBonesAABB.size() != m_BindPose.size())
    {
        // The boxes are made empty first because ComputeBonesBounds just widens them. The new size
        // also marks the cache as filled, so a mesh that computation turns away is not tried again
        // at every call.
        m_CachedBonesAABB.assign(m_BindPose.size(), MinMaxAABB());
        ComputeBonesBounds();
    }
    return m_CachedBonesAABB;
}

void Mesh::ComputeBonesBounds()
{
    const uint32_t count = GetVertexCount();
    StrideIterator<Vector3f> positions = GetVertexBegin();
    if (m_Skin.empty() || positions.IsNull() || m_Skin.size() < count)
        return;
    // Each vertex's box (a position widened by its blend-shape offsets); small meshes keep
    // both corner arrays on the stack.
    constexpr uint32_t kStackVertices = (2000 - 15) / 12;
    Vector3f stackMins[kStackVertices];
    Vector3f stackMaxs[kStackVertices];
    std::vector<Vector3f> heapMins, heapMaxs;
    Vector3f* mins = stackMins;
    Vector3f* maxs = stackMaxs;
    // Agrees with kStackVertices, which is 1985 / 12 = 165: 165 vertices give 1995 and stay on the
    // stack, while 166 give 2007 and go to the heap.
    if (size_t(count) * 12 + 15 >= 2000)
    {
        heapMins.resize(count);
        heapMaxs.resize(count);
        mins = heapMins.data();
        maxs = heapMaxs.data();
    }
    for (uint32_t v = 0; v < count; ++v)
        mins[v] = maxs[v] = positions[v];
    for (const BlendShapeVertex& shape : m_Shapes.vertices)
    {
        if (shape.index >= count)
            continue;
        // Shape entries hold offsets from the base position. Each one widens its vertex's box on
        // its own, so offsets from several shapes are not added together.
        const Vector3f p = positions[shape.index] + shape.vertex;
        mins[shape.index] = Min(p, mins[shape.index]);
        maxs[shape.index] = Max(p, maxs[shape.index]);
    }
    const int32_t boneCount = int32_t(m_BindPose.size());
    for (uint32_t v = 0; v < count; ++v)
    {
        for (int k = 0; k < 4; ++k)
        {
            const int32_t bone = m_Skin[v].boneIndex[k];
            // Written as a negated comparison so that a NaN weight is skipped too. Bone indices
            // without a bind pose are skipped before they can index the arrays.
            if (!(m_Skin[v].weight[k] > 0.0F) || bone < 0 || bone >= boneCount)
                continue;
            // The bind pose takes mesh space to the bone's space, so each box is relative to its
            // bone and can follow it as it moves.
            const Vector3f a = m_BindPose[size_t(bone)].MultiplyPoint3(mins[v]);
            const Vector3f b = m_BindPose[size_t(bone)].MultiplyPoint3(maxs[v]);
            MinMaxAABB& box = m_CachedBonesAABB[size_t(bone)];
            mesh_bounds::Encapsulate(box, a);
            mesh_bounds::Encapsulate(box, b);
        }
    }
}

// --- Physics ---------------------------------------------------------------------------------------

void* CollisionMeshData::GetTriangleShape(Mesh& mesh)
{
    IPhysics* physics = GetIPhysics();
    // Cooked on first request and kept until Release. If cooking fails the pointer stays null, and
    // the next request tries again.
    if (triangleMesh == nullptr && physics != nullptr)
        triangleMesh = physics->CookAndCreateMesh(mesh, 0, Matrix4x4f::identity, 0);
    // The field can still hold a prebaked stream instead of a shape. That is not usable as a
    // shape, so callers get null until OnMeshLoaded has converted it.
    return triangleIsStream ? nullptr : triangleMesh;
}

void* CollisionMeshData::GetConvexShape(Mesh& mesh)
{
    IPhysics* physics = GetIPhysics();
    if (convexMesh == nullptr && physics != nullptr)
        convexMesh = physics->CookAndCreateMesh(mesh, 1, Matrix4x4f::identity, 0);
    return convexIsStream ? nullptr : convexMesh;
}

void CollisionMeshData::Release()
{
    if (IPhysics* physics = GetIPhysics())
    {
        if (triangleMesh != nullptr)
        {
            // The same untyped pointer holds either a cooked stream or a finished shape, and the
            // flag decides which release call matches it.
            if (triangleIsStream)
                physics->DeleteCookedStream(static_cast<MemoryStream*>(triangleMesh));
            else
                physics->ReleaseTriangleMesh(triangleMesh);
        }
        if (convexMesh != nullptr)
        {
            if (convexIsStream)
                physics->DeleteCookedStream(static_cast<MemoryStream*>(convexMesh));
            else
                physics->ReleaseConvexMesh(convexMesh);
        }
    }
    convexMesh = triangleMesh = nullptr;
    convexIsStream = triangleIsStream = false;
    dirty = false;
}

void CollisionMeshData::MarkChanged()
{
    // With nothing cooked there is nothing to go stale; the next request cooks from the current
    // vertices anyway.
    if (triangleMesh != nullptr || convexMesh != nullptr)
        dirty = true;
}

void CollisionMeshData::Prebake(Mesh& mesh, int flags)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    if ((flags & Mesh::kCookTriangleMeshOnLoad) != 0 && triangleMesh == nullptr)
    {
        triangleMesh = physics->CookMeshToStream(mesh, false);
        // The flag follows the result, so a failed cook leaves a plain null pointer and
        // GetTriangleShape cooks on demand later.
        triangleIsStream = triangleMesh != nullptr;
    }
    if ((flags & Mesh::kCookConvexOnLoad) != 0 && convexMesh == nullptr)
    {
        convexMesh = physics->CookMeshToStream(mesh, true);
        convexIsStream = convexMesh != nullptr;
    }
}

void CollisionMeshData::OnMeshLoaded(Mesh&, int flags)
{
    // The load mode is read as bits: without bit 1 existing shapes are marked as changed, and
    // without bit 2 no streams are converted. Mode 4 has neither, so it marks and then returns.
    if ((flags & 1) == 0)
        MarkChanged();
    IPhysics* physics = GetIPhysics();
    if ((flags & 2) == 0 || physics == nullptr)
        return;
    // Shapes prebaked on the loading thread are made from their streams here.
    if (triangleIsStream)
    {
        MemoryStream* stream = static_cast<MemoryStream*>(triangleMesh);
        // The kinds 0 for triangle and 1 for convex match those given to CookAndCreateMesh. The
        // stream is deleted whether or not a shape came of it; if none did, the pointer is null
        // and a later request cooks from the mesh.
        triangleMesh = stream != nullptr ? physics->CreateMeshFromCookedStream(0, *stream) : nullptr;
        physics->DeleteCookedStream(stream);
        triangleIsStream = false;
    }
    if (convexIsStream)
    {
        MemoryStream* stream = static_cast<MemoryStream*>(convexMesh);
        convexMesh = stream != nullptr ? physics->CreateMeshFromCookedStream(1, *stream) : nullptr;
        physics->DeleteCookedStream(stream);
        convexIsStream = false;
    }
}

void* Mesh::GetSharedTriangleMesh()
{
    return m_CollisionMesh.GetTriangleShape(*this);
}

void* Mesh::GetSharedConvexMesh()
{
    return m_CollisionMesh.GetConvexShape(*this);
}

void Mesh::ReleaseCollisionMeshes()
{
    m_CollisionMesh.Release();
}

const std::vector<Vector3f>& Mesh::GetPhysicsPositions()
{
    // The copy is refilled when its length differs from the vertex count. SetChannelsDirty empties
    // it when positions change, which triggers the refill.
    if (m_PhysicsPositions.size() != GetVertexCount())
    {
        m_PhysicsPositions.resize(GetVertexCount());
        ExtractVertexArray(m_PhysicsPositions.data());
    }
    return m_PhysicsPositions;
}

// --- Copies ---------------------------------------------------------------------------------------

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    const uint32_t count = source.GetVertexCount();
    // Makes room for the source's channels before any iterator is taken, since resizing can move
    // the vertex memory.
    ResizeVerticesForCurrentLayout(count, source.GetAvailableChannels());
    if (!HasVertexData() && count != 0)
        return;
    StrideIterator<Vector3f> srcPos = source.GetVertexBegin(), dstPos = GetVertexBegin();
    if (!srcPos.IsNull() && !dstPos.IsNull())
        for (uint32_t v = 0; v < count; ++v)
            dstPos[v] = matrix.MultiplyPoint3(srcPos[v]);

    Matrix4x4f normalMatrix;
    // Normals need the inverse transpose to stay perpendicular under uneven scale: doubling x
    // multiplies a normal's x by 0.5, after which it is brought back to unit length.
    Matrix4x4f::InvertAffine(matrix, normalMatrix);
    normalMatrix.Transpose();
    StrideIterator<Vector3f> srcNormal = source.GetNormalBegin(), dstNormal = GetNormalBegin();
    if (!srcNormal.IsNull() && !dstNormal.IsNull() &&
        source.GetVertexData().GetChannel(kShaderChannelNormal).format == kChannelFormatFloat &&
        GetVertexData().GetChannel(kShaderChannelNormal).format == kChannelFormatFloat)
        for (uint32_t v = 0; v < count; ++v)
            dstNormal[v] = NormalizeOrZero(normalMatrix.MultiplyVector3(srcNormal[v]));
    StrideIterator<Vector4f> srcTangent = source.GetTangentBegin(), dstTangent = GetTangentBegin();
    if (!srcTangent.IsNull() && !dstTangent.IsNull() &&
        source.GetVertexData().GetChannel(kShaderChannelTangent).format == kChannelFormatFloat &&
        GetVertexData().GetChannel(kShaderChannelTangent).format == kChannelFormatFloat)
        for (uint32_t v = 0; v < count; ++v)
        {
            const Vector4f t = srcTangent[v];
            const Vector3f xyz = NormalizeOrZero(normalMatrix.MultiplyVector3(Vector3f(t.x, t.y, t.z)));
            dstTangent[v] = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
        }

    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_Skin = source.m_Skin;
    m_Skin.resize(m_Skin.empty() ? 0 : count);
    // Texture coordinates and colours do not depend on the matrix, so they are copied channel by
    // channel, each side read through its own layout.
    CopyChannels(count,
                 source.GetAvailableChannels() & (kChannelMaskTexCoord0 | kChannelMaskTexCoord1 | kChannelMaskColor),
                 source.m_VertexData.GetChannels(), source.m_VertexData.GetStreams(), source.m_VertexData.GetDataPtr(),
                 m_VertexData.GetChannels(), m_VertexData.GetStreams(), m_VertexData.GetDataPtr());
    m_VertexColorsSwizzled = source.m_VertexColorsSwizzled;
    m_LocalAABB = source.m_LocalAABB;
    // Called once the vertices, indices, submeshes and skin are in place, because it messages the
    // users and they may read the mesh at once.
    SetChannelsDirty(source.GetAvailableChannels(), true);
    // The skin was replaced, and a new one of the same length would pass the caches' size test
    // with old weights in them.
    FreeSkinCaches();
}

Mesh* Mesh::InstantiateForObject(Mesh* mesh, Object* object)
{
    const int32_t ownerID = object != nullptr ? object->GetInstanceID() : 0;
    // Asking again for the same object returns the same mesh, so repeated calls make one copy.
    // Without an object the owner is 0, and a mesh whose owner is 0 is returned as it is.
    if (mesh != nullptr && mesh->m_Owner == ownerID)
        return mesh;
    if (!IsWorldPlaying())
        ZZ_LOG_ERROR_OBJECT(ownerID, "Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will "
                                     "leak meshes. Please use MeshFilter.sharedMesh instead.");
    if (mesh != nullptr && mesh->HasVertexData())
    {
        // The copy is made by writing the source to a byte buffer and reading it back, so it holds
        // what the mesh's Transfer covers. Its mesh ID and device buffer come from its own
        // AwakeFromLoad.
        Mesh* copy = static_cast<Mesh*>(Produce(kClassIDMesh, 0, kMemBaseObject, kCreateObjectDefault));
        if (copy == nullptr)
            return nullptr;
        std::vector<uint8_t> bytes;
        {
            MemoryCacheWriter sink(bytes);
            StreamedBinaryWrite writer(kCopyWithinMemory);
            writer.Init(sink);
            mesh->TransferWrite(writer);
            // The writer is finished before the buffer's size is read below, so the reader gets
            // the complete data.
            writer.GetCachedWriter().Finish();
        }
        {
            MemoryCacheReader source(bytes);
            StreamedBinaryRead reader(kCopyWithinMemory);
            reader.GetCachedReader().InitRead(source, 0, uint32_t(bytes.size()));
            copy->TransferRead(reader);
            reader.GetCachedReader().EndRead();
        }
        copy->AwakeFromLoad(kAwakeAfterCopy);
        // A mesh called Body gives a copy called Body Instance. The owner set below is what lets
        // the next call recognise the copy.
        const std::string name = std::string(mesh->GetName()) + " Instance";
        copy->SetName(name.c_str());
        copy->m_Owner = ownerID;
        return copy;
    }
    // A mesh without vertex data has nothing to copy, so it is reset and taken over by the object;
    // a null mesh is replaced by a new one.
    Mesh* target = mesh;
    if (target == nullptr)
    {
        target = static_cast<Mesh*>(Produce(kClassIDMesh, 0, kMemBaseObject, kCreateObjectDefault));
        if (target == nullptr)
            return nullptr;
    }
    target->Reset();
    target->SetName(object != nullptr ? object->GetName() : "");
    target->m_Owner = ownerID;
    // Both low bits of mode 4 are clear, so OnMeshLoaded marks existing collision shapes as
    // changed and converts no streams.
    target->AwakeFromLoad(AwakeFromLoadMode(4));
    return target;
}
