/*
 * Reads fixtures through their opaque handles and turns library shapes and mass data back into
 * this layer's value types. The results are copies, so editing a returned Shape leaves the fixture
 * unchanged. Apart from requesting a refilter, nothing here modifies a fixture.
 */
#include "platform/box2d/Fixture.h"

#include "platform/box2d/detail/Box2DWorldRecord.h"

namespace Box2D
{
using namespace detail;

Body* FixtureGetBody(Fixture* fixture)
{
    return Wrap(Get(fixture)->GetBody());
}

const Body* FixtureGetBody(const Fixture* fixture)
{
    return reinterpret_cast<const Body*>(Get(fixture)->GetBody());
}

Fixture* FixtureGetNext(Fixture* fixture)
{
    return Wrap(Get(fixture)->GetNext());
}

// Returns the pointer that BodyCreateFixture stored as an integer in the library's user data.
void* FixtureGetUserData(const Fixture* fixture)
{
    return reinterpret_cast<void*>(const_cast<b2Fixture*>(Get(fixture))->GetUserData().pointer);
}

bool FixtureIsSensor(const Fixture* fixture)
{
    return Get(fixture)->IsSensor();
}

float FixtureGetDensity(const Fixture* fixture)
{
    return Get(fixture)->GetDensity();
}

float FixtureGetFriction(const Fixture* fixture)
{
    return Get(fixture)->GetFriction();
}

float FixtureGetRestitution(const Fixture* fixture)
{
    return Get(fixture)->GetRestitution();
}

float FixtureGetRestitutionThreshold(const Fixture* fixture)
{
    return Get(fixture)->GetRestitutionThreshold();
}

bool FixtureTestPoint(const Fixture* fixture, const Vec2& point)
{
    return Get(fixture)->TestPoint(ToB2(point));
}

// Only marks the existing contacts and touches the broad-phase proxies; the filter is consulted
// when the world next processes its contacts.
void FixtureRefilter(Fixture* fixture)
{
    Get(fixture)->Refilter();
}

// Reverses the conversion in BodyCreateFixture. A circle leaves count at 0, while a polygon also
// reports its centroid in center, which creation does not read.
Shape FixtureGetShape(const Fixture* fixture)
{
    Shape shape;
    const b2Shape* source = Get(fixture)->GetShape();
    shape.radius = source->m_radius;
    switch (source->GetType())
    {
    case b2Shape::e_circle:
        shape.type = ShapeType::Circle;
        shape.center = FromB2(static_cast<const b2CircleShape*>(source)->m_p);
        break;
    case b2Shape::e_edge:
    {
        const auto* edge = static_cast<const b2EdgeShape*>(source);
        shape.type = ShapeType::Edge;
        shape.count = 2;
        shape.vertices[0] = FromB2(edge->m_vertex1);
        shape.vertices[1] = FromB2(edge->m_vertex2);
        break;
    }
    case b2Shape::e_polygon:
    {
        const auto* polygon = static_cast<const b2PolygonShape*>(source);
        shape.type = ShapeType::Polygon;
        shape.count = polygon->m_count;
        for (int32_t i = 0; i < polygon->m_count && i < kMaxPolygonVertices; ++i)
            shape.vertices[i] = FromB2(polygon->m_vertices[i]);
        shape.center = FromB2(polygon->m_centroid);
        break;
    }
    // Other library shapes, such as chains, come back as an Edge with count 0, so check count
    // before using the vertices.
    default:
        shape.type = ShapeType::Edge;
        break;
    }
    return shape;
}

// No shift to the centre is made here, unlike BodyGetMassData. For mass 2 at (3,0), subtract 18
// from the inertia to compare the two.
MassData FixtureComputeMass(const Fixture* fixture)
{
    b2MassData data;
    Get(fixture)->GetMassData(&data);
    return MassData{data.mass, FromB2(data.center), data.I};
}
} // namespace Box2D
