// Physics messages as scripts receive them in the running player: a script pushes a body
// joined to an anchor by a fixed joint with a break force until the joint breaks
// ("OnJointBreak"), the body passes a trigger and lands on a floor ("OnTriggerEnter",
// "OnCollisionEnter", "OnCollisionStay", then "OnCollisionExit" when it leaves), with the
// collision values and contact points seen from the receiver's side; ignored pairs; and the
// 2D collision message.

#include "tests/managed/engine/PhysicsApiTestSupport.h"

#include "Runtime/Mono/ScriptingAPI.h"

#include <algorithm>

namespace PhysicsMessageApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;
using namespace PhysicsApiScripts;

int CountEvents(const std::string& text)
{
    return static_cast<int>(std::count(Events().begin(), Events().end(), text));
}

size_t FirstEvent(const std::string& text)
{
    return static_cast<size_t>(std::find(Events().begin(), Events().end(), text) - Events().begin());
}

TEST_F(PhysicsApiTest, PushedJointBreaksAndTheBodyLandsWithContactPointsOnTheFloor)
{
    // Floor top at y 0.5; a thin trigger at y 1; the payload (1 m cube, bottom at 2.5) hangs
    // by a fixed joint from a kinematic anchor 1 m above it.
    MakeBox("Floor", Vector3(0, 0, 0), Vector3(10, 1, 10));
    BoxCollider* gate = MakeBox("Gate", Vector3(0, 1.0F, 0), Vector3(4, 0.2F, 4));
    gate->set_isTrigger(true);
    GameObject* anchor = Make("Anchor", Vector3(0, 5, 0));
    anchor->AddComponent<BoxCollider>();
    auto* anchorBody = anchor->AddComponent<Rigidbody>();
    anchorBody->set_isKinematic(true);

    GameObject* payload = Make("Payload", Vector3(0, 3, 0));
    payload->AddComponent<BoxCollider>();
    auto* body = payload->AddComponent<Rigidbody>();
    auto* joint = payload->AddComponent<FixedJoint>();
    joint->set_connectedBody(anchorBody);
    joint->set_breakForce(60.0F);
    EXPECT_EQ(Physics::kInfinity, joint->get_breakTorque());
    auto* breaker = payload->AddComponent<Breaker>();

    // Held: gravity alone (about 10 N) is far below the break force.
    for (int i = 0; i < 10; ++i)
        RunPhysicsFrame();
    EXPECT_TRUE(Events().empty());
    EXPECT_NEAR(3.0F, body->get_position().y, 0.05F);
    EXPECT_FALSE(IsNull(joint));

    breaker->m_Push = Vector3(0, -400, 0);
    for (int i = 0; i < 200 && CountEvents("OnCollisionStay") < 3; ++i)
        RunPhysicsFrame();

    // Broken once, then the joint component is gone.
    ASSERT_EQ(1, CountEvents("OnJointBreak")) << ::testing::PrintToString(Events());
    ASSERT_EQ(1U, BreakImpulses().size());
    EXPECT_GT(BreakImpulses()[0], 60.0F);
    EXPECT_TRUE(IsNull(joint));
    EXPECT_TRUE(breaker->m_Broken);

    // Order: break, trigger, landing, resting.
    const size_t broken = FirstEvent("OnJointBreak");
    const size_t gatePassed = FirstEvent("OnTriggerEnter Gate");
    const size_t landed = FirstEvent("OnCollisionEnter");
    const size_t resting = FirstEvent("OnCollisionStay");
    ASSERT_LT(landed, Events().size()) << ::testing::PrintToString(Events());
    EXPECT_LT(broken, gatePassed);
    EXPECT_LT(gatePassed, landed);
    EXPECT_LT(landed, resting);
    EXPECT_EQ(1, CountEvents("OnCollisionEnter"));
    EXPECT_EQ(0, CountEvents("OnCollisionExit"));

    const SeenCollision& enter = Collisions().front();
    ASSERT_EQ("OnCollisionEnter", enter.message);
    EXPECT_EQ("Floor", enter.otherName);
    EXPECT_FALSE(enter.otherHasBody);
    ASSERT_FALSE(enter.contacts.empty());
    for (size_t i = 0; i < enter.contacts.size(); ++i)
    {
        const ContactPoint& point = enter.contacts[i];
        EXPECT_NEAR(0.5F, point.get_point().y, 0.1F) << i;
        EXPECT_LE(std::abs(point.get_point().x), 0.55F) << i;
        EXPECT_LE(std::abs(point.get_point().z), 0.55F) << i;
        // Away from the floor, towards the receiver.
        EXPECT_NEAR(1.0F, point.get_normal().y, 1e-3F) << i;
        EXPECT_EQ("Payload", enter.thisNames[i]);
        EXPECT_EQ("Floor", enter.otherNames[i]);
    }
    EXPECT_NEAR(1.0F, body->get_position().y, 0.1F);

    // Thrown up, it leaves the floor.
    Events().clear();
    Collisions().clear();
    breaker->m_Broken = true;
    body->set_velocity(Vector3(0, 8, 0));
    for (int i = 0; i < 20 && CountEvents("OnCollisionExit") == 0; ++i)
        RunPhysicsFrame();
    EXPECT_EQ(1, CountEvents("OnCollisionExit")) << ::testing::PrintToString(Events());
    ASSERT_FALSE(Collisions().empty());
    EXPECT_EQ("Floor", Collisions().back().otherName);
    // Seen from the rising payload, the floor moves down.
    EXPECT_LT(Collisions().back().relativeVelocity.y, -5.0F);
}

TEST_F(PhysicsApiTest, CollisionValueComputesTransformAndGameObjectFromBodyOrCollider)
{
    GameObject* cart = Make("Cart", Vector3(0, 90, 0));
    auto* cartBody = cart->AddComponent<Rigidbody>();
    GameObject* wheel = Make("Wheel", Vector3(0, 89, 0));
    wheel->get_transform()->SetParent(cart->get_transform());
    auto* wheelCollider = wheel->AddComponent<SphereCollider>();

    auto* withBody = Managed::New<Collision>();
    withBody->m_Rigidbody = cartBody;
    withBody->m_Collider = wheelCollider;
    EXPECT_TRUE(Object::op_Equality(withBody->get_transform(), cart->get_transform()));
    EXPECT_TRUE(Object::op_Equality(withBody->get_gameObject(), cart));

    auto* colliderOnly = Managed::New<Collision>();
    colliderOnly->m_Collider = wheelCollider;
    EXPECT_TRUE(Object::op_Equality(colliderOnly->get_transform(), wheel->get_transform()));
    EXPECT_TRUE(Object::op_Equality(colliderOnly->get_gameObject(), wheel));

    auto* empty = Managed::New<Collision>();
    const std::string nullReference =
        "System.NullReferenceException: Object reference not set to an instance of an object";
    EXPECT_EQ(nullReference, RaisedBy([&] { empty->get_transform(); }));
    EXPECT_EQ(nullReference, RaisedBy([&] { empty->get_gameObject(); }));
    EXPECT_EQ(nullReference, RaisedBy([&] { empty->GetEnumerator(); }));
}

TEST_F(PhysicsApiTest, IgnoredPairsPassThroughUntilRestored)
{
    BoxCollider* floor = MakeBox("Floor", Vector3(0, 100, 0), Vector3(10, 1, 10));
    struct Drop
    {
        const char* name;
        bool restore;
        float x;
    };
    const Drop drops[] = {{"Ghost", false, -2.0F}, {"Restored", true, 2.0F}};
    Rigidbody* bodies[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* ball = Make(drops[i].name, Vector3(drops[i].x, 102, 0));
        auto* collider = ball->AddComponent<SphereCollider>();
        bodies[i] = ball->AddComponent<Rigidbody>();
        Physics::IgnoreCollision(collider, floor);
        if (drops[i].restore)
            Physics::IgnoreCollision(collider, floor, false);
    }
    for (int i = 0; i < 60; ++i)
        RunPhysicsFrame();
    EXPECT_LT(bodies[0]->get_position().y, 99.0F);
    EXPECT_NEAR(101.0F, bodies[1]->get_position().y, 0.1F);
}

TEST_F(PhysicsApiTest, ScriptReceivesTheTwoDimensionalCollisionFromTheFallersSide)
{
    GameObject* ground = Make("Ground2D", Vector3(0, 200, 0));
    ground->AddComponent(Managed::NewString("BoxCollider2D"));
    GameObject* faller = Make("Faller2D", Vector3(0, 202, 0));
    faller->AddComponent(Managed::NewString("BoxCollider2D"));
    faller->AddComponent(Managed::NewString("Rigidbody2D"));
    faller->AddComponent<Watcher2D>();
    for (int i = 0; i < 100 && Events().empty(); ++i)
        RunPhysicsFrame();
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ("OnCollisionEnter2D Ground2D points 2 up Ground2D/Faller2D up Ground2D/Faller2D", Events().front());
}
} // namespace PhysicsMessageApiTests
