// Character controllers: the kit capsule they drive, moves with their hits and flags,
// and the transform they follow and write back.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Physics/CharacterController.h"
#include "platform/physicskit/CapsuleController.h"
#include "tests/support/LogCapture.h"

#include <cmath>

namespace
{
class CharacterControllerTest : public PhysicsTest
{
protected:
    CharacterController* Walker(const Vector3f& position)
    {
        Zozez::GameObject* object = MakeObject("walker", position);
        CharacterController* controller = Add<CharacterController>(*object);
        EXPECT_NE(controller->GetKitController(), nullptr);
        // Added without local bounds it fits a radius of 0.5; these walkers are slimmer.
        controller->SetRadius(0.3F);
        return controller;
    }
};

TEST_F(CharacterControllerTest, SlopeLimitReachesTheKitAsAClampedCosine)
{
    struct Case
    {
        float degrees;
        float expected;
    };
    for (const Case& c : {Case{45.0F, 0.70710678F}, Case{0.0F, 1.0F}, Case{90.0F, 0.0F}, Case{135.0F, 0.0F}})
        EXPECT_NEAR(CharacterController::KitSlopeLimit(c.degrees), c.expected, 1e-6F) << c.degrees;
}

TEST_F(CharacterControllerTest, TriggerRequestsAreRefused)
{
    CharacterController* controller = Walker(Vector3f(0.0F, 5.0F, 0.0F));
    LogCapture log;
    controller->SetIsTrigger(true);
    EXPECT_FALSE(controller->GetIsTrigger());
    EXPECT_EQ(log.Count("A Character Controller cannot be a trigger."), 1);
}

TEST_F(CharacterControllerTest, FallingMoveLandsResetsVerticalSpeedAndMovesTheTransform)
{
    MakeGround();
    CharacterController* controller = Walker(Vector3f(3.0F, 4.0F, 0.0F));
    controller->SetVerticalSpeed(-5.0F);
    const uint32_t flags = controller->Move(Vector3f(0.0F, -10.0F, 0.0F));
    EXPECT_NE(flags & 4u, 0u);
    EXPECT_EQ(controller->GetCollisionFlags(), flags);
    EXPECT_EQ(controller->GetVerticalSpeed(), 0.0F);
    const Vector3f position = TransformOf(controller->GetGameObject()).GetPosition();
    // Centre at half the height above the ground, plus at most the skin.
    EXPECT_NEAR(position.y, 1.0F, 0.1F);
    EXPECT_NEAR(position.x, 3.0F, 1e-4F);
}

TEST_F(CharacterControllerTest, ScriptMovesTeleportAndRotationsDoNot)
{
    CharacterController* controller = Walker(Vector3f(0.0F, 5.0F, 0.0F));
    Transform& transform = TransformOf(controller->GetGameObject());
    controller->SetVerticalSpeed(-3.0F);
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0.0F, 1.0F, 0.0F), 1.0F));
    EXPECT_EQ(controller->GetVerticalSpeed(), -3.0F);
    EXPECT_NEAR(controller->GetKitController()->GetPosition().y, 5.0, 1e-5);
    transform.SetPosition(Vector3f(1.0F, 8.0F, 2.0F));
    EXPECT_EQ(controller->GetVerticalSpeed(), 0.0F);
    EXPECT_NEAR(controller->GetKitController()->GetPosition().y, 8.0, 1e-5);
    EXPECT_NEAR(controller->GetKitController()->GetPosition().z, 2.0, 1e-5);
}

TEST_F(CharacterControllerTest, TouchedShapesReachTheGameObjectAfterTheMove)
{
    Zozez::GameObject* wall = MakeObject("wall", Vector3f(3.0F, 1.0F, 0.0F));
    BoxCollider* wallCollider = Add<BoxCollider>(*wall);
    CharacterController* controller = Walker(Vector3f(0.0F, 1.0F, 0.0F));
    Add<ContactRecorder>(controller->GetGameObject());
    const uint32_t flags = controller->Move(Vector3f(5.0F, 0.0F, 0.0F));
    EXPECT_NE(flags & 1u, 0u);
    ASSERT_FALSE(ContactRecorder::Log().empty());
    EXPECT_EQ(ContactRecorder::Log()[0].message, "OnControllerColliderHit");
    EXPECT_EQ(ContactRecorder::Log()[0].otherCollider, wallCollider);
    // Stopped by the wall: the capsule's side rests against its face at x = 2.5.
    EXPECT_NEAR(TransformOf(controller->GetGameObject()).GetPosition().x, 2.5F - 0.3F, 0.1F);
}

// A hit handler that takes the controller away (here by disabling it) ends the move: its
// flags come back, and the transform stays where it was.
TEST_F(CharacterControllerTest, HandlerThatDropsTheControllerEndsTheMove)
{
    Add<BoxCollider>(*MakeObject("wall", Vector3f(3.0F, 1.0F, 0.0F)));
    CharacterController* controller = Walker(Vector3f(0.0F, 1.0F, 0.0F));
    ContactRecorder* recorder = Add<ContactRecorder>(controller->GetGameObject());
    recorder->onMessage = [](ContactRecorder& self, const std::string&) {
        self.GetGameObject().QueryComponent<CharacterController>()->SetEnabled(false);
    };
    const uint32_t flags = controller->Move(Vector3f(5.0F, 0.0F, 0.0F));
    EXPECT_NE(flags & 1u, 0u);
    EXPECT_EQ(controller->GetKitController(), nullptr);
    EXPECT_EQ(ContactRecorder::Log().size(), 1u);
    EXPECT_EQ(TransformOf(controller->GetGameObject()).GetPosition(), Vector3f(0.0F, 1.0F, 0.0F));
}

// The write-back of a move switches the controllers' transform message off for the whole
// class: no controller follows it, not even one on a child whose transform it carries along.
TEST_F(CharacterControllerTest, NoControllerFollowsTheTransformAMoveWrites)
{
    CharacterController* controller = Walker(Vector3f(0.0F, 1.0F, 0.0F));
    Zozez::GameObject* rider = MakeChild("rider", controller->GetGameObject(), Vector3f(0.0F, 5.0F, 0.0F));
    CharacterController* riding = Add<CharacterController>(*rider);
    ContactRecorder* listener = Add<ContactRecorder>(controller->GetGameObject());
    const MessageRegistry& registry = GetMessageRegistry();
    std::vector<bool> controllersReceive;
    listener->onTransformChanged = [&](ContactRecorder&) {
        controllersReceive.push_back(registry.CanReceive(kClassIDCharacterController, kOnTransformChanged.messageID));
    };
    controller->Move(Vector3f(3.0F, 0.0F, 0.0F));
    listener->onTransformChanged = nullptr;
    ASSERT_EQ(controllersReceive.size(), 1u);
    EXPECT_FALSE(controllersReceive[0]);
    EXPECT_TRUE(registry.CanReceive(kClassIDCharacterController, kOnTransformChanged.messageID));
    EXPECT_NEAR(TransformOf(controller->GetGameObject()).GetPosition().x, 3.0F, 1e-3F);
    EXPECT_NEAR(TransformOf(*rider).GetPosition().x, 3.0F, 1e-3F);
    EXPECT_NEAR(riding->GetKitController()->GetPosition().x, 0.0, 1e-5);
    // A move from elsewhere reaches both again.
    TransformOf(controller->GetGameObject()).SetPosition(Vector3f(-2.0F, 1.0F, 0.0F));
    EXPECT_NEAR(riding->GetKitController()->GetPosition().x, -2.0, 1e-5);
}

TEST_F(CharacterControllerTest, ScaleChangesTheCapsule)
{
    CharacterController* controller = Walker(Vector3f(0.0F, 5.0F, 0.0F));
    TransformOf(controller->GetGameObject()).SetLocalScale(Vector3f(2.0F, 3.0F, 1.0F));
    EXPECT_FLOAT_EQ(controller->GetKitController()->GetRadius(), 0.6F);
    // Height 2 x 3 minus both caps of radius 0.6.
    EXPECT_FLOAT_EQ(controller->GetKitController()->GetHeight(), 6.0F - 1.2F);
}
} // namespace
