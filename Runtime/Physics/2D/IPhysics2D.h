#pragma once
// The engine's 2D-physics interface and the hooks through which the rest of the engine
// reaches the 2D physics without depending on it: the process-wide IPhysics2D pointer,
// the player loop's two 2D slots, and the slots this library asks of higher libraries.
// Every slot is null while the 2D world does not exist (or the service is absent);
// callers skip a null slot. Main thread only.

#include <cstdint>

struct Vector3f;
class Polygon2D;
namespace Zozez
{
class GameObject;
}

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    // Once per fixed step, after the scripts' fixed update and the 3D step.
    virtual void Simulate() = 0;
    // Once per rendered frame, after the fixed-step loop and the 3D interpolation.
    virtual void Interpolate() = 0;
};

IPhysics2D* GetIPhysics2D();
// Null clears it.
void SetIPhysics2D(IPhysics2D* physics);

// The player loop's 2D slots: it calls simulate once per fixed step and interpolate once
// per frame, each when set.
struct Physics2DLoopSlots
{
    void (*simulate)() = nullptr;
    void (*interpolate)() = nullptr;
};
Physics2DLoopSlots& GetPhysics2DLoopSlots();

// What the 2D colliders ask of higher libraries to fit themselves to a game object.
struct Physics2DServices
{
    // The game object's local bounds (centre, extents) from its renderer or mesh; false
    // when it has none.
    bool (*calculateLocalBounds)(Zozez::GameObject& gameObject, Vector3f& center, Vector3f& extents) = nullptr;
    // Replaces the paths with the outline of the sprite of the game object's sprite
    // renderer (detail, alpha tolerance, hole detection as the sprite code takes them);
    // false when the game object has no sprite renderer or its sprite does not resolve.
    bool (*generateSpriteOutline)(Zozez::GameObject& gameObject, Polygon2D& paths, float detail,
                                  uint8_t alphaTolerance, bool holeDetection) = nullptr;
};
Physics2DServices& GetPhysics2DServices();
