// Trigger and joint-break reports: who receives the trigger messages of a body's child,
// the joint-break message, and the destruction of broken joints.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace
{
class ReportTest : public PhysicsTest
{
protected:
    // A kit joint between a body and the world that breaks at the first pull, owned by a
    // recorder component standing in for the joint component.
    KitJoint* BreakableJoint(Rigidbody& body, ContactRecorder& owner)
    {
        Kit::D6JointDesc description;
        description.actor[0] = body.GetActor();
        description.xMotion = description.yMotion = description.zMotion = Kit::D6Motion::Locked;
        description.localAnchor[0] = KitVec3(0.0F, 0.5F, 0.0F);
        description.localAnchor[1] = body.GetActor()->GetGlobalPose().Transform(description.localAnchor[0]);
        description.maxForce = 0.01F;
        description.maxTorque = 0.01F;
        description.userData = &owner;
        return MainScene().CreateJoint(description);
    }
};

// The trigger sits on a child of a moving body: the trigger's game object and the body's
// both hear about the ball entering.
TEST_F(ReportTest, TriggerOnABodysChildReachesBothGameObjects)
{
    Zozez::GameObject* cart = MakeCrate(Vector3f(0.0F, 0.0F, 0.0F));
    Rigidbody* cartBody = cart->QueryComponent<Rigidbody>();
    cartBody->SetUseGravity(false);
    Zozez::GameObject* sensor = MakeChild("sensor", *cart, Vector3f(0.0F, 0.0F, 3.0F));
    BoxCollider* zone = Add<BoxCollider>(*sensor);
    zone->SetIsTrigger(true);
    ASSERT_EQ(zone->GetRigidbody(), cartBody);
    Add<ContactRecorder>(*cart);
    Add<ContactRecorder>(*sensor);

    Zozez::GameObject* ball = MakeObject("ball", Vector3f(0.0F, 0.0F, 6.0F));
    Add<SphereCollider>(*ball);
    Add<ContactRecorder>(*ball);
    cartBody->SetVelocity(Vector3f(0.0F, 0.0F, 5.0F));
    Step(30);

    for (Zozez::GameObject* receiver : {cart, sensor, ball})
    {
        const std::vector<std::string> names = MessagesFor(*receiver);
        ASSERT_FALSE(names.empty()) << receiver->GetName();
        EXPECT_EQ(names.front(), "OnTriggerEnter") << receiver->GetName();
    }
    // The trigger's side hears of the ball's collider, the ball of the trigger.
    for (const RecordedMessage& m : ContactRecorder::Log())
    {
        if (m.receiver == ball->GetInstanceID())
            EXPECT_EQ(m.otherCollider, zone);
        else
            EXPECT_EQ(m.otherCollider, ball->QueryComponent<Collider>());
    }
}

// A body of two colliders lands on its second one: the floor's collision value names the
// body's first collider as the other one, while its contact points name the two that touch.
TEST_F(ReportTest, ContactPointsNameTheCollidersThatTouch)
{
    Zozez::GameObject* floor = MakeObject("floor", Vector3f(0.0F, -0.5F, 0.0F));
    BoxCollider* ground = Add<BoxCollider>(*floor);
    ground->SetSize(Vector3f(20.0F, 1.0F, 20.0F));
    Add<ContactRecorder>(*floor);

    Zozez::GameObject* lamp = MakeCrate(Vector3f(0.0F, 2.5F, 0.0F), Vector3f(0.2F, 0.2F, 0.2F));
    BoxCollider* top = lamp->QueryComponent<BoxCollider>();
    SphereCollider* foot = Add<SphereCollider>(*MakeChild("foot", *lamp, Vector3f(0.0F, -2.0F, 0.0F)));
    foot->SetRadius(0.3F);
    ASSERT_EQ(foot->GetRigidbody(), lamp->QueryComponent<Rigidbody>());
    Step(20);

    const RecordedMessage* enter = nullptr;
    for (const RecordedMessage& m : ContactRecorder::Log())
        if (m.message == "OnCollisionEnter" && m.receiver == floor->GetInstanceID() && enter == nullptr)
            enter = &m;
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->collision.otherCollider, top);
    ASSERT_FALSE(enter->collision.contacts.empty());
    for (const CollisionContact& contact : enter->collision.contacts)
    {
        EXPECT_EQ(contact.thisCollider, ground);
        EXPECT_EQ(contact.otherCollider, foot);
    }
}

TEST_F(ReportTest, BrokenJointIsReportedAndItsComponentDestroyed)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f(0.0F, 5.0F, 0.0F));
    Zozez::GameObject* jointHolder = MakeObject("joint");
    ContactRecorder* joint = Add<ContactRecorder>(*jointHolder);
    const int32_t jointID = joint->GetInstanceID();
    ASSERT_NE(BreakableJoint(*crate->QueryComponent<Rigidbody>(), *joint), nullptr);

    Step(3);
    EXPECT_EQ(MessagesFor(*jointHolder), std::vector<std::string>{"OnJointBreak"});
    EXPECT_GT(ContactRecorder::Log()[0].jointBreakForce, 0.0F);
    EXPECT_EQ(Object::IDToPointer(jointID), nullptr);
    EXPECT_EQ(MainScene().GetNbJoints(), 0u);
    EXPECT_EQ(GetDisableImmediateDestruction(), 0);
}

// The handler asks for its game object to go (scripts cannot destroy at once here): the
// manager destroys the broken joint, the delayed call the rest, nothing twice.
TEST_F(ReportTest, JointWhoseHandlerDestroysItsGameObjectIsNotDestroyedTwice)
{
    Object* calls = Produce(kClassIDDelayedCallManager, 0, kMemManager, kCreateObjectDefault);
    SetManagerInContext(ManagerContext::kDelayedCallManager, calls);
    Zozez::GameObject* crate = MakeCrate(Vector3f(0.0F, 5.0F, 0.0F));
    Zozez::GameObject* jointHolder = MakeObject("joint");
    ContactRecorder* joint = Add<ContactRecorder>(*jointHolder);
    joint->onMessage = [](ContactRecorder& self, const std::string&) {
        DestroyObjectDelayed(self.GetGameObjectPtr(), 0.0F);
    };
    ASSERT_NE(BreakableJoint(*crate->QueryComponent<Rigidbody>(), *joint), nullptr);
    const int32_t jointID = joint->GetInstanceID();
    const int32_t holderID = jointHolder->GetInstanceID();
    LogCapture capture;
    Step(3);
    EXPECT_EQ(ContactRecorder::Log().size(), 1u);
    EXPECT_EQ(Object::IDToPointer(jointID), nullptr);
    ASSERT_NE(Object::IDToPointer(holderID), nullptr);
    GetDelayedCallManager().Update(DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(holderID), nullptr);
    EXPECT_FALSE(capture.Contains("Destroying object multiple times"));
    Object::UnregisterObject(calls);
}

// While reports go out, immediate destruction is refused; delayed destruction still works.
TEST_F(ReportTest, CollisionHandlersCannotDestroyImmediately)
{
    MakeGround();
    Zozez::GameObject* ball = MakeBall(Vector3f(0.0F, 0.6F, 0.0F));
    ContactRecorder* recorder = Add<ContactRecorder>(*ball);
    recorder->onMessage = [](ContactRecorder& self, const std::string&) {
        DestroyObjectHighLevel(self.GetGameObjectPtr(), true);
    };
    LogCapture capture;
    Step(20);
    EXPECT_NE(Object::IDToPointer(ball->GetInstanceID()), nullptr);
    EXPECT_TRUE(capture.Contains("Destroying GameObjects immediately is not permitted during physics trigger/contact"));
}
} // namespace

// A pair's points reach both receivers in the kit's order, mirrored for side B; a shape the
// kit no longer has gives null colliders.
TEST(ContactRecording, PointsKeepTheKitsOrderOnBothSides)
{
    KitContactPoint kitPoints[3];
    for (int i = 0; i < 3; ++i)
    {
        kitPoints[i].point = KitVec3(static_cast<float>(i), 0.0F, 0.0F);
        kitPoints[i].normal = KitVec3(0.0F, 1.0F, static_cast<float>(i));
    }
    KitContactPair pair;
    pair.points = kitPoints;
    pair.pointCount = 3;
    pair.velocities[0] = KitVec3(0.0F, -2.0F, 0.0F);

    std::vector<ContactRecord> records;
    ContactMessage handler(records);
    handler.OnContactNotify(pair, Kit::kNotifyOnStartTouch);
    handler.OnContactNotify(KitContactPair(), Kit::kNotifyOnEndTouch);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].points, nullptr);

    for (uint8_t side : {uint8_t(0), uint8_t(1)})
    {
        records[0].receiverSide = side;
        Collision collision;
        ConvertContactRecord(records[0], collision);
        const float sign = side == 0 ? 1.0F : -1.0F;
        EXPECT_EQ(collision.relativeVelocity, Vector3f(0.0F, 2.0F * sign, 0.0F)) << int(side);
        ASSERT_EQ(collision.contacts.size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            const CollisionContact& contact = collision.contacts[static_cast<size_t>(i)];
            EXPECT_EQ(contact.point, Vector3f(static_cast<float>(i), 0.0F, 0.0F)) << int(side) << " " << i;
            EXPECT_EQ(contact.normal, Vector3f(0.0F, 1.0F, static_cast<float>(i)) * sign) << int(side) << " " << i;
            EXPECT_EQ(contact.thisCollider, nullptr);
            EXPECT_EQ(contact.otherCollider, nullptr);
        }
    }
    for (ContactRecord& record : records)
        FreeContactPoints(record);
    EXPECT_EQ(records[0].points, nullptr);

    // The next step's points take the nodes handed back, written anew in the kit's order.
    records.clear();
    kitPoints[0].point = KitVec3(7.0F, 0.0F, 0.0F);
    const long long before = CountedAllocations();
    handler.OnContactNotify(pair, Kit::kNotifyOnTouch);
    EXPECT_EQ(CountedAllocations() - before, 0);
    ASSERT_EQ(records.size(), 1u);
    Collision again;
    ConvertContactRecord(records[0], again);
    ASSERT_EQ(again.contacts.size(), 3u);
    EXPECT_EQ(again.contacts[0].point, Vector3f(7.0F, 0.0F, 0.0F));
    EXPECT_EQ(again.contacts[2].point, Vector3f(2.0F, 0.0F, 0.0F));
    FreeContactPoints(records[0]);
}
