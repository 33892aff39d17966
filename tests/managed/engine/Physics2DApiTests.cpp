// 2D ray queries as scripts make them: single hits, all hits ordered by fraction, the 3D-ray
// intersection into a caller's buffer, the misses, and a 2D collider's body.

#include "tests/managed/engine/PhysicsApiTestSupport.h"

#include "Runtime/Mono/ScriptingAPI.h"

namespace Physics2DApiTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

// Three overlapping unit boxes along +x at x 5, 5.5 and 6 (depth 0), far from the 3D tests.
class Physics2DQueryTest : public PhysicsApiTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it starts the engine that Make and AddComponent need.
        PhysicsApiTest::SetUp();
        const char* names[] = {"Near", "Middle", "Far"};
        for (int i = 0; i < 3; ++i)
        {
            GameObject* box = Make(names[i], Vector3(5.0F + 0.5F * static_cast<float>(i), 300, 0));
            m_Colliders[i] = Managed::Cast<Collider2D>(box->AddComponent(Managed::NewString("BoxCollider2D")));
        }
        // Only Far gets a body. Near and Middle stay static, which lets the tests compare
        // colliders with and without one.
        m_Body = Managed::Cast<Rigidbody2D>(
            m_Colliders[2]->get_gameObject()->AddComponent(Managed::NewString("Rigidbody2D")));
    }

    Collider2D* m_Colliders[3] = {};
    Rigidbody2D* m_Body = nullptr;
};

TEST_F(Physics2DQueryTest, RaycastAllOrdersHitsByFractionOnePerCollider)
{
    // The ray starts at x 0 and is 20 long, so it passes through all three boxes although they
    // overlap.
    Managed::Array<RaycastHit2D>* hits = Physics2D::RaycastAll(Vector2(0, 300), Vector2(1, 0), 20.0F, -1);
    // A collection is forced before the records are read, so the array and the colliders it names
    // have to survive while only the local variable holds the result.
    scripting_gc_collect();
    ASSERT_EQ(3, hits->Length());
    const char* expected[] = {"Near", "Middle", "Far"};
    // Each unit box is entered at its centre minus 0.5, so 5, 5.5 and 6 give 4.5, 5 and 5.5. Over
    // a length of 20 the fractions are 0.225, 0.25 and 0.275.
    const float entry[] = {4.5F, 5.0F, 5.5F};
    for (int i = 0; i < 3; ++i)
    {
        const RaycastHit2D& hit = (*hits)[i];
        EXPECT_EQ(expected[i], NameOf(hit.get_collider())) << i;
        EXPECT_NEAR(entry[i], hit.get_point().x, 1e-3F) << i;
        EXPECT_NEAR(entry[i] / 20.0F, hit.get_fraction(), 1e-4F) << i;
        EXPECT_NEAR(-1.0F, hit.get_normal().x, 1e-4F) << i;
    }
    // The body's collider names its body; the static ones name their own transform.
    EXPECT_TRUE(Object::op_Equality((*hits)[2].get_rigidbody(), m_Body));
    EXPECT_TRUE(Object::op_Equality((*hits)[2].get_transform(), m_Body->get_transform()));
    EXPECT_EQ(nullptr, (*hits)[0].get_rigidbody());
    EXPECT_TRUE(Object::op_Equality((*hits)[0].get_transform(), m_Colliders[0]->get_transform()));

    // No hits means an array of length 0 and not null, both for a ray pointing away and for a mask
    // of 0, which selects no layer.
    EXPECT_EQ(0, Physics2D::RaycastAll(Vector2(0, 300), Vector2(-1, 0), 20.0F, -1)->Length());
    EXPECT_EQ(0, Physics2D::RaycastAll(Vector2(0, 300), Vector2(1, 0), 20.0F, 0)->Length());
}

TEST_F(Physics2DQueryTest, RaycastGivesTheNearestHitOrAnAllZeroRecord)
{
    // The direction has length 3, yet the distance comes back as 4.5 and not 1.5, so it is
    // measured in world units whatever the direction's length.
    const RaycastHit2D hit = Physics2D::Raycast(Vector2(0, 300), Vector2(3, 0), 20.0F, -1);
    EXPECT_EQ("Near", NameOf(hit.get_collider()));
    EXPECT_NEAR(4.5F, hit.get_point().x, 1e-3F);
    EXPECT_NEAR(4.5F, hit.get_distance(), 1e-3F);

    // An infinite distance reports the fraction scaled by 100000.
    const RaycastHit2D unbounded = Physics2D::Raycast(Vector2(0, 300), Vector2(1, 0), Physics2D::kInfinity, -1);
    // The hit at 4.5 is the fraction 0.000045 of 100000; scaled back it reads 4.5, the same as the
    // distance.
    EXPECT_NEAR(4.5F, unbounded.get_fraction(), 1e-3F);

    // Depths outside the colliders' z, a missed ray and a zero direction find nothing.
    const RaycastHit2D misses[] = {
        Physics2D::Raycast(Vector2(0, 300), Vector2(1, 0), 20.0F, -1, 1.0F, 2.0F),
        Physics2D::Raycast(Vector2(0, 300), Vector2(0, 1), 20.0F, -1),
        Physics2D::Raycast(Vector2(0, 300), Vector2(0, 0), 20.0F, -1),
    };
    // A miss is told by its null collider. The zero point alone would not do, since a real hit can
    // lie at x 0.
    for (const RaycastHit2D& miss : misses)
    {
        EXPECT_EQ(nullptr, miss.get_collider());
        EXPECT_EQ(0.0F, miss.get_fraction());
        EXPECT_EQ(0.0F, miss.get_point().x);
        EXPECT_EQ(0.0F, miss.get_normal().x);
    }
}

TEST_F(Physics2DQueryTest, RayIntersectionFillsOnlyTheCallersBuffer)
{
    // The ray runs along z at x 5. That is the centre of Near (4.5 to 5.5) and the left edge of
    // Middle (5 to 6), while Far begins at 5.5, so two colliders are hit.
    const Ray ray(Vector3(5, 300, -10), Vector3(0, 0, 1));
    // A null buffer yields 0 and raises nothing.
    EXPECT_EQ(0, Physics2D::GetRayIntersectionNonAlloc(ray, nullptr, 100.0F, -1));

    // Two colliders lie on the ray but the buffer holds one, so the count is cut to its length.
    // Which of the two arrives is left open.
    auto* one = Managed::Array<RaycastHit2D>::New(1);
    EXPECT_EQ(1, Physics2D::GetRayIntersectionNonAlloc(ray, one, 100.0F, -1));
    const std::string first = NameOf((*one)[0].get_collider());
    EXPECT_TRUE(first == "Near" || first == "Middle") << first;

    // The last slot is marked with 77 beforehand. Two hits fill slots 0 and 1, and the mark must
    // still be there afterwards, so old entries past the returned count stay in a reused buffer.
    auto* four = Managed::Array<RaycastHit2D>::New(4);
    (*four)[3].m_Distance = 77.0F;
    EXPECT_EQ(2, Physics2D::GetRayIntersectionNonAlloc(ray, four, 100.0F, -1));
    EXPECT_NE(nullptr, (*four)[1].get_collider());
    EXPECT_EQ(nullptr, (*four)[2].get_collider());
    EXPECT_EQ(77.0F, (*four)[3].get_distance());
}

TEST_F(Physics2DQueryTest, ColliderNamesItsBodyAndDestroyedCollidersRaise)
{
    EXPECT_TRUE(Object::op_Equality(m_Colliders[2]->get_attachedRigidbody(), m_Body));
    EXPECT_EQ(nullptr, m_Colliders[0]->get_attachedRigidbody());
    // Only the component is destroyed. Its game object is still in the fixture's list and goes in
    // TearDown.
    Object::DestroyImmediate(m_Colliders[0]);
    EXPECT_EQ("System.NullReferenceException: ", RaisedBy([&] { m_Colliders[0]->get_attachedRigidbody(); }));
}
} // namespace Physics2DApiTests
