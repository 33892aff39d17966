#pragma once
// Zozez::SkinnedCloth (class 163): the mesh of the skinned mesh renderer on the same game
// object simulated as cloth that stays near its skinned pose. Each frame the skinned
// vertices become the kit's constraint positions, every vertex may leave them by at most
// its maximum distance, the result is written back into the renderer's output, and the
// root's motion through the world is fed back as acceleration. It lives in a scene of the
// cloth scene pool, in its own local space, without collision with the scene. Main thread,
// except WriteBack (see Cloth).

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Physics/Cloth/Cloth.h"

#include <vector>

class SkinnedMeshRenderer;

namespace Zozez
{

struct ClothConstrainCoefficients
{
    float maxDistance = 0.05F;
    float maxDistanceBias = 0.0F;
    float collisionSphereRadius = 0.5F;
    float collisionSphereDistance = 0.0F;

    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class SkinnedCloth : public Cloth
{
    ZZ_OBJECT_CLASS(SkinnedCloth, Zozez::Cloth)
public:
    explicit SkinnedCloth(MemoryLabel label);
    ~SkinnedCloth() override;

    void Reset() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void SetEnabled(bool value) override;
    void Create() override;
    void Release() override;
    void WriteBack() override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The renderer's skinned output of this frame: positions (normals and tangents optional)
    // per mesh vertex at the byte stride. Pointers into the renderer's CPU skin buffer are
    // fetched again at every write-back; other pointers must stay valid until the next call.
    void SetSkinnedInput(const void* positions, const void* normals, const void* tangents, int stride);
    // The coefficients, with the maximum distances faded by the blend, to the kit cloth.
    void ApplyCoefficients();

    std::vector<ClothConstrainCoefficients>& GetCoefficients() { return m_Coefficients; }
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldVelocityScale(float value) { m_WorldVelocityScale = value; }
    void SetWorldAccelerationScale(float value) { m_WorldAccelerationScale = value; }
    float GetBlend() const { return m_Blend; }
    void SetBlendTarget(float target, float seconds);

private:
    SkinnedMeshRenderer* GetRenderer() const;
    // The renderer is found again by instance id, never through the game object: when a
    // game object is destroyed, its components outlive it within the batch.
    void AttachRenderer(SkinnedMeshRenderer& renderer);
    void DetachRenderer();
    void StartBlend();
    uint8_t* OutputBase(int32_t offset, uint8_t* raw) const;

    float m_Blend = 0.0F;
    float m_BlendTarget = 1.0F;
    float m_BlendTime = 0.1F;
    bool m_FirstFrame = true;
    uint8_t* m_OutPositions = nullptr;
    uint8_t* m_OutNormals = nullptr;
    uint8_t* m_OutTangents = nullptr;
    // Offsets into the renderer's CPU skin buffer, or -1 for a caller's own output.
    int32_t m_OutPositionOffset = -1;
    int32_t m_OutNormalOffset = -1;
    int32_t m_OutTangentOffset = -1;
    int m_OutStride = 0;
    Matrix3x3f m_ToRootSpace;
    Vector3f m_LastRootPosition;
    Vector3f m_LastRootVelocity;
    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    std::vector<KitClothConstrainCoefficients> m_KitCoefficients;
    BehaviourListNode m_LateUpdateNode;
    int32_t m_AttachedRenderer = 0;
};

} // namespace Zozez
