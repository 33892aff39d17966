#pragma once
// Shared fixtures of the 2D physics tests and benchmark: engine start-up with the 2D
// classes, a time manager and 2D settings; a scene helper that makes game objects with
// 2D components and destroys them again; a component that records the 2D collision and
// trigger messages its game object receives, and one that switches the collision-message bit.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/2D/Collision2D.h"

#include <functional>
#include <string>
#include <vector>

class Physics2DSettings;

// Engine start-up for the 2D physics; idempotent (the first call does it).
void StartPhysics2DTestEngine();

// One message a recorder received.
struct Received2D
{
    std::string message;
    std::string receiver;       // the receiving game object's name
    std::string other;          // triggers: the other collider's game object
    Collision2D collision;      // collisions: as the receiver sees it
};

// Records every 2D collision and trigger message of its game object.
class ContactRecorder2D : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("ContactRecorder2D", 300, Zozez::Component)
public:
    explicit ContactRecorder2D(MemoryLabel label) : Zozez::Component(label) {}
    static void InitializeClass();
    static std::vector<Received2D>& Log();
    // Runs on every message when set (changes made from inside a callback).
    static inline std::function<void(ContactRecorder2D&, const std::string&)> onMessage;
};

// Counts the transform change messages of its game object.
class TransformListener2D : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TransformListener2D", 302, Zozez::Component)
public:
    explicit TransformListener2D(MemoryLabel label) : Zozez::Component(label) {}
    static void InitializeClass();
    int changes = 0;
    // Runs on every change when set (what holds while the change is delivered).
    static inline std::function<void(TransformListener2D&)> onChange;
};

// Takes no message itself but puts the collision-message bit in its game object's mask while
// `receives` is set, as a script with collision methods does; RefreshMessageMask reads it.
class CollisionMaskSwitch2D : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("CollisionMaskSwitch2D", 303, Zozez::Component)
public:
    explicit CollisionMaskSwitch2D(MemoryLabel label) : Zozez::Component(label) {}
    uint32_t GetMessageMask() override;
    bool receives = false;
};

// Names of the recorded messages for one receiver, in order.
std::vector<std::string> MessagesOf(const std::string& receiver);

// Game objects made for one test, destroyed (roots, with their hierarchies) at the end;
// the world must then hold only its ground body.
class Scene2D
{
public:
    Scene2D();
    ~Scene2D();
    Scene2D(const Scene2D&) = delete;
    Scene2D& operator=(const Scene2D&) = delete;

    Zozez::GameObject* Make(const char* name, const Vector3f& position = Vector3f(), Zozez::GameObject* parent = nullptr);
    // Produces, resets, lets the caller set fields, then attaches (awake as on adding).
    template <class T>
    T* Add(Zozez::GameObject* gameObject, const std::function<void(T&)>& setup = nullptr)
    {
        T* component = static_cast<T*>(Produce(T::kClassID));
        component->Reset();
        if (setup)
            setup(*component);
        gameObject->AttachComponentEntry(*component);
        return component;
    }
    // Destroys a game object and its hierarchy now.
    void Destroy(Zozez::GameObject* gameObject);
    // Steps the 2D world n fixed steps of 0.02 s.
    static void Step(int count = 1);
    // Called at the end of every scene with the world's body and joint counts (tests
    // check that only the ground body is left).
    static inline std::function<void(int bodies, int joints)> teardownCheck;

private:
    static Object* Produce(int32_t classID);
    std::vector<int32_t> m_Roots;
};

Transform* TransformOf(Zozez::GameObject* gameObject);
Physics2DSettings& Settings2D();
// The signed area of a polygon (counter-clockwise positive).
float PolygonArea(const Vector2f* points, int count);
