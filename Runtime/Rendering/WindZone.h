#pragma once
// Wind zones and the wind they blow on vegetation: a global list of zones, each
// directional (along its transform's forward axis) or spherical (falling off to its
// radius), with strength, turbulence and a pulse. Trees and detail grass sum the list's
// force at their bounds. Main thread.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector4.h"

class Transform;

class WindZone
{
public:
    enum Mode
    {
        kDirectional = 0,
        kSpherical = 1, // any other value
    };

    // Joins the global list at the end; leaves it when destroyed.
    WindZone();
    ~WindZone();
    WindZone(const WindZone&) = delete;
    WindZone& operator=(const WindZone&) = delete;

    // The zone's placement; null places it at the origin facing +z.
    Transform* m_Transform = nullptr;
    int m_Mode = kDirectional;
    float m_Radius = 20.0F;
    float m_Strength = 1.0F;
    float m_Turbulence = 1.0F;
    float m_PulseMagnitude = 0.5F;
    float m_PulseFrequency = 0.01F;

    // (wind x, y, z, turbulence) at the bounds at the given time.
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;

    WindZone* GetNext() const { return m_Next; }
    static WindZone* GetFirst();

private:
    WindZone* m_Previous = nullptr;
    WindZone* m_Next = nullptr;
};

// The global list of zones (its head; zones join and leave it themselves).
struct WindZoneList
{
    WindZone* first = nullptr;
};
WindZoneList GetWindZones();

// The sum of every zone's force in list order at the given time; zero without zones.
Vector4f ComputeWindForce(const AABB& bounds, float time);
// The same over the list at the shader time (the time of "_Time").
Vector4f ComputeWindForce(const WindZoneList& list, const AABB& bounds);
// The global list's force at the bounds now.
Vector4f WindAtBounds(const AABB& bounds);
