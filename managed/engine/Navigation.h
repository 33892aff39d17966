#pragma once
// The scripts' side of navigation: NavMeshAgent (destination, remaining distance, base
// offset and the settings its crowd member is built from), NavMeshObstacle (its cylinder,
// velocity and carving), OffMeshLink (its connection's settings) and NavMesh (the costs
// of the navigation layers). A null or destroyed component raises NullReferenceException
// from the engine. Main thread.

#include "managed/engine/Behaviour.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Transform.h"
#include "managed/engine/Vector3.h"

namespace ZozezEngine
{
// An agent's avoidance preset; none switches avoidance off.
enum class ObstacleAvoidanceType : int32_t
{
    NoObstacleAvoidance = 0,
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};
ZZ_ENUM(ObstacleAvoidanceType);

class NavMeshAgent : public Behaviour
{
    ZZ_CLASS_EX(NavMeshAgent, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Asks for a path to the point; false when the agent is off the mesh or the point is
    // not near it (an error is logged for an agent without a crowd member).
    bool SetDestination(Vector3 target);
    ZZ_METHOD(SetDestination);
    // The last destination asked for (the agent's own position once it joined the crowd).
    Vector3 get_destination();
    ZZ_METHOD(get_destination);
    void set_destination(Vector3 value);
    ZZ_METHOD(set_destination);
    // Along the path's corners; +infinity while unknown (or on an off-mesh link).
    float get_remainingDistance();
    ZZ_METHOD(get_remainingDistance);
    // Height of the transform's origin above the agent's foot point.
    float get_baseOffset();
    ZZ_METHOD(get_baseOffset);
    void set_baseOffset(float value);
    ZZ_METHOD(set_baseOffset);
    float get_radius();
    ZZ_METHOD(get_radius);
    void set_radius(float value);
    ZZ_METHOD(set_radius);
    float get_height();
    ZZ_METHOD(get_height);
    void set_height(float value);
    ZZ_METHOD(set_height);
    float get_speed();
    ZZ_METHOD(get_speed);
    void set_speed(float value);
    ZZ_METHOD(set_speed);
    // Degrees per second.
    float get_angularSpeed();
    ZZ_METHOD(get_angularSpeed);
    void set_angularSpeed(float value);
    ZZ_METHOD(set_angularSpeed);
    float get_acceleration();
    ZZ_METHOD(get_acceleration);
    void set_acceleration(float value);
    ZZ_METHOD(set_acceleration);
    float get_stoppingDistance();
    ZZ_METHOD(get_stoppingDistance);
    void set_stoppingDistance(float value);
    ZZ_METHOD(set_stoppingDistance);
    ObstacleAvoidanceType get_obstacleAvoidanceType();
    ZZ_METHOD(get_obstacleAvoidanceType);
    void set_obstacleAvoidanceType(ObstacleAvoidanceType value);
    ZZ_METHOD(set_obstacleAvoidanceType);
    // 0-99; a lower value takes precedence in avoidance.
    int32_t get_avoidancePriority();
    ZZ_METHOD(get_avoidancePriority);
    void set_avoidancePriority(int32_t value);
    ZZ_METHOD(set_avoidancePriority);
    // Bit i: the agent may enter navigation layer i.
    int32_t get_walkableMask();
    ZZ_METHOD(get_walkableMask);
    void set_walkableMask(int32_t value);
    ZZ_METHOD(set_walkableMask);
    bool get_autoTraverseOffMeshLink();
    ZZ_METHOD(get_autoTraverseOffMeshLink);
    void set_autoTraverseOffMeshLink(bool value);
    ZZ_METHOD(set_autoTraverseOffMeshLink);
    bool get_autoBraking();
    ZZ_METHOD(get_autoBraking);
    void set_autoBraking(bool value);
    ZZ_METHOD(set_autoBraking);
    bool get_autoRepath();
    ZZ_METHOD(get_autoRepath);
    void set_autoRepath(bool value);
    ZZ_METHOD(set_autoRepath);
};

class NavMeshObstacle : public Behaviour
{
    ZZ_CLASS_EX(NavMeshObstacle, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    float get_radius();
    ZZ_METHOD(get_radius);
    void set_radius(float value);
    ZZ_METHOD(set_radius);
    float get_height();
    ZZ_METHOD(get_height);
    void set_height(float value);
    ZZ_METHOD(set_height);
    // The velocity agents expect it to move with (as "OnDidVelocityChange" reports it).
    Vector3 get_velocity();
    ZZ_METHOD(get_velocity);
    void set_velocity(Vector3 value);
    ZZ_METHOD(set_velocity);
    // Cut the mesh instead of steering agents around it; takes effect at the next enable.
    bool get_carving();
    ZZ_METHOD(get_carving);
    void set_carving(bool value);
    ZZ_METHOD(set_carving);
    float get_carvingMoveThreshold();
    ZZ_METHOD(get_carvingMoveThreshold);
    void set_carvingMoveThreshold(float value);
    ZZ_METHOD(set_carvingMoveThreshold);
};

class OffMeshLink : public Behaviour
{
    ZZ_CLASS_EX(OffMeshLink, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // A changed setting re-creates the link's connection at the next navigation step.
    bool get_activated();
    ZZ_METHOD(get_activated);
    void set_activated(bool value);
    ZZ_METHOD(set_activated);
    // Cost per unit of distance; negative: the layer's cost.
    float get_costOverride();
    ZZ_METHOD(get_costOverride);
    void set_costOverride(float value);
    ZZ_METHOD(set_costOverride);
    bool get_biDirectional();
    ZZ_METHOD(get_biDirectional);
    void set_biDirectional(bool value);
    ZZ_METHOD(set_biDirectional);
    bool get_autoUpdatePositions();
    ZZ_METHOD(get_autoUpdatePositions);
    void set_autoUpdatePositions(bool value);
    ZZ_METHOD(set_autoUpdatePositions);
    int32_t get_navMeshLayer();
    ZZ_METHOD(get_navMeshLayer);
    void set_navMeshLayer(int32_t value);
    ZZ_METHOD(set_navMeshLayer);
    Transform* get_startTransform();
    ZZ_METHOD(get_startTransform);
    void set_startTransform(Transform* value);
    ZZ_METHOD(set_startTransform);
    Transform* get_endTransform();
    ZZ_METHOD(get_endTransform);
    void set_endTransform(Transform* value);
    ZZ_METHOD(set_endTransform);
    // Re-creates the connection between the ends' current positions now.
    void UpdatePositions();
    ZZ_METHOD(UpdatePositions);
};

class NavMesh : public System::Object
{
    ZZ_CLASS_EX(NavMesh, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // The layer's cost per unit of distance; "Index out of bounds" and 0 past layer 31.
    static float GetLayerCost(int32_t layer);
    ZZ_METHOD(GetLayerCost);
};

void RegisterNavigationApiClasses(Managed::Image* image);
} // namespace ZozezEngine
