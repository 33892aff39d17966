#pragma once
// Mesh (class 43): vertex channels in a VertexData, one 16-bit index buffer shared by
// its submeshes, bounds, skin weights, bind poses and blend shapes; the layouts it
// chooses, its dirty state and the messages it sends to its users, the shared vertex
// buffer and its uploads, skin caches, per-bone bounds, the physics kit meshes made from
// it, and the operations scripts use to read and replace its data. Main thread only;
// skinning jobs read a mesh between the device's BeginSkinning and EndSkinning.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/MeshDrawing.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Math/VertexKernels.h"
#include "Runtime/Meshes/BlendShapeData.h"
#include "Runtime/Meshes/IntermediateUsers.h"
#include "Runtime/Meshes/VertexData.h"

#include <cstdint>
#include <string>
#include <vector>

class Mesh;
class VBO;
struct ColorRGBAf;
struct ColorRGBA32;
struct Vector2f;

struct SubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = 0; // GfxPrimitiveType
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB;

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Flags of Mesh::SetTriangles.
enum SetTrianglesFlags : uint32_t
{
    kSetTrianglesIndices16 = 1,
    kSetTrianglesDirtyCollision = 4,
    kSetTrianglesOnlyResize = 8,      // resize the slice only: no copy, no checks
    kSetTrianglesWholeMeshRange = 16, // submesh 0 takes the whole mesh's range and bounds
    kSetTrianglesNoBounds = 32,
};

// The physics shapes made from a mesh: handles of the kit's convex and triangle meshes, or
// (between a threaded load and the load's awake) the cooked streams they come from, and
// the out-of-date flag. Released with the mesh. Main thread but for Prebake.
struct CollisionMeshData
{
    void* convexMesh = nullptr;
    void* triangleMesh = nullptr;
    bool convexIsStream = false;
    bool triangleIsStream = false;
    bool dirty = false;

    CollisionMeshData() = default;
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;
    ~CollisionMeshData() { Release(); }

    // Made from the mesh with an identity matrix on first request, then kept; null while
    // only a cooked stream is held or when the kit cannot make one.
    void* GetTriangleShape(Mesh& mesh);
    void* GetConvexShape(Mesh& mesh);
    // Releases both shapes (or their streams) and zeroes the handles.
    void Release();
    // The mesh's geometry changed: shapes already made no longer match it.
    void MarkChanged();
    // Loading thread: flag 4 cooks the triangle shape, flag 2 the convex one, into streams.
    void Prebake(Mesh& mesh, int flags);
    // The load's awake: shapes present go out of date unless mode bit 0 is set; with mode
    // bit 2 each prebaked stream becomes its shape and the stream is released.
    void OnMeshLoaded(Mesh& mesh, int flags);
};

class Mesh : public NamedObject, public DrawableMesh
{
    ZZ_OBJECT_CLASS(Mesh, NamedObject)
public:
    // Load flags of AwakeFromLoadThreaded: cook the kit meshes on the loading thread.
    static constexpr int kCookConvexOnLoad = 2;
    static constexpr int kCookTriangleMeshOnLoad = 4;
    // Indices are 16-bit.
    static constexpr uint32_t kMaxVertexCount = 65535;

    explicit Mesh(MemoryLabel label);
    ~Mesh() override;

    // --- Object --------------------------------------------------------------------
    bool CleanupBeforeUnload() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded(int loadFlags);
    bool SkipsReferenceTracking() const override { return true; }
    size_t GetRuntimeMemorySize() const override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // A new run-time mesh: instance identifier, reset, AwakeFromLoad with mode 4.
    static Mesh* CreateRuntimeMesh(const char* name = "");
    // A new run-time mesh with an instance identifier, reset to its defaults, without its load
    // completion (the caller runs it, after binding a script object when there is one).
    static Mesh* ProduceRuntimeMesh();

    // --- Layout and vertex storage ----------------------------------------------------
    const StreamsLayout& GetStreamsLayout() const;
    const ChannelsLayout& GetChannelsLayout() const;
    // Re-lays the vertex block; returns the channels that became present.
    uint32_t ResizeVertices(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams,
                            const ChannelsLayout& channels);
    uint32_t ResizeVerticesForCurrentLayout(uint32_t vertexCount, uint32_t channelMask);
    void UpdateVertexFormat();
    uint32_t GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    bool HasVertexData() const { return m_VertexData.GetDataPtr() != nullptr; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    VertexData& GetVertexDataForWriting() { return m_VertexData; }
    void InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channelMask);
    void AddDefaultColorsIfRequired(uint32_t wantedChannels);
    void SwizzleVertexColorsIfRequired();

    StrideIterator<Vector3f> GetVertexBegin() const
    {
        return m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    }
    StrideIterator<Vector3f> GetNormalBegin() const
    {
        return m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    }
    StrideIterator<ColorRGBA32> GetColorBegin() const
    {
        return m_VertexData.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    }
    StrideIterator<Vector2f> GetUvBegin(int set) const
    {
        return m_VertexData.MakeStrideIterator<Vector2f>(set == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1);
    }
    StrideIterator<Vector4f> GetTangentBegin() const
    {
        return m_VertexData.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
    }

    // --- Dirty state and users -----------------------------------------------------------
    void SetChannelsDirty(uint32_t channelMask, bool indicesChanged);
    void WaitOnRenderThreadUse();
    // Sends an engine message with this mesh as argument to every user.
    void NotifyObjectUsers(const struct MessageIdentifier& message);
    void MarkDynamic() { m_IsDynamic = true; }
    bool IsDynamic() const { return m_IsDynamic; }
    // Users own their nodes; insert at the end when taking the mesh, unlink when letting go.
    IntrusiveList<Object>& GetObjectUsers() { return m_ObjectUsers; }
    IntermediateUserList& GetIntermediateUsers() { return m_IntermediateUsers; }
    // Users linked by plain pointer (mesh colliders through the physics hooks).
    void AddPlainUser(Object& user);
    void RemovePlainUser(Object& user);
    void SetCurrentCPUFence(uint32_t fence)
    {
        m_CurrentCPUFence = fence;
        m_WaitOnCPUFence = true;
    }
    bool IsWaitingOnCPUFence() const { return m_WaitOnCPUFence; }

    // --- Bounds --------------------------------------------------------------------------
    void RecalculateBoundsInternal();
    void RecalculateSubmeshBounds(int submesh);
    void RecalculateBounds();
    void SetBounds(const AABB& aabb);
    const AABB& GetBounds() const { return m_LocalAABB; }
    void UpdateSubMeshVertexRange(int submesh);

    // --- Indices and submeshes ----------------------------------------------------------
    int GetSubMeshCount() const override { return int(m_SubMeshes.size()); }
    SubMeshRange GetSubMesh(int index) const override;
    const SubMesh& GetSubMeshFast(int index) const { return m_SubMeshes[size_t(index)]; }
    // The submesh at index, clamped to the last one; the mesh must have one.
    const SubMesh& GetSubMeshClamped(int index) const;
    const uint16_t* GetSubMeshIndexPointer(int submesh) const;
    uint32_t GetTotalIndexCount() const { return uint32_t(m_IndexBuffer.size() / 2); }
    const std::vector<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }
    int GetPrimitiveCount() const;
    bool SetSubMeshCount(int count, bool notify);
    bool SetTriangles(const void* indices, uint32_t count, int submesh, int topology, uint32_t flags);
    void GetTriangles(std::vector<uint32_t>& out) const;
    void GetTrianglesForSubmesh(std::vector<uint32_t>& out, int submesh) const;
    void GetTrianglesForSubmeshCleared(std::vector<uint32_t>& out, int submesh) const;
    void Clear(bool keepVertexLayout);

    // --- Vertex data access ---------------------------------------------------------------
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetUv(int set, const Vector2f* uvs, uint32_t count);
    void SetColors(const ColorRGBAf* colors, uint32_t count);
    // Colours already packed (text meshes, combining).
    void SetColorsConverted(const ColorRGBA32* colors, uint32_t count);
    bool SetBoneWeights(const BoneInfluence* influences, uint32_t count);
    void SetBindposes(const Matrix4x4f* matrices, uint32_t count);
    void RecalculateNormals();
    void ExtractVertexArray(Vector3f* out) const;
    void ExtractUVArray(int set, Vector2f* out) const;
    void ExtractNormalArray(Vector3f* out) const;
    void ExtractColorArray(ColorRGBA32* out) const;

    // --- Upload ---------------------------------------------------------------------------
    VBO* GetSharedVBO(uint32_t wantedChannels) override;
    void UpdateVBO(uint32_t wantedChannels);
    bool CopyToVBO(uint32_t wantedChannels, VBO& vbo);
    void FillVertexBufferData(uint32_t wantedChannels, VertexBufferData& out);
    // out receives the indices; the mask of topologies in use goes to topologyMask.
    void FillIndexBufferData(IndexBufferData& out, uint32_t* topologyMask = nullptr) const;
    void UploadMeshData(bool markNoLongerReadable);
    VBO* GetVBO() const { return m_VBO; }
    uint32_t GetChannelsInVBO() const { return m_ChannelsInVBO; }
    bool AreVerticesDirty() const { return m_VerticesDirty; }
    bool AreIndicesDirty() const { return m_IndicesDirty; }

    // --- Skin -------------------------------------------------------------------------------
    // The influences for 1 (int32 bone indices), 2 (BoneInfluence2) or 4 (BoneInfluence)
    // bones per vertex, built on first use; null for another count or without a skin.
    const void* GetSkinInfluence(int bonesPerVertex);
    int GetMaxBoneIndex();
    const std::vector<MinMaxAABB>& GetCachedBonesBounds();
    const std::vector<BoneInfluence>& GetSkin() const { return m_Skin; }
    const std::vector<Matrix4x4f>& GetBindposes() const { return m_BindPose; }
    const std::vector<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    void SetBoneNameHashes(const uint32_t* hashes, uint32_t count) { m_BoneNameHashes.assign(hashes, hashes + count); }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    // The blend-shape channel of a name or of its name hash (CRC-32), or -1.
    int FindBlendShapeByName(const char* name) const { return m_Shapes.GetChannelIndexByName(name); }
    int FindBlendShapeByHash(uint32_t hash) const { return m_Shapes.GetChannelIndexByHash(hash); }
    BlendShapeData& GetBlendShapeDataForWriting() { return m_Shapes; }

    // --- Physics ----------------------------------------------------------------------------
    void* GetSharedTriangleMesh();
    void* GetSharedConvexMesh();
    bool IsCollisionMeshDirty() const { return m_CollisionMesh.dirty; }
    // Contiguous positions for the physics' cooking; valid until the mesh changes.
    const std::vector<Vector3f>& GetPhysicsPositions();

    // --- Other ----------------------------------------------------------------------------
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    // The mesh owned by object (a copy of mesh made on first use); see MeshFilter.
    static Mesh* InstantiateForObject(Mesh* mesh, Object* object);

    // Settings.
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    uint8_t GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(uint8_t mode) { m_StreamCompression = mode; }
    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetKeepVertices() const { return m_KeepVertices; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    bool GetKeepIndices() const { return m_KeepIndices; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    int32_t GetInternalMeshID() const { return m_InternalMeshID; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    int32_t GetOwner() const { return m_Owner; }
    bool AreVertexColorsSwizzled() const { return m_VertexColorsSwizzled; }

    // Checks every count, index and offset against the arrays present; describes the
    // first problem. Loading empties a mesh that fails.
    bool ValidateData(std::string& problem) const;

private:
    friend class CompressedMesh;
    friend struct MeshTransferAccess;
    void FreeSkinCaches();
    // Fills the per-bone boxes (sized to the bind poses) from the skinned vertices.
    void ComputeBonesBounds();
    void ResizeSubMeshSlice(int submesh, uint32_t newIndexCount);
    void NotifyBoundsChanged();
    void ReleaseCollisionMeshes();
    void ClearAfterFailedLoad(const std::string& problem);

    VertexData m_VertexData;
    uint8_t m_MeshCompression = 0;
    uint8_t m_StreamCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    int32_t m_InternalMeshID = 0;
    int32_t m_MeshUsageFlags = 0;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<Matrix4x4f> m_BindPose;
    BlendShapeData m_Shapes;
    std::vector<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash = 0;
    std::vector<MinMaxAABB> m_CachedBonesAABB;
    std::vector<BoneInfluence> m_Skin;
    std::vector<BoneInfluence2> m_CachedSkin2;
    std::vector<int32_t> m_CachedSkin1;
    int32_t m_MaxBoneIndex = -1;
    AABB m_LocalAABB;
    CollisionMeshData m_CollisionMesh;
    IntrusiveList<Object> m_ObjectUsers;
    IntermediateUserList m_IntermediateUsers;
    std::vector<Object*> m_PlainUsers;
    uint32_t m_CurrentCPUFence = 0;
    bool m_WaitOnCPUFence = false;
    int32_t m_Owner = 0;
    VBO* m_VBO = nullptr;
    uint32_t m_ChannelsInVBO = 0;
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
    bool m_IsDynamic = false;
    bool m_VertexColorsSwizzled = false;
    std::vector<Vector3f> m_PhysicsPositions;
};

// A new mesh made by native code (canvas batching, terrain): instance identifier, reset, then
// its load completion in the given mode.
Mesh* CreateMeshObject(AwakeFromLoadMode mode, MemoryLabel label = kMemBaseObject);

// Whether the device wants vertex colours in swizzled byte order (no supported device does).
bool DeviceWantsSwizzledVertexColors();
