#pragma once
// Value types and opaque handles of the 2D physics layer over Box2D. Handles are the
// library's own objects seen through incomplete types: valid from their creation until
// they are destroyed (explicitly, or with their body or world). Main thread only.

#include <cstdint>

namespace Box2D
{
struct World;
struct Body;
struct Fixture;
struct Joint;
struct Contact;

struct Vec2
{
    float x = 0.0F;
    float y = 0.0F;
};

// Polygons hold at most this many vertices.
constexpr int kMaxPolygonVertices = 8;

enum class BodyType : int32_t
{
    Static = 0,
    Kinematic = 1,
    Dynamic = 2,
};

struct BodyDef
{
    BodyType type = BodyType::Static;
    Vec2 position;
    float angle = 0.0F;
    Vec2 linearVelocity;
    float angularVelocity = 0.0F;
    float linearDamping = 0.0F;
    float angularDamping = 0.0F;
    bool allowSleep = true;
    bool awake = true;
    bool fixedRotation = false;
    bool bullet = false;
    bool enabled = true;
    float gravityScale = 1.0F;
    void* userData = nullptr;
};

enum class ShapeType : int32_t
{
    Circle = 0,
    Edge = 1,
    Polygon = 2,
};

// One shape description. Circle: center and radius. Edge: vertices[0..1], two-sided.
// Polygon: count vertices (3 to 8) forming a convex outline; the library computes the
// hull and must not be given degenerate input. The radius of edges and polygons is their
// skin. (The library's chains collide on one side only; an open outline is made of
// two-sided edges instead.)
struct Shape
{
    ShapeType type = ShapeType::Polygon;
    float radius = 0.0F;
    Vec2 center;
    int32_t count = 0;
    Vec2 vertices[kMaxPolygonVertices];
};

struct FixtureDef
{
    float friction = 0.2F;
    float restitution = 0.0F;
    float density = 0.0F;
    bool isSensor = false;
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
    void* userData = nullptr;
};

// Mass about the body origin's frame: center is local, inertia is about the center.
struct MassData
{
    float mass = 0.0F;
    Vec2 center;
    float inertia = 0.0F;
};

struct WorldManifold
{
    Vec2 normal;
    Vec2 points[2];
    float separations[2] = {0.0F, 0.0F};
};

enum class JointType : int32_t
{
    Distance = 0,  // rigid (frequency 0) or a spring
    Rope = 1,      // at most maxLength apart
    Revolute = 2,
    Prismatic = 3,
    Wheel = 4,
};

// One joint description; each type reads the members its comment names.
struct JointDef
{
    JointType type = JointType::Distance;
    Body* bodyA = nullptr;
    Body* bodyB = nullptr;
    bool collideConnected = false;
    void* userData = nullptr;
    Vec2 localAnchorA;
    Vec2 localAnchorB;
    // Distance: length, frequencyHz (0 rigid), dampingRatio. Rope: maxLength.
    float length = 1.0F;
    float maxLength = 1.0F;
    float frequencyHz = 0.0F;
    float dampingRatio = 0.0F;
    // Revolute and prismatic: referenceAngle (radians); limits in radians (revolute) or
    // units (prismatic).
    float referenceAngle = 0.0F;
    bool enableLimit = false;
    float lower = 0.0F;
    float upper = 0.0F;
    // Revolute, prismatic and wheel motors: speed in radians (or units) per second;
    // maxMotorTorque for revolute and wheel, maxMotorForce for prismatic.
    bool enableMotor = false;
    float motorSpeed = 0.0F;
    float maxMotorTorque = 0.0F;
    float maxMotorForce = 0.0F;
    // Prismatic and wheel: the axis in body A's frame (wheel: with frequencyHz and
    // dampingRatio of its suspension).
    Vec2 localAxisA{1.0F, 0.0F};
};
} // namespace Box2D
