// 2D settings and materials: defaults, consistency, the layer matrix query, gravity and
// tuning pushed into Box2D, and the serialized layouts of the 2D classes.
#include "Runtime/Physics/2D/BoxCollider2D.h"
#include "Runtime/Physics/2D/EdgeCollider2D.h"
#include "Runtime/Physics/2D/HingeJoint2D.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/PhysicsMaterial2D.h"
#include "Runtime/Physics/2D/PolygonCollider2D.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/SliderJoint2D.h"
#include "Runtime/Physics/2D/WheelJoint2D.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Fixture.h"
#include "platform/box2d/Tuning.h"
#include "platform/box2d/World.h"
#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Makes an object that belongs to no scene, so the caller must unregister it when the test is
// done. The cast relies on the class ID of T producing an object of type T.
template <class T>
T* MakeLoose()
{
    return static_cast<T*>(Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

TEST(Physics2DSettings, ConsistencyRaisesIterationsAndClampsTuning)
{
    StartPhysics2DTestEngine();
    auto* settings = MakeLoose<Physics2DSettings>();
    Physics2DSettings::TuningValues values = settings->GetTuningValues();
    EXPECT_FLOAT_EQ(values.maxTranslationSpeed, 100.0F);
    EXPECT_FLOAT_EQ(values.angularSleepTolerance, 2.0F);
    // One value for each way out of range: 5 is above the maximum and comes down to 1, 0 is below
    // the minimum and rises to 0.0001, 2000000 comes down to 1000000, and the NaN, which compares
    // as neither above nor below a bound, has to end at the minimum as well.
    values.minPenetrationForPenalty = 5.0F;
    values.timeToSleep = 0.0F;
    values.maxRotationSpeed = 2e6F;
    values.baumgarteScale = std::nanf("");
    settings->SetTuningValues(values);
    // Zero and a negative count must both become 1, so that a step runs the solver at least once.
    settings->SetIterations(0, -3);
    settings->CheckConsistency();
    // The struct is a local copy, so it has to be fetched again to see the corrected values.
    values = settings->GetTuningValues();
    EXPECT_FLOAT_EQ(values.minPenetrationForPenalty, 1.0F);
    EXPECT_FLOAT_EQ(values.timeToSleep, 0.0001F);
    EXPECT_FLOAT_EQ(values.maxRotationSpeed, 1000000.0F);
    EXPECT_FLOAT_EQ(values.baumgarteScale, 0.0001F);
    EXPECT_EQ(settings->GetVelocityIterations(), 1);
    EXPECT_EQ(settings->GetPositionIterations(), 1);
    Object::UnregisterObject(settings);
    // Box2D's tuning is shared by the whole process, so the shared settings are applied once more
    // and the tests that follow start from their values and not from the loose object's.
    Settings2D().ApplyTuning();
}

TEST(Physics2DSettings, LayerCollisionQueryChecksItsRange)
{
    StartPhysics2DTestEngine();
    Physics2DSettings& settings = Settings2D();
    // Clearing the collision bit for (5, 3) makes the ignore query true for (5, 3), while (3, 5)
    // is a separate entry and still collides.
    settings.SetLayerCollisionBit(5, 3, false);
    {
        LogCapture capture;
        // Layer 31 is the last valid one, so the query must answer without logging.
        EXPECT_FALSE(settings.GetIgnoreLayerCollision(31, 0));
        EXPECT_TRUE(settings.GetIgnoreLayerCollision(5, 3));
        EXPECT_FALSE(settings.GetIgnoreLayerCollision(3, 5));   // entries are not reconciled
        EXPECT_EQ(capture.Text(), "");
    }
    // The first values outside the range, above it for either argument and below it for the first.
    // Such a query answers false, meaning not ignored, and logs the error once.
    for (const auto& layers : {std::pair{32, 0}, std::pair{0, 32}, std::pair{-1, 0}})
    {
        // A new capture for each pair keeps the count at one message per query.
        LogCapture capture;
        EXPECT_FALSE(settings.GetIgnoreLayerCollision(layers.first, layers.second));
        EXPECT_EQ(capture.Count("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"), 1)
            << layers.first << "," << layers.second;
    }
    // The settings object is shared between tests, so the cleared entry must not stay behind.
    settings.Reset();
}

TEST(Physics2DSettings, GravityWakesSleepingBodiesThatFeelIt)
{
    Scene2D scene;
    auto* heavy = scene.Add<Rigidbody2D>(scene.Make("heavy"));
    auto* floating = scene.Add<Rigidbody2D>(scene.Make("floating", Vector3f(5.0F, 0.0F, 0.0F)),
                                            [](Rigidbody2D& b) { b.SetGravityScale(0.0F); });
    auto sleepBoth = [&] {
        Box2D::BodySetAwake(heavy->GetBody(), false);
        Box2D::BodySetAwake(floating->GetBody(), false);
    };
    // The bodies are put to sleep directly and no step is run in this test, so a body found awake
    // later was woken by applying gravity.
    sleepBoth();
    Settings2D().SetGravity(Vector2f(0.0F, 0.0F));
    // Gravity has changed here, but to zero, and no body would start to move because of it, so the
    // sleeping one is left alone.
    Settings2D().ApplyGravity();
    EXPECT_TRUE(heavy->IsSleeping());
    Settings2D().SetGravity(Vector2f(0.0F, -9.81F));
    // Now the heavy body would fall and has to wake, or it would hang in the air until something
    // touched it. The floating one has gravity scale 0, feels no change and sleeps on.
    Settings2D().ApplyGravity();
    EXPECT_FALSE(heavy->IsSleeping());
    EXPECT_TRUE(floating->IsSleeping());
    EXPECT_FLOAT_EQ(Box2D::WorldGetGravity(GetPhysics2DWorld()).y, -9.81F);
}

TEST(Physics2DSettings, TuningReachesBox2DWhereTheLibraryAllows)
{
    Scene2D scene;
    // Created before the tuning changes, so the test can tell values that reach existing fixtures
    // from values that wait for new shapes.
    auto* box = scene.Add<BoxCollider2D>(scene.Make("skin"));
    Physics2DSettings::TuningValues values = Settings2D().GetTuningValues();
    values.minPenetrationForPenalty = 0.05F;
    values.velocityThreshold = 3.0F;
    values.maxAngularCorrection = 90.0F;
    Settings2D().SetTuningValues(values);
    // Goes through the load path rather than calling ApplyTuning, so loaded settings are shown to
    // reach Box2D by themselves.
    Settings2D().AwakeFromLoad(kAwakeLoadedFromDisk);
    // Settings hold degrees and Box2D takes radians: 90 degrees become about 1.5708.
    EXPECT_FLOAT_EQ(Box2D::GetTuning().maxAngularCorrection, 90.0F * 0.017453292F);   // kept
    EXPECT_FLOAT_EQ(Box2D::FixtureGetRestitutionThreshold(box->GetFixtures()[0]), 3.0F);   // applied now
    box->SetSize(Vector2f(2.0F, 2.0F));   // skins apply to new shapes
    // The fixture is asked for again because the new size gives the collider a new shape, and its
    // radius is the penetration value of 0.05 set above.
    EXPECT_FLOAT_EQ(Box2D::FixtureGetShape(box->GetFixtures()[0]).radius, 0.05F);
    // Some fields can be stored without having an effect. This query tells them apart, and the
    // maximum translation is one that is not applied.
    EXPECT_TRUE(Box2D::IsTuningFieldApplied(Box2D::TuningField::VelocityThreshold));
    EXPECT_FALSE(Box2D::IsTuningFieldApplied(Box2D::TuningField::MaxTranslation));
}

TEST(Physics2DSettings, StoredSettingsRoundTripAndTheRenamedSwitchLoads)
{
    StartPhysics2DTestEngine();
    // Loose objects serve as source and copy, so the shared settings are not touched by the round
    // trip.
    auto* source = MakeLoose<Physics2DSettings>();
    source->SetGravity(Vector2f(1.0F, -2.0F));
    source->SetIterations(5, 7);
    source->SetChangeStopsCallbacks(true);
    source->SetRaycastsHitTriggers(false);
    source->SetLayerCollisionBit(4, 9, false);
    std::vector<uint8_t> bytes;
    SerializeObjectToBytes(*source, bytes, 0);
    // 2 + 1 + 2 floats/ints of 4 bytes (the reference is two), 11 floats, 3 bytes, padding,
    // a count and 32 words.
    EXPECT_EQ(bytes.size(), (2 + 2 + 2 + 11) * 4 + 4 + 4 + 32 * 4u);
    auto* copy = MakeLoose<Physics2DSettings>();
    DeserializeObjectFromBytes(*copy, bytes, 0);
    EXPECT_EQ(copy->GetGravity(), Vector2f(1.0F, -2.0F));
    EXPECT_EQ(copy->GetPositionIterations(), 7);
    EXPECT_TRUE(copy->GetChangeStopsCallbacks());
    EXPECT_FALSE(copy->GetRaycastsHitTriggers());
    // One cleared bit has to survive the trip through the 32 words; as in the query test, a
    // cleared bit reads as ignored.
    EXPECT_TRUE(copy->GetIgnoreLayerCollision(4, 9));
    // The table maps the present field name to the other names it may be stored under, so data
    // that carries the name checked below still fills this field.
    const AllowNameConversionTable::FormerNames* former =
        GetAllowNameConversionTable()->Find("Physics2DSettings", "m_ChangeStopsCallbacks");
    ASSERT_NE(former, nullptr);
    EXPECT_EQ(former->count("m_DeleteStopsCallbacks"), 1u);
    Object::UnregisterObject(copy);
    Object::UnregisterObject(source);
}

TEST(PhysicsMaterial2D, ResetAndConsistency)
{
    StartPhysics2DTestEngine();
    auto* material = MakeLoose<PhysicsMaterial2D>();
    material->Reset();
    EXPECT_FLOAT_EQ(material->GetFriction(), 0.4F);
    EXPECT_FLOAT_EQ(material->GetBounciness(), 0.0F);
    // Friction is held at 0 from below and bounciness at 100000 from above: -1 becomes 0 and
    // 200000 becomes 100000.
    material->SetFriction(-1.0F);
    material->SetBounciness(200000.0F);
    material->CheckConsistency();
    EXPECT_FLOAT_EQ(material->GetFriction(), 0.0F);
    EXPECT_FLOAT_EQ(material->GetBounciness(), 100000.0F);
    Object::UnregisterObject(material);
}

namespace
{
// The path is dotted and may reach into nested nodes, such as an array's element. The flags are
// compared without the align-after bit, so an expected value must not contain it.
struct ExpectedNode
{
    const char* path;
    const char* type;
    uint32_t metaFlags;
};

// Checks chosen nodes in detail and then the order of the last fields. A missing node ends this
// call alone, as a fatal assertion returns just from the function it is in, and the caller goes on
// with the next class.
void ExpectNodes(Object& object, const std::vector<ExpectedNode>& nodes, const std::vector<const char*>& order)
{
    TypeTree tree;
    BuildTypeTree(object, tree, 0);
    for (const ExpectedNode& expected : nodes)
    {
        const TypeTree* node = FindTypeTreeChild(tree, expected.path);
        ASSERT_NE(node, nullptr) << object.GetClassName() << " " << expected.path;
        EXPECT_EQ(node->m_Type, expected.type) << expected.path;
        EXPECT_EQ(node->m_MetaFlag & ~uint32_t(kMetaFlagAlignAfter), expected.metaFlags) << expected.path;
    }
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // Compares as many names from the end as the list holds, so fields that come earlier, such as
    // inherited ones, may be left out. The list must not be longer than the object's own count of
    // top-level fields, or the start of the range would lie before the first name.
    std::vector<std::string> tail(names.end() - static_cast<std::ptrdiff_t>(order.size()), names.end());
    EXPECT_EQ(tail, std::vector<std::string>(order.begin(), order.end())) << object.GetClassName();
}
} // namespace

TEST(Physics2DTransfer, TypeTreesNameTheFieldsInTheirStoredOrder)
{
    Scene2D scene;
    auto* go = scene.Make("layouts");
    go->Deactivate(0);
    // The order matters as much as the names: the stored bytes follow it, so moving a field
    // changes the layout. The flag on the gravity vector belongs to the vector's node, and its x
    // component carries none.
    ExpectNodes(Settings2D(),
                {{"m_Gravity", "Vector2f", 0x200000}, {"m_Gravity.x", "float", 0},
                 {"m_DefaultMaterial", "PPtr<PhysicsMaterial2D>", 0}, {"m_DefaultMaterial.m_FileID", "int", 1},
                 {"m_LayerCollisionMatrix", "vector", 1}, {"m_LayerCollisionMatrix.Array.data", "unsigned int", 1}},
                {"m_Gravity", "m_DefaultMaterial", "m_VelocityIterations", "m_PositionIterations", "m_VelocityThreshold",
                 "m_MaxLinearCorrection", "m_MaxAngularCorrection", "m_MaxTranslationSpeed", "m_MaxRotationSpeed",
                 "m_MinPenetrationForPenalty", "m_BaumgarteScale", "m_BaumgarteTimeOfImpactScale", "m_TimeToSleep",
                 "m_LinearSleepTolerance", "m_AngularSleepTolerance", "m_RaycastsHitTriggers",
                 "m_RaycastsStartInColliders", "m_ChangeStopsCallbacks", "m_LayerCollisionMatrix"});

    auto* material = scene.Add<HingeJoint2D>(go);   // any 2D component stands in for its bases
    // The list starts at the first joint field; what the component stores before that is not
    // compared. Nested values such as the motor's force are reached through the dotted path.
    ExpectNodes(*material, {{"m_ConnectedRigidBody", "PPtr<Rigidbody2D>", 0}, {"m_Anchor", "Vector2f", 0x200000},
                            {"m_Motor.m_MaximumMotorForce", "float", 0}, {"m_AngleLimits.m_UpperAngle", "float", 0}},
                {"m_CollideConnected", "m_ConnectedRigidBody", "m_Anchor", "m_ConnectedAnchor", "m_UseMotor", "m_Motor",
                 "m_UseLimits", "m_AngleLimits"});
    ExpectNodes(*scene.Add<WheelJoint2D>(go), {{"m_Suspension.m_Angle", "float", 0}},
                {"m_Suspension", "m_UseMotor", "m_Motor"});
    ExpectNodes(*scene.Add<Rigidbody2D>(go), {{"m_Interpolate", "UInt8", 0}, {"m_FixedAngle", "bool", 0}},
                {"m_Mass", "m_LinearDrag", "m_AngularDrag", "m_GravityScale", "m_FixedAngle", "m_IsKinematic",
                 "m_Interpolate", "m_SleepingMode", "m_CollisionDetection"});
    ExpectNodes(*scene.Add<EdgeCollider2D>(go),
                {{"m_Material", "PPtr<PhysicsMaterial2D>", 0}, {"m_Points.Array.data", "Vector2f", 0x200000}},
                {"m_Material", "m_IsTrigger", "m_Points"});
    // The paths are a list of lists, so the element path runs through Array.data twice: once for a
    // path and once for a point in it.
    ExpectNodes(*scene.Add<PolygonCollider2D>(go),
                {{"m_Poly", "Polygon2D", 0}, {"m_Poly.m_Paths.Array.data", "vector", 0},
                 {"m_Poly.m_Paths.Array.data.Array.data", "Vector2f", 0x200000}},
                {"m_IsTrigger", "m_Poly"});
    // A material is not a component and cannot be added to the object, so it is made loose and
    // unregistered afterwards.
    auto* loose = MakeLoose<PhysicsMaterial2D>();
    ExpectNodes(*loose, {{"friction", "float", 2048}, {"bounciness", "float", 2048}}, {"m_Name", "friction", "bounciness"});
    Object::UnregisterObject(loose);

    TypeTree slider;
    BuildTypeTree(*scene.Add<SliderJoint2D>(go), slider, 0);
    // The version is stored with the type, so a reader can tell layouts apart; here it is checked
    // instead of the fields.
    EXPECT_EQ(slider.m_Version, 2);
    go->Activate();
}

TEST(Physics2DTransfer, ColliderStateRoundTrips)
{
    Scene2D scene;
    auto* go = scene.Make("copies");
    go->Deactivate(0);
    auto* polygon = scene.Add<PolygonCollider2D>(go);
    Polygon2D paths;
    paths.SetPathCount(2);
    // The paths differ in length, 3 and 4 points, so mixed up paths or counts would show after
    // loading.
    const Vector2f first[] = {{0, 0}, {1, 0}, {1, 1}};
    const Vector2f second[] = {{5, 5}, {6, 5}, {6, 6}, {5, 7}};
    paths.SetPath(0, first, 3);
    paths.SetPath(1, second, 4);
    polygon->SetPaths(paths);
    polygon->SetIsTrigger(true);
    std::vector<uint8_t> bytes;
    SerializeObjectToBytes(*polygon, bytes, 0);
    auto* copy = scene.Add<PolygonCollider2D>(go);
    DeserializeObjectFromBytes(*copy, bytes, 0);
    EXPECT_TRUE(copy->GetIsTrigger());
    ASSERT_EQ(copy->GetPaths().GetPathCount(), 2u);
    EXPECT_EQ(copy->GetPaths().GetPath(1).size(), 4u);
    // The last point of the last path is the end of the nested data, so it comes out right only if
    // what precedes it was read with the right sizes.
    EXPECT_EQ(copy->GetPaths().GetPath(1)[3], Vector2f(5.0F, 7.0F));
    go->Activate();
}
