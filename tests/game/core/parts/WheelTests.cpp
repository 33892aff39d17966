// Wheels with real physics: a free wheel rolls, turns its visual and sets its rolling loop
// from its speed; motor wheels switched one by one drive a car up
// a slope that a free car rolls back down, ramping up over a second and no faster than
// their top speed; a powered wheel switched on ramps its drive, pushes the body under it back
// with its shaped drive and plays its spin sounds on the spin surface; the engines of other groups are untouched by a
// group's power, an engine runs only held inside another part and each engine type loops
// its own clip.

#include "tests/game/FieldOf.h"
#include "tests/game/core/parts/PartTestSupport.h"

#include "tests/game/core/contraption/AchievementTestSupport.h"
#include "tests/game/screens/ShippedData.h"

#include "game/core/parts/LinkParts.h"
#include "game/core/parts/MotorWheelPart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PoweredWheelPart.h"
#include "game/core/parts/ShakingPart.h"
#include "game/core/parts/WheelPart.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "game/services/AchievementManager.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Collision.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

namespace WheelTests
{
using ZozezEngine::Vector3;

class WheelTest : public PartFamilyTest
{
protected:
    // A car of three frames with the central part on top and a wheel of the class under
    // each end; with motors, a link part at the middle of the frame row holds an engine.
    template <class W> Contraption* Car(Vector3 at, bool withEngine)
    {
        Contraption* car = MakeContraption("car");
        car->get_transform()->set_position(at);
        for (int32_t x = 0; x < 3; ++x)
        {
            ContraptionPart* frame = x == 1 && withEngine ? Family<LinkPart>(39, 1) : Part(5);
            frame->weight = 1.0F;
            car->PlacePart(x, 1, frame, false);
        }
        car->PlacePart(1, 2, Part(10), false);
        if (withEngine)
        {
            ShakingPart* engine = Family<ShakingPart>(16, 2, {"shaker"});
            engine->power = 6.0F;
            engine->weight = 1.0F;
            car->PlacePart(1, 1, engine, false);
        }
        for (int32_t x : {0, 2})
        {
            W* wheel = Wheel<W>(std::is_same_v<W, WheelPart>          ? 7
                                : std::is_same_v<W, PoweredWheelPart> ? ContraptionPart::kTypePoweredWheel
                                                                      : 27,
                                std::is_same_v<W, WheelPart>);
            if constexpr (!std::is_same_v<W, WheelPart>)
                wheel->forceFactor = 30.0F;
            car->PlacePart(x, 0, wheel, false);
        }
        return car;
    }

    template <class W> W* WheelAt(Contraption* car, int32_t x)
    {
        return car->FindPartAt(x, 0)->get_gameObject()->GetComponent<W>();
    }

    // A running car of powered wheels with a switch in their group, one frame after the run
    // starts: the car, its first wheel and the switch.
    struct PoweredCar
    {
        Contraption* car;
        PoweredWheelPart* wheel;
        SwitchPart* flip;
    };
    PoweredCar RunPoweredCar(float height)
    {
        Contraption* built = Car<PoweredWheelPart>(Vector3(0.0F, height, 0.0F), true);
        built->PlacePart(2, 2, Family<SwitchPart>(37, 2, {"on", "off"}), false);
        Contraption* car = Run(built);
        Frames(1, 0.02);
        return {car, WheelAt<PoweredWheelPart>(car, 0), At<SwitchPart>(car, 2, 2)};
    }
};

TEST_F(WheelTest, AFreeWheelRollsDownTurningItsVisualWithItsLoopFollowingTheSpeed)
{
    Slippery(MakeGround(Vector3(0.0F, -2.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), -15.0F), 0.1F);
    Contraption* car = Run(Car<WheelPart>(Vector3(-6.0F, 1.2F, 0.0F), false));
    auto* wheel = WheelAt<WheelPart>(car, 0);
    ASSERT_NE(nullptr, wheel);
    const Vector3 start = car->get_CentralPart()->get_transform()->get_position();
    Frames(120, 0.02);
    EXPECT_GT(car->get_CentralPart()->get_transform()->get_position().x - start.x, 2.0F) << "down the slope";
    EXPECT_TRUE(wheel->grounded);
    EXPECT_GT(wheel->speed, 1.0F) << "rolling forwards along the ground";
    EXPECT_NEAR(6.2831855F * 0.5F, wheel->circumference, 1e-5F);
    EXPECT_NE(0.0F, wheel->spinAngle);
    ASSERT_NE(nullptr, wheel->get_RollSound());
    EXPECT_NEAR((std::fabs(wheel->speed) - 1.0F) * 0.2F, wheel->get_RollSound()->get_volume(), 1e-4F);

    // Lifted off the ground the speed decays by 2 % per physics step and the loop falls silent.
    car->Freeze();
    for (ContraptionPart* part : *car->get_Parts())
        part->get_transform()->set_position(part->get_transform()->get_position() + Vector3(0.0F, 30.0F, 0.0F));
    car->Unfreeze();
    wheel->StepGround();
    const float airborne = wheel->speed;
    wheel->StepGround();
    EXPECT_FALSE(wheel->grounded);
    EXPECT_NEAR(airborne * 0.98F, wheel->speed, 1e-5F);
    wheel->UpdateSound();
    EXPECT_EQ(0.0F, wheel->get_RollSound()->get_volume());
}

TEST_F(WheelTest, TheWheelVisualTurnsBySpeedOverCircumferenceAndTheWobbleRocksWithTwiceTheSpin)
{
    Contraption* car = Run(Car<WheelPart>(Vector3(0.0F, 10.0F, 0.0F), false));
    Frames(1, 0.02);
    auto* wheel = WheelAt<WheelPart>(car, 0);
    ASSERT_NE(nullptr, wheel);
    AddChild(wheel, PartNames::kWobbleVisual);
    wheel->SetUp();
    ASSERT_NE(nullptr, wheel->wobbleVisual);
    ASSERT_EQ(wheel->wheelVisual, wheel->hub) << "the hub is the wheel visual when there is one";

    // The part stands turned by 30 degrees: the visuals take that back out.
    wheel->get_transform()->set_rotation(WheelPart::TurnZ(30.0F));
    const float e = WheelPart::WorldAngleZ(wheel->get_transform());
    ASSERT_NEAR(30.0F, e, 1e-3F);
    wheel->speed = 2.0F;
    wheel->spinAngle = 10.0F;
    const float dt = ZozezEngine::Time::get_deltaTime();
    ASSERT_GT(dt, 0.0F);
    wheel->Update();
    const float spin = 10.0F + 2.0F * -360.0F / (6.2831855F * 0.5F) * dt;
    EXPECT_NEAR(spin, wheel->spinAngle, 1e-3F);
    EXPECT_EQ(2.0F, wheel->speed) << "a measured speed is kept until the next ground hit";
    EXPECT_LT(ZozezEngine::Quaternion::Angle(WheelPart::TurnZ(spin - e), wheel->wheelVisual->get_localRotation()),
              0.05F);
    const float rock = 8.0F * std::sin(2.0F * spin * 0.017453292F) - e;
    EXPECT_LT(ZozezEngine::Quaternion::Angle(WheelPart::TurnZ(rock), wheel->wobbleVisual->get_localRotation()), 0.05F);
}

// Without a turning visual the rocking one is the hub: its sphere gives the radius.
TEST_F(WheelTest, AWheelWithoutATurningVisualMeasuresItsRockingVisual)
{
    ZozezEngine::GameObject* object = InactivePartObject({PartNames::kWobbleVisual});
    object->get_transform()->GetChild(0)->get_gameObject()->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.75F);
    auto* wheel = object->AddComponent<WheelPart>();
    wheel->partType = 7;
    object->SetActive(true);
    wheel->SetUp();
    EXPECT_EQ(nullptr, wheel->wheelVisual);
    ASSERT_NE(nullptr, wheel->wobbleVisual);
    EXPECT_EQ(wheel->wobbleVisual, wheel->hub);
    EXPECT_FLOAT_EQ(0.75F, wheel->radius);
    EXPECT_FLOAT_EQ(0.75F * 6.2831855F, wheel->circumference);
}

TEST_F(WheelTest, TheRollingSpeedIsMeasuredAgainstTheBodyUnderTheWheelUnlessItIsGround)
{
    // A body moving at 3 along x just under the hub, the wheel moving at 5: a platform gives
    // 2, the same body on the ground layer counts as still ground and gives 5, and so does a
    // body whose collider sits on a child of it (the hit object has no body of its own).
    struct Case
    {
        bool groundLayer;
        bool colliderOnChild;
        float expected;
    };
    for (const Case& c : {Case{false, false, 2.0F}, Case{true, false, 5.0F}, Case{false, true, 5.0F}})
    {
        SCOPED_TRACE(testing::Message() << "ground layer " << c.groundLayer << ", on a child " << c.colliderOnChild);
        const float x = c.groundLayer ? 20.0F : c.colliderOnChild ? 40.0F : 0.0F;
        Contraption* car = Run(Car<WheelPart>(Vector3(x, 10.0F, 0.0F), false));
        Frames(1, 0.02); // the wheel's start message finds its hub
        auto* wheel = WheelAt<WheelPart>(car, 0);
        ASSERT_NE(nullptr, wheel);
        ASSERT_NE(nullptr, wheel->wheelVisual);
        const Vector3 hub = wheel->wheelVisual->get_position();
        ZozezEngine::GameObject* platform = Make("platform");
        if (c.groundLayer)
            platform->set_layer(ContraptionTests::kGroundLayer);
        platform->get_transform()->set_position(Vector3(hub.x, hub.y - 0.65F, 0.0F));
        ZozezEngine::GameObject* shape = c.colliderOnChild ? AddChild(platform->get_transform(), "shape") : platform;
        shape->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(2.0F, 0.2F, 2.0F));
        auto* body = platform->AddComponent<ZozezEngine::Rigidbody>();
        body->set_useGravity(false);
        body->set_velocity(Vector3(3.0F, 0.0F, 0.0F));

        wheel->contactDirection = Vector3(0.0F, -1.0F, 0.0F);
        wheel->StepGround();
        ASSERT_TRUE(wheel->grounded);
        EXPECT_EQ(0.0F, wheel->speed) << "measured again on the next frame";
        wheel->get_Body()->set_velocity(Vector3(5.0F, 0.0F, 0.0F));
        EXPECT_NEAR(c.expected, wheel->SpeedAlong(Vector3(1.0F, 0.0F, 0.0F)), 1e-4F);
    }
}

// While the player builds, a wheel neither looks for the ground nor turns its visual.
TEST_F(WheelTest, ABuiltWheelDoesNothingUntilItsContraptionRuns)
{
    Contraption* built = Car<WheelPart>(Vector3(0.0F, 10.0F, 0.0F), false);
    auto* wheel = WheelAt<WheelPart>(built, 0);
    ASSERT_NE(nullptr, wheel);
    wheel->contactDirection = Vector3(0.0F, -1.0F, 0.0F);
    wheel->speed = 2.0F;
    wheel->rollDirection = Vector3(1.0F, 0.0F, 0.0F);
    Frames(3, 0.02);
    ASSERT_NE(nullptr, wheel->wheelVisual) << "its start has run";
    const ZozezEngine::Quaternion look = wheel->wheelVisual->get_localRotation();
    wheel->StepGround();
    wheel->Update();
    EXPECT_EQ(Vector3(), wheel->hubPosition);
    EXPECT_EQ(2.0F, wheel->speed);
    EXPECT_EQ(0.0F, wheel->spinAngle);
    EXPECT_LT(ZozezEngine::Quaternion::Angle(look, wheel->wheelVisual->get_localRotation()), 1e-3F);
}

// The ground ray passes over the wheel's own collider child: a wheel whose ray meets only that
// collider is off the ground and coasts; the same collider met as any other is ground.
TEST_F(WheelTest, TheGroundRayMeetingOnlyTheWheelsOwnColliderLeavesItCoasting)
{
    Contraption* car = Run(Car<WheelPart>(Vector3(0.0F, 10.0F, 0.0F), false));
    Frames(1, 0.02);
    auto* wheel = WheelAt<WheelPart>(car, 0);
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, wheel->wheelVisual);
    const Vector3 hub = wheel->wheelVisual->get_position();
    ZozezEngine::GameObject* own = AddChild(wheel, PartNames::kOwnCollider);
    own->get_transform()->set_position(Vector3(hub.x, hub.y - 0.55F, hub.z));
    own->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.4F, 0.04F, 0.4F));
    wheel->SetUp();
    ASSERT_EQ(own->GetComponent<ZozezEngine::Collider>(), wheel->ownCollider);

    wheel->contactDirection = Vector3(0.0F, -1.0F, 0.0F);
    wheel->grounded = true;
    wheel->speed = 4.0F;
    wheel->StepGround();
    EXPECT_FALSE(wheel->grounded);
    EXPECT_NEAR(4.0F * 0.98F, wheel->speed, 1e-5F);

    wheel->ownCollider = nullptr;
    wheel->StepGround();
    EXPECT_TRUE(wheel->grounded) << "the ray reaches the collider";
    EXPECT_EQ(0.0F, wheel->speed);
}

// Both wheel kinds' frames leave out the part base's per-frame work: a surface's material left
// on the part's collider stays, where that work would put the part's own material back.
TEST_F(WheelTest, AWheelsFrameLeavesASurfacesMaterialOnItsCollider)
{
    RunGameFrame(0.2); // the last surface contact (none) is long past
    for (const bool powered : {false, true})
    {
        SCOPED_TRACE(powered ? "powered wheel" : "free wheel");
        ZozezEngine::GameObject* object = InactivePartObject({PartNames::kWheelVisual});
        // The free wheel measures the hub's sphere, the powered one its own.
        for (ZozezEngine::GameObject* round : {object, object->get_transform()->GetChild(0)->get_gameObject()})
            round->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.5F);
        ExpectItsFrameKeepsATouchedMaterial(
            object,
            [object, powered]
            {
                ContraptionPart* wheel = powered
                                             ? static_cast<ContraptionPart*>(object->AddComponent<PoweredWheelPart>())
                                             : object->AddComponent<WheelPart>();
                wheel->partType = powered ? ContraptionPart::kTypePoweredWheel : 7;
            });
    }
}

TEST_F(WheelTest, TheRollingLoopIsSilentUpToSpeedOneOnTheGroundAndEachWheelTypeHasItsOwn)
{
    m_PartSounds->rollingMotor = LoopPrefab("rolling motor");
    ZozezEngine::AudioSource* small = m_PartSounds->rollingSmall;
    ZozezEngine::AudioSource* large = m_PartSounds->rollingLarge;
    ZozezEngine::AudioSource* motor = m_PartSounds->rollingMotor;
    struct Case
    {
        int32_t type;
        float speed;
        bool grounded;
        ZozezEngine::AudioSource* clip; // null: no loop
        float volume;
    };
    const Case cases[] = {
        {7, 0.5F, true, nullptr, 0.0F}, {7, 1.0F, true, nullptr, 0.0F},  {7, -1.0F, true, nullptr, 0.0F},
        {7, 3.0F, true, small, 0.4F},   {38, -2.0F, true, small, 0.2F},  {19, 6.0F, true, large, 1.0F},
        {27, 1.5F, true, motor, 0.1F},  {7, 3.0F, false, nullptr, 0.0F}, {5, 3.0F, true, nullptr, 0.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.speed << " " << c.grounded);
        auto* wheel = Wheel<WheelPart>(c.type, true);
        wheel->speed = c.speed;
        wheel->grounded = c.grounded;
        wheel->UpdateSound();
        ZozezEngine::AudioSource* loop = wheel->get_RollSound();
        ASSERT_EQ(c.clip != nullptr, loop != nullptr);
        if (loop != nullptr)
        {
            EXPECT_EQ(c.clip->get_clip(), loop->get_clip());
            EXPECT_NEAR(c.volume, loop->get_volume(), 1e-5F);
        }
    }
}

TEST_F(WheelTest, TheContactDirectionAimsAtTheFirstContactOffTheWheelsOwnCollider)
{
    ZozezEngine::Collider* own = Make("own")->AddComponent<ZozezEngine::BoxCollider>();
    ZozezEngine::Collider* ground = Make("ground")->AddComponent<ZozezEngine::BoxCollider>();
    auto contactsOf = [](std::initializer_list<std::pair<ZozezEngine::Collider*, Vector3>> points)
    {
        auto* collision = Managed::New<ZozezEngine::Collision>();
        collision->m_Contacts = Managed::Array<ZozezEngine::ContactPoint>::New(static_cast<int32_t>(points.size()));
        int32_t i = 0;
        for (const auto& [collider, at] : points)
        {
            (*collision->m_Contacts)[i].m_OtherCollider = collider;
            (*collision->m_Contacts)[i++].m_Point = at;
        }
        return collision;
    };
    const Vector3 hub(1.0F, 1.0F, 0.0F);
    Vector3 direction(1.0F, 0.0F, 0.0F);
    // Contacts on the own collider are passed over; the first other one sets the direction.
    EXPECT_TRUE(WheelPart::ContactDirection(contactsOf({{own, Vector3(1.0F, 3.0F, 0.0F)},
                                                        {ground, Vector3(1.0F, -1.0F, 0.0F)},
                                                        {ground, Vector3(3.0F, 1.0F, 0.0F)}}),
                                            own, hub, direction));
    EXPECT_NEAR(0.0F, direction.x, 1e-6F);
    EXPECT_NEAR(-1.0F, direction.y, 1e-6F);
    // Only the own collider touching: the direction stays.
    EXPECT_FALSE(WheelPart::ContactDirection(contactsOf({{own, Vector3(1.0F, 3.0F, 0.0F)}}), own, hub, direction));
    EXPECT_NEAR(-1.0F, direction.y, 1e-6F);
    // A wheel without an own collider takes the first contact.
    EXPECT_TRUE(WheelPart::ContactDirection(contactsOf({{own, Vector3(1.0F, 3.0F, 0.0F)}}), nullptr, hub, direction));
    EXPECT_NEAR(1.0F, direction.y, 1e-6F);
}

// A wheel's contact does the part base's contact work too: resting on the ground layer it
// records the ground contact, then aims its ground ray at the contact.
TEST_F(WheelTest, AWheelsContactRecordsTheGroundAndAimsItsRay)
{
    auto* wheel = Wheel<WheelPart>(7, true);
    ZozezEngine::GameObject* ground = Make("ground");
    ground->set_layer(ContraptionTests::kGroundLayer);
    ground->AddComponent<ZozezEngine::BoxCollider>();
    RunGameFrame(0.2);
    ASSERT_GT(ZozezEngine::Time::get_time(), 0.0F);
    ZozezEngine::Collision* collision = Hit(ground, 0.0F);
    collision->m_Contacts = Managed::Array<ZozezEngine::ContactPoint>::New(1);
    (*collision->m_Contacts)[0].m_OtherCollider = ground->GetComponent<ZozezEngine::Collider>();
    (*collision->m_Contacts)[0].m_Point = wheel->hubPosition + Vector3(0.0F, -0.5F, 0.0F);
    wheel->OnCollisionStay(collision);
    EXPECT_FLOAT_EQ(ZozezEngine::Time::get_time(), FieldOf<float>(wheel, "lastGroundContactTime"));
    EXPECT_NEAR(-1.0F, wheel->contactDirection.y, 1e-5F);
}

TEST_F(WheelTest, MotorWheelsClimbTheSlopeAFreeCarRollsDown)
{
    // The slope rises to the right, the way the wheels drive.
    Slippery(MakeGround(Vector3(0.0F, -2.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 8.0F), 0.05F);
    Contraption* free = Run(Car<MotorWheelPart>(Vector3(-4.0F, 1.0F, 0.0F), true));
    const float freeStart = free->get_CentralPart()->get_transform()->get_position().x;
    Frames(100, 0.02);
    EXPECT_LT(free->get_CentralPart()->get_transform()->get_position().x, freeStart - 0.5F) << "rolls back down";
    ZozezEngine::Object::DestroyImmediate(free->get_gameObject());

    Contraption* car = Run(Car<MotorWheelPart>(Vector3(-4.0F, 1.0F, 0.0F), true));
    auto* left = WheelAt<MotorWheelPart>(car, 0);
    auto* right = WheelAt<MotorWheelPart>(car, 2);
    auto* engine = car->FindPartAt(1, 1)->get_EnclosedPart()->get_gameObject()->GetComponent<ShakingPart>();
    ASSERT_NE(nullptr, engine);
    EXPECT_FLOAT_EQ(car->GetPowerFactor(left) * 15.0F, left->maxSpeed);
    EXPECT_FLOAT_EQ(car->GetPowerFactor(left) * 30.0F, left->driveForce);
    Frames(10, 0.02);

    // A touch on a drive wheel switches that wheel alone; the engine's control switches the
    // powered devices of its group (the engine: wheels carry no power of their own).
    left->Activate();
    EXPECT_TRUE(left->motorOn);
    EXPECT_FALSE(right->motorOn);
    EXPECT_FALSE(engine->engineOn);
    right->Activate();
    EXPECT_TRUE(right->motorOn);
    engine->Activate();
    EXPECT_TRUE(engine->engineOn);
    EXPECT_TRUE(left->motorOn);
    engine->Activate();
    EXPECT_FALSE(engine->engineOn);
    EXPECT_TRUE(left->motorOn);
    EXPECT_TRUE(right->motorOn);

    const float start = car->get_CentralPart()->get_transform()->get_position().x;
    Frames(25, 0.02);
    EXPECT_NEAR(0.5F, left->rampTime, 0.03F);
    EXPECT_NEAR(std::pow(left->rampTime, 0.4F), left->drive, 1e-5F) << "the drive ramps with the 0.4th power";
    Frames(150, 0.02);
    EXPECT_FLOAT_EQ(1.0F, left->rampTime) << "capped at one second";
    EXPECT_GT(car->get_CentralPart()->get_transform()->get_position().x, start + 2.0F) << "up the slope to the right";
    for (MotorWheelPart* wheel : {left, right})
        EXPECT_LE(std::fabs(wheel->SpeedAlong(wheel->driveDirection)), wheel->maxSpeed * 1.05F);
    ASSERT_NE(nullptr, left->motorSound);
    EXPECT_FALSE(std::isnan(left->motorSound->get_pitch()));
}

// Without a top speed the pitch's ratio is infinite and clamps to the end of its sign; at a
// standstill it would be NaN, and the pitch stays as it was.
TEST_F(WheelTest, TheMotorLoopPitchFollowsTheSpeedAndClampsToAnEndWithoutATopSpeed)
{
    Slippery(MakeGround(Vector3(0.0F, -2.0F, 0.0F), Vector3(80.0F, 1.0F, 4.0F), 0.0F), 0.1F);
    Contraption* car = Run(Car<MotorWheelPart>(Vector3(0.0F, 0.0F, 0.0F), false));
    auto* wheel = WheelAt<MotorWheelPart>(car, 0);
    EXPECT_EQ(0.0F, wheel->maxSpeed) << "no power in the group";
    EXPECT_FALSE(wheel->CanBeEnabled());
    Frames(40, 0.02);
    ASSERT_TRUE(wheel->hasTouchedGround);
    for (ContraptionPart* part : *car->get_Parts())
        part->get_Body()->set_velocity(Vector3(6.0F, 0.0F, 0.0F));
    wheel->speed = 6.0F;
    wheel->UpdateSound();
    ASSERT_NE(nullptr, wheel->motorSound) << "above 1 unit per second after touching ground";
    EXPECT_FLOAT_EQ(1.0F, wheel->motorSound->get_pitch()) << "forwards: the top end";
    EXPECT_NEAR(5.0F * 0.15F, wheel->motorSound->get_volume(), 1e-5F);
    for (ContraptionPart* part : *car->get_Parts())
        part->get_Body()->set_velocity(-wheel->driveDirection * 6.0F);
    wheel->UpdateSound();
    EXPECT_FLOAT_EQ(0.1F, wheel->motorSound->get_pitch()) << "backwards: the bottom end";
    for (ContraptionPart* part : *car->get_Parts())
        part->get_Body()->set_velocity(Vector3());
    wheel->UpdateSound();
    EXPECT_FLOAT_EQ(0.1F, wheel->motorSound->get_pitch()) << "still: not NaN, left as it was";
    for (ContraptionPart* part : *car->get_Parts())
        part->get_Body()->set_velocity(wheel->driveDirection * 6.0F);
    wheel->maxSpeed = 15.0F;
    wheel->UpdateSound();
    EXPECT_NEAR(wheel->SpeedAlong(wheel->driveDirection) * 0.9F / 15.0F, wheel->motorSound->get_pitch(), 1e-4F);
    wheel->speed = 0.5F;
    wheel->UpdateSound();
    EXPECT_EQ(0.0F, wheel->motorSound->get_volume());
}

// A motor wheel over a surface within its ground ray: attached, it is pressed onto static
// ground with 200 along its contact direction, not on the no-press layer and not once
// detached; a free body under it is pushed back, a kinematic one is not, and neither is
// pressed down.
TEST_F(WheelTest, AnAttachedMotorWheelPressesOntoStaticGroundAndPushesBackOnlyAFreeBody)
{
    Contraption* car = Run(Car<MotorWheelPart>(Vector3(0.0F, 40.0F, 0.0F), true));
    Frames(1, 0.02);
    auto* wheel = WheelAt<MotorWheelPart>(car, 0);
    ASSERT_TRUE(wheel->attached);
    ASSERT_GT(wheel->maxSpeed, 0.0F);
    wheel->SetEnabled(true);
    ZozezEngine::Transform* hub = FieldOf<ZozezEngine::Transform*>(wheel, "wheelVisual");
    struct Case
    {
        const char* what;
        bool body, kinematic;
        int32_t layer;
        bool attached;
        bool pressed, pushedBack;
    };
    const Case cases[] = {
        {"static ground", false, false, ContraptionTests::kGroundLayer, true, true, false},
        {"a free body", true, false, 0, true, true, true},
        {"a kinematic body", true, true, 0, true, true, false},
        {"the no-press layer", false, false, ContraptionTests::kSurfaceLayer, true, false, false},
        {"detached", false, false, ContraptionTests::kGroundLayer, false, false, false},
    };
    float staticFall = 0.0F;
    float bodyFall = 0.0F;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (ContraptionPart* part : *car->get_Parts())
            part->get_Body()->set_velocity(Vector3());
        ZozezEngine::GameObject* surface = Make("surface");
        surface->set_layer(c.layer);
        surface->get_transform()->set_position(hub->get_position() - Vector3(0.0F, 0.6F, 0.0F));
        surface->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.6F, 0.1F, 2.0F));
        ZozezEngine::Rigidbody* body = nullptr;
        if (c.body)
        {
            body = surface->AddComponent<ZozezEngine::Rigidbody>();
            body->set_useGravity(false);
            body->set_isKinematic(c.kinematic);
        }
        wheel->attached = c.attached;
        wheel->contactDirection = Vector3(0.0F, -1.0F, 0.0F);
        wheel->rampTime = 1.0F;

        Frames(1, 0.02);
        EXPECT_TRUE(wheel->grounded);
        EXPECT_EQ(c.pressed ? Vector3(0.0F, -200.0F, 0.0F) : Vector3(), wheel->pressForce);
        if (body != nullptr)
        {
            EXPECT_EQ(c.pushedBack, body->get_velocity().x < -0.01F) << body->get_velocity().x;
            EXPECT_NEAR(0.0F, body->get_velocity().y, 1e-4F);
        }
        const float fall = wheel->get_Body()->get_velocity().y;
        if (std::string(c.what) == "static ground")
            staticFall = fall;
        else if (std::string(c.what) == "a free body")
            bodyFall = fall;
        ZozezEngine::Object::DestroyImmediate(surface);
    }
    EXPECT_LT(staticFall, bodyFall - 0.3F) << "the press acts only without a body under the wheel";
}

// A motor wheel broken off the car stops counting as attached once the groups have split,
// so it no longer presses itself down; the wheel still on the car stays attached.
// The layer test shifts by the layer's low five bits, as a managed shift does: a script's layer
// out of 0 to 31 names the layer it wraps to.
TEST_F(WheelTest, TheDriveableLayerTestWrapsTheLayerAsAManagedShiftDoes)
{
    Contraption* car = Run(Car<MotorWheelPart>(Vector3(0.0F, 40.0F, 0.0F), true));
    auto* wheel = WheelAt<MotorWheelPart>(car, 0);
    wheel->ignoredLayers = (1 << 5) | static_cast<int32_t>(1U << 31);
    const std::pair<int32_t, bool> cases[] = {{5, false}, {37, false}, {6, true},  {38, true},
                                              {31, false}, {-1, false}, {63, false}, {-2, true}};
    for (const auto& [layer, driveable] : cases)
        EXPECT_EQ(driveable, wheel->IsDriveableLayer(layer)) << "layer " << layer;
}

TEST_F(WheelTest, AMotorWheelBrokenOffStopsBeingAttached)
{
    Contraption* car = Run(Car<MotorWheelPart>(Vector3(0.0F, 40.0F, 0.0F), true));
    Frames(1, 0.02);
    auto* wheel = WheelAt<MotorWheelPart>(car, 0);
    auto* kept = WheelAt<MotorWheelPart>(car, 2);
    ASSERT_TRUE(wheel->attached);
    ASSERT_TRUE(kept->attached);
    wheel->BreakOff();
    Frames(10, 0.02);
    ASSERT_FALSE(car->AreGroupsLinked(wheel, car->get_CentralPart())) << "the groups have split";
    EXPECT_FALSE(wheel->attached);
    EXPECT_TRUE(kept->attached);
}

// The rolling resistance pulls the wheel against its speed over the ground with the motor
// off, and at the top speed, where the drive adds nothing, it still acts.
TEST_F(WheelTest, AMotorWheelsRollingResistanceActsWithTheMotorOffAndAtTheTopSpeed)
{
    Contraption* car = Run(Car<MotorWheelPart>(Vector3(0.0F, 40.0F, 0.0F), true));
    Frames(1, 0.02);
    auto* wheel = WheelAt<MotorWheelPart>(car, 0);
    ASSERT_GT(wheel->maxSpeed, 0.0F);
    ZozezEngine::Transform* hub = FieldOf<ZozezEngine::Transform*>(wheel, "wheelVisual");
    // The wheel's loss of speed along x in one step over static ground just under it.
    const auto loss = [&](float damping, bool motor, float speed)
    {
        wheel->SetEnabled(motor);
        wheel->rollingDamping = damping;
        wheel->attached = false; // no press-down
        for (ContraptionPart* part : *car->get_Parts())
            part->get_Body()->set_velocity(Vector3(speed, 0.0F, 0.0F));
        ZozezEngine::GameObject* surface = Make("surface");
        surface->set_layer(ContraptionTests::kGroundLayer);
        surface->get_transform()->set_position(hub->get_position() - Vector3(0.0F, 0.6F, 0.0F));
        surface->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(30.0F, 0.1F, 2.0F));
        wheel->contactDirection = Vector3(0.0F, -1.0F, 0.0F);
        wheel->rampTime = 1.0F;
        Frames(1, 0.02);
        EXPECT_TRUE(wheel->grounded);
        const float lost = speed - wheel->get_Body()->get_velocity().x;
        ZozezEngine::Object::DestroyImmediate(surface);
        return lost;
    };
    const float top = wheel->maxSpeed * 1.05F;
    struct Case
    {
        const char* what;
        bool motor;
        float speed;
    };
    for (const Case& c : {Case{"motor off", false, 6.0F}, Case{"at the top speed", true, top}})
    {
        SCOPED_TRACE(c.what);
        const float free = loss(0.0F, c.motor, c.speed);
        const float damped = loss(20.0F, c.motor, c.speed);
        EXPECT_GT(damped, free + 0.2F) << free;
    }
}

// Grounded and upside down (100 to 260 degrees) for more than three seconds reports the
// achievement once; a frame off the ground starts the count again; without an achievement
// manager nothing is counted.
TEST_F(WheelTest, AMotorWheelDrivingUpsideDownForThreeSecondsReportsOnce)
{
    Contraption* car = Run(Car<MotorWheelPart>(Vector3(0.0F, 40.0F, 0.0F), true));
    Frames(1, 0.02);
    auto* wheel = WheelAt<MotorWheelPart>(car, 0);
    ASSERT_FLOAT_EQ(0.02F, ZozezEngine::Time::get_deltaTime());
    const auto frames = [&](int count, bool grounded, float angle)
    {
        for (int i = 0; i < count; ++i)
        {
            wheel->get_transform()->set_rotation(ZozezEngine::Quaternion::Euler(0.0F, 0.0F, angle));
            wheel->grounded = grounded;
            wheel->Update();
        }
    };
    frames(200, true, 180.0F);
    EXPECT_EQ(0.0F, wheel->upsideDownTime) << "no achievement manager";

    Make("achievements")->AddComponent<AchievementManager>();
    frames(140, true, 180.0F);
    EXPECT_NEAR(2.8F, wheel->upsideDownTime, 1e-3F);
    frames(1, false, 180.0F);
    EXPECT_EQ(0.0F, wheel->upsideDownTime) << "a frame in the air";
    frames(140, true, 120.0F);
    frames(1, true, 90.0F);
    EXPECT_EQ(0.0F, wheel->upsideDownTime) << "a frame upright";
    frames(149, true, 250.0F);
    EXPECT_FALSE(wheel->upsideDownReported);
    frames(2, true, 250.0F);
    EXPECT_TRUE(wheel->upsideDownReported);
    frames(1, true, 250.0F);
    EXPECT_EQ(0.0F, wheel->upsideDownTime) << "reported: the count stays at 0";
}

// A powered wheel off the ground counts a tenth of its weight in its group's power factor.
TEST_F(WheelTest, AnAirbornePoweredWheelWeighsATenthInItsGroupsPowerFactor)
{
    Contraption* car = Run(Car<PoweredWheelPart>(Vector3(0.0F, 40.0F, 0.0F), true));
    PoweredWheelPart* left = WheelAt<PoweredWheelPart>(car, 0);
    PoweredWheelPart* right = WheelAt<PoweredWheelPart>(car, 2);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    left->weight = right->weight = 2.0F;
    car->RunSearchToEnd();
    ASSERT_EQ(left->get_GroupIndex(), right->get_GroupIndex());
    const GroupInfo group = car->get_Groups()->Get(left->get_GroupIndex());
    ASSERT_EQ(2, group.poweredWheels->Count());
    ASSERT_GT(group.power, 0.0F);
    const auto factor = [&](float weight)
    {
        const float ratio = std::min(group.power / weight, 10.0F);
        return weight > 1.0F ? std::pow(ratio, ratio > 1.0F ? 0.585F : 0.75F) : 1.0F;
    };
    struct Case
    {
        bool leftGrounded, rightGrounded;
        float weight;
    };
    const Case cases[] = {
        {true, true, group.weight},
        {false, true, group.weight - 1.8F},
        {false, false, group.weight - 3.6F},
    };
    for (const Case& c : cases)
    {
        left->grounded = c.leftGrounded;
        right->grounded = c.rightGrounded;
        EXPECT_NEAR(factor(c.weight), car->GetPowerFactor(left), 1e-5F)
            << c.leftGrounded << c.rightGrounded << " of a group weighing " << group.weight;
    }
}

// In the air a driven wheel's shown speed decays by 2 % a step with its motor off, and is the
// top speed, signed by the group's switch, with it on.
template <class Wheel> void ExpectTheAirborneSpeedDecaysOffAndFollowsTheSwitchOn(Wheel* wheel, SwitchPart* flip)
{
    wheel->contactDirection = Vector3();
    wheel->SetEnabled(false);
    wheel->speed = 5.0F;
    wheel->FixedUpdate();
    EXPECT_FALSE(wheel->grounded);
    EXPECT_NEAR(4.9F, wheel->speed, 1e-5F);
    wheel->SetEnabled(true);
    flip->switchState = true;
    wheel->FixedUpdate();
    EXPECT_FLOAT_EQ(-wheel->maxSpeed, wheel->speed);
    flip->switchState = false;
    wheel->FixedUpdate();
    EXPECT_FLOAT_EQ(wheel->maxSpeed, wheel->speed);
}

// A powered wheel over a free body pushes it back with its drive force along the ground's
// tangent: all of it at a standstill, fading with the square root towards the top speed either
// way and none at it, a quarter to three quarters of it on the spin surface; the group's switch
// reverses it, and a collider without a body stands for its parent's body (a body further up
// is not reached). A wheel that has touched nothing yet casts no ground ray: it is airborne
// and pushes nothing. In the air the shown speed decays with the motor off and is the top
// speed, signed by the switch, with it on.
TEST_F(WheelTest, APoweredWheelPushesTheBodyUnderItBackWithItsShapedDrive)
{
    const auto [car, wheel, flip] = RunPoweredCar(40.0F);
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, flip);
    ASSERT_TRUE(car->GroupHasSwitch(wheel));
    ASSERT_GT(wheel->maxSpeed, 0.0F);
    EXPECT_FLOAT_EQ(car->GetPowerFactor(wheel) * 15.0F, wheel->maxSpeed);
    wheel->SetEnabled(true);
    ZozezEngine::Transform* hub = FieldOf<ZozezEngine::Transform*>(wheel, "wheelVisual");
    ASSERT_NE(nullptr, hub);

    struct Case
    {
        const char* what;
        bool spin;
        float share; // of the top speed, along the wheel's right axis
        bool reversed;
        int32_t colliderDepth; // 0 on the body, 1 on its child, 2 on its grandchild
        float factor;          // of the drive force
        bool collided = true;  // the wheel has a contact to aim its ground ray at
    };
    const Case cases[] = {
        {"a standstill", false, 0.0F, false, 0, 1.0F},
        {"half the top speed", false, 0.5F, false, 0, std::sqrt(0.5F)},
        {"the spin surface at a standstill", true, 0.0F, false, 0, 0.25F},
        {"the spin surface at half the top speed", true, 0.5F, false, 0, std::sqrt(0.5F) * 0.5F},
        {"the switch on", false, 0.0F, true, 0, -1.0F},
        {"a collider on a child of the body", false, 0.0F, false, 1, 1.0F},
        {"a collider two levels under the body: its parent has none", false, 0.0F, false, 2, 0.0F},
        {"no contact yet: the ray has no direction", false, 0.0F, false, 0, 0.0F, false},
        {"backwards at half the top speed", false, -0.5F, false, 0, std::sqrt(0.5F)},
        {"the top speed", false, 1.05F, false, 0, 0.0F}, // last: the car leaves the spot
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        flip->switchState = c.reversed;
        for (ContraptionPart* part : *car->get_Parts())
            part->get_Body()->set_velocity(Vector3(c.share * wheel->maxSpeed, 0.0F, 0.0F));
        // A free body just under the wheel, within the ground ray but not touching.
        ZozezEngine::GameObject* platform = Make("platform");
        platform->get_transform()->set_position(hub->get_position() - Vector3(0.0F, 0.6F, 0.0F));
        ZozezEngine::GameObject* shape = platform;
        for (int32_t depth = 0; depth < c.colliderDepth; ++depth)
            shape = AddChild(shape->get_transform(), "shape");
        shape->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.6F, 0.1F, 2.0F));
        if (c.spin)
            shape->set_tag(Managed::NewString(PartNames::kSpinSurfaceTag));
        auto* body = platform->AddComponent<ZozezEngine::Rigidbody>();
        body->set_useGravity(false);
        body->set_mass(1.0F);
        wheel->contactDirection = c.collided ? Vector3(0.0F, -1.0F, 0.0F) : Vector3();
        wheel->rampTime = 1.0F;

        Frames(1, 0.02);
        EXPECT_EQ(c.collided, wheel->grounded);
        EXPECT_EQ(c.spin, wheel->onSpinSurface);
        EXPECT_NEAR(-c.factor * wheel->driveForce * 0.02F, body->get_velocity().x, 2e-3F * wheel->driveForce);
        ZozezEngine::Object::DestroyImmediate(platform);
    }

    ExpectTheAirborneSpeedDecaysOffAndFollowsTheSwitchOn(wheel, flip);
}

// A motor wheel over a free body pushes it back with its drive force along the ground's
// tangent: all of it at a standstill, fading with the square root towards the top speed and
// none from the top speed on, either way; the group's switch reverses it, and a collider
// without a body stands for its parent's body (a body further up is not reached). In the air
// the shown speed decays by 2 % a step with the motor off and is the top speed, signed by the
// switch, with it on.
TEST_F(WheelTest, AMotorWheelPushesTheBodyUnderItBackWithItsShapedDrive)
{
    Contraption* built = Car<MotorWheelPart>(Vector3(0.0F, 40.0F, 0.0F), true);
    built->PlacePart(2, 2, Family<SwitchPart>(37, 2, {"on", "off"}), false);
    Contraption* car = Run(built);
    Frames(1, 0.02);
    auto* wheel = WheelAt<MotorWheelPart>(car, 0);
    auto* flip = At<SwitchPart>(car, 2, 2);
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, flip);
    ASSERT_TRUE(car->GroupHasSwitch(wheel));
    ASSERT_GT(wheel->maxSpeed, 0.0F);
    wheel->SetEnabled(true);
    ZozezEngine::Transform* hub = FieldOf<ZozezEngine::Transform*>(wheel, "wheelVisual");
    ASSERT_NE(nullptr, hub);

    struct Case
    {
        const char* what;
        float share; // of the top speed, along the ground's tangent
        bool reversed;
        int32_t colliderDepth; // 0 on the body, 1 on its child, 2 on its grandchild
        float factor;          // of the drive force
        float groundShare = 0; // the body's own speed, as a share of the top speed
    };
    const Case cases[] = {
        {"a standstill", 0.0F, false, 0, 1.0F},
        {"half the top speed", 0.5F, false, 0, std::sqrt(0.5F)},
        {"half the top speed backwards", -0.5F, false, 0, std::sqrt(0.5F)},
        {"the switch on", 0.0F, true, 0, -1.0F},
        {"a collider on a child of the body", 0.0F, false, 1, 1.0F},
        {"a collider two levels under the body: its parent has none", 0.0F, false, 2, 0.0F},
        // The body under the wheel runs forwards: the wheel runs backwards over it.
        {"the top speed backwards", 0.0F, false, 0, 0.0F, 1.05F},
        {"the top speed", 1.05F, false, 0, 0.0F}, // last: the car leaves the spot
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        flip->switchState = c.reversed;
        for (ContraptionPart* part : *car->get_Parts())
            part->get_Body()->set_velocity(Vector3());
        // A free body just under the wheel, within the ground ray but not touching.
        ZozezEngine::GameObject* platform = Make("platform");
        platform->get_transform()->set_position(hub->get_position() - Vector3(0.0F, 0.6F, 0.0F));
        ZozezEngine::GameObject* shape = platform;
        for (int32_t depth = 0; depth < c.colliderDepth; ++depth)
            shape = AddChild(shape->get_transform(), "shape");
        shape->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.6F, 0.1F, 2.0F));
        auto* body = platform->AddComponent<ZozezEngine::Rigidbody>();
        body->set_useGravity(false);
        body->set_mass(1.0F);
        wheel->contactDirection = Vector3(0.0F, -1.0F, 0.0F);
        // The speed over the ground is measured against the body the step before found.
        Frames(1, 0.02);
        for (ContraptionPart* part : *car->get_Parts())
            part->get_Body()->set_velocity(Vector3(c.share * wheel->maxSpeed, 0.0F, 0.0F));
        const float groundSpeed = c.groundShare * wheel->maxSpeed;
        body->set_velocity(Vector3(groundSpeed, 0.0F, 0.0F));
        wheel->rampTime = 1.0F;

        Frames(1, 0.02);
        EXPECT_TRUE(wheel->grounded);
        EXPECT_GT(wheel->driveDirection.x, 0.99F) << "along the body's top";
        EXPECT_NEAR(groundSpeed - c.factor * wheel->driveForce * 0.02F, body->get_velocity().x,
                    2e-3F * wheel->driveForce);
        ZozezEngine::Object::DestroyImmediate(platform);
    }

    ExpectTheAirborneSpeedDecaysOffAndFollowsTheSwitchOn(wheel, flip);
}

// On the spin surface with its motor on a powered wheel plays the spin start clip, then the
// spin loop once the spin has lasted 1.4 seconds; the start clip plays once a spin, and
// turning the group's switch starts a new spin.
TEST_F(WheelTest, APoweredWheelSpinningPlaysItsStartClipThenItsLoopAndTheSwitchStartsItAgain)
{
    m_PartSounds->spinStart = MakeSilentClip("spin start", 0.1);
    m_PartSounds->spinLoop = LoopPrefab("spin loop");
    const auto [car, wheel, flip] = RunPoweredCar(60.0F);
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, flip);
    wheel->SetEnabled(true);
    auto startSound = [wheel] { return FieldOf<ZozezEngine::AudioSource*>(wheel, "spinStartSound"); };
    auto loopSound = [wheel] { return FieldOf<ZozezEngine::AudioSource*>(wheel, "spinSound"); };
    const auto spin = [wheel]
    {
        wheel->hasTouchedGround = true;
        wheel->onSpinSurface = true;
        wheel->speed = 15.0F;
        wheel->UpdateSound();
    };

    spin();
    EXPECT_TRUE(wheel->spinStarted);
    ZozezEngine::AudioSource* first = startSound();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(m_PartSounds->spinStart, first->get_clip());
    for (int i = 0; i < 65; ++i)
        spin();
    EXPECT_EQ(nullptr, loopSound()) << "1.3 seconds into the spin";
    for (int i = 0; i < 10; ++i)
        spin();
    ASSERT_NE(nullptr, loopSound()) << "1.5 seconds into the spin";
    EXPECT_EQ(first, startSound()) << "the start clip is not played again meanwhile";

    Frames(5, 0.02); // in the air, off the spin surface: the start clip stops
    EXPECT_FALSE(ZozezEngine::IsAlive(startSound()));
    spin();
    EXPECT_FALSE(ZozezEngine::IsAlive(startSound())) << "the same spin: no second start clip";
    flip->switchState = true;
    wheel->FixedUpdate();
    EXPECT_FALSE(wheel->spinStarted) << "the switch turned";
    spin();
    ASSERT_TRUE(ZozezEngine::IsAlive(startSound())) << "a new spin";
    EXPECT_NE(first, startSound());
}

// Activation flips a powered wheel's motor. Switched on, its drive ramps as the 0.4th power of
// the time on, capped at a second, and the group's switch turns its sign and starts a new
// spin; switched off the drive and the ramp drop to 0, and the next switch-on ramps from 0
// again. Each step takes the drive force from the group's power factor anew.
TEST_F(WheelTest, APoweredWheelsActivationSwitchesItsMotorWhoseDriveRampsOverASecond)
{
    const auto [car, wheel, flip] = RunPoweredCar(40.0F);
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, flip);
    const float dt = ZozezEngine::Time::get_deltaTime();
    ASSERT_GT(dt, 0.0F);
    ASSERT_FALSE(wheel->motorOn);
    flip->switchState = false;

    wheel->BeginActivation();
    EXPECT_TRUE(wheel->motorOn);
    for (int i = 0; i < 5; ++i)
        wheel->FixedUpdate();
    EXPECT_NEAR(5.0F * dt, wheel->rampTime, 1e-5F);
    EXPECT_NEAR(std::pow(5.0F * dt, 0.4F), wheel->drive, 1e-5F);

    wheel->spinStarted = true;
    flip->switchState = true;
    wheel->FixedUpdate();
    EXPECT_NEAR(-std::pow(6.0F * dt, 0.4F), wheel->drive, 1e-5F) << "the switch reverses the drive";
    EXPECT_TRUE(wheel->reversed);
    EXPECT_FALSE(wheel->spinStarted) << "a turned switch starts a new spin";
    wheel->spinStarted = true;
    wheel->FixedUpdate();
    EXPECT_TRUE(wheel->spinStarted) << "the switch as it was";
    for (int i = 0; i < 100; ++i)
        wheel->FixedUpdate();
    EXPECT_FLOAT_EQ(1.0F, wheel->rampTime);
    EXPECT_FLOAT_EQ(-1.0F, wheel->drive);

    wheel->BeginActivation();
    EXPECT_FALSE(wheel->motorOn);
    EXPECT_FALSE(wheel->spinStarted) << "switching off ends the spin";
    wheel->FixedUpdate();
    EXPECT_EQ(0.0F, wheel->drive);
    EXPECT_EQ(0.0F, wheel->rampTime);
    wheel->BeginActivation();
    flip->switchState = false;
    wheel->FixedUpdate();
    EXPECT_NEAR(dt, wheel->rampTime, 1e-6F) << "ramping from 0 again";
    EXPECT_NEAR(std::pow(dt, 0.4F), wheel->drive, 1e-5F);

    wheel->forceFactor = 12.0F;
    wheel->FixedUpdate();
    EXPECT_FLOAT_EQ(car->GetPowerFactor(wheel) * 12.0F, wheel->driveForce);
}

// Slower than 1 either way, or before it has ever stood on the ground, a powered wheel mutes its
// motor and spin loops and stops a spin start clip.
TEST_F(WheelTest, APoweredWheelSlowOrNeverGroundedMutesItsLoopsAndStopsItsStartClip)
{
    m_PartSounds->spinStart = MakeSilentClip("spin start", 0.1);
    m_PartSounds->spinLoop = LoopPrefab("spin loop");
    const auto [car, wheel, flip] = RunPoweredCar(60.0F);
    ASSERT_NE(nullptr, wheel);
    wheel->SetEnabled(true);
    auto source = [wheel](const char* field) { return FieldOf<ZozezEngine::AudioSource*>(wheel, field); };
    struct Case
    {
        float speed;
        bool touched;
    };
    for (const Case& c : {Case{1.0F, true}, Case{-1.0F, true}, Case{5.0F, false}})
    {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.touched);
        // A spin under way: its start clip, its loop and the motor loop all sound.
        wheel->hasTouchedGround = true;
        wheel->onSpinSurface = true;
        wheel->speed = 15.0F;
        wheel->spinStarted = false;
        wheel->UpdateSound();
        wheel->spinTime = 2.0F;
        wheel->UpdateSound();
        ZozezEngine::AudioSource* start = source("spinStartSound");
        ASSERT_TRUE(ZozezEngine::IsAlive(start));
        ASSERT_TRUE(start->get_isPlaying());
        ASSERT_TRUE(ZozezEngine::IsAlive(source("spinSound")));
        ASSERT_TRUE(ZozezEngine::IsAlive(source("motorSound")));
        ASSERT_GT(source("spinSound")->get_volume(), 0.0F);
        ASSERT_GT(source("motorSound")->get_volume(), 0.0F);

        wheel->speed = c.speed;
        wheel->hasTouchedGround = c.touched;
        wheel->UpdateSound();
        EXPECT_EQ(0.0F, source("spinSound")->get_volume());
        EXPECT_EQ(0.0F, source("motorSound")->get_volume());
        EXPECT_EQ(nullptr, source("spinStartSound"));
        EXPECT_FALSE(start->get_isPlaying());
    }
}

// The wheel's visual turns by the shown speed against the part's own turn, at speed 15
// with the motor on on the spin surface, where the hub's wobble doubles. The motor loop's
// volume grows with the speed above 1; a spin's loop, once the spin has lasted 1.4 s, is
// quieter the faster the car moves along x, the other way round when reversed.
TEST_F(WheelTest, APoweredWheelTurnsItsVisualAtFullSpeedOnTheSpinSurfaceWithItsWobbleDoubled)
{
    m_PartSounds->spinLoop = LoopPrefab("spin loop");
    const auto [car, wheel, flip] = RunPoweredCar(60.0F);
    ASSERT_NE(nullptr, wheel);
    ZozezEngine::Transform* hub = FieldOf<ZozezEngine::Transform*>(wheel, "wheelVisual");
    ASSERT_NE(nullptr, hub);
    // The rocking hub, as the prefab has it.
    ZozezEngine::Transform* rocker = AddChild(wheel, PartNames::kWobbleVisual)->get_transform();
    wheel->Start();
    ASSERT_EQ(rocker, FieldOf<ZozezEngine::Transform*>(wheel, "wobbleVisual"));
    const float dt = ZozezEngine::Time::get_deltaTime();
    ASSERT_GT(dt, 0.0F);
    const auto turnedBy = [](ZozezEngine::Transform* visual, float degrees)
    { return std::fabs(ZozezEngine::Quaternion::Dot(WheelPart::TurnZ(degrees), visual->get_localRotation())); };

    struct Case
    {
        bool motor, spin;
        float shown, wobble;
    };
    const Case cases[] = {
        {false, false, 5.0F, 1.0F}, {true, false, 5.0F, 1.0F}, {false, true, 5.0F, 2.0F}, {true, true, 15.0F, 2.0F}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.motor) + std::to_string(c.spin));
        wheel->SetEnabled(c.motor);
        wheel->onSpinSurface = c.spin;
        wheel->hasTouchedGround = true;
        wheel->speed = 5.0F;
        wheel->spinAngle = 10.0F;
        wheel->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(30.0F, Vector3::get_forward()));
        const float z = WheelPart::WorldAngleZ(wheel->get_transform());
        ASSERT_NEAR(30.0F, z, 1e-3F);
        wheel->Update();
        const float angle = 10.0F + c.shown * -360.0F / wheel->circumference * dt;
        EXPECT_NEAR(angle, wheel->spinAngle, 1e-4F);
        EXPECT_NEAR(1.0F, turnedBy(hub, angle - z), 1e-5F);
        EXPECT_NEAR(1.0F, turnedBy(rocker, c.wobble * (8.0F * std::sin(2.0F * angle * WheelPart::kDegToRad) - z)),
                    1e-5F);
        if (!c.spin)
        {
            ASSERT_NE(nullptr, wheel->motorSound);
            EXPECT_NEAR(4.0F * 0.15F, wheel->motorSound->get_volume(), 1e-5F);
        }
    }

    ZozezEngine::Rigidbody* body = wheel->get_Body();
    for (const bool reversed : {false, true})
    {
        wheel->reversed = reversed;
        wheel->spinStarted = true;
        wheel->spinTime = 2.0F;
        body->set_velocity(Vector3(3.0F, 0.0F, 0.0F));
        wheel->UpdateSound();
        auto* loop = FieldOf<ZozezEngine::AudioSource*>(wheel, "spinSound");
        ASSERT_NE(nullptr, loop);
        EXPECT_NEAR(reversed ? 0.4F : 0.7F * 0.4F, loop->get_volume(), 1e-5F) << reversed;
    }
}

TEST_F(WheelTest, SwitchingOneEngineGroupLeavesTheEnginesOfOtherGroupsAlone)
{
    // Two separate engine frames: each a group of its own.
    Contraption* built = MakeContraption("two");
    std::vector<ShakingPart*> engines;
    for (int32_t x : {0, 3})
    {
        built->PlacePart(x, 0, Family<LinkPart>(39, 1), false);
        ShakingPart* engine = Family<ShakingPart>(16, 2, {"shaker"});
        engine->power = 6.0F;
        built->PlacePart(x, 0, engine, false);
    }
    built->PlacePart(0, 1, Part(10), false);
    Contraption* run = Run(built);
    ASSERT_EQ(2, run->get_Groups()->Count());
    ShakingPart* first = run->FindPartAt(0, 0)->get_EnclosedPart()->get_gameObject()->GetComponent<ShakingPart>();
    ShakingPart* second = run->FindPartAt(3, 0)->get_EnclosedPart()->get_gameObject()->GetComponent<ShakingPart>();
    first->Activate();
    second->Activate();
    ASSERT_TRUE(first->engineOn);
    ASSERT_TRUE(second->engineOn);
    EXPECT_EQ(2, run->get_PendingCount());
    RunGameFrame(0.02);
    ZozezEngine::GameObject* firstLoop = first->loopSource;
    ASSERT_NE(nullptr, firstLoop);

    first->Activate();
    EXPECT_FALSE(first->engineOn);
    EXPECT_TRUE(second->engineOn) << "another group's engine";
    run->UpdateGroupPower(first->get_GroupIndex());
    EXPECT_TRUE(second->engineOn);
    RunGameFrame(0.02);
    EXPECT_EQ(nullptr, first->loopSource) << "switched off, the next frame stops its loop";
    EXPECT_FALSE(ZozezEngine::IsAlive(firstLoop)) << "the sound manager let go of the loop";
    ASSERT_NE(nullptr, second->loopSource);
    EXPECT_FLOAT_EQ(1.0F, second->loopSource->GetComponent<ZozezEngine::AudioSource>()->get_pitch())
        << "two engines in the run";
}
// An engine must be held inside another part to be ready to run; outside a run, with no
// group found yet, its switch still toggles it.
TEST_F(WheelTest, AnEngineNeedsAHolderAndSwitchesWithoutAGroup)
{
    Contraption* built = MakeContraption("loose engine");
    built->PlacePartAndNotify(0, 1, Part(10));
    ShakingPart* engine = Family<ShakingPart>(16, 2, {"shaker"});
    built->PlacePartAndNotify(0, 0, engine);
    EXPECT_FALSE(built->IsReadyToRun()) << "an engine in a cell of its own";
    built->PlacePartAndNotify(0, 0, Family<LinkPart>(39, 1));
    EXPECT_TRUE(built->IsReadyToRun()) << "held by a link part";

    ASSERT_EQ(-1, engine->get_GroupIndex());
    engine->Activate();
    EXPECT_TRUE(engine->engineOn);
    engine->Activate();
    EXPECT_FALSE(engine->engineOn);
}

TEST_F(WheelTest, ADetachedEngineStaysOffAndTheShakeKeepsWithinATenthInThePlane)
{
    Contraption* built = MakeContraption("one");
    built->PlacePart(0, 0, Family<LinkPart>(39, 1), false);
    built->PlacePart(0, 0, Family<ShakingPart>(16, 2, {"shaker"}), false);
    built->PlacePart(0, 1, Part(10), false);
    Contraption* run = Run(built);
    ShakingPart* engine = run->FindPartAt(0, 0)->get_EnclosedPart()->get_gameObject()->GetComponent<ShakingPart>();
    // One particle system; the second is absent and skipped.
    ZozezEngine::GameObject* exhaust = Make("exhaust");
    exhaust->get_transform()->set_parent(engine->get_transform());
    auto* particles = exhaust->AddComponent<ZozezEngine::ParticleSystem>();
    particles->Stop();
    engine->particlesA = particles;
    engine->particlesB = nullptr;
    engine->Activate();
    ASSERT_TRUE(engine->engineOn);
    EXPECT_TRUE(particles->get_isPlaying());
    const Vector3 rest = engine->restPosition;
    for (int i = 0; i < 20; ++i)
    {
        RunGameFrame(0.02);
        const Vector3 at = engine->shakeChild->get_localPosition();
        EXPECT_LE(std::hypot(at.x - rest.x, at.y - rest.y), 0.1F + 1e-5F);
        EXPECT_FLOAT_EQ(rest.z, at.z);
    }
    // A paused frame, without time, leaves the child where it is.
    const Vector3 held = engine->shakeChild->get_localPosition();
    ZozezEngine::Time::set_timeScale(0.0F);
    RunGameFrame(0.02);
    const float pausedDelta = ZozezEngine::Time::get_deltaTime();
    ZozezEngine::Time::set_timeScale(1.0F);
    ASSERT_EQ(0.0F, pausedDelta);
    EXPECT_EQ(held, engine->shakeChild->get_localPosition());
    ASSERT_NE(nullptr, engine->loopSource);
    EXPECT_FLOAT_EQ(0.9F, engine->loopSource->GetComponent<ZozezEngine::AudioSource>()->get_pitch())
        << "one engine in the run";

    ZozezEngine::GameObject* loop = engine->loopSource;
    ASSERT_TRUE(engine->get_ColliderCopies() == nullptr || engine->get_ColliderCopies()->Count() == 0)
        << "held, it makes no copies";

    // Let go of its holder as the break clean-up does: no longer held, then detached.
    engine->set_EnclosingPart(nullptr);
    static_cast<ContraptionPart*>(engine)->OnDetached();
    ASSERT_NE(nullptr, engine->get_ColliderCopies());
    EXPECT_GT(engine->get_ColliderCopies()->Count(), 0) << "the detach work makes its own copies";
    EXPECT_FALSE(engine->engineOn);
    EXPECT_FALSE(particles->get_isPlaying());
    EXPECT_EQ(0, run->get_PendingCount());
    EXPECT_EQ(nullptr, engine->loopSource);
    EXPECT_FALSE(loop->GetComponent<ZozezEngine::AudioSource>()->get_isPlaying()) << "the loop stopped";
    static_cast<ContraptionPart*>(engine)->SetEnabled(true);
    EXPECT_FALSE(engine->engineOn) << "detached for good";
    EXPECT_FALSE(particles->get_isPlaying());
}
// Each engine type loops its own clip of the part sounds; any other type has none.
TEST_F(WheelTest, EachEngineTypeLoopsItsOwnClip)
{
    m_PartSounds->engineSmall = LoopPrefab("engine small");
    m_PartSounds->engineLarge = LoopPrefab("engine large");
    const std::pair<int32_t, ZozezEngine::AudioSource*> cases[] = {
        {16, m_PartSounds->engine}, {25, m_PartSounds->engineSmall}, {26, m_PartSounds->engineLarge}, {7, nullptr}};
    for (const auto& [type, clip] : cases)
    {
        SCOPED_TRACE(type);
        ShakingPart* engine = Family<ShakingPart>(type, 2, {"shaker"});
        RunGameFrame(0.02); // the start message
        EXPECT_EQ(clip, FieldOf<ZozezEngine::AudioSource*>(engine, "engineClip"));
    }
}

// A JSON number of either kind.
double Number(const JsonKit::Value& value)
{
    return value.Is(JsonKit::Kind::Int) ? double(value.integer) : value.number;
}

// The shipped game reaches the spin surface: the game data offers the powered wheel of its
// type with both visuals, the second bonus level offers it and its solution drives on it, and
// that level's ledge between the pit and the goal is ground whose collider carries the
// spin-surface tag.
TEST(ShippedSpinSurfaceTest, TheBonusRoadLandsItsPoweredWheelsOnATaggedIceLedgeBeforeTheGoal)
{
    using ScreenTests::ReadShippedJson;
    const JsonKit::Value tagManager = ReadShippedJson("managers/TagManager.json");
    const std::vector<JsonKit::Value>& tags = tagManager.Find("objects")->items[0].Find("fields")->Find("tags")->items;
    const auto spinTag = std::find_if(tags.begin(), tags.end(),
                                      [](const JsonKit::Value& tag) { return tag.text == PartNames::kSpinSurfaceTag; });
    ASSERT_NE(tags.end(), spinTag);
    const double spinTagValue = 20000.0 + double(spinTag - tags.begin());

    const JsonKit::Value prefabs = ReadShippedJson("assets/levels/LevelPrefabs.json");
    const JsonKit::Value* slide = nullptr;
    for (const JsonKit::Value& object : prefabs.Find("objects")->items)
        if (object.Find("id")->text == "SlideGroundPrefab")
            slide = &object;
    ASSERT_NE(nullptr, slide);
    EXPECT_EQ(spinTagValue, Number(*slide->Find("fields")->Find("m_Tag")));
    // The ground ray hits the terrain's collider child, so the tag must be on that child.
    const JsonKit::Value& collider = slide->Find("children")->items.at(0);
    EXPECT_EQ(SurfaceDefaults::colliderChildName, collider.Find("fields")->Find("m_Name")->text);
    EXPECT_EQ(spinTagValue, Number(*collider.Find("fields")->Find("m_Tag")));

    const JsonKit::Value start = ReadShippedJson("scenes/StartScene.json");
    bool offered = false;
    const std::function<void(const JsonKit::Value&)> walk = [&](const JsonKit::Value& value)
    {
        if (const JsonKit::Value* list = value.Find("partPrefabs"))
            for (const JsonKit::Value& prefab : list->items)
                offered = offered || prefab.text == "PoweredWheelPrefab";
        for (const JsonKit::Value& item : value.items)
            walk(item);
        for (const auto& member : value.members)
            walk(member.second);
    };
    walk(start);
    EXPECT_TRUE(offered) << "the game data's part prefabs hold the powered wheel";
    // Its visuals: the turning wheel and the rocking hub, whose wobble doubles on the spin surface.
    const JsonKit::Value families = ReadShippedJson("assets/parts/FamilyParts.json");
    std::vector<std::string> children;
    for (const JsonKit::Value& object : families.Find("objects")->items)
        if (object.Find("id")->text == "PoweredWheelPrefab")
            for (const JsonKit::Value& child : object.Find("children")->items)
                children.push_back(child.Find("fields")->Find("m_Name")->text);
    EXPECT_EQ((std::vector<std::string>{PartNames::kWheelVisual, PartNames::kWobbleVisual}), children);

    const JsonKit::Value level = ReadShippedJson("levels/b02.json");
    double goalX = 0.0;
    double pitEnd = 1e9;
    std::vector<std::pair<double, double>> ice;
    for (const JsonKit::Value& node : level.Find("nodes")->items)
    {
        if (node.Find("name")->text == "Goal")
            goalX = Number(node.Find("position")->items[0]);
        if (const JsonKit::Value* members = node.Find("description"))
            for (const JsonKit::Value& component : members->items)
            {
                if (const JsonKit::Value* allowances = component.Find("members")->Find("partAllowances"))
                {
                    EXPECT_TRUE(
                        std::any_of(allowances->items.begin(), allowances->items.end(),
                                    [](const JsonKit::Value& a)
                                    { return Number(*a.Find("partType")) == ContraptionPart::kTypePoweredWheel; }));
                }
            }
        const JsonKit::Value* terrain = node.Find("terrain");
        if (terrain == nullptr)
            continue;
        double left = 1e9;
        double right = -1e9;
        for (const JsonKit::Value& point : terrain->Find("outline")->items)
        {
            left = std::min(left, Number(point.items[0]));
            right = std::max(right, Number(point.items[0]));
        }
        if (node.Find("prefab")->text == "SlideGroundPrefab")
        {
            EXPECT_TRUE(terrain->Find("collider")->boolean);
            ice.emplace_back(left, right);
        }
        else if (left > 0.0)
            pitEnd = std::min(pitEnd, left);
    }
    ASSERT_EQ(1u, ice.size());
    EXPECT_LE(ice[0].first, 20.0) << "the ledge begins at the pit's far wall";
    EXPECT_GT(ice[0].second, 20.0);
    EXPECT_LT(ice[0].second, goalX) << "the car lands on ice before the goal";
    EXPECT_EQ(ice[0].second, pitEnd) << "the far side's plain ground follows the ledge";

    std::ifstream in(TestSourceDir() + "/data/solutions/b02.xml");
    const std::string solution((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos,
              solution.find("partType=\"" + std::to_string(ContraptionPart::kTypePoweredWheel) + "\""));
}

// The upside-down drive reaches the signed-in game service as a complete report, once per
// wheel however long it goes on.
class MotorWheelAchievementTest : public AchievementContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        SetUpAchievements("motor-wheel-achievements");
    }
};

TEST_F(MotorWheelAchievementTest, DrivingUpsideDownReportsTheAchievementComplete)
{
    Contraption* built = MakeContraption("car");
    built->get_transform()->set_position(Vector3(0.0F, 40.0F, 0.0F));
    built->PlacePart(0, 1, Part(10), false);
    auto* wheel = MakePart<MotorWheelPart>(27, 2, "wheel");
    ZozezEngine::GameObject* object = wheel->get_gameObject();
    ZozezEngine::Object::DestroyImmediate(object->GetComponent<ZozezEngine::BoxCollider>());
    object->AddComponent<ZozezEngine::SphereCollider>()->set_radius(0.5F);
    Make(PartNames::kWheelVisual)->get_transform()->set_parent(object->get_transform());
    built->PlacePart(0, 0, wheel, false);
    Contraption* car = built->Clone();
    m_Made.push_back(car->get_gameObject()->GetInstanceID());
    built->SetHierarchyActive(false);
    car->CreateDataset();
    auto* driven = car->FindPartAt(0, 0)->get_gameObject()->GetComponent<MotorWheelPart>();
    ASSERT_NE(nullptr, driven);
    Reported();
    Frames(1, 0.02);
    for (int i = 0; i < 400; ++i)
    {
        driven->get_transform()->set_rotation(ZozezEngine::Quaternion::Euler(0.0F, 0.0F, 180.0F));
        driven->grounded = true;
        driven->Update();
    }
    EXPECT_TRUE(driven->upsideDownReported);
    EXPECT_EQ((std::vector<std::string>{std::string(PartNames::kUpsideDownAchievement) + " 100"}), Reported());
}
} // namespace WheelTests
