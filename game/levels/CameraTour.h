#pragma once
// CameraTour: the level's introductory camera move along waypoints, on the camera object.
// The whole tour takes `duration` seconds of game time, shared between the legs from one
// waypoint to the next: a leg that moves the view takes a whole share, a waypoint given twice
// holds the view there for half a share, so that the moves are never rushed. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Vector3.h"
#include "platform/runtime/List.h"

// One stop of the tour: a view centre and its orthographic size.
class CameraWaypoint : public System::Object
{
    ZZ_CLASS_EX(CameraWaypoint, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(float, x);
    ZZ_FIELD(float, y);
    ZZ_FIELD(float, size);
    // The ease-in-out power of the move that leaves this waypoint (1 is linear).
    ZZ_FIELD(int32_t, easing);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static CameraWaypoint* New(float x, float y, float size);
};

class CameraTour : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CameraTour, ZozezEngine::MonoBehaviour);

public:
    using WaypointList = System::Collections::Generic::List<CameraWaypoint*>;

    ZZ_FIELD(WaypointList*, waypoints);
    // Seconds for the whole tour.
    ZZ_FIELD(float, duration);
    ZZ_PRIVATE_FIELD(float, elapsed);
    ZZ_PRIVATE_FIELD(bool, finished);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Moves position (x, y) and size one frame further along the waypoints; at the end
    // they rest on the last waypoint. A tour without waypoints leaves both and is finished.
    void Advance(ZozezEngine::Vector3& position, float& size);
    // True once the tour has reached its last waypoint.
    bool get_IsFinished() { return finished; }
    ZZ_METHOD(get_IsFinished);
    // Starts the tour again from its first waypoint.
    void Restart();
    ZZ_METHOD(Restart);

    // The view at a time into the tour (clamped to the tour), as Advance would set it.
    void Sample(float time, ZozezEngine::Vector3& position, float& size);
    // The weight of the leg from waypoint index to the next: 1 for a move, kHoldWeight for a
    // hold.
    static constexpr float kHoldWeight = 0.5F;
    float LegWeight(int32_t index);
};
