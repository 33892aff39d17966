/*
 * Keeps a simulated cloth near the pose its skinned mesh renderer produces. SetSkinnedInput hands
 * the skinned vertices to the kit as constraints and notes where they lie; WriteBack later
 * overwrites that same memory with the simulated result, turned into the root bone's space. Both
 * use m_RenderToSimulation to go between render and simulation vertices, and they share the vertex
 * arrays, the rotation and the output pointers, so input has to come first. LateUpdate turns the
 * root's motion into acceleration and advances the blend that scales the maximum distances.
 */
#include "Runtime/Physics/Cloth/SkinnedCloth.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Time/TimeManager.h"

#include <algorithm>
#include <cstring>

namespace Zozez
{
ZZ_IMPLEMENT_OBJECT_CLASS(SkinnedCloth, false)

namespace
{
Vector3f SkinnedRead(const uint8_t* base, size_t index, int stride)
{
    float v[3];
    // Copying bytes avoids any alignment demand on base and stride. With a stride of 32, index 2
    // reads the 12 bytes from byte 64.
    std::memcpy(v, base + index * size_t(stride), 12);
    return Vector3f(v[0], v[1], v[2]);
}

void SkinnedWrite(uint8_t* base, size_t index, int stride, const Vector3f& value)
{
    const float v[3] = {value.x, value.y, value.z};
    std::memcpy(base + index * size_t(stride), v, 12);
}
} // namespace

template <class TransferFunction> void ClothConstrainCoefficients::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxDistance, "maxDistance");
    transfer.Transfer(maxDistanceBias, "maxDistanceBias");
    transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
    transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
}

template <class TransferFunction> void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Coefficients, "m_Coefficients", kMetaFlagStored1);
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

SkinnedCloth::SkinnedCloth(MemoryLabel label) : Cloth(label), m_LateUpdateNode(this)
{
    m_ToRootSpace.SetIdentity();
    SkinnedCloth::Reset();
}

SkinnedCloth::~SkinnedCloth()
{
    BaseBehaviourManager::RemoveBehaviour(m_LateUpdateNode);
    // This class's Release also unlinks the renderer, which would otherwise keep a pointer to a
    // destroyed cloth.
    SkinnedCloth::Release();
}

void SkinnedCloth::Reset()
{
    Super::Reset();
    m_WorldVelocityScale = 0.5F;
    m_WorldAccelerationScale = 1.0F;
}

void SkinnedCloth::AddToManager()
{
    if (BehaviourManagersExist())
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, 0);
}

void SkinnedCloth::RemoveFromManager()
{
    BaseBehaviourManager::RemoveBehaviour(m_LateUpdateNode);
}

SkinnedMeshRenderer* SkinnedCloth::GetRenderer() const
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

void SkinnedCloth::AttachRenderer(SkinnedMeshRenderer& renderer)
{
    renderer.SetCloth(this);
    m_AttachedRenderer = renderer.GetInstanceID();
}

void SkinnedCloth::DetachRenderer()
{
    // The id may no longer resolve, or may resolve to another kind of object, so both are checked
    // before the cast.
    Object* object = m_AttachedRenderer != 0 ? Object::IDToPointer(m_AttachedRenderer) : nullptr;
    m_AttachedRenderer = 0;
    if (object != nullptr && object->IsDerivedFromClass(kClassIDSkinnedMeshRenderer))
        static_cast<SkinnedMeshRenderer*>(object)->SetCloth(nullptr);
}

// Fades the cloth in over 0.1 seconds. At blend 0 the maximum distances are 0, so it starts on the
// skinned pose. Reading the root position again keeps movement made while disabled from counting
// as one huge jump.
void SkinnedCloth::StartBlend()
{
    m_Blend = 0.0F;
    m_BlendTarget = 1.0F;
    m_BlendTime = 0.1F;
    m_FirstFrame = true;
    if (SkinnedMeshRenderer* renderer = GetRenderer())
    {
        AttachRenderer(*renderer);
        m_LastRootPosition = renderer->GetRootBone().GetPosition();
    }
    m_LastRootVelocity = Vector3f::zero;
}

void SkinnedCloth::SetEnabled(bool value)
{
    // Without this return, enabling an enabled cloth would restart its fade.
    if (value == GetEnabled())
        return;
    Cloth::SetEnabled(value);
    if (value)
        StartBlend();
    else
        DetachRenderer();
}

// The seconds are for a full change between 0 and 1; going from 0.5 to 1 with 2 seconds takes 1.
// Zero seconds jumps at the next LateUpdate, and reaching a target of 0 disables the cloth.
void SkinnedCloth::SetBlendTarget(float target, float seconds)
{
    m_BlendTarget = target;
    m_BlendTime = seconds;
}

void SkinnedCloth::Create()
{
    // The base version is called on purpose by name: this class's own Release would also unlink
    // the renderer.
    Cloth::Release();
    SkinnedMeshRenderer* renderer = GetRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return;
    m_LastRootPosition = renderer->GetRootBone().GetPosition();
    m_LastRootVelocity = Vector3f::zero;
    AttachRenderer(*renderer);
    // SetSkinnedInput compares this id with the renderer's mesh to notice a swap.
    m_Mesh.SetInstanceID(mesh->GetInstanceID());
    if (!SetupMeshData(false, true, 1))
        return;
    KitClothDesc desc;
    if (!FillDescription(desc, false))
        return;
    desc.flags |= Kit::kClothDisableCollision;
    m_Scene = PhysicsManager::AcquireClothScene();
    m_Cloth = m_Scene != nullptr ? m_Scene->CreateCloth(desc) : nullptr;
    if (m_Cloth == nullptr)
    {
        ReleaseKitMesh(desc.clothMesh);
        return;
    }
    ApplyCoefficients();
    // Forgetting the old outputs makes WriteBack do nothing until SetSkinnedInput supplies new
    // ones.
    m_OutPositions = m_OutNormals = m_OutTangents = nullptr;
    m_OutPositionOffset = m_OutNormalOffset = m_OutTangentOffset = -1;
    m_OutStride = 0;
}

void SkinnedCloth::Release()
{
    Cloth::Release();
    m_OutPositions = m_OutNormals = m_OutTangents = nullptr;
    m_OutPositionOffset = m_OutNormalOffset = m_OutTangentOffset = -1;
    DetachRenderer();
}

void SkinnedCloth::ApplyCoefficients()
{
    // One entry per simulation vertex: added entries take the struct's defaults, such as a maximum
    // distance of 0.05, and surplus ones are dropped.
    m_Coefficients.resize(m_VertexCount);
    if (m_Cloth == nullptr || m_VertexCount == 0)
        return;
    m_KitCoefficients.resize(m_VertexCount);
    for (uint32_t i = 0; i < m_VertexCount; ++i)
    {
        const ClothConstrainCoefficients& c = m_Coefficients[i];
        // Only the maximum distance fades: 0.2 at blend 0.25 allows 0.05.
        m_KitCoefficients[i] = {m_Blend == 1.0F ? c.maxDistance : c.maxDistance * m_Blend, c.maxDistanceBias,
                                c.collisionSphereRadius, c.collisionSphereDistance};
    }
    m_Cloth->SetConstrainCoefficients(m_KitCoefficients.data(), sizeof(KitClothConstrainCoefficients));
}

void SkinnedCloth::SetSkinnedInput(const void* positions, const void* normals, const void* tangents, int stride)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr || positions == nullptr || stride < 12)
        return;
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr)
        return;
    // The cloth is built on the first input and again when the mesh or its vertex count changes.
    // If Create fails, the next input tries again.
    if (m_Cloth == nullptr || mesh->GetInstanceID() != m_Mesh.GetInstanceID() ||
        mesh->GetVertexCount() != m_RenderVertexCount)
        Create();
    if (m_Cloth == nullptr || m_RenderToSimulation.size() < m_RenderVertexCount)
        return;

    // For a unit quaternion the conjugate is the inverse. The matrix is kept so that WriteBack
    // turns the result by the rotation that belonged to this input.
    Quaternionf inverse = Conjugate(renderer->GetRootBone().GetRotation());
    QuaternionToMatrix3x3(inverse, m_ToRootSpace);
    const uint8_t* p = static_cast<const uint8_t*>(positions);
    const uint8_t* n = static_cast<const uint8_t*>(normals);
    for (uint32_t d = 0; d < m_RenderVertexCount; ++d)
    {
        // Several render vertices may share one simulation vertex; the last one read wins. The
        // range check protects the arrays written below.
        const uint32_t s = m_RenderToSimulation[d];
        if (s >= m_VertexCount)
            continue;
        m_Vertices[s] = SkinnedRead(p, d, stride);
        if (n != nullptr)
            m_Normals[s] = SkinnedRead(n, d, stride);
    }
    // Puts the particles straight onto the skinned pose after a start, instead of letting the
    // constraints drag them there from an older shape.
    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        m_Cloth->SetPositions(m_Vertices.data(), sizeof(Vector3f));
    }
    m_Cloth->SetConstrainPositions(m_Vertices.data(), sizeof(Vector3f));
    if (n != nullptr)
        m_Cloth->SetConstrainNormals(m_Normals.data(), sizeof(Vector3f));

    // Outputs inside the renderer's CPU skin buffer are kept as offsets: the buffer may
    // move before the write-back.
    const std::vector<uint8_t>& buffer = renderer->GetCPUSkinBuffer();
    auto offsetOf = [&buffer](const void* ptr) -> int32_t
    {
        const uint8_t* b = static_cast<const uint8_t*>(ptr);
        if (b == nullptr || buffer.empty() || b < buffer.data() || b >= buffer.data() + buffer.size())
            return -1;
        return int32_t(b - buffer.data());
    };
    m_OutPositionOffset = offsetOf(positions);
    m_OutNormalOffset = offsetOf(normals);
    m_OutTangentOffset = offsetOf(tangents);
    // The input memory is also the output, so const is cast away and the caller's memory must be
    // writable.
    m_OutPositions = const_cast<uint8_t*>(p);
    m_OutNormals = const_cast<uint8_t*>(n);
    m_OutTangents = static_cast<uint8_t*>(const_cast<void*>(tangents));
    m_OutStride = stride;
}

uint8_t* SkinnedCloth::OutputBase(int32_t offset, uint8_t* raw) const
{
    if (offset < 0)
        return raw;
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
        return nullptr;
    const std::vector<uint8_t>& buffer = renderer->GetCPUSkinBuffer();
    // The end of the last element's three floats: offset 12, stride 24 and 10 vertices need 12 +
    // 216 + 12 = 240 bytes. With no vertices the subtraction wraps, so the zero test comes before
    // the comparison.
    const size_t needed = size_t(offset) + size_t(m_OutStride) * (m_RenderVertexCount - 1) + 12;
    if (m_RenderVertexCount == 0 || buffer.size() < needed)
        return nullptr;
    return const_cast<uint8_t*>(buffer.data()) + offset;
}

void SkinnedCloth::WriteBack()
{
    if (m_OutPositions == nullptr || m_Cloth == nullptr)
        return;
    uint8_t* positions = OutputBase(m_OutPositionOffset, m_OutPositions);
    if (positions == nullptr)
        return;
    uint8_t* normals = m_OutNormals != nullptr ? OutputBase(m_OutNormalOffset, m_OutNormals) : nullptr;
    uint8_t* tangents = m_OutTangents != nullptr ? OutputBase(m_OutTangentOffset, m_OutTangents) : nullptr;
    // Uses the kit's count when it has one, but never more than the array holds: 120 against 100
    // entries gives 100.
    const uint32_t simulated =
        std::min<uint32_t>(m_KitVertexCount != 0 ? m_KitVertexCount : m_VertexCount, uint32_t(m_Vertices.size()));
    // Rotated in a pass of its own, because doing it per render vertex would turn shared vertices
    // more than once. It works in place, so each set of results may be rotated only once.
    for (uint32_t s = 0; s < simulated; ++s)
    {
        m_Vertices[s] = m_ToRootSpace.MultiplyVector3(m_Vertices[s]);
        m_Normals[s] = m_ToRootSpace.MultiplyVector3(m_Normals[s]);
    }
    for (uint32_t d = 0; d < m_RenderVertexCount && d < m_RenderToSimulation.size(); ++d)
    {
        const uint32_t s = m_RenderToSimulation[d];
        if (s >= simulated)
            continue;
        SkinnedWrite(positions, d, m_OutStride, m_Vertices[s]);
        if (normals != nullptr)
            SkinnedWrite(normals, d, m_OutStride, m_Normals[s]);
        // Tangents are not simulated; the skinned ones are only rotated. Just 12 bytes are
        // written, so a fourth component keeps its value.
        if (tangents != nullptr)
            SkinnedWrite(tangents, d, m_OutStride,
                         m_ToRootSpace.MultiplyVector3(SkinnedRead(tangents, d, m_OutStride)));
    }
}

void SkinnedCloth::LateUpdate()
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (m_Cloth != nullptr && renderer != nullptr)
    {
        const Vector3f random = RandomAcceleration();
        const Vector3f root = renderer->GetRootBone().GetPosition();
        const TimeManager* time = GetTimeManagerPtr();
        const float k = time != nullptr ? time->GetInvDeltaTime() : 0.0F;
        // The cloth does not move with the root, so it is pushed the opposite way. A root step of
        // 0.1 in 0.02 seconds gives k = 50 and -5 here; if the last value was -4, the acceleration
        // is -50.
        const Vector3f negatedVelocity = (m_LastRootPosition - root) * k;
        const Vector3f acceleration = (negatedVelocity - m_LastRootVelocity) * k;
        // The velocity part grows with the square of the speed, like drag: -5 at scale 0.5 gives
        // -5 * 2.5 = -12.5.
        const Vector3f total = random + negatedVelocity * (m_WorldVelocityScale * Magnitude(negatedVelocity)) +
                               acceleration * m_WorldAccelerationScale;
        m_Cloth->SetExternalAcceleration(ToKit(total));
        m_LastRootPosition = root;
        m_LastRootVelocity = negatedVelocity;
    }
    if (m_Blend != m_BlendTarget)
    {
        // Avoids dividing by zero below.
        if (m_BlendTime == 0.0F)
            m_Blend = m_BlendTarget;
        else
        {
            const TimeManager* time = GetTimeManagerPtr();
            const float delta = (time != nullptr ? time->GetDeltaTime() : 0.0F) / m_BlendTime;
            // Clamping at the target stops overshoot, so the comparison above can end the fade. A
            // frame of 0.02 seconds with a blend time of 0.1 moves the blend by 0.2.
            m_Blend = m_Blend < m_BlendTarget ? std::min(m_Blend + delta, m_BlendTarget)
                                              : std::max(m_Blend - delta, m_BlendTarget);
        }
        ApplyCoefficients();
        // A cloth faded out completely switches itself off, which unlinks the renderer; enabling
        // it again starts a new fade from 0.
        if (m_Blend == 0.0F && m_BlendTarget == 0.0F)
            SetEnabled(false);
    }
}

} // namespace Zozez
