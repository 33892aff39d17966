#pragma once
// A cloth: a triangle mesh simulated as particles joined by stretching and bending links,
// with gravity, damping, an external acceleration, collision with the scene's shapes,
// attachments to shapes, tearing, pressure and, for skinned use, constraint positions with
// a maximum distance per particle. Created and released through Scene; main thread only,
// or the one thread that steps its scene. After every simulated step (and at creation)
// the cloth writes its particles into the receive buffers of its description.
//
// Tearing splits the particle at the end of the most stretched link beyond the tear
// factor, one split per cloth and sub-step, while the receive buffers have room.
// Collisions with the scene move the cloth; they push dynamic bodies back only with
// kClothCollisionTwoWay, by the collision response coefficient times the contact impulse
// (Bullet's soft contacts always push: the bodies' velocity change over the soft-body solve
// is scaled back afterwards; bodies this cloth holds by a two-way attachment are left to
// it). With kClothSelfCollision particles keep the self-collision thickness apart from
// every particle that did not lie that close in the rest mesh. For skinned use each
// particle stays outside its collision sphere: radius collisionSphereRadius, centre
// collisionSphereRadius + collisionSphereDistance behind its constraint position along the
// constraint normal (so with distance 0 the sphere touches the skinned surface from
// behind). maxDistanceBias is kept as a value only. A sleeping or static cloth is not
// stepped.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physicskit/ClothDesc.h"
#include "platform/physicskit/KitTypes.h"

class btRigidBody;
class btSoftBody;

namespace PhysicsKit
{

class Scene;
class Shape;

// Per particle for skinned cloth: the particle stays within maxDistance of its
// constraint position (0: held on it); a negative maxDistance leaves it free.
struct ClothConstrainCoefficients
{
    float maxDistance = 0.0f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.0f;
    float collisionSphereDistance = 0.0f;
};

class Cloth
{
public:
    Scene& GetScene() const { return *m_Scene; }
    ClothMesh* GetClothMesh() const { return m_Mesh; }
    void* userData = nullptr;

    uint32_t GetFlags() const { return m_Flags; }
    void SetFlags(uint32_t flags);
    void SetThickness(float thickness);
    float GetThickness() const { return m_Desc.thickness; }
    void SetSelfCollisionThickness(float thickness);
    float GetSelfCollisionThickness() const { return m_Desc.selfCollisionThickness; }
    float GetDensity() const { return m_Desc.density; }
    void SetBendingStiffness(float stiffness);
    float GetBendingStiffness() const { return m_Desc.bendingStiffness; }
    void SetStretchingStiffness(float stiffness);
    float GetStretchingStiffness() const { return m_Desc.stretchingStiffness; }
    void SetDampingCoefficient(float damping);
    float GetDampingCoefficient() const { return m_Desc.dampingCoefficient; }
    void SetFriction(float friction);
    float GetFriction() const { return m_Desc.friction; }
    void SetPressure(float pressure);
    float GetPressure() const { return m_Desc.pressure; }
    void SetTearFactor(float factor);
    float GetTearFactor() const { return m_Desc.tearFactor; }
    void SetCollisionResponseCoefficient(float coefficient);
    float GetCollisionResponseCoefficient() const { return m_Desc.collisionResponseCoefficient; }
    void SetAttachmentResponseCoefficient(float coefficient);
    float GetAttachmentResponseCoefficient() const { return m_Desc.attachmentResponseCoefficient; }
    void SetAttachmentTearFactor(float factor);
    float GetAttachmentTearFactor() const { return m_Desc.attachmentTearFactor; }
    void SetSolverIterations(uint32_t iterations);
    uint32_t GetSolverIterations() const { return m_Desc.solverIterations; }
    // Added to every particle's acceleration in every step until changed.
    void SetExternalAcceleration(const Vec3& acceleration);
    Vec3 GetExternalAcceleration() const { return m_Desc.externalAcceleration; }

    bool IsSleeping() const { return m_Sleeping; }
    void PutToSleep();
    void WakeUp(float wakeCounter = kDefaultWakeCounter);
    float GetWakeCounter() const { return m_WakeCounter; }

    // Attaches the particles inside the shape (or within the cloth's thickness of it) to
    // it; flags kClothAttachmentTwoWay (the cloth pulls a dynamic body back) and
    // kClothAttachmentTearable (an attachment lets go beyond the attachment tear factor).
    // Returns the number of particles attached.
    uint32_t AttachToShape(const Shape& shape, uint32_t flags);
    // Drops every attachment to the shape; Scene does this when a shape goes away.
    void DetachFromShape(const Shape& shape);
    uint32_t GetAttachmentCount() const { return static_cast<uint32_t>(m_Attachments.size()); }

    uint32_t GetNumberOfParticles() const;
    // Moves every particle (count = particles, at the byte stride) and stops it.
    void SetPositions(const void* positions, uint32_t byteStride = 12);
    void GetPositions(void* positions, uint32_t byteStride = 12) const;
    void SetConstrainPositions(const void* positions, uint32_t byteStride = 12);
    void SetConstrainNormals(const void* normals, uint32_t byteStride = 12);
    void SetConstrainCoefficients(const ClothConstrainCoefficients* coefficients, uint32_t byteStride = 16);

    // Writes the particles into the receive buffers now.
    void WriteMeshData();

private:
    friend class Scene;
    struct Attachment
    {
        const Shape* shape;
        int node;
        Vec3 local; // in the shape's actor frame
        uint32_t flags;
        bool pinned;       // held by the kit, not by a Bullet anchor
        float inverseMass; // the particle's own, given back when a pinned one lets go
    };

    Cloth(Scene& scene, const ClothDesc& desc);
    ~Cloth();
    Cloth(const Cloth&) = delete;
    Cloth& operator=(const Cloth&) = delete;

    void ApplyFlags();
    void ApplyMaterials();
    void ApplyActivation();
    // Before a sub-step: external acceleration, gravity switch, pinned attachments.
    void BeforeSubstep(float timeStep);
    // After the rigid step of a sub-step, before the soft-body solve: the velocities of
    // the bodies the cloth touches, when its contacts must not push them fully.
    void BeforeSoftSolve();
    // After the soft-body solve of a sub-step: contact impulses scaled, self-collision,
    // constraints, attachment tears, tearing.
    void AfterSubstep(float timeStep);
    void ScaleContactImpulses();
    void CollideSelf();
    Vec3 RestPosition(int node) const;
    void ApplyConstraints();
    void TearAttachments();
    bool TearOnce();
    float MaxStretchAt(int node) const;
    void RemoveAttachment(size_t index);

    Scene* m_Scene;
    ClothMesh* m_Mesh;
    ClothDesc m_Desc;
    uint32_t m_Flags;
    btSoftBody* m_Body = nullptr;
    void* m_StretchMaterial = nullptr;
    void* m_BendMaterial = nullptr;
    uint32_t m_OriginalVertexCount = 0;
    std::vector<uint32_t> m_Parents; // parent of each particle made by tearing
    std::vector<Attachment> m_Attachments;
    std::vector<float> m_ConstrainPositions;
    std::vector<float> m_ConstrainNormals;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    struct TouchedBody
    {
        btRigidBody* body;
        Vec3 linear;
        Vec3 angular;
    };
    std::vector<TouchedBody> m_TouchedBodies;
    std::vector<std::pair<uint64_t, int>> m_SelfCells; // scratch of CollideSelf
    float m_WakeCounter = kDefaultWakeCounter;
    bool m_Sleeping = false;
    bool m_InWorld = false;
};

} // namespace PhysicsKit
