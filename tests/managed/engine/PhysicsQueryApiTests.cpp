// Scene queries as scripts make them: rays with the default and explicit layer masks, all
// hits of a ray, sphere overlaps and checks, capsule sweeps, the computed members of a hit,
// and the directions and masks that find nothing.

#include "tests/managed/engine/PhysicsApiTestSupport.h"

#include "Runtime/Mono/ScriptingAPI.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace PhysicsQueryApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

// Places three colliders in a row along +z and asks rays, spheres and capsules what they find
// there. SetUp builds the row again for every test, and the tests compare names, distances and
// objects with the pointers it keeps. The layer constants are indices, so a mask is made by
// shifting 1 by them. Expected distances are those of the near surfaces, not of the centres. The
// query tests run no physics frame themselves, so creating, disabling or moving something has to
// show in the very next query.
constexpr int32_t kIgnoreRaycastLayer = 2;
constexpr int32_t kPropsLayer = 8;

// Along +z from the origin: "Shy" in layer 2 at z 5, "Wall" in layer 0 at z 10, and "Prop"
// in layer 8 at z 15, a child collider of a kinematic body "Cart" standing at x 3.
class PhysicsQueryTest : public PhysicsApiTest
{
protected:
    void SetUp() override
    {
        PhysicsApiTest::SetUp();
        m_Shy = MakeBox("Shy", Vector3(0, 0, 5), Vector3(2, 2, 1), kIgnoreRaycastLayer);
        m_Wall = MakeBox("Wall", Vector3(0, 0, 10), Vector3(2, 2, 1));
        GameObject* cart = Make("Cart", Vector3(3, 0, 15), kPropsLayer);
        m_Cart = cart->AddComponent<Rigidbody>();
        // A kinematic body is not pulled down by gravity, so the cart and its child stay in the
        // row.
        m_Cart->set_isKinematic(true);
        GameObject* prop = Make("Prop", Vector3(0, 0, 15), kPropsLayer);
        // The parent is set after both objects are placed, and the prop must keep its world
        // position: rays along x 0 are expected to meet it although the cart stands at x 3.
        prop->get_transform()->SetParent(cart->get_transform());
        m_Prop = prop->AddComponent<SphereCollider>();
        m_Prop->set_radius(0.5F);
    }

    BoxCollider* m_Shy = nullptr;
    BoxCollider* m_Wall = nullptr;
    Rigidbody* m_Cart = nullptr;
    SphereCollider* m_Prop = nullptr;
};

TEST_F(PhysicsQueryTest, RaycastOverloadsApplyTheDefaultMaskAndExplicitMasks)
{
    struct Case
    {
        const char* name;
        int32_t mask;
        float distance;
        const char* expected; // "" for no hit
        float expectedDistance;
    };
    const float inf = Physics::kInfinity;
    // Near surfaces: Shy 5 - 0.5 = 4.5, Wall 10 - 0.5 = 9.5, Prop 15 - 0.5 radius = 14.5. The
    // distance 4 in the last row ends just before the first of them.
    const Case cases[] = {
        {"default mask skips layer 2", Physics::kDefaultRaycastLayers, inf, "Wall", 9.5F},
        {"all layers", -1, inf, "Shy", 4.5F},
        {"layer 2 only", 1 << kIgnoreRaycastLayer, inf, "Shy", 4.5F},
        {"props only", 1 << kPropsLayer, inf, "Prop", 14.5F},
        {"no layer", 0, inf, "", 0.0F},
        {"too short", -1, 4.0F, "", 0.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RaycastHit hit{};
        // The direction has length 2 while the expected distances are in world units: Wall is 9.5
        // away, not 4.75 direction lengths. This holds only if the direction is normalised.
        const bool found = Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 2), hit, c.distance, c.mask);
        EXPECT_EQ(c.expected[0] != '\0', found);
        // On a miss the collider is null and its name must come out as the empty string, so this
        // check serves both kinds of row.
        EXPECT_EQ(c.expected, NameOf(hit.get_collider()));
        if (found)
        {
            EXPECT_NEAR(c.expectedDistance, hit.get_distance(), 1e-3F);
            // The ray starts at the origin and runs along z, so the z of the hit point equals the
            // distance.
            EXPECT_NEAR(c.expectedDistance, hit.get_point().z, 1e-3F);
            EXPECT_NEAR(-1.0F, hit.get_normal().z, 1e-4F);
        }
    }

    // The three- and four-argument forms are the five-argument form with +infinity and -5.
    RaycastHit shortForm{};
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), shortForm));
    EXPECT_EQ("Wall", NameOf(shortForm.get_collider()));
    RaycastHit rayForm{};
    ASSERT_TRUE(Physics::Raycast(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), rayForm, 20.0F));
    EXPECT_EQ("Wall", NameOf(rayForm.get_collider()));
    // Shy at 4.5 is within reach but masked out, and Wall at 9.5 is beyond 9, so nothing is left
    // to hit.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), rayForm, 9.0F));
}

TEST_F(PhysicsQueryTest, HitNamesTheBodysTransformOrTheCollidersOwn)
{
    RaycastHit onProp{};
    // The props mask lets the ray pass through Shy and Wall, which stand in front of the prop.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), onProp, 100.0F, 1 << kPropsLayer));
    EXPECT_TRUE(Object::op_Equality(onProp.get_collider(), m_Prop));
    EXPECT_TRUE(Object::op_Equality(onProp.get_rigidbody(), m_Cart));
    // The collider sits on the child, yet the hit's transform is the one of the body that carries
    // it. Wall below has no body, so there it is the collider's own.
    EXPECT_TRUE(Object::op_Equality(onProp.get_transform(), m_Cart->get_transform()));

    RaycastHit onWall{};
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), onWall));
    EXPECT_EQ(nullptr, onWall.get_rigidbody());
    EXPECT_TRUE(Object::op_Equality(onWall.get_transform(), m_Wall->get_transform()));

    // A hit without a collider names nothing.
    RaycastHit empty{};
    EXPECT_EQ(nullptr, empty.get_rigidbody());
    EXPECT_EQ(nullptr, empty.get_transform());
}

TEST_F(PhysicsQueryTest, ShortDirectionsHitNothingAndOnlyTheColliderIsCleared)
{
    // Zero, too short, and not a number. NaN compares false with everything, so a plain "length
    // below limit" check would let the third one through.
    for (Vector3 direction : {Vector3(0, 0, 0), Vector3(0, 0, 1e-6F), Vector3(NAN, 0, 0)})
    {
        RaycastHit hit{};
        // Marker values: what still holds them after the call was not written by it. Only the
        // collider may change on a miss.
        hit.m_Point = Vector3(7, 8, 9);
        hit.m_Distance = 42.0F;
        hit.m_Collider = m_Wall;
        EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), direction, hit, 100.0F, -1));
        EXPECT_EQ(nullptr, hit.get_collider());
        EXPECT_EQ(42.0F, hit.get_distance());
        EXPECT_EQ(9.0F, hit.get_point().z);
        EXPECT_FALSE(Physics::CapsuleCast(Vector3(0, 0, 0), Vector3(0, 1, 0), 0.5F, direction, hit));
        // Finding nothing gives an empty array, never null, so scripts can loop over the result
        // without a check.
        Managed::Array<RaycastHit>* all = Physics::RaycastAll(Vector3(0, 0, 0), direction, 100.0F, -1);
        ASSERT_NE(nullptr, all);
        EXPECT_EQ(0, all->Length());
    }
}

TEST_F(PhysicsQueryTest, RaycastAllReturnsEveryColliderOnTheRayWithItsManagedObject)
{
    Managed::Array<RaycastHit>* hits = Physics::RaycastAll(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)), 100.0F, -1);
    // Nothing keeps the hits but this frame's stack: they must survive a collection.
    scripting_gc_collect();
    ASSERT_EQ(3, hits->Length());
    std::set<std::string> names;
    for (const RaycastHit& hit : *hits)
    {
        const std::string name = NameOf(hit.get_collider());
        names.insert(name);
        // The expected distance is chosen by name because the order of the hits is not part of
        // what is tested.
        const float expected = name == "Shy" ? 4.5F : name == "Wall" ? 9.5F : 14.5F;
        EXPECT_NEAR(expected, hit.get_distance(), 1e-3F) << name;
    }
    // The set drops duplicates, so three hits and three names together mean that each collider was
    // reported once.
    EXPECT_EQ((std::set<std::string>{"Prop", "Shy", "Wall"}), names);
    EXPECT_TRUE(Managed::IsInstance<Managed::Array<RaycastHit>>(hits));

    EXPECT_EQ(1, Physics::RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, 1), 100.0F, 1 << kPropsLayer)->Length());
    EXPECT_EQ(0, Physics::RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, -1), 100.0F, -1)->Length());
}

TEST_F(PhysicsQueryTest, OverlapSphereReportsEveryLayerAndCheckSphereHonoursTheMask)
{
    // The sphere reaches z 5 and so enters Shy, whose front is at 4.5. Shy is in layer 2, which
    // the default ray mask skips but this overlap does not.
    Managed::Array<Collider*>* nearShy = Physics::OverlapSphere(Vector3(0, 0, 4), 1.0F);
    ASSERT_EQ(1, nearShy->Length());
    EXPECT_TRUE(Object::op_Equality((*nearShy)[0], m_Shy));
    // The array's element type is Collider, but the object in it must have its real class.
    EXPECT_TRUE(Managed::IsInstance<BoxCollider>((*nearShy)[0]));

    // Covers z 4.5 to 10.5: Shy and Wall are inside, the prop at 14.5 is not.
    Managed::Array<Collider*>* both = Physics::OverlapSphere(Vector3(0, 0, 7.5F), 3.0F);
    std::set<std::string> names;
    for (Collider* collider : *both)
        names.insert(NameOf(collider));
    EXPECT_EQ((std::set<std::string>{"Shy", "Wall"}), names);

    Managed::Array<Collider*>* none = Physics::OverlapSphere(Vector3(50, 50, 50), 1.0F);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->Length());
    EXPECT_TRUE(Managed::IsInstance<Managed::Array<Collider*>>(none));

    EXPECT_TRUE(Physics::CheckSphere(Vector3(0, 0, 4), 1.0F, -1));
    // Mask 1 is the bit of layer 0 alone, so Shy in layer 2 does not count.
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 0, 4), 1.0F, 1));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(50, 50, 50), 1.0F, -1));
}

TEST_F(PhysicsQueryTest, CapsuleCastFindsTheFirstColliderInTheMask)
{
    RaycastHit hit{};
    // Without a mask the sweep passes Shy. The capsule's side is 0.25 ahead of its axis, so it
    // touches Wall after 9.5 - 0.25 = 9.25.
    ASSERT_TRUE(Physics::CapsuleCast(Vector3(0, -0.5F, 0), Vector3(0, 0.5F, 0), 0.25F, Vector3(0, 0, 1), hit));
    EXPECT_EQ("Wall", NameOf(hit.get_collider()));
    EXPECT_NEAR(9.25F, hit.get_distance(), 0.05F);
    EXPECT_FALSE(Physics::CapsuleCast(Vector3(0, -0.5F, 0), Vector3(0, 0.5F, 0), 0.25F, Vector3(0, 0, 1), hit, 5.0F,
                                      Physics::kDefaultRaycastLayers));
    // The same hit still held Wall from the first sweep, so a null here shows that a miss clears
    // it.
    EXPECT_EQ(nullptr, hit.get_collider());
}

TEST_F(PhysicsQueryTest, DisabledCollidersAndMovedBodiesAreSeenAtOnce)
{
    m_Wall->set_enabled(false);
    RaycastHit hit{};
    // The length 12 matters: layer 8 is in the default mask, so a longer ray would go on to the
    // prop at 14.5 once Wall is disabled.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, 12.0F, Physics::kDefaultRaycastLayers));
    m_Wall->set_enabled(true);
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, 12.0F, Physics::kDefaultRaycastLayers));

    m_Cart->set_position(Vector3(3, 0, 25));
    EXPECT_NEAR(25.0F, m_Cart->get_position().z, 1e-4F);
    // Moving the body from z 15 to 25 takes the child collider along, so its surface is now at 25
    // - 0.5 = 24.5.
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, 100.0F, 1 << kPropsLayer));
    EXPECT_NEAR(24.5F, hit.get_distance(), 1e-3F);
}
} // namespace PhysicsQueryApiTests
