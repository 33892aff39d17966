// The physics manager: its settings and their transfer, the kit's start-up failure,
// the depth-ordered write-back of poses, interpolation and extrapolation, and the
// physics module slot.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsTransfer.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"
#include "Runtime/Physics/detail/PhysicsKitState.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "foundation/Logging/LogAssert.h"
#include "tests/Runtime/BaseClasses/TransferDoubles.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace
{
// Adds nothing to PhysicsTest and exists to give these tests a suite name of their own. They drive
// the manager through Manager() and Step(), then compare the two places a result can show: the
// kit's side, through GetSdk(), GetMainScene() or a body's own getters, and the transform the rest
// of the engine sees. Tests that replace a global, such as the kit, the clock or the module slot,
// put it back themselves before they end.
class ManagerTest : public PhysicsTest
{
};

// Writes the settings, disturbs the kit, reads the recorded bytes back and writes again. The kit's
// own parameters are inspected in between, because a wrong conversion that happened to cancel out
// between write and read would not show in the bytes.
TEST_F(ManagerTest, KitHeldSettingsRoundTripThroughTheTransfer)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    WriteTransferDouble writer;
    Manager().Transfer(writer);
    // The order matters as much as the names, since it fixes the byte layout. A compound value
    // lists its own name first and its members after it, so gravity takes four entries and the
    // material reference three.
    const std::vector<std::string> expected = {"m_Gravity", "x", "y", "z", "m_DefaultMaterial", "m_FileID", "m_PathID",
                                               "m_BounceThreshold", "m_SleepVelocity", "m_SleepAngularVelocity",
                                               "m_MaxAngularVelocity", "m_MinPenetrationForPenalty",
                                               "m_SolverIterationCount", "m_RaycastsHitTriggers",
                                               "m_LayerCollisionMatrix"};
    std::vector<std::string> names;
    for (const TransferredField& field : writer.fields)
        names.push_back(field.name);
    EXPECT_EQ(names, expected);

    // Bounce threshold 2 lives negated in the kit, the sleep velocities squared.
    EXPECT_FLOAT_EQ(sdk->GetParameter(KitParameter::BounceThreshold), -2.0F);
    // The kit holds the square of the setting: a sleep velocity of 0.15 gives 0.0225, and the
    // angular one, checked further down, is 0.14 squared, 0.0196.
    EXPECT_NEAR(sdk->GetParameter(KitParameter::DefaultSleepLinVelSquared), 0.0225F, 1e-7F);
    // Both parameters are moved away from their written values, so the checks after the read can
    // pass only if the read really sets them. The skin width is restored to 0.01 as well, although
    // no field in the list above bears that name.
    sdk->SetParameter(KitParameter::BounceThreshold, -5.0F);
    sdk->SetParameter(KitParameter::SkinWidth, 0.2F);

    ReadTransferDouble reader(writer.bytes);
    Manager().Transfer(reader);
    EXPECT_FLOAT_EQ(sdk->GetParameter(KitParameter::BounceThreshold), -2.0F);
    EXPECT_NEAR(sdk->GetParameter(KitParameter::DefaultSleepLinVelSquared), 0.0225F, 1e-7F);
    EXPECT_NEAR(sdk->GetParameter(KitParameter::DefaultSleepAngVelSquared), 0.0196F, 1e-7F);
    EXPECT_FLOAT_EQ(sdk->GetParameter(KitParameter::SkinWidth), 0.01F);
    // A second write must match byte for byte, so negating or squaring a value on its way into the
    // kit and undoing that on the way out may not change even its last bit.
    WriteTransferDouble again;
    Manager().Transfer(again);
    EXPECT_EQ(again.bytes, writer.bytes);
}

TEST_F(ManagerTest, SolverIterationCountFromAFileIsClamped)
{
    WriteTransferDouble writer;
    Manager().Transfer(writer);
    // The count sits after gravity (12), the reference (8) and five floats (20).
    int32_t count = 500;
    // 12 + 8 + 20 = 40. The offset depends on the field order checked in the round-trip test: a
    // field added or moved ahead of the count shifts it, and this line would then overwrite some
    // other setting. The bytes are patched in place, so the rest of the record stays valid, and
    // 500 must come back as 100.
    std::memcpy(writer.bytes.data() + 40, &count, 4);
    ReadTransferDouble reader(writer.bytes);
    Manager().Transfer(reader);
    EXPECT_EQ(Manager().GetSolverIterationCount(), 100);
}

// Find takes a class name and the current field name and gives the older names accepted for it.
// The misspelt strings are therefore data to be matched letter for letter, and correcting their
// spelling here would break the test.
TEST_F(ManagerTest, OldFieldNamesAreReadUnderTheNewOnes)
{
    const AllowNameConversionTable* table = GetAllowNameConversionTable();
    ASSERT_NE(table, nullptr);
    const auto* bounce = table->Find("PhysicsManager", "m_BounceThreshold");
    ASSERT_NE(bounce, nullptr);
    EXPECT_EQ(bounce->count("m_BounceTreshold"), 1u);
    const auto* bounciness = table->Find("PhysicMaterial", "bounciness");
    ASSERT_NE(bounciness, nullptr);
    EXPECT_EQ(bounciness->count("bouncyness"), 1u);
}

// Parents are written before children, so a child body ends where it was simulated.
TEST_F(ManagerTest, NestedBodiesAreWrittenBackParentFirst)
{
    Zozez::GameObject* parent = MakeCrate(Vector3f(0.0F, 10.0F, 0.0F));
    // The child starts at (5, 10, 0) in the world and has gravity off, so its own body stays at
    // height 10 while the parent falls.
    Zozez::GameObject* child = MakeChild("child", *parent, Vector3f(5.0F, 0.0F, 0.0F));
    Add<Rigidbody>(*child)->SetUseGravity(false);
    Add<BoxCollider>(*child);
    Rigidbody* childBody = child->QueryComponent<Rigidbody>();
    Step(10);
    // Were the child written first, moving the parent afterwards would drag the child's transform
    // down with it, and transform and body would disagree. Ten steps of 0.02 s drop the parent by
    // about 0.2, well past the 0.1 allowed for below.
    EXPECT_TRUE(CompareApproximately(TransformOf(*child).GetPosition(), childBody->GetPosition(), 1e-4F));
    EXPECT_NEAR(TransformOf(*child).GetPosition().y, 10.0F, 1e-4F);
    EXPECT_LT(TransformOf(*parent).GetPosition().y, 9.9F);
}

TEST_F(ManagerTest, TooDeepHierarchyIsLoggedAndUsesTheLastList)
{
    Zozez::GameObject* parent = MakeObject("root");
    // Seventy links under the root put the body added below at depth 71, more than the manager has
    // depth lists for.
    for (int i = 0; i < 70; ++i)
        parent = MakeChild("link", *parent, Vector3f::zero);
    // The capture opens before the rigid body is added, because the message comes while the
    // components are being added and not during a step.
    LogCapture capture;
    Zozez::GameObject* deep = MakeChild("deep", *parent, Vector3f(0.0F, 3.0F, 0.0F));
    Add<Rigidbody>(*deep);
    Add<SphereCollider>(*deep);
    EXPECT_TRUE(capture.Contains("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
    Step(5);
    // Being too deep costs a body its exact place in the order but not its simulation: it still
    // falls and its transform still follows.
    EXPECT_LT(TransformOf(*deep).GetPosition().y, 3.0F);
}

TEST_F(ManagerTest, InterpolationBlendsBetweenTheLastTwoSteps)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f::zero);
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    body->SetVelocity(Vector3f(1.0F, 0.0F, 0.0F));
    Step();
    // Puts the simulated pose back on the transform, so that the second step does not start from a
    // blended one.
    Manager().ResetInterpolations();
    Step();
    // One unit per second over a step of 0.02 s moves the body by 0.02, so the pose of the step
    // before is found by subtraction.
    const float before = body->GetPosition().x - 0.02F;
    const float after = body->GetPosition().x;
    // With the last step at 0.99 and a step of 0.02, frame time 1.0 gives 0.01 / 0.02 = 0.5,
    // halfway. 1.02 gives 1.5 and is held at 1, 0.98 gives -0.5 and is held at 0, and 1.5 gives
    // 25.5, again held at 1. Interpolation therefore stays between the two known poses, however
    // late the frame is.
    struct Case
    {
        double frameTime;
        float expected;
    };
    // t = (frame - last step) / step, clamped to [0, 1].
    for (const Case& c : {Case{1.0, before + 0.5F * (after - before)}, Case{1.02, after}, Case{0.98, before},
                          Case{1.5, after}})
    {
        // Resetting before each case keeps the pose left by one from serving as the start of the
        // next.
        Manager().ResetInterpolations();
        Manager().Interpolate(c.frameTime, 0.99, kTestStep);
        EXPECT_NEAR(TransformOf(*crate).GetPosition().x, c.expected, 1e-5F) << c.frameTime;
    }
    // The interpolated pose never reaches the actor.
    EXPECT_FLOAT_EQ(body->GetPosition().x, after);
    Manager().ResetInterpolations();
    EXPECT_FLOAT_EQ(TransformOf(*crate).GetPosition().x, after);
}

TEST_F(ManagerTest, ExtrapolationRunsAheadAndTeleportsSuspendIt)
{
    Zozez::GameObject* wheel = MakeCrate(Vector3f::zero);
    Rigidbody* body = wheel->QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetAngularDrag(0.0F);
    body->SetInterpolation(RigidbodyInterpolation::Extrapolate);
    Step();
    // 6.2831855 is one full turn per second. The frame lies 0.25 s after the last step, so the
    // shown pose must lead by a quarter turn, 1.5707964 radians. That is 12.5 steps ahead: unlike
    // interpolation, extrapolation is not held to a single step.
    body->SetAngularVelocity(Vector3f(0.0F, 6.2831855F, 0.0F));
    const Quaternionf orientation = body->GetRotation();
    Manager().Interpolate(1.25, 1.0, kTestStep);
    // A quarter turn ahead of the body's own orientation.
    const Quaternionf shown = TransformOf(*wheel).GetRotation();
    EXPECT_NEAR(QuaternionAngle(shown, orientation), 1.5707964F, 1e-3F);

    Step();
    // Setting the position directly counts as a teleport. If extrapolation still ran, the speed of
    // 100 over 0.25 s would show the crate 25 units beyond its new place, at 32. Instead the
    // transform keeps the 0 of the last step, not even taking the 7, until a further step is
    // simulated.
    body->SetPosition(Vector3f(7.0F, 0.0F, 0.0F));
    body->SetAngularVelocity(Vector3f::zero);
    body->SetVelocity(Vector3f(100.0F, 0.0F, 0.0F));
    Manager().Interpolate(1.25, 1.0, kTestStep);
    EXPECT_NEAR(TransformOf(*wheel).GetPosition().x, 0.0F, 1e-4F);
}

// Write-back switches the transform-changed message of the collider classes off in the
// message registry, interpolation also that of the rigid body class; both switch them on again.
TEST_F(ManagerTest, PoseWritesSwitchTheBodyAndColliderClassesOffInTheMessageRegistry)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f::zero);
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    body->SetVelocity(Vector3f(1.0F, 0.0F, 0.0F));
    // The recorder sits on the same object as the body, so it hears of the transform change while
    // the pose is being written. That is the moment when the switches are off; asking the registry
    // before or after would find them on.
    ContactRecorder* listener = Add<ContactRecorder>(*crate);
    const MessageRegistry& registry = GetMessageRegistry();
    const int32_t changed = kOnTransformChanged.messageID;
    const int32_t colliders[] = {kClassIDBoxCollider, kClassIDSphereCollider, kClassIDMeshCollider,
                                 kClassIDCharacterController};
    struct Seen
    {
        bool anyCollider = false;
        bool bodies = false;
    };
    std::vector<Seen> seen;
    listener->onTransformChanged = [&](ContactRecorder&) {
        Seen now;
        // One collider class that still receives is enough to set the flag, so a false result
        // proves that all four are off.
        for (int32_t classID : colliders)
            now.anyCollider = now.anyCollider || registry.CanReceive(classID, changed);
        now.bodies = registry.CanReceive(kClassIDRigidbody, changed);
        seen.push_back(now);
    };
    // The write-back after a step sends a single message, during which the rigid body class is
    // still switched on. This is what sets it apart from the interpolation below.
    Step();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].anyCollider);
    EXPECT_TRUE(seen[0].bodies);
    seen.clear();
    // A frame time of 1.01 lies half a step after 1.0, so the blended pose differs from the one on
    // the transform and a second change message is sent.
    Manager().Interpolate(1.01, 1.0, kTestStep);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].anyCollider);
    EXPECT_FALSE(seen[0].bodies);
    // The callback holds references to locals of this test, so it is removed before they go out of
    // scope; a later transform change would otherwise call into dead variables.
    listener->onTransformChanged = nullptr;
    for (int32_t classID : colliders)
        EXPECT_TRUE(registry.CanReceive(classID, changed)) << classID;
    EXPECT_TRUE(registry.CanReceive(kClassIDRigidbody, changed));
    EXPECT_TRUE(Manager().GetTransformMessagesEnabled());
}

// The level loading's reset of the physics' pending state: an interpolated body is shown at
// its simulated pose until the next fixed step.
TEST_F(ManagerTest, LevelLoadResetHoldsInterpolationUntilTheNextStep)
{
    Zozez::GameObject* crate = MakeCrate(Vector3f::zero);
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    body->SetUseGravity(false);
    // Without drag the velocity set below is still 4 after the second step, which the last check
    // relies on: 4 * 0.25 s = 1 unit ahead.
    body->SetDrag(0.0F);
    body->SetInterpolation(RigidbodyInterpolation::Extrapolate);
    Step();
    body->SetVelocity(Vector3f(4.0F, 0.0F, 0.0F));
    // The reset is reached through a function pointer in the player services, so it is checked
    // before being called.
    ASSERT_NE(GetPlayerServices().resetPhysicsPendingState, nullptr);
    GetPlayerServices().resetPhysicsPendingState();
    const float simulated = body->GetPosition().x;
    Manager().Interpolate(1.25, 1.0, kTestStep);
    // Compared exactly, since the simulated pose is to be shown as it is. Without the reset the
    // crate would appear one unit ahead.
    EXPECT_EQ(TransformOf(*crate).GetPosition().x, simulated);
    // One step ends the hold, and the same call now extrapolates again.
    Step();
    Manager().Interpolate(1.25, 1.0, kTestStep);
    EXPECT_NEAR(TransformOf(*crate).GetPosition().x, body->GetPosition().x + 1.0F, 1e-4F);
}

// With the kit missing every physics operation does nothing and nothing crashes.
TEST_F(ManagerTest, MissingKitIsLoggedOnceAndDisablesPhysics)
{
    ASSERT_TRUE(PhysicsKit::IsCookingInitialized());
    // The order counts: the manager object goes first, then CleanupClass shuts the kit down, and
    // the cooking library with it. Only after that can a failing start be tried.
    Object::UnregisterObject(&Manager());
    PhysicsManager::CleanupClass();
    EXPECT_FALSE(PhysicsKit::IsCookingInitialized());
    // The failure is switched on around InitializeClass alone, so the start-up at the end of the
    // test finds a kit that loads.
    SetPhysicsKitLoadFailsForTesting(true);
    {
        LogCapture capture;
        PhysicsManager::InitializeClass();
        EXPECT_EQ(capture.Count("Couldn't load physics"), 1);
    }
    SetPhysicsKitLoadFailsForTesting(false);
    EXPECT_EQ(PhysicsManager::GetSdk(), nullptr);
    EXPECT_FALSE(PhysicsKit::IsCookingInitialized());
    // A manager can be produced without a kit. It is put in the context because the previous one
    // is gone and the calls below still go through Manager().
    Object* manager = Produce(kClassIDPhysicsManager, 0, kMemManager, kCreateObjectDefault);
    SetManagerInContext(ManagerContext::kPhysicsManager, manager);
    manager->AwakeFromLoad(kAwakeCreatedFromCode);
    {
        Zozez::GameObject* ball = MakeObject("ball", Vector3f(0.0F, 3.0F, 0.0F));
        Rigidbody* body = Add<Rigidbody>(*ball);
        SphereCollider* sphere = Add<SphereCollider>(*ball);
        // These calls must return without touching a kit. Since there is no actor or shape, the
        // raycast finds nothing, the mass reads 0 and the ball keeps its height of 3.
        Manager().Simulate(kTestStep);
        Manager().Interpolate(1.0, 1.0, kTestStep);
        Manager().SimulateZeroTime();
        body->AddForce(Vector3f(1.0F, 0.0F, 0.0F));
        RaycastHit hit;
        EXPECT_FALSE(Manager().Raycast(Vector3f::zero, Vector3f::yAxis, 10.0F, hit, 0xFFFFFFFFu));
        EXPECT_EQ(body->GetActor(), nullptr);
        EXPECT_EQ(sphere->GetShape(), nullptr);
        EXPECT_EQ(body->GetMass(), 0.0F);
        EXPECT_EQ(TransformOf(*ball).GetPosition().y, 3.0F);
        // The ball is destroyed while the kit is still missing, so its removal too has to cope
        // with having no actor and no shape.
        Forget(ball);
        DestroyObjectHighLevel(ball, true);
    }
    // Back to a working kit for the other tests.
    Object::UnregisterObject(manager);
    PhysicsManager::CleanupClass();
    PhysicsManager::InitializeClass();
    ASSERT_NE(PhysicsManager::GetSdk(), nullptr);
    EXPECT_TRUE(PhysicsKit::IsCookingInitialized());
    manager = Produce(kClassIDPhysicsManager, 0, kMemManager, kCreateObjectDefault);
    SetManagerInContext(ManagerContext::kPhysicsManager, manager);
    // Reset comes before AwakeFromLoad here, unlike for the manager without a kit above: settings
    // live in the kit, and this kit has just been started anew.
    manager->Reset();
    manager->AwakeFromLoad(kAwakeCreatedFromCode);
}

// The player loop's form steps by the time manager's fixed step, and does nothing without one.
TEST_F(ManagerTest, PlayerLoopStepTakesTheFixedStepOfTheClock)
{
    Zozez::GameObject* ball = MakeBall(Vector3f(0.0F, 50.0F, 0.0F));
    Rigidbody* body = ball->QueryComponent<Rigidbody>();
    // This part needs the context to hold no time manager. Without a clock the call takes no step,
    // so gravity adds no velocity.
    Manager().Simulate();
    EXPECT_EQ(body->GetVelocity().y, 0.0F);

    TimeManager* time = static_cast<TimeManager*>(Produce(kClassIDTimeManager, 0, kMemManager, kCreateObjectDefault));
    SetManagerInContext(ManagerContext::kTimeManager, time);
    // A fixed step of 0.04 differs from the 0.02 that Step() uses, so the result shows which one
    // was taken: 9.81 * 0.04 gives about 0.392 downwards.
    time->SetSettingsForLoading(0.04F, 0.1F, 1.0F);
    time->AwakeFromLoad(kAwakeCreatedFromCode);
    Manager().Simulate();
    EXPECT_NEAR(body->GetVelocity().y, -9.81F * 0.04F, 1e-4F);
    // Taking the clock away also empties its place in the context, which restores the state the
    // first half of this test depends on.
    Object::UnregisterObject(time);
    EXPECT_EQ(GetTimeManagerPtr(), nullptr);
}

TEST_F(ManagerTest, PhysicsModuleFillsItsSlot)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->GetGravity(), Vector3f(0.0F, -9.81F, 0.0F));
    Zozez::GameObject* crate = MakeCrate(Vector3f::zero);
    Rigidbody* body = crate->QueryComponent<Rigidbody>();
    RigidbodyState state;
    state.position = Vector3f(1.0F, 2.0F, 3.0F);
    state.rotation = Quaternionf::identity();
    state.velocity = Vector3f(0.0F, 0.0F, 4.0F);
    state.angularVelocity = Vector3f(0.0F, 1.0F, 0.0F);
    // The state goes in and comes out through the interface, so what is tested is the path other
    // modules use, not the component's own methods.
    physics->SetRigidbodyState(*body, state);
    RigidbodyState read;
    physics->GetRigidbodyState(*body, read);
    EXPECT_EQ(read.position, state.position);
    EXPECT_EQ(read.velocity, state.velocity);
    EXPECT_EQ(physics->GetRigidbodyVelocity(*body), state.velocity);
    EXPECT_EQ(physics->CreateHeightField(nullptr), nullptr);

    // Shut down, the slot is empty for every caller; the next start-up fills it again.
    DestroyPhysicsModule();
    EXPECT_EQ(GetIPhysics(), nullptr);
    // The module is created again because the slot is global and later tests call through it.
    CreatePhysicsModule();
    EXPECT_NE(GetIPhysics(), nullptr);
}

TEST_F(ManagerTest, ModuleEntersItsClassesInItsOrderUnderTheirNames)
{
    // The cloth classes and the terrain collider are built in other libraries but entered
    // here, among the module's own classes.
    const std::pair<int32_t, const char*> expected[] = {
        {54, "Rigidbody"},        {55, "PhysicsManager"},       {56, "Collider"},         {57, "Joint"},
        {59, "HingeJoint"},       {64, "MeshCollider"},         {65, "BoxCollider"},      {75, "ConstantForce"},
        {134, "PhysicMaterial"},  {135, "SphereCollider"},      {136, "CapsuleCollider"}, {138, "FixedJoint"},
        {140, "RaycastCollider"}, {143, "CharacterController"}, {144, "CharacterJoint"},  {145, "SpringJoint"},
        {146, "WheelCollider"},   {153, "ConfigurableJoint"},   {183, "Cloth"},           {160, "InteractiveCloth"},
        {161, "ClothRenderer"},   {163, "SkinnedCloth"},        {154, "TerrainCollider"}};
    // The list does not rise by number: 183 stands between 153 and 160, and 154 comes last.
    // Sorting it would break the check, as the order of entry is itself being tested.
    const std::vector<int32_t> ids = GetPhysicsModuleClassIDs();
    // Equal sizes are asserted first because the loop indexes both lists with the same counter.
    ASSERT_EQ(ids.size(), std::size(expected));
    for (size_t i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ(ids[i], expected[i].first) << "entry " << i;
        EXPECT_STREQ(ClassIDToString(ids[i]), expected[i].second) << "entry " << i;
    }
}

TEST_F(ManagerTest, RecreateSceneWaitsForAnEmptySceneAndKeepsMaterials)
{
    PhysicMaterial* rubber = MakeMaterial(1.0F, 0.5F);
    Zozez::GameObject* wall = MakeObject("wall");
    // The wall's collider keeps the scene in use, so the first RecreateScene must leave the same
    // scene in place.
    Add<BoxCollider>(*wall);
    KitScene* before = PhysicsManager::GetMainScene();
    Manager().RecreateScene();
    EXPECT_EQ(PhysicsManager::GetMainScene(), before);

    Forget(wall);
    DestroyObjectHighLevel(wall, true);
    Manager().RecreateScene();
    // A kit material belongs to a scene, so the surviving PhysicMaterial needs one in the scene
    // that is now current, with its bounciness of 0.5 carried over. The contact report has to be
    // attached to the new scene too.
    ASSERT_NE(rubber->GetKitMaterial(), nullptr);
    EXPECT_EQ(&rubber->GetKitMaterial()->GetScene(), PhysicsManager::GetMainScene());
    EXPECT_FLOAT_EQ(rubber->GetKitMaterial()->GetRestitution(), 0.5F);
    EXPECT_NE(PhysicsManager::GetMainScene()->GetContactReport(), nullptr);
}

TEST_F(ManagerTest, MaterialSettingsReachTheKit)
{
    // The second argument is the bounciness. The kit's restitution is held to the range 0 to 1, so
    // 1.7 arrives as 1 and the -0.3 set below as 0.
    PhysicMaterial* material = MakeMaterial(0.3F, 1.7F);
    EXPECT_FLOAT_EQ(material->GetKitMaterial()->GetRestitution(), 1.0F);
    material->SetBounciness(-0.3F);
    // A direction of length 0.05 is too short to count, and the material stays isotropic. One of
    // length 2 switches anisotropy on and reaches the kit normalised, as (0, 1, 0).
    material->SetFrictionDirection2(Vector3f(0.0F, 0.05F, 0.0F));
    material->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_FLOAT_EQ(material->GetKitMaterial()->GetRestitution(), 0.0F);
    EXPECT_EQ(material->GetKitMaterial()->GetFlags() & Kit::kMaterialAnisotropic, 0u);
    material->SetFrictionDirection2(Vector3f(0.0F, 2.0F, 0.0F));
    material->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_NE(material->GetKitMaterial()->GetFlags() & Kit::kMaterialAnisotropic, 0u);
    EXPECT_EQ(material->GetKitMaterial()->GetDirOfAnisotropy(), KitVec3(0.0F, 1.0F, 0.0F));
}

// Shapes without a material use the default one; changing it changes them all.
TEST_F(ManagerTest, DefaultMaterialIsCopiedIntoMaterialZero)
{
    // The pointer is fetched once and used to the end, so the checks also show that the default
    // material is copied into this kit material and does not replace it.
    KitMaterial* zero = PhysicsManager::GetMainScene()->GetMaterialFromIndex(0);
    EXPECT_FLOAT_EQ(zero->GetDynamicFriction(), 0.6F);
    PhysicMaterial* material = MakeMaterial(0.1F, 0.25F);
    Manager().SetDefaultMaterial(material);
    EXPECT_FLOAT_EQ(zero->GetDynamicFriction(), 0.1F);
    // A later change to the chosen material must reach material zero as well, while the
    // restitution of 0.25 copied before is kept.
    material->SetDynamicFriction(0.9F);
    material->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_FLOAT_EQ(zero->GetDynamicFriction(), 0.9F);
    EXPECT_FLOAT_EQ(zero->GetRestitution(), 0.25F);
}
// The kit's message sink: errors and asserts reach the log at their own levels, kit warnings
// are dropped, and an assert lets the kit go on.
TEST_F(ManagerTest, KitMessagesReachTheLogByKind)
{
    KitOutputStream& sink = GetPhysicsErrorStream();
    LogCapture capture;
    sink.ReportError(KitErrorCode::Warning, "kit warning text", "kit.cpp", 3);
    sink.ReportError(KitErrorCode::InvalidParameter, "kit error text", "kit.cpp", 4);
    EXPECT_EQ(sink.ReportAssertViolation("kit assert text", "kit.cpp", 5), Kit::AssertResponse::Continue);
    sink.Print("kit print text");
    EXPECT_EQ(capture.Count("kit warning text"), 0);
    // -1 stands for a text that was not found, so a missing message fails the level checks below.
    // The text is searched for within an entry, which leaves room for anything logged around it.
    int errorLevel = -1;
    int assertLevel = -1;
    for (const LogCapture::Entry& entry : capture.Entries())
    {
        if (entry.text.find("kit error text") != std::string::npos)
            errorLevel = entry.level;
        if (entry.text.find("kit assert text") != std::string::npos)
            assertLevel = entry.level;
    }
    EXPECT_EQ(errorLevel, kConsoleError);
    EXPECT_EQ(assertLevel, kConsoleAssert);
    EXPECT_EQ(capture.Count("kit print text"), 1);
}

} // namespace
