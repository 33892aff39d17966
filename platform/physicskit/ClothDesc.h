#pragma once
// Descriptions of cloth meshes and cloths, the cloth flag words and the receive buffers
// through which a cloth hands back its simulated vertices.

#include <cstdint>

#include "platform/physicskit/KitTypes.h"

namespace PhysicsKit
{

class ClothMesh;

// Cloth flags (Cloth::GetFlags).
constexpr uint32_t kClothPressure = 1u << 0;         // inflates a closed mesh
constexpr uint32_t kClothStatic = 1u << 1;           // not simulated
constexpr uint32_t kClothDisableCollision = 1u << 2; // no collision with the scene's shapes
constexpr uint32_t kClothSelfCollision = 1u << 3;
constexpr uint32_t kClothGravity = 1u << 5;
constexpr uint32_t kClothBending = 1u << 6;
constexpr uint32_t kClothDamping = 1u << 8;
constexpr uint32_t kClothCollisionTwoWay = 1u << 9;
constexpr uint32_t kClothTearable = 1u << 12;

// Cloth mesh cooking flag: the mesh may tear (kMesh16BitIndices is the other one used).
constexpr uint32_t kClothMeshTearable = 1u << 8;

// Cloth::AttachToShape flags.
constexpr uint32_t kClothAttachmentTwoWay = 1u << 0;
constexpr uint32_t kClothAttachmentTearable = 1u << 1;

// Largest vertex count of a cloth: indices handed back are 16-bit.
constexpr uint32_t kMaxClothVertices = 65535;

// The caller's buffers the cloth writes after every simulated step (and once at
// creation): positions and normals (3 floats each, at their strides), triangle indices
// (16-bit with kMesh16BitIndices, else 32-bit) and the parent of every vertex: itself for
// the mesh's own, the vertex it was split from for one made by tearing (always a lower
// index). Counts go to the given pointers. Null buffers are skipped.
struct ClothMeshData
{
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    uint32_t verticesPosByteStride = 12;
    uint32_t verticesNormalByteStride = 12;
    uint32_t maxVertices = 0;
    uint32_t* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    uint32_t indicesByteStride = 2;
    uint32_t maxIndices = 0;
    uint32_t* numIndicesPtr = nullptr;
    void* parentIndicesBegin = nullptr;
    uint32_t parentIndicesByteStride = 2;
    uint32_t maxParentIndices = 0;
    uint32_t* numParentIndicesPtr = nullptr;
    uint32_t flags = kMesh16BitIndices;
};

struct ClothMeshDesc : SimpleTriangleMeshDesc
{
};

// Stiffnesses, damping, friction and response coefficients lie in 0..1; the tear
// factors are stretch ratios above 1 at which a link or an attachment tears.
struct ClothDesc
{
    ClothMesh* clothMesh = nullptr;
    Pose globalPose;
    float thickness = 0.01f;
    float selfCollisionThickness = 0.01f;
    float density = 1.0f; // mass per unit of area
    float bendingStiffness = 1.0f;
    float stretchingStiffness = 1.0f;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    float pressure = 1.0f;
    float tearFactor = 1.5f;
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    float attachmentTearFactor = 1.5f;
    uint32_t solverIterations = 5;
    Vec3 externalAcceleration;
    float wakeUpCounter = kDefaultWakeCounter;
    uint32_t flags = kClothGravity;
    uint16_t collisionGroup = 0;
    void* userData = nullptr;
    ClothMeshData meshData;

    bool IsValid() const;
};

} // namespace PhysicsKit
