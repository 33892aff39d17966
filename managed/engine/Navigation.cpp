/*
 * Gives scripts access to navigation agents, obstacles, off-mesh links and layer costs by
 * forwarding each call to the engine. The component methods pass the component itself and cache
 * nothing here, so a getter reflects what the engine reports at that moment. Vectors cross by
 * address, booleans are passed in as 0 or 1, and the avoidance enum crosses as an int32_t. No
 * argument is checked or clamped on the way, so range handling is left to the engine side.
 * RegisterNavigationApiClasses makes the types known to a managed image.
 */
#include "managed/engine/Navigation.h"

#include "managed/engine/calls/NavigationCalls.h"

namespace ZozezEngine
{
bool NavMeshAgent::SetDestination(Vector3 target)
{
    // The address is that of this method's own by-value copy, which lives until the call returns;
    // the caller's vector cannot be changed through it.
    return Calls::NavMeshAgent_INTERNAL_CALL_SetDestination(this, &target);
}

Vector3 NavMeshAgent::get_destination()
{
    // The engine fills the local through the pointer, and the caller receives a copy: changing a
    // component of the returned vector does not move the destination. It has to be passed back
    // through set_destination.
    Vector3 value{};
    Calls::NavMeshAgent_INTERNAL_get_destination(this, &value);
    return value;
}

void NavMeshAgent::set_destination(Vector3 value)
{
    // Unlike SetDestination, this returns nothing, so a caller that must know whether the request
    // was accepted should use SetDestination.
    Calls::NavMeshAgent_INTERNAL_set_destination(this, &value);
}

float NavMeshAgent::get_remainingDistance()
{
    // Positive infinity is greater than any finite stopping distance, so a test such as remaining
    // <= stopping stays false while the distance is unknown.
    return Calls::NavMeshAgent_get_remainingDistance(this);
}

float NavMeshAgent::get_radius()
{
    return Calls::NavMeshAgent_get_radius(this);
}

void NavMeshAgent::set_radius(float value)
{
    Calls::NavMeshAgent_set_radius(this, value);
}

float NavMeshAgent::get_height()
{
    return Calls::NavMeshAgent_get_height(this);
}

void NavMeshAgent::set_height(float value)
{
    Calls::NavMeshAgent_set_height(this, value);
}

float NavMeshAgent::get_speed()
{
    return Calls::NavMeshAgent_get_speed(this);
}

void NavMeshAgent::set_speed(float value)
{
    Calls::NavMeshAgent_set_speed(this, value);
}

float NavMeshAgent::get_angularSpeed()
{
    return Calls::NavMeshAgent_get_angularSpeed(this);
}

void NavMeshAgent::set_angularSpeed(float value)
{
    Calls::NavMeshAgent_set_angularSpeed(this, value);
}

float NavMeshAgent::get_acceleration()
{
    return Calls::NavMeshAgent_get_acceleration(this);
}

void NavMeshAgent::set_acceleration(float value)
{
    Calls::NavMeshAgent_set_acceleration(this, value);
}

float NavMeshAgent::get_stoppingDistance()
{
    return Calls::NavMeshAgent_get_stoppingDistance(this);
}

void NavMeshAgent::set_stoppingDistance(float value)
{
    Calls::NavMeshAgent_set_stoppingDistance(this, value);
}

float NavMeshAgent::get_baseOffset()
{
    return Calls::NavMeshAgent_get_baseOffset(this);
}

void NavMeshAgent::set_baseOffset(float value)
{
    Calls::NavMeshAgent_set_baseOffset(this, value);
}

int32_t NavMeshAgent::get_avoidancePriority()
{
    return Calls::NavMeshAgent_get_avoidancePriority(this);
}

void NavMeshAgent::set_avoidancePriority(int32_t value)
{
    Calls::NavMeshAgent_set_avoidancePriority(this, value);
}

int32_t NavMeshAgent::get_walkableMask()
{
    return Calls::NavMeshAgent_get_walkableMask(this);
}

void NavMeshAgent::set_walkableMask(int32_t value)
{
    // Replaces the whole mask. Layers 0 and 2 alone are 1 | 4 = 5; to add layer 3, read the mask
    // first and pass 5 | 8 = 13.
    Calls::NavMeshAgent_set_walkableMask(this, value);
}

ObstacleAvoidanceType NavMeshAgent::get_obstacleAvoidanceType()
{
    // The cast does not check the number: a value outside 0 to 4 would come back as an enum value
    // without a name.
    return ObstacleAvoidanceType(Calls::NavMeshAgent_get_obstacleAvoidanceType(this));
}

void NavMeshAgent::set_obstacleAvoidanceType(ObstacleAvoidanceType value)
{
    // A scoped enum does not convert to an integer implicitly, so the cast is required; the enum's
    // underlying type is int32_t, so no value is lost.
    Calls::NavMeshAgent_set_obstacleAvoidanceType(this, int32_t(value));
}

bool NavMeshAgent::get_autoTraverseOffMeshLink()
{
    return Calls::NavMeshAgent_get_autoTraverseOffMeshLink(this);
}

void NavMeshAgent::set_autoTraverseOffMeshLink(bool value)
{
    Calls::NavMeshAgent_set_autoTraverseOffMeshLink(this, value ? 1 : 0);
}

bool NavMeshAgent::get_autoBraking()
{
    return Calls::NavMeshAgent_get_autoBraking(this);
}

void NavMeshAgent::set_autoBraking(bool value)
{
    Calls::NavMeshAgent_set_autoBraking(this, value ? 1 : 0);
}

bool NavMeshAgent::get_autoRepath()
{
    return Calls::NavMeshAgent_get_autoRepath(this);
}

void NavMeshAgent::set_autoRepath(bool value)
{
    Calls::NavMeshAgent_set_autoRepath(this, value ? 1 : 0);
}

float NavMeshObstacle::get_radius()
{
    return Calls::NavMeshObstacle_get_radius(this);
}

void NavMeshObstacle::set_radius(float value)
{
    Calls::NavMeshObstacle_set_radius(this, value);
}

float NavMeshObstacle::get_height()
{
    return Calls::NavMeshObstacle_get_height(this);
}

void NavMeshObstacle::set_height(float value)
{
    Calls::NavMeshObstacle_set_height(this, value);
}

float NavMeshObstacle::get_carvingMoveThreshold()
{
    return Calls::NavMeshObstacle_get_carvingMoveThreshold(this);
}

void NavMeshObstacle::set_carvingMoveThreshold(float value)
{
    Calls::NavMeshObstacle_set_carvingMoveThreshold(this, value);
}

Vector3 NavMeshObstacle::get_velocity()
{
    // Filled by the engine in the same way as the agent's destination; the result is a copy, and
    // edits to it need set_velocity to take effect.
    Vector3 value{};
    Calls::NavMeshObstacle_INTERNAL_get_velocity(this, &value);
    return value;
}

void NavMeshObstacle::set_velocity(Vector3 value)
{
    Calls::NavMeshObstacle_INTERNAL_set_velocity(this, &value);
}

bool NavMeshObstacle::get_carving()
{
    return Calls::NavMeshObstacle_get_carving(this);
}

void NavMeshObstacle::set_carving(bool value)
{
    Calls::NavMeshObstacle_set_carving(this, value ? 1 : 0);
}

bool OffMeshLink::get_activated()
{
    return Calls::OffMeshLink_get_activated(this);
}

void OffMeshLink::set_activated(bool value)
{
    Calls::OffMeshLink_set_activated(this, value ? 1 : 0);
}

bool OffMeshLink::get_biDirectional()
{
    return Calls::OffMeshLink_get_biDirectional(this);
}

void OffMeshLink::set_biDirectional(bool value)
{
    Calls::OffMeshLink_set_biDirectional(this, value ? 1 : 0);
}

bool OffMeshLink::get_autoUpdatePositions()
{
    return Calls::OffMeshLink_get_autoUpdatePositions(this);
}

void OffMeshLink::set_autoUpdatePositions(bool value)
{
    Calls::OffMeshLink_set_autoUpdatePositions(this, value ? 1 : 0);
}

float OffMeshLink::get_costOverride()
{
    return Calls::OffMeshLink_get_costOverride(this);
}

void OffMeshLink::set_costOverride(float value)
{
    // Zero is not negative, so it counts as an override rather than a return to the layer's cost.
    // With an override of 2, a distance of 10 costs 20.
    Calls::OffMeshLink_set_costOverride(this, value);
}

int32_t OffMeshLink::get_navMeshLayer()
{
    return Calls::OffMeshLink_get_navMeshLayer(this);
}

void OffMeshLink::set_navMeshLayer(int32_t value)
{
    Calls::OffMeshLink_set_navMeshLayer(this, value);
}

Transform* OffMeshLink::get_startTransform()
{
    return Calls::OffMeshLink_get_startTransform(this);
}

void OffMeshLink::set_startTransform(Transform* value)
{
    Calls::OffMeshLink_set_startTransform(this, value);
}

Transform* OffMeshLink::get_endTransform()
{
    return Calls::OffMeshLink_get_endTransform(this);
}

void OffMeshLink::set_endTransform(Transform* value)
{
    Calls::OffMeshLink_set_endTransform(this, value);
}

void OffMeshLink::UpdatePositions()
{
    // Needs no setting to change first: it acts at once, where a changed setting waits for the
    // next navigation step.
    Calls::OffMeshLink_UpdatePositions(this);
}

float NavMesh::GetLayerCost(int32_t layer)
{
    // The cost belongs to the layer, not to an agent or link, so no object is passed.
    return Calls::NavMesh_GetLayerCost(layer);
}

// Types are registered one by one, so a type added to the header needs its own line here. The enum
// comes ahead of NavMeshAgent, whose accessors use it.
void RegisterNavigationApiClasses(Managed::Image* image)
{
    Managed::RegisterClass<ObstacleAvoidanceType>(image);
    Managed::RegisterClass<NavMeshAgent>(image);
    Managed::RegisterClass<NavMeshObstacle>(image);
    Managed::RegisterClass<OffMeshLink>(image);
    Managed::RegisterClass<NavMesh>(image);
}
} // namespace ZozezEngine
