#pragma once
// The headless player with the managed engine API for the physics API's tests: the engine
// started from code with the scripting runtime and a small assembly of physics scripts;
// frames run through the real player loop (fixed steps included) on a manual clock.

#include "managed/engine/Collider.h"
#include "managed/engine/Collider2D.h"
#include "managed/engine/Collision.h"
#include "managed/engine/Collision2D.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Joint.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/Rigidbody.h"
#include "managed/engine/Transform.h"
#include "tests/managed/engine/RaisedBy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PhysicsApiScripts
{
ZZ_MANAGED_NAMESPACE("PhysicsApiScripts");

// What one collision message gave the script, copied out of the managed values.
struct SeenCollision
{
    std::string message;
    std::string otherName; // the other collider's game object ("" for none)
    bool otherHasBody = false;
    ZozezEngine::Vector3 relativeVelocity;
    std::vector<ZozezEngine::ContactPoint> contacts;
    std::vector<std::string> thisNames; // each contact's own collider's game object
    std::vector<std::string> otherNames;
};

// Everything the scripts saw, in order.
std::vector<std::string>& Events();
std::vector<SeenCollision>& Collisions();
std::vector<float>& BreakImpulses();

// Pushes its body with m_Push each fixed step until its joint breaks; records collision,
// trigger and joint-break messages.
class Breaker : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Breaker, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::Vector3, m_Push);
    ZZ_FIELD(bool, m_Broken);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    void OnJointBreak(float impulse);
    ZZ_METHOD(OnJointBreak);
    void OnCollisionEnter(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionEnter);
    void OnCollisionStay(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionStay);
    void OnCollisionExit(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionExit);
    void OnTriggerEnter(ZozezEngine::Collider* other);
    ZZ_METHOD(OnTriggerEnter);
};

// Records the 2D collision messages it receives.
class Watcher2D : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Watcher2D, ZozezEngine::MonoBehaviour);

public:
    void OnCollisionEnter2D(ZozezEngine::Collision2D* collision);
    ZZ_METHOD(OnCollisionEnter2D);
};
// Records the mouse messages its game object receives as "<message> <object name>".
class MouseWatcher : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MouseWatcher, ZozezEngine::MonoBehaviour);

public:
    void OnMouseDown() { Seen("OnMouseDown"); }
    ZZ_METHOD(OnMouseDown);
    void OnMouseDrag() { Seen("OnMouseDrag"); }
    ZZ_METHOD(OnMouseDrag);
    void OnMouseUpAsButton() { Seen("OnMouseUpAsButton"); }
    ZZ_METHOD(OnMouseUpAsButton);
    void OnMouseUp() { Seen("OnMouseUp"); }
    ZZ_METHOD(OnMouseUp);
    void OnMouseEnter() { Seen("OnMouseEnter"); }
    ZZ_METHOD(OnMouseEnter);
    void OnMouseOver() { Seen("OnMouseOver"); }
    ZZ_METHOD(OnMouseOver);
    void OnMouseExit() { Seen("OnMouseExit"); }
    ZZ_METHOD(OnMouseExit);

private:
    void Seen(const char* message);
};

} // namespace PhysicsApiScripts

// Runs one player-loop frame of the given seconds of process time.
void RunPhysicsFrame(double seconds = 0.02);

// The name of a component's game object ("" for null).
std::string NameOf(ZozezEngine::Component* component);

// Fixture: the player is up and the records are empty; objects the test made are destroyed after.
class PhysicsApiTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A new game object at the position, in the layer (destroyed at the end of the test).
    ZozezEngine::GameObject* Make(const char* name, ZozezEngine::Vector3 position = {}, int32_t layer = 0);
    // A new game object with a box collider of that size.
    ZozezEngine::BoxCollider* MakeBox(const char* name, ZozezEngine::Vector3 position, ZozezEngine::Vector3 size,
                                      int32_t layer = 0);

private:
    std::vector<int32_t> m_Made;
};
