#pragma once
// A character controller: a capsule or an upright box that moves only when asked,
// with collide-and-slide against the scene's colliding shapes, climbing steps up to
// its step offset and sliding off slopes steeper than its slope limit. It keeps a gap
// of its skin width to what it touches. It owns a kinematic actor with one shape of
// its size, which follows each Move at the next Simulate (so bodies falling on it meet
// it), but it does not push bodies itself: the hit report tells the user what it
// touched. Created and released through a ControllerManager; main thread. Release
// controllers before their scene.

#include <cstdint>
#include <vector>

#include "platform/physicskit/KitTypes.h"

class btConvexShape;
class btVector3;

namespace PhysicsKit
{

class Controller;
class ControllerManager;
class Scene;

// Positions of controllers and their hits, in double precision.
struct ExtendedVec3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

enum class ControllerType
{
    Box,
    Capsule,
};

enum class UpAxis : uint32_t
{
    X = 0,
    Y = 1,
    Z = 2,
};

// How a controller meets other controllers.
enum class ControllerInteraction : uint32_t
{
    Include = 0,   // always blocked by them
    Exclude = 1,   // moves through them
    UseFilter = 2, // blocked by those whose shape group is among the move's active groups
};

// Capsules only: whether the round bottom may carry the capsule up edges higher than
// the step offset (Easy) or not (Constrained).
enum class ClimbingMode : uint32_t
{
    Easy = 0,
    Constrained = 1,
};

// Move() result bits.
constexpr uint32_t kControllerCollisionSides = 1u << 0; // stopped by a wall or an edge too high to step on
constexpr uint32_t kControllerCollisionUp = 1u << 1;    // an upward move met something above
constexpr uint32_t kControllerCollisionDown = 1u << 2;  // standing on something below (or sliding on it)

// A shape touched during a Move, valid during the call.
struct ControllerShapeHit
{
    Controller* controller = nullptr;
    Shape* shape = nullptr;
    ExtendedVec3 worldPos;
    Vec3 worldNormal;
    Vec3 dir;            // unit direction of the motion that met the shape
    float length = 0.0f; // length of that motion
};

// Another controller touched during a Move, valid during the call.
struct ControllersHit
{
    Controller* controller = nullptr;
    Controller* other = nullptr;
};

enum class ControllerAction : uint32_t
{
    None = 0,
};

// Called from inside Move(), once per touched shape or controller and Move. Handlers
// must not move, create or release controllers or kit objects.
class ControllerHitReport
{
public:
    virtual ~ControllerHitReport() = default;
    virtual ControllerAction OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual ControllerAction OnControllerHit(const ControllersHit& hit) = 0;
};

struct ControllerDesc
{
    ExtendedVec3 position;  // centre of the volume
    UpAxis upDirection = UpAxis::Y;
    float slopeLimit = 0.707f; // cosine of the steepest walkable slope; 0 walks on any upward face
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    ControllerHitReport* callback = nullptr;
    ControllerInteraction interactionFlag = ControllerInteraction::Include;
    void* userData = nullptr;

    bool IsValid() const;
};

struct CapsuleControllerDesc : ControllerDesc
{
    float radius = 0.0f;
    float height = 0.0f; // distance between the cap centres
    ClimbingMode climbingMode = ClimbingMode::Easy;

    bool IsValid() const;
};

struct BoxControllerDesc : ControllerDesc
{
    Vec3 extents{0.5f, 1.0f, 0.5f}; // half extents in world axes

    bool IsValid() const;
};

class Controller
{
public:
    ControllerType GetType() const { return m_Type; }
    ControllerManager& GetManager() const { return *m_Manager; }
    Scene& GetScene() const { return *m_Scene; }
    Actor* GetActor() const { return m_Actor; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }

    // Moves by displacement, blocked by shapes in activeGroups (a mask of shape groups).
    // Stops sliding once less than minDist remains. sharpness in (0, 1] smooths the up
    // component of the filtered position (1: none). Calls the hit report during the
    // move and returns kControllerCollision* bits.
    uint32_t Move(const Vec3& displacement, uint32_t activeGroups, float minDist, float sharpness = 1.0f);

    // Teleports the controller and its actor; false for a non-finite position.
    bool SetPosition(const ExtendedVec3& position);
    // Where the last Move or SetPosition left the centre.
    const ExtendedVec3& GetPosition() const { return m_Position; }
    const ExtendedVec3& GetFilteredPosition() const { return m_Filtered; }

    void SetStepOffset(float offset);
    float GetStepOffset() const { return m_StepOffset; }
    float GetSlopeLimit() const { return m_SlopeLimit; }
    float GetSkinWidth() const { return m_SkinWidth; }
    UpAxis GetUpDirection() const { return m_UpAxis; }
    // Whether bodies and other controllers collide with this one; its own moves still collide.
    void SetCollision(bool enabled);
    bool GetCollision() const { return m_Collision; }
    void SetInteraction(ControllerInteraction interaction) { m_Interaction = interaction; }
    ControllerInteraction GetInteraction() const { return m_Interaction; }
    // The scene's shapes changed; nothing is cached between moves, so this has no effect.
    void ReportSceneChanged() {}

protected:
    friend class ControllerManager;
    Controller(ControllerManager& manager, Scene& scene, ControllerType type, const ControllerDesc& desc);
    virtual ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // Half the volume's extent along the up axis, without the skin.
    virtual float HalfHeight() const = 0;
    // The volume grown by the skin width, as Bullet sweeps it; owned by the caller.
    virtual btConvexShape* BuildSweepShape() const = 0;
    virtual bool ClimbsEasily() const { return false; }
    // Creates the kinematic actor; false when the scene refuses it.
    bool CreateActor(const ShapeDesc& shape);
    void ShapeChanged();
    Vec3 Up() const;
    Quat UpRotation() const;

    struct SweepHit;
    bool Sweep(const btVector3& from, const btVector3& motion, SweepHit& hit) const;
    void Recover(btVector3& position) const;
    void KeepGap(btVector3& position, const SweepHit& hit, const btVector3& dir, float travel) const;
    uint32_t SlideSide(btVector3& position, const btVector3& motion, float bottom);
    uint32_t SlideDown(btVector3& position, float distance, float bottom, bool& stood);
    // One pass up (with the step offset when stepping), sideways and down; stood tells
    // whether it ended on ground it may stand on.
    uint32_t Attempt(btVector3& position, const btVector3& motion, bool stepping, bool& stood);
    void Report(const SweepHit& hit, const btVector3& dir, float length);
    bool Walkable(const btVector3& normal) const;
    void PlaceActor(bool teleport);

    ControllerManager* m_Manager;
    Scene* m_Scene;
    ControllerType m_Type;
    Actor* m_Actor = nullptr;
    void* m_UserData;
    ControllerHitReport* m_Callback;
    ExtendedVec3 m_Position;
    ExtendedVec3 m_Filtered;
    UpAxis m_UpAxis;
    float m_SlopeLimit;
    float m_SkinWidth;
    float m_StepOffset;
    ControllerInteraction m_Interaction;
    bool m_Collision = true;
    btConvexShape* m_SweepShape = nullptr;

    // State of the Move in progress.
    uint32_t m_ActiveGroups = 0;
    float m_MinDist = 0.0f;
    std::vector<const void*> m_Reported;
};

} // namespace PhysicsKit
