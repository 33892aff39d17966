#pragma once
// Shared fixtures of the physics tests: the engine started with the object model and the
// physics (one kit for the whole run), a mesh double that feeds the mesh colliders, a
// component that records the collision, trigger and joint messages its game object
// receives, and a fixture that builds game objects with bodies and colliders and steps
// the world at a fixed 0.02 s.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CollisionReports.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMeshAccess.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "tests/Runtime/Physics/PhysicsTestMesh.h"
#include "tests/support/TestObjectScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

constexpr float kTestStep = 0.02F;

// Test-only class identifiers, above every engine class.
enum PhysicsTestClassID : int32_t
{
    kTestContactRecorder = 240,
};

// One message a recorder's game object received.
struct RecordedMessage
{
    std::string message;
    int32_t receiver;       // the game object
    Collider* otherCollider; // trigger argument, or the collision's other collider
    Collision collision;     // collision messages only
    float jointBreakForce = 0.0F;
};

// Records every physics message its game object receives; messageMask is what the
// component tells its game object (bit 0 wants "OnCollisionStay", bit 1 enter/exit).
class ContactRecorder : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("TestContactRecorder", kTestContactRecorder, Zozez::Component)
public:
    explicit ContactRecorder(MemoryLabel label) : Zozez::Component(label) {}
    uint32_t GetMessageMask() override { return messageMask; }
    static void InitializeClass();

    uint32_t messageMask = 3;
    // Called from each handler when set (destruction tests).
    void (*onMessage)(ContactRecorder&, const std::string& message) = nullptr;
    // Called when its transform's change reaches it (not recorded in the log).
    std::function<void(ContactRecorder&)> onTransformChanged;
    static std::vector<RecordedMessage>& Log();
};

// Names of the recorded messages for one game object, in order.
std::vector<std::string> MessagesFor(const Zozez::GameObject& gameObject);

class PhysicsTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    PhysicsManager& Manager() { return GetPhysicsManager(); }
    KitScene& MainScene() { return *PhysicsManager::GetMainScene(); }

    // An active game object with a transform at the pose; destroyed after the test.
    Zozez::GameObject* MakeObject(const char* name, const Vector3f& position = Vector3f::zero,
                                  const Quaternionf& rotation = Quaternionf::identity());
    Zozez::GameObject* MakeChild(const char* name, Zozez::GameObject& parent, const Vector3f& localPosition);
    template <class T>
    T* Add(Zozez::GameObject& gameObject)
    {
        return static_cast<T*>(AddComponentOfClass(gameObject, T::GetClassIDStatic()));
    }
    Zozez::Component* AddComponentOfClass(Zozez::GameObject& gameObject, int32_t classID);
    static Transform& TransformOf(Zozez::GameObject& gameObject);

    // A static box whose top face is the plane y = top, on a layer.
    Zozez::GameObject* MakeGround(float top = 0.0F, int layer = 0);
    // A dynamic body with one collider of the class, on a layer.
    Zozez::GameObject* MakeBall(const Vector3f& position, float radius = 0.5F, int layer = 0);
    Zozez::GameObject* MakeCrate(const Vector3f& position, const Vector3f& size = Vector3f::one, int layer = 0);
    PhysicMaterial* MakeMaterial(float friction, float bounciness);
    TestMesh* MakeMesh();

    void Step(int count = 1);
    // Forgets a game object the test destroyed itself.
    void Forget(Object* object);

    TestObjectScope m_Objects;
};
