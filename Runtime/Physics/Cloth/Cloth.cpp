/*
 * Shared base for cloth: turns a mesh into buffers the kit simulates, and turns the results into
 * something to draw. SetupMeshData fills the buffers, FillDescription points the kit at them and
 * cooks the cloth mesh, and UpdateAfterSimulation afterwards copies results to the drawn vertices
 * and handles tearing. The kit keeps raw pointers to these vectors and counters, so they must not
 * be reallocated while the cloth lives. Setters store a value, pass it on if a cloth exists and
 * mark changes in m_NeedsWakeUp for FixedUpdate. Disabling and suspending share one counter that
 * decides between sleep and waking.
 */
#include "Runtime/Physics/Cloth/Cloth.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/detail/PhysicsKitState.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/physicskit/BufferStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zozez
{
ZZ_IMPLEMENT_OBJECT_CLASS(Cloth, true)

namespace
{
// State of an xorshift generator. It must not become zero in all four words, since the generator
// would then return zero for good.
struct ClothRandomState
{
    uint32_t x = 1, y = 0x6C078966u, z = 0x714ACB3Fu, w = 0xDBFFE6DCu;
};
ClothRandomState s_ClothRandom;

const char* const kGreaterThanZero = "value must be greater than 0";
const char* const kAtLeastZero = "value must be greater than or equal to 0";
const char* const kAtMostOne = "value must be smaller than or equal to 1";

// Corrects a value of 0..1 and logs what was wrong.
float ClothUnitValue(int32_t instanceID, float value)
{
    if (value < 0.0F)
    {
        ZZ_LOG_ERROR_OBJECT(instanceID, "%s", kAtLeastZero);
        return 0.0F;
    }
    if (value > 1.0F)
    {
        ZZ_LOG_ERROR_OBJECT(instanceID, "%s", kAtMostOne);
        return 1.0F;
    }
    return value;
}
} // namespace

float ClothWakeCounter()
{
    // The float is built from its bits to get an exact value, one step below the float nearest to
    // 0.4. Copying with memcpy avoids an aliasing cast.
    uint32_t bits = 0x3ECCCCCCu;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

template <class TransferFunction> void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_SelfCollision, "m_SelfCollision");
    // Pads after the two bools so that the vectors start aligned in the data.
    transfer.Align();
    TransferMathField(transfer, m_ExternalAcceleration, "m_ExternalAcceleration", 0);
    TransferMathField(transfer, m_RandomAcceleration, "m_RandomAcceleration", 0);
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(Cloth)

Cloth::Cloth(MemoryLabel label) : Behaviour(label)
{
    Cloth::Reset();
}

Cloth::~Cloth()
{
    // The qualified name shows that this class's version runs; parts of a derived class are
    // already gone here.
    Cloth::Release();
}

void Cloth::InitializeClass()
{
    // Restarts the random sequence at each level change, so wind does not depend on what ran
    // before. CleanupClass has to take out the same callback.
    GetGlobalCallbacks()[kGlobalCallbackDidChangeLevel].Register(&Cloth::ResetRandom);
}

void Cloth::CleanupClass()
{
    GetGlobalCallbacks()[kGlobalCallbackDidChangeLevel].Unregister(&Cloth::ResetRandom);
}

// Changes members only; a live kit cloth receives them when ApplySettings runs.
void Cloth::Reset()
{
    Super::Reset();
    m_BendingStiffness = 0.0F;
    m_StretchingStiffness = 1.0F;
    m_Damping = 0.0F;
    m_Thickness = 0.2F;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = Vector3f::zero;
    m_RandomAcceleration = Vector3f::zero;
}

void Cloth::ResetRandom()
{
    s_ClothRandom = ClothRandomState();
}

// Advances the state shared by all cloths and keeps the low 23 bits scaled by 2^-23. The result
// lies in [0, 1), with 8388607 / 8388608 as the largest value.
float Cloth::NextRandom()
{
    ClothRandomState& s = s_ClothRandom;
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return float(s.w & 0x7FFFFFu) * (1.0F / 8388608.0F);
}

Vector3f Cloth::RandomAcceleration() const
{
    // Separate statements fix the order x, y, z, which constructor arguments would not guarantee.
    // Three numbers are drawn even when the random part is zero, so each call moves the sequence
    // equally.
    const float ux = NextRandom();
    const float uy = NextRandom();
    const float uz = NextRandom();
    // 1 - 2u spreads the draw over (-1, 1]. With external 0, random 2 and u = 0.25 the result is 2
    // * 0.5 = 1.
    return Vector3f(m_ExternalAcceleration.x + m_RandomAcceleration.x * (1.0F - 2.0F * ux),
                    m_ExternalAcceleration.y + m_RandomAcceleration.y * (1.0F - 2.0F * uy),
                    m_ExternalAcceleration.z + m_RandomAcceleration.z * (1.0F - 2.0F * uz));
}

bool Cloth::KitClothAlive() const
{
    // Scene loads and shut-down release whole scenes with their cloths.
    if (m_Cloth == nullptr || m_Scene == nullptr)
        return false;
    // m_Scene is used only after it was found among the SDK's scenes, and m_Cloth is compared but
    // not dereferenced. Stale pointers therefore give false instead of a read of freed memory.
    KitSdk* sdk = PhysicsManager::GetSdk();
    if (sdk == nullptr)
        return false;
    for (uint32_t i = 0; i < sdk->GetNbScenes(); ++i)
        if (sdk->GetScene(i) == m_Scene)
        {
            for (uint32_t c = 0; c < m_Scene->GetNbCloths(); ++c)
                if (m_Scene->GetCloth(c) == m_Cloth)
                    return true;
            return false;
        }
    return false;
}

void Cloth::SetKitFlag(uint32_t flag, bool on)
{
    if (m_Cloth == nullptr)
        return;
    // Reads the flags first so that the other bits survive.
    const uint32_t flags = m_Cloth->GetFlags();
    m_Cloth->SetFlags(on ? (flags | flag) : (flags & ~flag));
}

void Cloth::SetThickness(float value)
{
    if (value <= 0.0F)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "%s", kGreaterThanZero);
        value = 0.0F;
    }
    // Waking is requested on a real change alone, so setting the same value again does not disturb
    // a sleeping cloth.
    if (value != m_Thickness)
        m_NeedsWakeUp = true;
    m_Thickness = value;
    // Zero is stored but not sent, because the kit refuses it; a live cloth keeps its last
    // thickness.
    if (m_Cloth != nullptr && value > 0.0F)
    {
        m_Cloth->SetThickness(value);
        m_Cloth->SetSelfCollisionThickness(value);
    }
}

void Cloth::SetBendingStiffness(float value)
{
    value = ClothUnitValue(GetInstanceID(), value);
    if (value != m_BendingStiffness)
        m_NeedsWakeUp = true;
    m_BendingStiffness = value;
    if (m_Cloth == nullptr)
        return;
    // Zero means "off": the flag is cleared and the kit keeps its old number. The value is sent
    // before the flag goes on.
    if (value > 0.0F)
        m_Cloth->SetBendingStiffness(value);
    SetKitFlag(Kit::kClothBending, value > 0.0F);
}

void Cloth::SetStretchingStiffness(float value)
{
    if (value <= 0.0F)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "%s", kGreaterThanZero);
        value = 0.0F;
    }
    else if (value > 1.0F)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "%s", kAtMostOne);
        value = 1.0F;
    }
    if (value != m_StretchingStiffness)
        m_NeedsWakeUp = true;
    m_StretchingStiffness = value;
    // Stretching has no flag to switch off, so at zero the kit simply keeps its previous
    // stiffness.
    if (m_Cloth != nullptr && value > 0.0F)
        m_Cloth->SetStretchingStiffness(value);
}

void Cloth::SetDamping(float value)
{
    value = ClothUnitValue(GetInstanceID(), value);
    if (value != m_Damping)
        m_NeedsWakeUp = true;
    m_Damping = value;
    if (m_Cloth == nullptr)
        return;
    // Works as for bending: a positive coefficient is sent, and zero clears the flag instead.
    if (value > 0.0F)
        m_Cloth->SetDampingCoefficient(value);
    SetKitFlag(Kit::kClothDamping, value > 0.0F);
}

void Cloth::SetUseGravity(bool value)
{
    if (value != m_UseGravity)
        m_NeedsWakeUp = true;
    m_UseGravity = value;
    SetKitFlag(Kit::kClothGravity, value);
}

void Cloth::SetSelfCollision(bool value)
{
    if (value != m_SelfCollision)
        m_NeedsWakeUp = true;
    m_SelfCollision = value;
    SetKitFlag(Kit::kClothSelfCollision, value);
}

void Cloth::ApplySettings()
{
    SetThickness(m_Thickness);
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetDamping(m_Damping);
    SetUseGravity(m_UseGravity);
    SetSelfCollision(m_SelfCollision);
}

void Cloth::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Cloth != nullptr)
        ApplySettings();
    Super::AwakeFromLoad(mode);
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    // An inactive object gives up its cloth. An active one keeps the cloth it has and wakes it, or
    // has one created.
    if (gameObject == nullptr || !gameObject->IsActive())
        Release();
    else if (m_Cloth != nullptr)
        m_NeedsWakeUp = true;
    else
        Create();
    // Comes after Create, so that a cloth just built for a disabled or suspended component is put
    // to sleep too.
    if (!(GetEnabled() && m_SuspendCount == 0))
        Pause();
}

void Cloth::Deactivate(int mode)
{
    Super::Deactivate(mode);
    Release();
}

void Cloth::SetEnabled(bool value)
{
    // Ignoring repeats keeps the counter balanced: disabling twice adds one, which a single
    // enabling takes away.
    if (value == GetEnabled())
        return;
    Super::SetEnabled(value);
    // Starting from 0, disabling and suspending give 2. Enabling again leaves 1, so the cloth
    // stays asleep until the suspension ends as well.
    m_SuspendCount += value ? -1 : 1;
    DispatchSuspension();
}

void Cloth::SetSuspended(bool suspended)
{
    // Repeats are counted here, so each suspend needs its own matching release.
    m_SuspendCount += suspended ? 1 : -1;
    DispatchSuspension();
}

void Cloth::DispatchSuspension()
{
    if (m_Cloth == nullptr)
        return;
    if (m_SuspendCount != 0)
        Pause();
    else
        Resume();
}

void Cloth::Pause()
{
    // A cloth that fell asleep by itself is not marked, so Resume will not wake it without need.
    if (m_Cloth == nullptr || m_Cloth->IsSleeping())
        return;
    m_SleepingBySuspend = true;
    m_Cloth->PutToSleep();
}

void Cloth::Resume()
{
    if (!m_SleepingBySuspend)
        return;
    // The mark is cleared even if the cloth has gone, so it cannot carry over to a later one.
    m_SleepingBySuspend = false;
    if (m_Cloth != nullptr)
        m_Cloth->WakeUp(ClothWakeCounter());
}

void Cloth::FixedUpdate()
{
    if (m_Cloth == nullptr)
        return;
    // New random values are drawn on each fixed step, which makes the acceleration flutter.
    m_Cloth->SetExternalAcceleration(ToKit(RandomAcceleration()));
    // A request made during a pause is dropped by the reset below; Resume wakes the cloth in that
    // case.
    if (m_NeedsWakeUp && !m_SleepingBySuspend)
        m_Cloth->WakeUp(ClothWakeCounter());
    m_NeedsWakeUp = false;
}

void Cloth::ReleaseKitMesh(KitClothMesh* mesh)
{
    if (KitSdk* sdk = PhysicsManager::GetSdk(); sdk != nullptr && mesh != nullptr)
        sdk->ReleaseClothMesh(*mesh);
}

void Cloth::Release()
{
    if (m_Cloth != nullptr)
    {
        if (KitClothAlive())
        {
            // The mesh is fetched while the cloth still exists and released after it, because the
            // cloth uses it.
            KitClothMesh* mesh = m_Cloth->GetClothMesh();
            m_Scene->ReleaseCloth(*m_Cloth);
            ReleaseKitMesh(mesh);
        }
        // If the scene has already taken the cloth down, no kit call is made and just the pointer
        // is dropped.
        m_Cloth = nullptr;
    }
    m_VertexCount = m_KitVertexCount = m_RenderVertexCount = 0;
    m_IndexCount = m_KitIndexCount = m_RenderIndexCount = 0;
}

// Loads the mesh and splits it into simulated (welded) and drawn vertices. The factor multiplies
// capacity to leave room for tearing. On false the members may be partly filled, so the caller
// must not build a cloth from them.
bool Cloth::SetupMeshData(bool worldSpace, bool skinned, uint32_t factor)
{
    Object* meshObject = ResolveMeshReference(m_Mesh);
    Mesh* mesh = meshObject != nullptr && meshObject->IsDerivedFromClass(kClassIDMesh) ? static_cast<Mesh*>(meshObject)
                                                                                       : nullptr;
    if (mesh == nullptr)
        return false;
    CollisionTriangleData data; // welded, with the map from mesh vertices
    if (!ExtractCollisionData(*mesh, data) || data.indices.empty())
        return false;
    // Indices are 16-bit from here on, and the kit sets its own limit on vertices.
    if (data.vertices.size() > Kit::kMaxClothVertices)
        return false;
    const uint32_t meshVertices = mesh->GetVertexCount();
    m_MeshVertexCount = meshVertices;
    m_VertexCount = uint32_t(data.vertices.size());
    m_IndexCount = uint32_t(data.indices.size());
    // One entry per mesh vertex, giving its welded vertex. If 24 mesh vertices weld to 8, there
    // are 24 entries with values 0 to 7.
    m_RenderToSimulation = data.remap;
    if (m_RenderToSimulation.size() != meshVertices)
        return false;
    // The mesh's own triangles, in the order the welded ones were extracted.
    std::vector<uint32_t> own;
    mesh->GetTriangles(own);
    // The mesh's triangles may stand in for the welded ones only if both lists agree corner by
    // corner. If they differ, an unskinned cloth draws the welded mesh.
    bool ownMatches = own.size() == data.indices.size();
    m_MeshIndices.assign(own.begin(), own.end());
    for (size_t i = 0; ownMatches && i < own.size(); ++i)
        ownMatches = own[i] < meshVertices && m_RenderToSimulation[own[i]] == data.indices[i];

    const uint32_t channels = mesh->GetAvailableChannels();
    const bool hasNormals = (channels & (1u << kShaderChannelNormal)) != 0;
    const bool hasUV0 = (channels & (1u << kShaderChannelTexCoord0)) != 0;
    const bool hasUV1 = (channels & (1u << kShaderChannelTexCoord1)) != 0;
    const bool hasColors = (channels & (1u << kShaderChannelColor)) != 0;
    const bool hasTangents = (channels & (1u << kShaderChannelTangent)) != 0;
    // First mesh vertex of every welded vertex (welding keeps the first).
    std::vector<uint32_t> firstOf(m_VertexCount, UINT32_MAX);
    for (uint32_t i = 0; i < meshVertices; ++i)
        if (firstOf[m_RenderToSimulation[i]] == UINT32_MAX)
            firstOf[m_RenderToSimulation[i]] = i;

    bool separate = skinned;
    if (!skinned && ownMatches)
    {
        // The drawn mesh is the simulated one unless welding merged vertices that differ.
        for (uint32_t i = 0; i < meshVertices && !separate; ++i)
        {
            const uint32_t first = firstOf[m_RenderToSimulation[i]];
            if (first == i)
                continue;
            // One simulated vertex cannot carry two UVs or colours. If mesh vertices 3 and 7 weld
            // together but have u = 0 and u = 1, a separate drawn mesh is needed. Differing
            // normals or tangents do not cause a split.
            if ((hasUV0 && !(mesh->GetUvBegin(0)[i] == mesh->GetUvBegin(0)[first])) ||
                (hasUV1 && !(mesh->GetUvBegin(1)[i] == mesh->GetUvBegin(1)[first])))
                separate = true;
            else if (hasColors)
            {
                const ColorRGBA32 a = mesh->GetColorBegin()[i];
                const ColorRGBA32 b = mesh->GetColorBegin()[first];
                separate = std::memcmp(&a, &b, sizeof a) != 0;
            }
        }
        // An empty map tells later code that drawn and simulated vertices are the same.
        if (!separate)
            m_RenderToSimulation.clear();
    }

    // 100 vertices with factor 2 reserve 200 slots; factors 0 and 1 still reserve 100. The buffers
    // get their full size now because the kit writes into them in place.
    const uint32_t vertexCapacity = std::max({m_VertexCount, m_KitVertexCount, m_VertexCount * factor});
    const uint32_t indexCapacity = std::max(m_IndexCount, m_IndexCount * factor);
    m_Vertices.assign(vertexCapacity, Vector3f::zero);
    m_Normals.assign(vertexCapacity, Vector3f::zero);
    m_Indices.assign(indexCapacity, 0);
    std::copy(data.indices.begin(), data.indices.end(), m_Indices.begin());
    std::copy(data.vertices.begin(), data.vertices.end(), m_Vertices.begin());
    // Parents matter for vertices made by tearing, so the list exists just when the factor leaves
    // room for them.
    if (factor >= 2)
        m_ParentIndices.assign(vertexCapacity, 0);
    else
        m_ParentIndices.clear();

    // The spare slots for torn vertices, added to the drawn buffers too.
    const uint32_t extra = vertexCapacity - m_VertexCount;
    const bool ownDrawn = separate && !skinned;
    // Skinned input arrives per mesh vertex through the map; nothing is drawn here.
    if (ownDrawn)
    {
        m_RenderIndices.assign(size_t(m_IndexCount) * factor, 0);
        std::copy(m_MeshIndices.begin(), m_MeshIndices.end(), m_RenderIndices.begin());
        m_RenderVertices.assign(meshVertices + extra, Vector3f::zero);
        m_RenderNormals.assign(meshVertices + extra, Vector3f::zero);
        m_PositionsSource = &m_RenderVertices;
        m_NormalsSource = &m_RenderNormals;
        m_IndicesSource = &m_RenderIndices;
        m_RenderVertexCount = meshVertices;
        m_RenderIndexCount = m_IndexCount;
        // The reverse map, from a welded vertex to its first mesh vertex. It has full capacity so
        // that torn vertices can be entered by index later.
        m_SimulationToRender.assign(vertexCapacity, 0);
        for (uint32_t k = 0; k < m_VertexCount; ++k)
            m_SimulationToRender[k] = uint16_t(firstOf[k]);
    }
    else
    {
        m_RenderIndices.clear();
        m_RenderVertices.clear();
        m_RenderNormals.clear();
        m_SimulationToRender.clear();
        m_PositionsSource = &m_Vertices;
        m_NormalsSource = &m_Normals;
        m_IndicesSource = &m_Indices;
        // A skinned cloth still reports the mesh's vertex count, as its input comes per mesh
        // vertex.
        m_RenderVertexCount = skinned ? meshVertices : m_VertexCount;
        m_RenderIndexCount = m_IndexCount;
    }

    // Missing normals bring a warning but do not stop the setup; they stay zero.
    if (hasNormals)
        for (uint32_t k = 0; k < m_VertexCount; ++k)
            m_Normals[k] = mesh->GetNormalBegin()[firstOf[k]];
    else
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(), "Cloth simulation requires normals!");

    // Per drawn vertex: the mesh's own vertex i, or the first mesh vertex of welded vertex i.
    const uint32_t drawnCount = ownDrawn ? meshVertices : m_VertexCount;
    const uint32_t drawnCapacity = drawnCount + extra;
    auto source = [&](uint32_t i) { return ownDrawn ? i : firstOf[i]; };
    m_UV0.clear();
    m_UV1.clear();
    m_Colors.clear();
    m_Tangents.clear();
    if (!skinned)
    {
        if (hasUV0)
            for (uint32_t i = 0; i < drawnCount; ++i)
                m_UV0.push_back(mesh->GetUvBegin(0)[source(i)]);
        if (hasUV1)
            for (uint32_t i = 0; i < drawnCount; ++i)
                m_UV1.push_back(mesh->GetUvBegin(1)[source(i)]);
        if (hasColors)
            for (uint32_t i = 0; i < drawnCount; ++i)
            {
                const ColorRGBA32 c = mesh->GetColorBegin()[source(i)];
                uint32_t packed;
                std::memcpy(&packed, &c, 4);
                m_Colors.push_back(packed);
            }
        if (hasTangents)
            for (uint32_t i = 0; i < drawnCount; ++i)
                m_Tangents.push_back(mesh->GetTangentBegin()[source(i)]);
        // Channels the mesh has grow to full capacity, while absent ones stay empty.
        // UpdateAfterSimulation relies on emptiness to skip them.
        for (auto* channel : {&m_UV0, &m_UV1})
            if (!channel->empty())
                channel->resize(drawnCapacity);
        if (!m_Colors.empty())
            m_Colors.resize(drawnCapacity, 0xFFFFFFFFu);
        if (!m_Tangents.empty())
            m_Tangents.resize(drawnCapacity);
    }

    if (worldSpace)
    {
        Zozez::GameObject* gameObject = GetGameObjectPtr();
        Transform* owner = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
        if (owner == nullptr)
            return false;
        Transform& transform = *owner;
        const Matrix4x4f localToWorld = transform.GetLocalToWorldMatrix();
        const Quaternionf rotation = transform.GetRotation();
        for (uint32_t k = 0; k < m_VertexCount; ++k)
        {
            // Points take the full matrix including scale. Normals are just rotated, which keeps
            // their length.
            m_Vertices[k] = localToWorld.MultiplyPoint3(m_Vertices[k]);
            if (hasNormals)
                m_Normals[k] = RotateVectorByQuat(rotation, m_Normals[k]);
        }
        for (Vector4f& tangent : m_Tangents)
        {
            const Vector3f t = RotateVectorByQuat(rotation, Vector3f(tangent.x, tangent.y, tangent.z));
            const float length = Magnitude(t);
            const Vector3f unit = length > 1e-5F ? t / length : Vector3f::zero;
            // A tangent's w holds its handedness and is kept; only the direction is rotated and
            // normalised.
            tangent = Vector4f(unit.x, unit.y, unit.z, tangent.w);
        }
    }
    // Both counts start equal, so a larger kit count later means that the cloth was torn.
    m_KitVertexCount = m_VertexCount;
    return true;
}

KitClothMesh* Cloth::CookMesh(bool tearable)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    if (sdk == nullptr)
        return nullptr;
    KitClothMeshDesc desc;
    desc.numVertices = m_VertexCount;
    desc.numTriangles = m_IndexCount / 3;
    desc.pointStrideBytes = sizeof(Vector3f);
    // Three 16-bit indices make 6 bytes per triangle.
    desc.triangleStrideBytes = 6;
    desc.points = m_Vertices.data();
    desc.triangles = m_Indices.data();
    desc.flags = Kit::kMesh16BitIndices | (tearable ? Kit::kClothMeshTearable : 0u);
    Kit::BufferStream stream;
    // Cooks into a memory stream and creates the mesh from it. Failure of either step logs an
    // error and returns null, while a missing SDK returned null silently above.
    KitClothMesh* mesh = Kit::CookClothMesh(desc, stream) ? sdk->CreateClothMesh(stream) : nullptr;
    if (mesh == nullptr)
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Failed cooking cloth");
    return mesh;
}

bool Cloth::FillDescription(KitClothDesc& desc, bool tearable)
{
    Kit::ClothMeshData& data = desc.meshData;
    data.verticesPosBegin = m_Vertices.data();
    data.verticesPosByteStride = sizeof(Vector3f);
    data.maxVertices = uint32_t(m_Vertices.size());
    // The kit gets the address of the counter, so this object must stay in place while the cloth
    // exists.
    data.numVerticesPtr = &m_KitVertexCount;
    if (!m_Normals.empty())
    {
        data.verticesNormalBegin = m_Normals.data();
        data.verticesNormalByteStride = sizeof(Vector3f);
    }
    data.indicesBegin = m_Indices.data();
    data.indicesByteStride = 2;
    data.maxIndices = uint32_t(m_Indices.size());
    data.numIndicesPtr = &m_KitIndexCount;
    if (!m_ParentIndices.empty())
    {
        data.parentIndicesBegin = m_ParentIndices.data();
        data.parentIndicesByteStride = 2;
        data.maxParentIndices = uint32_t(m_ParentIndices.size());
        data.numParentIndicesPtr = &m_ParentIndexCount;
    }
    data.flags = Kit::kMesh16BitIndices;
    // The mask keeps the group within 0 to 31.
    if (Zozez::GameObject* gameObject = GetGameObjectPtr())
        desc.collisionGroup = uint16_t(gameObject->GetLayer() & 31);
    // The cooked mesh outlives this call through the description; Release gets it back from the
    // cloth with GetClothMesh.
    desc.clothMesh = CookMesh(tearable);
    if (desc.clothMesh == nullptr)
        return false;
    // The kit refuses a zero stiffness or thickness; those settings keep their kit defaults.
    if (m_BendingStiffness > 0.0F)
        desc.bendingStiffness = m_BendingStiffness;
    if (m_StretchingStiffness > 0.0F)
        desc.stretchingStiffness = m_StretchingStiffness;
    if (m_Damping > 0.0F)
        desc.dampingCoefficient = m_Damping;
    if (m_Thickness > 0.0F)
        desc.thickness = desc.selfCollisionThickness = m_Thickness;
    desc.userData = this;
    uint32_t flags = desc.flags;
    // Sets or clears each bit outright, so the description's defaults for these four flags do not
    // show through.
    auto set = [&flags](uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); };
    set(Kit::kClothBending, m_BendingStiffness > 0.0F);
    set(Kit::kClothDamping, m_Damping > 0.0F);
    set(Kit::kClothGravity, m_UseGravity);
    set(Kit::kClothSelfCollision, m_SelfCollision);
    desc.flags = flags;
    return true;
}

void Cloth::UpdateAfterSimulation()
{
    // Both tests are needed, because the map also stays filled for skinned cloth, which has no
    // drawn buffers here.
    const bool separate = !m_RenderToSimulation.empty() && !m_RenderVertices.empty();
    if (m_KitVertexCount > m_VertexCount)
    {
        OnTorn();
        for (uint32_t v = m_VertexCount; v < m_KitVertexCount; ++v)
        {
            // Parents come from the kit: only a lower, already known vertex is trusted.
            uint32_t parent = v < m_ParentIndices.size() && v < m_ParentIndexCount ? m_ParentIndices[v] : 0;
            // A parent below v has been handled already, so its attributes are valid even if it is
            // new itself. With 100 old vertices, 101 may copy from 100.
            if (parent >= v)
                parent = 0;
            if (separate)
            {
                // New drawn vertices follow the old ones in the same order. With 100 simulated and
                // 120 drawn, vertex 101 becomes drawn vertex 121.
                const uint32_t drawn = m_RenderVertexCount + (v - m_VertexCount);
                if (drawn >= m_RenderVertices.size())
                    break;
                const uint32_t from = m_SimulationToRender[parent];
                // Appending keeps the map's index equal to the drawn index, since its size matches
                // the number of drawn vertices so far.
                m_RenderToSimulation.push_back(uint16_t(v));
                m_SimulationToRender[v] = uint16_t(drawn);
                if (!m_UV0.empty())
                    m_UV0[drawn] = m_UV0[from];
                if (!m_UV1.empty())
                    m_UV1[drawn] = m_UV1[from];
                if (!m_Colors.empty())
                    m_Colors[drawn] = m_Colors[from];
                if (!m_Tangents.empty())
                    m_Tangents[drawn] = m_Tangents[from];
            }
            else
            {
                // Here drawn and simulated vertices share one index, so v and its parent are used
                // directly.
                if (!m_UV0.empty() && v < m_UV0.size())
                    m_UV0[v] = m_UV0[parent];
                if (!m_UV1.empty() && v < m_UV1.size())
                    m_UV1[v] = m_UV1[parent];
                if (!m_Colors.empty() && v < m_Colors.size())
                    m_Colors[v] = m_Colors[parent];
                if (!m_Tangents.empty() && v < m_Tangents.size())
                    m_Tangents[v] = m_Tangents[parent];
            }
        }
        // Moved on after the loop, so the next call handles only vertices torn since then.
        m_VertexCount = m_KitVertexCount;
        m_RenderVertexCount = separate ? uint32_t(m_RenderToSimulation.size()) : m_VertexCount;
    }
    if (!separate)
    {
        // The drawn indices are the kit's own here, so taking over the new count is enough.
        if (m_KitIndexCount > m_IndexCount)
            m_IndexCount = m_RenderIndexCount = m_KitIndexCount;
        return;
    }
    for (uint32_t d = 0; d < m_RenderVertexCount && d < m_RenderToSimulation.size(); ++d)
    {
        const uint32_t s = m_RenderToSimulation[d];
        if (s >= m_Vertices.size())
            continue;
        // Several drawn vertices may read the same simulated one, which keeps UV seams closed
        // while moving.
        m_RenderVertices[d] = m_Vertices[s];
        m_RenderNormals[d] = m_Normals[s];
    }
    // Torn: the kit's rewired triangles replace the mesh's own ones.
    if (m_KitIndexCount != 0 && m_RenderToSimulation.size() > m_MeshVertexCount)
        TranslateTornIndices();
}

void Cloth::TranslateTornIndices()
{
    // The kit rewires torn triangles to new simulated vertices and may append triangles;
    // each corner becomes the drawn vertex it had when its simulated vertex is unchanged,
    // else the drawn twin of the new simulated vertex. Out-of-range triangles are dropped.
    const uint32_t kitIndices = std::min<uint32_t>(m_KitIndexCount, uint32_t(m_Indices.size()));
    uint32_t written = 0;
    for (uint32_t t = 0; t + 3 <= kitIndices && written + 3 <= m_RenderIndices.size(); t += 3)
    {
        uint16_t corners[3];
        bool valid = true;
        for (uint32_t k = 0; k < 3; ++k)
        {
            const uint32_t sim = m_Indices[t + k];
            uint32_t drawn = UINT32_MAX;
            // Relies on the kit keeping triangle order. If corner 7 maps to simulated vertex 3 and
            // the kit still says 3, it stays 7, and the seam keeps its UV.
            if (t + k < m_MeshIndices.size())
            {
                const uint32_t original = m_MeshIndices[t + k];
                if (original < m_RenderToSimulation.size() && m_RenderToSimulation[original] == sim)
                    drawn = original;
            }
            // The corner was rewired, so its new vertex is looked up in the reverse map: simulated
            // 100 may give drawn 120.
            if (drawn == UINT32_MAX && sim < m_VertexCount && sim < m_SimulationToRender.size())
                drawn = m_SimulationToRender[sim];
            // Also catches the UINT32_MAX left when neither lookup succeeded.
            if (drawn >= m_RenderVertexCount)
                valid = false;
            corners[k] = uint16_t(drawn);
        }
        if (!valid)
            continue;
        // Writing at its own position closes the gaps that dropped triangles leave.
        std::copy(corners, corners + 3, m_RenderIndices.begin() + written);
        written += 3;
    }
    // The drawn count can be lower than the kit's, as it covers just the triangles written.
    m_RenderIndexCount = written;
    m_IndexCount = kitIndices;
}

} // namespace Zozez
