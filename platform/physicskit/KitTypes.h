#pragma once
// Enumerations, flag values and descriptions of the physics kit's objects. Flag
// values are the ones the engine stores and passes through unchanged.

#include <cfloat>
#include <cstdint>

#include "platform/physicskit/KitMath.h"

namespace PhysicsKit
{

class Actor;
class Allocator;
class CcdSkeleton;
class OutputStream;
class ConvexMesh;
class HeightField;
struct HeightFieldDesc;
class Shape;
class TriangleMesh;

// Largest finite float; "unbreakable" and "unlimited" are expressed with it.
constexpr float kMaxReal = FLT_MAX;
constexpr uint32_t kGroupCount = 32;
// Wake counter given by WakeUp() without an argument and by new bodies, seconds.
constexpr float kDefaultWakeCounter = 0.4f;

// Process-wide parameters of the kit (PhysicsSdk::SetParameter).
enum class Parameter
{
    SkinWidth,                 // allowed interpenetration of resting shapes, metres (0.025)
    DefaultSleepLinVelSquared, // linear sleep threshold of new bodies, squared (0.15^2)
    DefaultSleepAngVelSquared, // angular sleep threshold of new bodies, squared (0.14^2)
    BounceThreshold,           // negative: relative normal speeds below its magnitude do not bounce (-2)
    MaxAngularVelocity,        // default maximum angular speed of new bodies, rad/s (7)
    ContinuousCd,              // non-zero switches continuous collision detection on (0)
    CcdEpsilon,                // kept for the callers; Bullet's sweeps need no epsilon (0.01)
    ImprovedSpringSolver,      // kept for the callers; springs always use the implicit form (1)
    Count
};

enum class ErrorCode
{
    InvalidParameter,
    InvalidOperation,
    OutOfMemory,
    InternalError,
    Warning,
};

enum class ShapeType
{
    Box,
    Sphere,
    Capsule,
    TriangleMesh,
    Convex,
    Wheel,
    HeightField, // static actors only; rows along local x, columns along local z
};

// Shape flags.
constexpr uint32_t kShapeTriggerOnEnter = 1u << 0;
constexpr uint32_t kShapeTriggerOnLeave = 1u << 1;
constexpr uint32_t kShapeTriggerOnStay = 1u << 2;
constexpr uint32_t kShapeTriggerEnable = kShapeTriggerOnEnter | kShapeTriggerOnLeave | kShapeTriggerOnStay;
constexpr uint32_t kShapeVisualization = 1u << 3;
constexpr uint32_t kShapeDisableCollision = 1u << 4;
constexpr uint32_t kShapeDisableRaycasting = 1u << 6;
constexpr uint32_t kShapeDynamicDynamicCcd = 1u << 13;
constexpr uint32_t kShapeDefaultFlags = kShapeVisualization;

// Capsule flag: a swept shape (kept; the capsule collides as a plain capsule).
constexpr uint32_t kCapsuleSweptShape = 1u << 0;
// Mesh shape flag: smooth sphere collisions against inner edges (kept, not simulated).
constexpr uint32_t kMeshSmoothSphereCollisions = 1u << 0;

// Body flags.
constexpr uint32_t kBodyDisableGravity = 1u << 0;
constexpr uint32_t kBodyFrozenPosX = 1u << 1;
constexpr uint32_t kBodyFrozenPosY = 1u << 2;
constexpr uint32_t kBodyFrozenPosZ = 1u << 3;
constexpr uint32_t kBodyFrozenRotX = 1u << 4;
constexpr uint32_t kBodyFrozenRotY = 1u << 5;
constexpr uint32_t kBodyFrozenRotZ = 1u << 6;
constexpr uint32_t kBodyFrozenMask = 0x7Eu;
constexpr uint32_t kBodyKinematic = 1u << 7;
constexpr uint32_t kBodyDefaultFlags = 0;

// Actor flags.
constexpr uint32_t kActorDisableCollision = 1u << 0;

// Contact pair flags: per actor-group pair, per actor pair, and the events reported.
constexpr uint32_t kPairIgnore = 1u << 0;
constexpr uint32_t kNotifyOnStartTouch = 1u << 1;
constexpr uint32_t kNotifyOnEndTouch = 1u << 2;
constexpr uint32_t kNotifyOnTouch = 1u << 3;
constexpr uint32_t kNotifyAll = kNotifyOnStartTouch | kNotifyOnEndTouch | kNotifyOnTouch;

// Trigger status passed to TriggerReport.
enum class TriggerStatus : uint32_t
{
    Enter = 1,
    Leave = 2,
    Stay = 4,
};

enum class ForceMode
{
    Force = 0,
    Impulse = 1,
    VelocityChange = 2,
    SmoothImpulse = 3,
    SmoothVelocityChange = 4,
    Acceleration = 5,
};

// Friction and restitution combine modes; when two differ the later one wins.
enum class CombineMode : uint32_t
{
    Average = 0,
    Min = 1,
    Multiply = 2,
    Max = 3,
};

// Material flags.
constexpr uint32_t kMaterialAnisotropic = 1u << 0;
constexpr uint32_t kMaterialDisableFriction = 1u << 4;
constexpr uint32_t kMaterialDisableStrongFriction = 1u << 5;

enum class ShapesType
{
    Static = 1,
    Dynamic = 2,
    All = 3,
};

enum class TimeStepMethod
{
    Fixed,    // whole steps of maxTimestep; the remainder carries to the next call
    Variable, // the elapsed time in equal sub-steps no longer than maxTimestep
};

struct SpringDesc
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;
};

// A tyre force curve: force = stiffnessFactor * f(|slip|), with f rising smoothly from
// 0 to extremumValue at extremumSlip, falling smoothly to asymptoteValue at
// asymptoteSlip and staying there.
struct TireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    bool IsValid() const;
    // The force for a slip of either sign; always >= 0.
    float Evaluate(float slip) const;
};

// Wheel flags. Without the slip-velocity bits the tyre curves take the slip ratio
// (longitudinal) and the slip angle in radians (lateral).
constexpr uint32_t kWheelInputLatSlipVelocity = 1u << 1;
constexpr uint32_t kWheelInputLngSlipVelocity = 1u << 2;
// The axle speed stays as set by the user instead of following torques and the road.
constexpr uint32_t kWheelAxleSpeedOverride = 1u << 4;

struct MaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f; // along dirOfAnisotropy (kept, not simulated)
    float staticFrictionV = 0.0f;
    Vec3 dirOfAnisotropy{1.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
    CombineMode frictionCombineMode = CombineMode::Average;
    CombineMode restitutionCombineMode = CombineMode::Average;

    bool IsValid() const;
};

struct BodyDesc
{
    Pose massLocalPose;         // centre of mass and principal axes in the actor frame
    Vec3 massSpaceInertia;      // zero: computed from the shapes
    float mass = 0.0f;          // zero: computed from the shapes and density
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    float wakeUpCounter = kDefaultWakeCounter;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f; // negative: the kit's default
    float sleepLinearVelocity = -1.0f; // not squared; negative: the kit's default
    float sleepAngularVelocity = -1.0f;
    float sleepEnergyThreshold = -1.0f; // kept for the callers
    float ccdMotionThreshold = 0.0f;
    float contactReportThreshold = kMaxReal; // kept for the callers
    uint32_t solverIterationCount = 4;
    uint32_t flags = kBodyDefaultFlags;

    bool IsValid() const;
};

struct ShapeDesc
{
    ShapeType type = ShapeType::Box;
    Pose localPose;
    uint32_t shapeFlags = kShapeDefaultFlags;
    uint16_t group = 0;
    uint16_t materialIndex = 0;
    void* userData = nullptr;
    float skinWidth = -1.0f; // negative: the kit's skin width
    CcdSkeleton* ccdSkeleton = nullptr;

    Vec3 dimensions; // box half extents
    float radius = 1.0f; // sphere, capsule
    float height = 1.0f; // capsule: distance between the cap centres, along local y
    uint32_t capsuleFlags = 0;
    TriangleMesh* triangleMesh = nullptr;
    ConvexMesh* convexMesh = nullptr;
    uint32_t meshFlags = 0;

    // Height field: sample (row, column) at (row * rowScale, height * heightScale,
    // column * columnScale) in the shape's frame. materialIndex keeps the shape's material;
    // the samples' 7-bit materials with materialIndexHighBits name the triangles'.
    PhysicsKit::HeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    uint16_t materialIndexHighBits = 0;
    uint16_t holeMaterial = 0;

    // Wheel: a ray cast down the local -y axis from the shape's origin; the wheel's
    // centre travels between the origin (fully compressed) and suspensionTravel below
    // it. The axle is local x; positive axle speed rolls towards local +z. radius is
    // the wheel's radius.
    float suspensionTravel = 1.0f;
    SpringDesc suspension; // targetValue: the compression, as a fraction of the travel, without force
    TireFunctionDesc longitudalTireForceFunction;
    TireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1.0f;
    uint32_t wheelFlags = 0;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f; // radians about local y

    static ShapeDesc MakeBox(const Vec3& halfExtents) { ShapeDesc d; d.type = ShapeType::Box; d.dimensions = halfExtents; return d; }
    static ShapeDesc MakeSphere(float r) { ShapeDesc d; d.type = ShapeType::Sphere; d.radius = r; return d; }
    static ShapeDesc MakeCapsule(float r, float h) { ShapeDesc d; d.type = ShapeType::Capsule; d.radius = r; d.height = h; return d; }
    static ShapeDesc MakeTriangleMesh(TriangleMesh* m) { ShapeDesc d; d.type = ShapeType::TriangleMesh; d.triangleMesh = m; return d; }
    static ShapeDesc MakeConvex(ConvexMesh* m) { ShapeDesc d; d.type = ShapeType::Convex; d.convexMesh = m; return d; }
    static ShapeDesc MakeHeightField(PhysicsKit::HeightField* field, float heightScale, float rowScale, float columnScale)
    {
        ShapeDesc d;
        d.type = ShapeType::HeightField;
        d.heightField = field;
        d.heightScale = heightScale;
        d.rowScale = rowScale;
        d.columnScale = columnScale;
        return d;
    }
    static ShapeDesc MakeWheel(float r, float travel) { ShapeDesc d; d.type = ShapeType::Wheel; d.radius = r; d.suspensionTravel = travel; return d; }

    // The kit's validity test: finite pose, finite non-negative sizes, radius above zero, a mesh.
    bool IsValid() const;
};

struct ActorDesc
{
    Pose globalPose;
    const BodyDesc* body = nullptr; // null: a static actor
    const ShapeDesc* shapes = nullptr;
    uint32_t shapeCount = 0;
    float density = 1.0f; // used when the body's mass and inertia are zero
    uint16_t group = 0;   // actor group: selects the contact notifications
    uint32_t flags = 0;
    void* userData = nullptr;

    bool IsValid() const;
};

// Default of SceneDesc::jointSolverIterations. Bullet does not warm-start joints, so a
// structure loaded through its joints converges slowly: a beam of two boxes held out from an
// anchor sinks about 12 cm in two seconds with the bodies' own 4 solver iterations and about
// 1 cm with 24 (the kit's joint tests check this); more iterations cost step time in
// proportion to the joints.
constexpr uint32_t kDefaultJointSolverIterations = 24;
constexpr uint32_t kMaxJointSolverIterations = 128;

struct SceneDesc
{
    Vec3 gravity;
    float maxTimestep = 1.0f / 60.0f;
    uint32_t maxIter = 8;
    TimeStepMethod timeStepMethod = TimeStepMethod::Fixed;
    // Solver iterations every joint of the scene gets at least (1 to 128).
    uint32_t jointSolverIterations = kDefaultJointSolverIterations;
};

// Solver iterations of one joint: the scene's setting, or four times the most any of its
// dynamic bodies asks for when that is more, never above kMaxJointSolverIterations.
uint32_t JointSolverIterations(uint32_t sceneSetting, uint32_t bodyIterations);

struct SdkDesc
{
    OutputStream* outputStream = nullptr; // null: errors go to the engine log
    Allocator* allocator = nullptr;        // null: Bullet's own allocation
};

struct RaycastHit
{
    Shape* shape = nullptr;
    Vec3 worldImpact;
    Vec3 worldNormal;
    uint32_t faceID = 0;      // triangle index on meshes, else 0
    float distance = 0.0f;
    float u = 0.0f;           // barycentric coordinates on meshes, else 0
    float v = 0.0f;
};

struct SweepHit
{
    Shape* hitShape = nullptr;
    Vec3 point;
    Vec3 normal;
    uint32_t faceID = 0;
    float t = 0.0f; // fraction of the motion at the hit
};

// A simple triangle mesh for cooking and for continuous-collision skeletons.
struct SimpleTriangleMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

// Mesh flags for cooking and skeletons.
constexpr uint32_t kMeshFlipNormals = 1u << 0;
constexpr uint32_t kMesh16BitIndices = 1u << 1;
constexpr uint32_t kConvexComputeHull = 1u << 2;

struct TriangleMeshDesc : SimpleTriangleMeshDesc
{
    float convexEdgeThreshold = 0.001f;
};

struct ConvexMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t pointStrideBytes = 12;
    const void* points = nullptr;
    uint32_t flags = kConvexComputeHull;
};

} // namespace PhysicsKit
